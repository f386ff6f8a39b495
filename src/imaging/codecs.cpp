// SPDX-License-Identifier: GPL-3.0-or-later
// Finding rows of the codec table.
#include "imaging/codecs.h"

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
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    size = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
  }
  for (const Codec& codec : kCodecs)
    if (codec.signature(head, size) && (!codec.confirm || codec.confirm(path))) return &codec;
  return nullptr;
}

}  // namespace pictavo
