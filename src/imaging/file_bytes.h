// SPDX-License-Identifier: GPL-3.0-or-later
// Bounds-checked little-endian fields of a file read whole, and buffered
// writing that reports every failure: the byte plumbing of the BMP and PCX
// codecs, which are our own code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace pictavo {

// A read-only view of a file's bytes. Reading a field that does not lie
// wholly inside the view throws `truncatedMessage`.
class ByteView {
 public:
  ByteView(const uint8_t* data, std::size_t size, std::string truncatedMessage)
      : data_(data), size_(size), truncated_(std::move(truncatedMessage)) {}

  std::size_t Size() const { return size_; }
  const uint8_t* Data() const { return data_; }
  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= size_ && count <= size_ - offset;
  }
  // Pointer to `count` bytes at `offset`.
  const uint8_t* At(std::size_t offset, std::size_t count) const;
  uint8_t U8(std::size_t offset) const { return *At(offset, 1); }
  uint16_t U16(std::size_t offset) const;
  uint32_t U32(std::size_t offset) const;
  int32_t I32(std::size_t offset) const { return static_cast<int32_t>(U32(offset)); }
  [[noreturn]] void Truncated() const;

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::string truncated_;
};

// Refuses a picture of `pixels` pixels that `bytes` bytes of coded data
// cannot describe when each byte yields at most `maxPixelsPerByte` pixels:
// a decompression bomb, or a file cut short, is refused before the picture
// is allocated.
void CheckCodedSize(int64_t pixels, int64_t bytes, int64_t maxPixelsPerByte,
                    const std::string& format);

// Writes a file through a buffer; every failure throws with the path.
class FileWriter {
 public:
  explicit FileWriter(const std::string& path);
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  void Write(const void* data, std::size_t size);
  void Put8(uint8_t v) { Write(&v, 1); }
  void Put16(uint16_t v);
  void Put32(uint32_t v);
  // Flushes and closes; throws when anything could not be written.
  void Close();

 private:
  void Flush();
  std::string path_;
  std::FILE* file_ = nullptr;
  std::vector<uint8_t> buffer_;
};

// Appends little-endian fields to a byte vector.
inline void AppendU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
  AppendU16(out, static_cast<uint16_t>(v));
  AppendU16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace pictavo
