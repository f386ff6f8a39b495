// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's trash (as freedesktop.org lays it out): originals that
// a run replaces or deletes go there first, so that the file manager's
// "Restore" and an undo of the run can bring them back.
#pragma once

#include <string>

namespace pictavo {

// A file in a trash: where it was, and its two entries in the trash.
struct TrashedFile {
  std::string original;  // absolute path the file had
  std::string file;      // its copy in the trash's "files" folder
  std::string info;      // its ".trashinfo" in the trash's "info" folder
};

// $XDG_DATA_HOME/Trash (else ~/.local/share/Trash), without a trailing "/".
std::string HomeTrash();

// One file on its way into a trash. The trash is the home trash when the
// file lies on its file system, else the volume's "$top/.Trash/UID" (when
// "$top/.Trash" is a real folder with the sticky bit) or "$top/.Trash-UID";
// moving there is a rename, and keeping a file that stays in place a hard
// link. Where the file's volume has no trash that can be used, the file is
// copied into the home trash instead. A name is reserved in the trash by its
// ".trashinfo" as soon as the entry is made; an entry that is not committed
// is taken out again when it goes, so a failed replace leaves no trace.
class TrashEntry {
 public:
  // Throws pictavo::Error ("Unable to put PATH in the trash: reason") when
  // no trash can take the file.
  explicit TrashEntry(const std::string& path);
  ~TrashEntry();
  TrashEntry(const TrashEntry&) = delete;
  TrashEntry& operator=(const TrashEntry&) = delete;

  // Puts the file's present content in the trash and leaves the file where
  // it is (for a file about to be replaced by a rename). Throws on failure.
  void Keep();
  // Moves the file into the trash (for a file to be deleted). Throws on
  // failure; the file is then still in its place.
  void Move();
  // The entry stays in the trash.
  TrashedFile Commit();

  const TrashedFile& Entry() const { return entry_; }
  // The volume had no usable trash: the file is copied into the home trash.
  bool Copied() const { return copied_; }

 private:
  [[noreturn]] void Fail(const std::string& reason) const;

  TrashedFile entry_;
  bool copied_ = false;     // copy into the home trash instead of a rename
  bool filled_ = false;     // the "files" entry exists
  bool committed_ = false;  // stays in the trash
};

// Puts a trashed file back at `destination`, which must not exist yet, and
// removes its ".trashinfo". Throws pictavo::Error ("Unable to restore PATH:
// reason"); `destination` is then not created.
void RestoreFromTrash(const TrashedFile& trashed, const std::string& destination);

// True when the trashed file is still in its trash (not restored or emptied
// by the file manager since).
bool StillInTrash(const TrashedFile& trashed);

}  // namespace pictavo
