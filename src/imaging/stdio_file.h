// SPDX-License-Identifier: GPL-3.0-or-later
// A C stdio file closed on every way out, for the codec libraries that read
// and write through FILE*.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace pictavo {

class StdioFile {
 public:
  StdioFile(const std::string& path, const char* mode) : file_(std::fopen(path.c_str(), mode)) {}
  // Takes over a stream opened otherwise (fmemopen).
  explicit StdioFile(std::FILE* file) : file_(file) {}
  ~StdioFile() {
    if (file_) std::fclose(file_);
  }
  StdioFile(const StdioFile&) = delete;
  StdioFile& operator=(const StdioFile&) = delete;

  std::FILE* get() const { return file_; }

  // Closes the file, telling whether every write reached it.
  bool Close() {
    const bool ok = !std::ferror(file_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok && closed;
  }

 private:
  std::FILE* file_;
};

// The size of an open file in bytes, -1 when unknown.
inline int64_t FileSize(std::FILE* file) {
  struct stat st;
  return fstat(fileno(file), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

}  // namespace pictavo
