// SPDX-License-Identifier: GPL-3.0-or-later
// The options of pictavo-cli process, read through one getopt_long table:
// "--jobs=2", "-j 2" and options after the files all work.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/commands.h"

namespace pictavo::cli {

enum class OverwritePolicy { Ask, Yes, No };

struct ProcessOptions {
  std::optional<unsigned> jobs;         // unset: one file a core
  std::optional<uint64_t> memoryBytes;  // unset: the default budget
  OverwritePolicy policy = OverwritePolicy::Ask;
  std::optional<bool> keepOriginals;  // unset: the processor's own
  std::string listFile;               // --files-from; "-" standard input
  bool nulSeparated = false;          // -0
  std::string shard;                  // as given: "K/N", "auto" or "auto/N"
  std::string report;                 // --report; "-" standard output
  bool fullPaths = false;             // error lines name the path as given
  bool skipExisting = false;
  bool recursive = false;     // folders stand for the pictures in them
  std::string relativeTo;     // --relative-to
  std::string journalFolder;  // --journal
  std::string processorFile;
  std::vector<std::string> files;  // given on the command line
};

// Reads the arguments after "process". False with a one-line `problem`
// for wrong usage.
bool ParseProcessOptions(const Args& args, ProcessOptions& options, std::string& problem);

}  // namespace pictavo::cli
