// SPDX-License-Identifier: GPL-3.0-or-later
// The one exception type of the program: an error with a message for the user.
#pragma once

#include <stdexcept>
#include <string>

namespace pictavo {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace pictavo
