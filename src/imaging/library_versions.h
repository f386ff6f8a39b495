// SPDX-License-Identifier: GPL-3.0-or-later
// The versions of the picture libraries the program is built with, for
// the About window and bug reports.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pictavo {

// Name and version of each library, in a fixed order.
std::vector<std::pair<std::string, std::string>> ImageLibraryVersions();

}  // namespace pictavo
