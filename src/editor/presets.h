// SPDX-License-Identifier: GPL-3.0-or-later
// The presets folder: "presets" in the data folder, holding processor files
// with the extension ".bps", first filled with the presets the program ships.
#pragma once

#include <QString>

namespace pictavo {

QString PresetsFolder();

// Creates the presets folder when it is missing and copies the shipped
// presets into it. Throws pictavo::Error when the folder cannot be created.
void ForcePresetsFolder();

}  // namespace pictavo
