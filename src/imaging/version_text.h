// SPDX-License-Identifier: GPL-3.0-or-later
// What `--version` prints: the program's version, its licence and the
// versions of the libraries it runs with.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pictavo {

// The version of Pictavo, "0.1", set once in the top CMakeLists.txt.
const char* PictavoVersion();

// "PROGRAM VERSION", the licence, then one line per library: the picture
// libraries, and after them `more` (the desktop program adds Qt).
std::string VersionText(const std::string& program,
                        const std::vector<std::pair<std::string, std::string>>& more = {});

}  // namespace pictavo
