// SPDX-License-Identifier: GPL-3.0-or-later
// The files of a run from a list, and the shard of them that one of N
// machines or jobs takes.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace pictavo::cli {

// The names in `in`, one each up to `separator` ('\n', or '\0' for names
// that may hold line breaks); empty names are skipped, and with '\n' a
// final "\r" is dropped (lists written on Windows).
std::vector<std::string> ReadFileList(std::istream& in, char separator);

// Shard `index` of `count` (1 <= index <= count).
struct Shard {
  uint64_t index = 1;
  uint64_t count = 1;
};

// "K/N" with 1 <= K <= N.
bool ParseShard(const std::string& text, Shard& shard);

// Whether `path` belongs to `shard`: decided by the path's bytes alone, so
// that every machine given the same list takes its own files and each file
// is taken by exactly one shard, whatever the order of the list.
bool InShard(const std::string& path, const Shard& shard);

}  // namespace pictavo::cli
