// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures inside dropped folders.
#include "engine/folder_listing.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/output_naming.h"
#include "engine/processor.h"

namespace pictavo {

namespace fs = std::filesystem;

namespace {

// The progress is told once per this many pictures found.
constexpr std::size_t kProgressStep = 256;

// Walks one folder tree depth first and adds its pictures to the listing it shares with
// ListFolderPictures. Folder() reads a whole directory, sorts the entries and only then descends
// or passes files to Found(), which also reports progress. A refusal from the callback sets
// `cancelled`, and the loops at every level check that flag to unwind. The listing and the
// callback are held by reference and must outlive the walker.
class Walker {
 public:
  Walker(FolderListing& listing, const ListingProgress& progress)
      : listing_(listing), progress_(progress) {}

  void Folder(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
      // An unreadable folder costs one error line; the walk goes on with its siblings.
      listing_.errors.push_back("Processing " + folder.string() + " : " + ec.message());
      return;
    }
    // Name and kind come with the listing itself (no stat a file), except
    // for symbolic links, whose target decides.
    struct Entry {
      std::string name;
      bool folder;
    };
    std::vector<Entry> entries;
    for (const fs::directory_entry& entry : it) {
      std::string name = entry.path().filename().string();
      if (name.empty() || name[0] == '.') continue;
      std::error_code kindError;
      if (entry.is_symlink(kindError)) {
        if (entry.is_directory(kindError)) continue;  // a folder elsewhere, or a loop
        // Taken without a look at the extension, which is tested after the sort.
        entries.push_back({std::move(name), false});
      } else if (entry.is_directory(kindError)) {
        entries.push_back({std::move(name), true});
      } else if (TProcessor::IsImageExt(ExtractFileExt(name))) {
        entries.push_back({std::move(name), false});
      }
      if (listing_.cancelled) return;
    }
    // Files and sub-folders sort together by byte value, so "B" comes before "a" and the result
    // does not depend on the order the file system gives.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const Entry& entry : entries) {
      if (listing_.cancelled) return;
      const fs::path path = folder / entry.name;
      if (entry.folder)
        Folder(path);
      else if (TProcessor::IsImageExt(ExtractFileExt(entry.name)))
        Found(path.string());
    }
  }

  void Found(std::string path) {
    listing_.files.push_back(std::move(path));
    // With a step of 256 the callback runs at 256, 512 and so on; the count includes files named
    // directly in `paths`.
    if (progress_ && listing_.files.size() % kProgressStep == 0 &&
        !progress_(listing_.files.size()))
      listing_.cancelled = true;
  }

 private:
  FolderListing& listing_;
  const ListingProgress& progress_;
};

}  // namespace

bool IsFolder(const std::string& path) {
  std::error_code ec;
  // The error_code overload does not throw: a path that is missing or cannot be examined counts as
  // no folder.
  return fs::is_directory(path, ec);
}

FolderListing ListFolderPictures(const std::vector<std::string>& paths,
                                 const ListingProgress& progress) {
  FolderListing listing;
  Walker walker(listing, progress);
  for (const std::string& path : paths) {
    if (listing.cancelled) break;
    if (IsFolder(path)) {
      // "a/b/" and "a/b" list alike.
      walker.Folder(fs::path(path).lexically_normal());
    } else {
      listing.files.push_back(path);
    }
  }
  // The closing call gives the final total, even zero; its answer is ignored because nothing is
  // left to stop.
  if (progress && !listing.cancelled) progress(listing.files.size());
  return listing;
}

}  // namespace pictavo
