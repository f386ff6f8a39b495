// SPDX-License-Identifier: GPL-3.0-or-later
// One copy of the program per desktop: an advisory lock on a file named
// after the lock, which the system drops when the process ends.
#pragma once

#include <string>

namespace pictavo {

class SingleInstance {
 public:
  SingleInstance() = default;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  ~SingleInstance();

  // Takes the lock `name` in `folder`. False when another process holds
  // it. When the lock file cannot be opened at all the answer is true: the
  // program then runs as a first copy.
  bool Acquire(const std::string& folder, const std::string& name);

 private:
  int fd_ = -1;
};

}  // namespace pictavo
