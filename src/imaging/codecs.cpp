// SPDX-License-Identifier: GPL-3.0-or-later
// Finding rows of the codec table.
#include "imaging/codecs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace pictavo {

const Codec* FindCodec(std::string_view name) {
  for (const Codec& codec : kCodecs)
    if (name == codec.name) return &codec;
  return nullptr;
}

const Codec* CodecForExtension(std::string_view ext, ExtensionUse use) {
  std::string lower(ext);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const Codec& codec : kCodecs) {
    // A format we only read (HEIC, RAW) is still a processor's source.
    if (use == ExtensionUse::Write && !codec.write) continue;
    for (const CodecExtension& known : codec.extensions)
      if (known.ext && lower == known.ext && known.use >= use) return &codec;
  }
  return nullptr;
}

const Codec* CodecForContent(const std::string& path) {
  uint8_t head[kSignatureBytes] = {};
  std::size_t size = 0;
  // Only a regular file: a pipe would block the open or the read.
  if (const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      const ssize_t n = ::pread(fd, head, sizeof head, 0);
      size = n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    ::close(fd);
  }
  for (const Codec& codec : kCodecs)
    if (codec.signature(head, size) && (!codec.confirm || codec.confirm(path))) return &codec;
  return nullptr;
}

}  // namespace pictavo
