// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps its files: the data folder and the runtime folder.
#pragma once

#include <string>

namespace pictavo {

// $PICTAVO_HOME when set, else $XDG_CONFIG_HOME/pictavo, else
// ~/.config/pictavo; always with a trailing "/". Read from the environment
// at each call, so a test can point it elsewhere.
std::string DataFolder();

// $XDG_RUNTIME_DIR when set and not empty, else the data folder; with a
// trailing "/".
std::string RuntimeFolder();

// The user's configuration folder ($XDG_CONFIG_HOME, else ~/.config) with a
// trailing "/".
std::string ConfigHome();

// Creates `path` and its missing parents. Throws pictavo::Error
// ("Unable to create folder " + path) when that fails.
void ForceFolder(const std::string& path);

}  // namespace pictavo
