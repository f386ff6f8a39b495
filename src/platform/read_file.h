// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole file into memory: the INI files, our own codecs and the
// lossless JPEG transforms all read through here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pictavo {

// Opens the file without blocking (a pipe that no one writes would never
// open otherwise) and closes it again. Throws pictavo::Error "Unable to open
// PATH: reason" when it cannot be opened, and NotRegularFile(PATH) for a
// pipe, device or socket, which no reader may open; a folder passes.
void CheckOpensAsFile(const std::string& path);
// "Unable to read PATH: it is not a regular file (a pipe, device or socket)".
std::string NotRegularFile(const std::string& path);

// The whole content of a regular file. Throws pictavo::Error ("Unable to
// open PATH: reason", "Unable to read PATH: reason") when it cannot be read,
// also when PATH is a folder, a device or a pipe.
std::vector<uint8_t> ReadWholeFile(const std::string& path);

// The same, except that a file that does not exist (nor its folder) gives
// nullopt instead of an error.
std::optional<std::vector<uint8_t>> ReadWholeFileIfExists(const std::string& path);

}  // namespace pictavo
