// SPDX-License-Identifier: GPL-3.0-or-later
// File lists and shards for pictavo-cli process.
#include "cli/file_list.h"

#include <stdexcept>

namespace pictavo::cli {

// Reads lists of file names and decides which shard takes each name. The decision needs no contact
// between machines, since it rests on a hash of the name and the shard's two numbers.
std::vector<std::string> ReadFileList(std::istream& in, char separator) {
  std::vector<std::string> names;
  for (std::string name; std::getline(in, name, separator);) {
    if (separator == '\n' && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

bool ParseShard(const std::string& text, Shard& shard) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == text.size()) return false;
  // Digits only, so stoull never meets a sign, a blank or a second slash.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != slash && (text[i] < '0' || text[i] > '9')) return false;
  try {
    shard.index = std::stoull(text.substr(0, slash));
    shard.count = std::stoull(text.substr(slash + 1));
  } catch (const std::out_of_range&) {
    return false;
  }
  // This also rules out a count of 0, by which InShard would divide. On false, shard may already
  // be changed.
  return shard.index >= 1 && shard.index <= shard.count;
}

bool InShard(const std::string& path, const Shard& shard) {
  // 64-bit FNV-1a: fixed, so every machine and every version splits alike.
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : path) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash % shard.count == shard.index - 1;
}

}  // namespace pictavo::cli
