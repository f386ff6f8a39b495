// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the program with the desktop session: the per-user autostart
// entry $XDG_CONFIG_HOME/autostart/pictavo.desktop.
#pragma once

#include <string>

namespace pictavo {

std::string AutostartPath();

// True when the entry exists with a non-empty Exec line.
bool ReadAutostart();

// Writes the entry starting `exePath`, or removes it. Failures are silent,
// as a registry key that cannot be opened stores nothing.
void WriteAutostart(bool on, const std::string& exePath);

}  // namespace pictavo
