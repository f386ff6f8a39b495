// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a freedesktop.org trash entry: the ".trashinfo" file with its
// percent-encoded path and local deletion date, and the percent-encoding
// that the run journal shares.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace pictavo {

// Every byte but the unreserved characters of RFC 3986 (letters, digits,
// "-", ".", "_", "~") and "/" becomes "%XX" with upper-case hex digits, as
// the file managers write it; UTF-8 names are escaped byte by byte.
std::string PercentEncodePath(std::string_view path);
// The reverse; a "%" not followed by two hex digits is kept as it stands.
std::string PercentDecode(std::string_view text);

// `when` in local time as "YYYY-MM-DDThh:mm:ss".
std::string TrashDate(std::time_t when);

// The whole ".trashinfo" text for a file whose path (absolute, or relative
// to the top folder of a volume's trash) was `path`.
std::string TrashInfoText(std::string_view path, std::time_t when);

struct TrashInfo {
  std::string path;  // decoded, as written (absolute or relative)
  std::string deletionDate;
};
// Reads the "[Trash Info]" group of a ".trashinfo" text; nullopt when it
// has no "Path" key in that group.
std::optional<TrashInfo> ParseTrashInfo(std::string_view text);

}  // namespace pictavo
