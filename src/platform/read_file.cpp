// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole file into memory.
#include "platform/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"

namespace pictavo {
namespace {

std::string Failure(const char* what, const std::string& path, int error) {
  return std::string(what) + " " + path + ": " + std::strerror(error);
}

// nullopt when the file is missing and `missingIsError` is false.
std::optional<std::vector<uint8_t>> Read(const std::string& path, bool missingIsError) {
  // Not blocking: opening a pipe that no one writes would wait for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (!missingIsError && (errno == ENOENT || errno == ENOTDIR)) return std::nullopt;
    throw Error(Failure("Unable to open", path, errno));
  }
  std::vector<uint8_t> data;
  int error = 0;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    // A pipe or device could block or never end; a folder is not a file.
    if (S_ISDIR(st.st_mode))
      error = EISDIR;
    else {
      ::close(fd);
      throw Error(NotRegularFile(path));
    }
  } else {
    data.reserve(static_cast<std::size_t>(st.st_size));
    uint8_t buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        error = errno;
        break;
      }
      data.insert(data.end(), buffer, buffer + n);
    }
  }
  ::close(fd);
  if (error != 0) throw Error(Failure("Unable to read", path, error));
  return data;
}

}  // namespace

std::string NotRegularFile(const std::string& path) {
  return "Unable to read " + path + ": it is not a regular file (a pipe, device or socket)";
}

void CheckOpensAsFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw Error(Failure("Unable to open", path, errno));
  struct stat st;
  const bool special = ::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
  ::close(fd);
  if (special) throw Error(NotRegularFile(path));
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) { return *Read(path, true); }

std::optional<std::vector<uint8_t>> ReadWholeFileIfExists(const std::string& path) {
  return Read(path, false);
}

}  // namespace pictavo
