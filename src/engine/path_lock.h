// SPDX-License-Identifier: GPL-3.0-or-later
// A process-wide lock on an output path, held while a run writes it, so
// that two runs never write one file at once.
#pragma once

#include <string>

namespace pictavo {

class PathLock {
 public:
  explicit PathLock(std::string path);
  ~PathLock();
  PathLock(const PathLock&) = delete;
  PathLock& operator=(const PathLock&) = delete;

 private:
  std::string path_;
};

}  // namespace pictavo
