// SPDX-License-Identifier: GPL-3.0-or-later
// Lookup tables applied to the bytes of pictures.
//
// A table lookup is the same whatever code does it, so the fast path is free
// to use whatever the processor offers: with AVX-512 VBMI one permute of two
// registers looks up 64 bytes in half a table, two halves and a blend make
// a full 256-entry lookup. Elsewhere the plain loop does one byte at a time.
#include "effects/byte_tables.h"

#include "effects/instruction_set.h"
#include "effects/x86_intrinsics.h"

namespace pictavo {

namespace {

void ApplyPlain(uint8_t* p, std::size_t count, const uint8_t* blue, const uint8_t* green,
                const uint8_t* red) {
  for (std::size_t i = 0; i < count; ++i, p += 3) {
    p[0] = blue[p[0]];
    p[1] = green[p[1]];
    p[2] = red[p[2]];
  }
}

#ifdef PICTAVO_X86_SIMD

struct VectorTable {
  __m512i quarter[4];
};

__attribute__((target("avx512bw,avx512vbmi"))) inline VectorTable LoadTable(const ByteTable& t) {
  return {{_mm512_loadu_si512(t.data()), _mm512_loadu_si512(t.data() + 64),
           _mm512_loadu_si512(t.data() + 128), _mm512_loadu_si512(t.data() + 192)}};
}

__attribute__((target("avx512bw,avx512vbmi"))) inline __m512i Lookup(const VectorTable& t,
                                                                     __m512i v) {
  const __m512i low = _mm512_permutex2var_epi8(t.quarter[0], v, t.quarter[1]);
  const __m512i high = _mm512_permutex2var_epi8(t.quarter[2], v, t.quarter[3]);
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
}

// Bit k of masks[phase][c] is set when byte k of a vector that starts
// `phase` bytes into a pixel belongs to channel c.
struct ChannelMasks {
  __mmask64 masks[3][3];
  ChannelMasks() {
    for (int phase = 0; phase < 3; ++phase)
      for (int c = 0; c < 3; ++c) {
        masks[phase][c] = 0;
        for (int k = 0; k < 64; ++k)
          if ((phase + k) % 3 == c) masks[phase][c] |= __mmask64{1} << k;
      }
  }
};

// Each byte of `v` looked up in its channel's table, by the masks of the
// green and red lanes.
__attribute__((target("avx512bw,avx512vbmi"))) inline __m512i LookupThree(
    const VectorTable& blue, const VectorTable& green, const VectorTable& red,
    const __mmask64 (&lanes)[3], __m512i v) {
  const __m512i out = _mm512_mask_blend_epi8(lanes[1], Lookup(blue, v), Lookup(green, v));
  return _mm512_mask_blend_epi8(lanes[2], out, Lookup(red, v));
}

__attribute__((target("avx512bw,avx512vbmi"))) void ApplyVbmi(uint8_t* p, std::size_t count,
                                                              const ByteTable& blue,
                                                              const ByteTable& green,
                                                              const ByteTable& red) {
  static const ChannelMasks kMasks;
  const std::size_t bytes = count * 3;
  std::size_t i = 0;
  // The loads of a few vectors go first and their stores after, which keeps
  // more of the memory traffic under way than one vector at a time.
  if (blue == green && green == red) {
    const VectorTable t = LoadTable(blue);
    for (; i + 256 <= bytes; i += 256) {
      const __m512i a = _mm512_loadu_si512(p + i), b = _mm512_loadu_si512(p + i + 64),
                    c = _mm512_loadu_si512(p + i + 128), d = _mm512_loadu_si512(p + i + 192);
      _mm512_storeu_si512(p + i, Lookup(t, a));
      _mm512_storeu_si512(p + i + 64, Lookup(t, b));
      _mm512_storeu_si512(p + i + 128, Lookup(t, c));
      _mm512_storeu_si512(p + i + 192, Lookup(t, d));
    }
    for (; i + 64 <= bytes; i += 64)
      _mm512_storeu_si512(p + i, Lookup(t, _mm512_loadu_si512(p + i)));
  } else {
    const VectorTable b = LoadTable(blue), g = LoadTable(green), r = LoadTable(red);
    // 64 bytes are one pixel and a byte: the phase steps by 1 a vector and
    // comes round every three.
    for (; i + 192 <= bytes; i += 192) {
      const __m512i v0 = _mm512_loadu_si512(p + i), v1 = _mm512_loadu_si512(p + i + 64),
                    v2 = _mm512_loadu_si512(p + i + 128);
      _mm512_storeu_si512(p + i, LookupThree(b, g, r, kMasks.masks[0], v0));
      _mm512_storeu_si512(p + i + 64, LookupThree(b, g, r, kMasks.masks[1], v1));
      _mm512_storeu_si512(p + i + 128, LookupThree(b, g, r, kMasks.masks[2], v2));
    }
    for (int phase = 0; i + 64 <= bytes; i += 64, ++phase)
      _mm512_storeu_si512(p + i,
                          LookupThree(b, g, r, kMasks.masks[phase], _mm512_loadu_si512(p + i)));
  }
  // The last bytes, fewer than a vector, one by one.
  const uint8_t* tables[3] = {blue.data(), green.data(), red.data()};
  for (; i < bytes; ++i) p[i] = tables[i % 3][p[i]];
}

#endif

}  // namespace

void ApplyChannelTables(uint8_t* pixels, std::size_t count, const ByteTable& blue,
                        const ByteTable& green, const ByteTable& red) {
#ifdef PICTAVO_X86_SIMD
  if (CanUse(InstructionSet::Vbmi)) {
    ApplyVbmi(pixels, count, blue, green, red);
    return;
  }
#endif
  ApplyPlain(pixels, count, blue.data(), green.data(), red.data());
}

}  // namespace pictavo
