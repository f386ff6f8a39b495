// Lookup tables applied to the bytes of pictures.
//
// A table lookup is the same whatever code does it, so the fast path is free
// to use whatever the processor offers: with AVX-512 VBMI one permute of two
// registers looks up 64 bytes in half a table, two halves and a blend make
// a full 256-entry lookup. Elsewhere the plain loop does one byte at a time.
#include "effects/byte_tables.h"

#include "effects/instruction_set.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define PICTAVO_HAS_VBMI_PATH 1
#endif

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

#ifdef PICTAVO_HAS_VBMI_PATH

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

__attribute__((target("avx512bw,avx512vbmi"))) void ApplyVbmi(uint8_t* p, std::size_t count,
                                                              const ByteTable& blue,
                                                              const ByteTable& green,
                                                              const ByteTable& red) {
  static const ChannelMasks kMasks;
  const std::size_t bytes = count * 3;
  std::size_t i = 0;
  if (blue == green && green == red) {
    const VectorTable t = LoadTable(blue);
    for (; i + 64 <= bytes; i += 64)
      _mm512_storeu_si512(p + i, Lookup(t, _mm512_loadu_si512(p + i)));
  } else {
    const VectorTable b = LoadTable(blue), g = LoadTable(green), r = LoadTable(red);
    int phase = 0;  // 64 bytes are one pixel and a byte: the phase steps by 1
    for (; i + 64 <= bytes; i += 64, phase = phase == 2 ? 0 : phase + 1) {
      const __m512i v = _mm512_loadu_si512(p + i);
      __m512i out = Lookup(b, v);
      out = _mm512_mask_blend_epi8(kMasks.masks[phase][1], out, Lookup(g, v));
      out = _mm512_mask_blend_epi8(kMasks.masks[phase][2], out, Lookup(r, v));
      _mm512_storeu_si512(p + i, out);
    }
  }
  // The last bytes, fewer than a vector, one by one.
  const uint8_t* tables[3] = {blue.data(), green.data(), red.data()};
  for (; i < bytes; ++i) p[i] = tables[i % 3][p[i]];
}

#endif

}  // namespace

void ApplyChannelTables(uint8_t* pixels, std::size_t count, const ByteTable& blue,
                        const ByteTable& green, const ByteTable& red) {
#ifdef PICTAVO_HAS_VBMI_PATH
  if (CanUse(InstructionSet::Vbmi)) {
    ApplyVbmi(pixels, count, blue, green, red);
    return;
  }
#endif
  ApplyPlain(pixels, count, blue.data(), green.data(), red.data());
}

}  // namespace pictavo
