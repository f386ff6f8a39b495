// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures inside dropped folders: a folder stands for the files in it
// and its sub-folders that a processor takes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace pictavo {

struct FolderListing {
  std::vector<std::string> files;
  // "Processing FOLDER : why", one per folder that could not be read
  std::vector<std::string> errors;
  bool cancelled = false;
};

// Called now and then with the number of pictures found so far; false
// stops the listing.
using ListingProgress = std::function<bool(std::size_t found)>;

// `paths` in their order, each folder replaced by its pictures: the files
// whose extension a processor takes (TProcessor::IsImageExt), in name
// order, a sub-folder's at the sub-folder's place. Hidden files and
// folders (names starting with ".") and symbolic links to folders are
// skipped; a symbolic link to a file is taken. Paths that are no folders
// stay as they are, whatever they name.
FolderListing ListFolderPictures(const std::vector<std::string>& paths,
                                 const ListingProgress& progress = nullptr);

// Whether `path` names a folder (following symbolic links).
bool IsFolder(const std::string& path);

}  // namespace pictavo
