// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's trash (as freedesktop.org lays it out): originals that
// a run replaces or deletes go there first, so that the file manager's
// "Restore" and an undo of the run can bring them back.
#pragma once

#include <cstdint>
#include <string>

namespace pictavo {

// A file in a trash: where it was, its two entries in the trash, and what
// the file in the trash was when it went there, so that only that file is
// ever taken back (the trash may have been emptied and the name reused).
struct TrashedFile {
  std::string original;  // absolute path the file had
  std::string file;      // its copy in the trash's "files" folder
  std::string info;      // its ".trashinfo" in the trash's "info" folder
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = -1;     // -1: not known, the file is never taken as ours
  int64_t modified = 0;  // modification time, nanoseconds since the epoch
  std::string infoPath;  // the ".trashinfo"'s Path= as written, decoded
  std::string deletionDate;
};

// The absolute path of `path` with its folder resolved (".." and links to
// folders), as a trash entry names the file.
std::string ResolvedPath(const std::string& path);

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
  // Takes down what the file in the trash is, for StillInTrash.
  void Identify();

  TrashedFile entry_;
  bool copied_ = false;     // copy into the home trash instead of a rename
  bool filled_ = false;     // the "files" entry exists
  bool committed_ = false;  // stays in the trash
};

// Puts a trashed file back at `destination`, which must not exist yet, and
// removes its ".trashinfo". Throws pictavo::Error ("Unable to restore PATH:
// reason"), also when the trash no longer holds that very file;
// `destination` is then not created.
void RestoreFromTrash(const TrashedFile& trashed, const std::string& destination);

// True when the trashed file is still in its trash as it went there: the
// same file (device, inode, size, modification time) under its ".trashinfo"
// with the same Path and DeletionDate. False once it was restored or the
// trash emptied, also when another file took its name since.
bool StillInTrash(const TrashedFile& trashed);

// The name a file called `name` gets in a trash: the name itself, or, when
// "NAME.N.trashinfo" would be longer than a file name may be, the name with
// its stem shortened (at a character's start, the extension kept).
std::string TrashName(const std::string& name);

}  // namespace pictavo
