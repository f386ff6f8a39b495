// SPDX-License-Identifier: GPL-3.0-or-later
// Output file naming: base names, folder-name checks and the sub-path of
// the "<SrcFolder>" rule. The rename pattern lives with TProcessor.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pictavo {

// The file name of `path` without folder and without its last extension.
std::string ExtractBaseName(std::string_view path);
// Whether `name` can be one folder level.
bool IsValidFolderName(std::string_view name);
// The levels of a relative sub-path; "\" and "/" both separate levels so
// that stored processor files stay portable. Throws "Folder name is not
// valid!" on a bad level.
std::vector<std::string> SplitFolderPath(std::string_view path);

// The folder a run writes the output of `fileName` into, by the
// "<SrcFolder>" rule, with its final separator; nothing is created. An
// empty `outFolder` is the source's folder; a relative fixed one would
// depend on the folder the program was started in, and throws.
std::string OutputFolderOf(const std::string& outFolder, const std::string& fileName);

// The folder of `path` with its final separator ("" when it has none).
std::string ExtractFilePath(std::string_view path);
// The extension from the last dot of the file name, dot and case kept.
std::string ExtractFileExt(std::string_view path);
std::string ExtractFileName(std::string_view path);
std::string LowerAscii(std::string_view text);

}  // namespace pictavo
