// SPDX-License-Identifier: GPL-3.0-or-later
// One picture reader of the codec table over arbitrary bytes, with its
// header probe and its reduced decoding: any outcome but an error or a
// picture (a crash, a sanitizer report, a hang, a huge
// allocation) is a finding.
#include <cstddef>
#include <cstdint>

#include "imaging/codecs.h"
#include "imaging/raw_file.h"
#include "memory_file.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const pictavo::Codec* const codec = pictavo::FindCodec(PICTAVO_FUZZ_CODEC);
  const pictavo::fuzz::MemoryFile file(data, size);
  if (!codec || !file.Ok()) return 0;
  try {
    pictavo::ImageFileInfo info;
    codec->read(file.Path(), info);
  } catch (const pictavo::Error&) {
  }
  try {
    pictavo::ImageFileInfo info;
    if (codec->probe) codec->probe(file.Path(), info);
  } catch (const pictavo::Error&) {
  }
  try {
    pictavo::ImageFileInfo info;
    if (codec->readReduced) codec->readReduced(file.Path(), info, 16, 16);
  } catch (const pictavo::Error&) {
  }
  // A camera RAW's embedded preview, which a quick downscale starts from.
  try {
    pictavo::ImageFileInfo info;
    if (codec == pictavo::FindCodec("raw")) pictavo::ReadRawPreview(file.Path(), info, 16, 16);
  } catch (const pictavo::Error&) {
  }
  return 0;
}
