// SPDX-License-Identifier: GPL-3.0-or-later
// A small tmpfs mounted for one test, as a file system other than the one
// of the home folder; and a scoped environment variable. Mounting needs the
// right to mount: tests skip themselves with a message where it is missing.
#pragma once

#include <stdlib.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "temp_dir.h"

namespace pictavo::testing {

class ScratchVolume {
 public:
  ScratchVolume() {
    if (::mount("pictavo-test", dir_.Path().c_str(), "tmpfs", 0, "size=4m,mode=0755") == 0)
      mounted_ = true;
    else
      problem_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
  }
  ~ScratchVolume() {
    if (mounted_) ::umount2(dir_.Path().c_str(), MNT_DETACH);
  }
  ScratchVolume(const ScratchVolume&) = delete;
  ScratchVolume& operator=(const ScratchVolume&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Problem() const { return problem_; }
  std::string operator/(const std::string& name) const { return dir_ / name; }
  std::string Top() const { return dir_.Path().string(); }

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string problem_;
};

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace pictavo::testing
