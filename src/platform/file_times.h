// SPDX-License-Identifier: GPL-3.0-or-later
// File dates. The modification time stands in for the creation time: Linux
// cannot set a birth time, and reading and writing the same field keeps the
// kept dates and the date identifiers of renaming in agreement.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace pictavo {

// Nanoseconds since the epoch (UTC).
struct FileDateTime {
  int64_t nanoseconds = 0;
  // The local calendar time, for the rename identifiers.
  std::tm Local() const;
};

// The file's date, or nothing when it cannot be read.
std::optional<FileDateTime> GetFileDateTime(const std::string& path);
// Sets the file's date; a file that cannot be changed is left as it is.
void SetFileDateTime(const std::string& path, FileDateTime when);

}  // namespace pictavo
