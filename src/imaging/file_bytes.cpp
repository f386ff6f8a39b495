// SPDX-License-Identifier: GPL-3.0-or-later
// Bounds-checked fields and buffered writing for our own codecs.
#include "imaging/file_bytes.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/error.h"

namespace pictavo {
namespace {

std::string SystemReason() { return std::strerror(errno); }

}  // namespace

// The fixed-size field readers all come through here, so none touches a byte before the range is
// checked. The pointer is into the caller's data, which must outlive it.
const uint8_t* ByteView::At(std::size_t offset, std::size_t count) const {
  if (!Has(offset, count)) Truncated();
  return data_ + offset;
}

uint16_t ByteView::U16(std::size_t offset) const {
  // Built byte by byte, so neither alignment nor the host's byte order matters: 34 12 reads as
  // 0x1234.
  const uint8_t* p = At(offset, 2);
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ByteView::U32(std::size_t offset) const {
  const uint8_t* p = At(offset, 4);
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void ByteView::Truncated() const { throw Error(truncated_); }

void CheckCodedSize(int64_t pixels, int64_t bytes, int64_t maxPixelsPerByte,
                    const std::string& format) {
  if (bytes < 0) bytes = 0;
  // Dividing avoids the overflow a product could cause. It rounds down in the file's favour: at
  // 2731 pixels a byte, 10,000,000 pixels give 3661, so 3661 bytes pass and 3660 are refused.
  if (pixels / maxPixelsPerByte > bytes)
    throw Error(format + ": " + std::to_string(bytes) + " bytes of picture data cannot hold the " +
                std::to_string(pixels) +
                " pixels the header declares (the file is truncated or forged)");
}

FileWriter::FileWriter(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) throw Error("Cannot create " + path + ": " + SystemReason());
  // Write takes this capacity as its limit, so the buffer never grows past it.
  buffer_.reserve(1 << 16);
}

// Does not flush: bytes still in the buffer are lost unless Close ran.
FileWriter::~FileWriter() {
  if (file_) std::fclose(file_);
}

void FileWriter::Write(const void* data, std::size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // Flushing comes before the direct write below, or a large block would overtake the smaller ones
  // still waiting.
  if (buffer_.size() + size > buffer_.capacity()) Flush();
  if (size >= buffer_.capacity()) {
    if (std::fwrite(p, 1, size, file_) != size)
      throw Error("Cannot write " + path_ + ": " + SystemReason());
    return;
  }
  buffer_.insert(buffer_.end(), p, p + size);
}

void FileWriter::Put16(uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  Write(b, 2);
}

void FileWriter::Put32(uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  Write(b, 4);
}

void FileWriter::Flush() {
  if (buffer_.empty()) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
    throw Error("Cannot write " + path_ + ": " + SystemReason());
  buffer_.clear();
}

void FileWriter::Close() {
  Flush();
  // Cleared before anything below can throw, so the destructor does not close the file twice. If
  // Flush throws, file_ is still set and the destructor closes it. Call Close only once.
  std::FILE* file = std::exchange(file_, nullptr);
  // fwrite may leave bytes in the C library's own buffer, so a full disk may show only here or in
  // fclose.
  if (std::fflush(file) != 0 || std::ferror(file) != 0) {
    std::fclose(file);
    throw Error("Cannot write " + path_ + ": " + SystemReason());
  }
  if (std::fclose(file) != 0) throw Error("Cannot write " + path_ + ": " + SystemReason());
}

}  // namespace pictavo
