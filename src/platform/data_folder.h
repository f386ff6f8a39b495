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

// Throw-away files (the editor's preview picture): $XDG_CACHE_HOME/pictavo
// (else ~/.cache/pictavo); DataFolder() + "Temp" when $PICTAVO_HOME is set,
// which keeps everything in one folder. With a trailing "/".
std::string CacheFolder();

// What the program keeps between runs that is no setting (the run
// journal): $XDG_STATE_HOME/pictavo (else ~/.local/state/pictavo);
// DataFolder() when $PICTAVO_HOME is set. With a trailing "/".
std::string StateFolder();

// Moves the file `from` to `to` (creating its folder) when `from` exists
// and `to` does not; for a file that moved to another folder in a newer
// version. Across file systems it is copied, then removed. Failures leave
// `from` where it is and are not reported: the old place is still read.
void MoveOnce(const std::string& from, const std::string& to);

// Creates `path` and its missing parents. Throws pictavo::Error
// ("Unable to create folder " + path) when that fails.
void ForceFolder(const std::string& path);

}  // namespace pictavo
