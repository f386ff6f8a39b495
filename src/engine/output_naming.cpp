// SPDX-License-Identifier: GPL-3.0-or-later
// Output file naming.
#include "engine/output_naming.h"

#include "platform/error.h"

namespace pictavo {

// These functions work on the path text alone and never touch the disk. The extension and base
// name are both cut from ExtractFileName's result, so a dot in a folder name is not mistaken for
// an extension. OutputFolderOf combines the source's folder with the levels that SplitFolderPath
// has checked.
std::string ExtractFileName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtractFilePath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// "a.tar.gz" gives ".gz", and a name whose only dot comes first, such as ".jpg", is all extension.
std::string ExtractFileExt(std::string_view path) {
  const std::string name = ExtractFileName(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ExtractBaseName(std::string_view path) {
  std::string name = ExtractFileName(path);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

// Changes only A to Z; the bytes of accented UTF-8 letters stay as they are.
std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return lower;
}

bool IsValidFolderName(std::string_view name) {
  return !name.empty() && name.find_first_of("\"*/:<>?|") == std::string_view::npos;
}

std::vector<std::string> SplitFolderPath(std::string_view path) {
  std::vector<std::string> names;
  if (path.empty()) return names;
  std::string rest(path);
  // With a separator at the end every level is closed by one, so the search below always finds a
  // cut.
  if (rest.back() != '\\' && rest.back() != '/') rest += '/';
  while (!rest.empty()) {
    const std::size_t cut = rest.find_first_of("\\/");
    std::string name = rest.substr(0, cut);
    rest.erase(0, cut + 1);
    // An empty level is refused too, so "a//b" or a leading separator throws.
    if (!IsValidFolderName(name)) throw Error("Folder name is not valid!");
    names.push_back(std::move(name));
  }
  return names;
}

std::string OutputFolderOf(const std::string& outFolder, const std::string& fileName) {
  static constexpr std::string_view kSrcFolder = "<SrcFolder>";
  const bool inSource = outFolder.empty() || outFolder.find(kSrcFolder) != std::string::npos;
  // The test for an empty `outFolder` is part of `inSource`, so front() and back() are not reached
  // on an empty string.
  if (!inSource && outFolder.front() != '/')
    throw Error("Output folder " + outFolder + " is not an absolute path");
  if (!inSource) return outFolder.back() == '/' ? outFolder : outFolder + "/";
  std::string folder = ExtractFilePath(fileName);
  // A bare file name has no folder part and means the current folder.
  if (folder.empty()) folder = "./";
  if (outFolder.empty()) return folder;
  // For "/p/a.jpg" and "<SrcFolder>small/web" the levels are "small" and "web", giving
  // "/p/small/web/".
  for (const std::string& name :
       SplitFolderPath(std::string_view(outFolder).substr(kSrcFolder.size())))
    folder += name + "/";
  return folder;
}

}  // namespace pictavo
