// SPDX-License-Identifier: GPL-3.0-or-later
// How the treatment of one file went: told by the processor, passed on by
// the run, counted and reported by the command-line tool.
#pragma once

#include <string>

namespace pictavo {

enum class FileStatus {
  Written,      // its output was written
  Failed,       // an error line says why not
  Skipped,      // nothing to do: the output was there already, or the run stopped
  NotReplaced,  // the existing output was kept because the answer was No
};

struct FileOutcome {
  FileStatus status = FileStatus::Failed;
  std::string output;  // the output's path, once it is known
  bool operator==(const FileOutcome&) const = default;
};

}  // namespace pictavo
