// SPDX-License-Identifier: GPL-3.0-or-later
// The byte-product row pass: the transposition into quads and the sums, for
// AVX2 (pairs summed in 16 bits, then in 32) and for AVX-512 with VNNI
// (four products summed straight into 32 bits).
#include "effects/resample_quads.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "effects/instruction_set.h"
#include "effects/x86_intrinsics.h"

namespace pictavo {

namespace {

constexpr int kLanes = 64;                  // bytes of a lane group: 21 rows x 3 channels, and one
constexpr std::size_t kQuadBytes = 4 * 64;  // four positions of 64 lanes

#ifdef PICTAVO_X86_SIMD

// Rows [0, rows) of `band` into quads: lane 3 r + c of position p is byte
// (p / 4) * 256 + (3 r + c) * 4 + p % 4. Four positions that are four
// neighbouring pixels move as one 12-byte shuffle a row.
[[gnu::target("arch=x86-64-v3")]] void TransposeQuads(const SourcePlane& band,
                                                      const std::vector<int>& mirrored,
                                                      uint8_t* blocks) {
  const int rows = band.height;
  const std::size_t positions = mirrored.size();
  const std::size_t count = (positions + 3) / 4;
  const __m128i gather = _mm_setr_epi8(0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11, -1, -1, -1, -1);
  for (std::size_t q = 0; q < count; ++q) {
    uint8_t* block = blocks + q * kQuadBytes;
    const std::size_t p = 4 * q;
    const int m = mirrored[p];
    const bool neighbours = p + 3 < positions && mirrored[p + 1] == m + 1 &&
                            mirrored[p + 2] == m + 2 && mirrored[p + 3] == m + 3 &&
                            m + 6 <= band.width;  // 16 bytes may be read from 3 m
    if (neighbours) {
      // The 16 bytes stored for row r end on the first lane of row r + 1,
      // written next, or on the unused last lane.
      for (int r = 0; r < rows; ++r) {
        const __m128i pixels =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(band.Row(r) + 3 * std::size_t(m)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(block + 12 * r),
                         _mm_shuffle_epi8(pixels, gather));
      }
      continue;
    }
    for (std::size_t k = 0; k < 4; ++k) {
      const bool inside = p + k < positions;  // past the last position: zero weights
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c)
          block[(3 * r + c) * 4 + k] =
              inside ? band.Row(r)[3 * std::size_t(mirrored[p + k]) + c] : uint8_t{0};
    }
  }
}

[[gnu::target("arch=x86-64-v4,avx512vnni")]] void SumQuads512(const uint8_t* blocks,
                                                              const uint32_t* weights, int quads,
                                                              int32_t* sums) {
  __m512i acc0 = _mm512_setzero_si512(), acc1 = acc0, acc2 = acc0, acc3 = acc0;
  for (int q = 0; q < quads; ++q, blocks += kQuadBytes) {
    const __m512i w = _mm512_set1_epi32(static_cast<int>(weights[q]));
    acc0 = _mm512_dpbusd_epi32(acc0, _mm512_loadu_si512(blocks), w);
    acc1 = _mm512_dpbusd_epi32(acc1, _mm512_loadu_si512(blocks + 64), w);
    acc2 = _mm512_dpbusd_epi32(acc2, _mm512_loadu_si512(blocks + 128), w);
    acc3 = _mm512_dpbusd_epi32(acc3, _mm512_loadu_si512(blocks + 192), w);
  }
  _mm512_storeu_si512(sums, acc0);
  _mm512_storeu_si512(sums + 16, acc1);
  _mm512_storeu_si512(sums + 32, acc2);
  _mm512_storeu_si512(sums + 48, acc3);
}

[[gnu::target("arch=x86-64-v3")]] void SumQuads256(const uint8_t* blocks, const uint32_t* weights,
                                                   int quads, int32_t* sums) {
  __m256i acc[8];
  for (__m256i& a : acc) a = _mm256_setzero_si256();
  const __m256i ones = _mm256_set1_epi16(1);
  for (int q = 0; q < quads; ++q, blocks += kQuadBytes) {
    const __m256i w = _mm256_set1_epi32(static_cast<int>(weights[q]));
    for (int k = 0; k < 8; ++k) {
      const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blocks + 32 * k));
      acc[k] = _mm256_add_epi32(acc[k], _mm256_madd_epi16(_mm256_maddubs_epi16(x, w), ones));
    }
  }
  for (int k = 0; k < 8; ++k) _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + 8 * k), acc[k]);
}

#endif

}  // namespace

#ifdef PICTAVO_X86_SIMD
bool HaveQuadRowPass() { return CanUse(InstructionSet::Avx2); }
#else
bool HaveQuadRowPass() { return false; }
#endif

bool MakeQuadLists(const std::vector<int>& first, const std::vector<int>& count,
                   const std::vector<std::size_t>& offset, const std::vector<int16_t>& weights,
                   int lowest, QuadLists& quads) {
  if (!HaveQuadRowPass()) return false;
  quads.dotProducts = CanUse(InstructionSet::Avx512);
  const bool pairs = !quads.dotProducts;  // AVX2 sums pairs in 16 bits, saturating
  const std::size_t targets = first.size();
  quads.start.resize(targets);
  quads.quads.resize(targets);
  quads.offset.resize(targets);
  quads.factor.resize(targets);
  quads.weights.clear();
  for (std::size_t d = 0; d < targets; ++d) {
    const int relative = first[d] - lowest;
    const int pad = relative % 4;
    const int taps = pad + count[d];
    quads.start[d] = relative / 4;
    quads.quads[d] = (taps + 3) / 4;
    quads.offset[d] = quads.weights.size();
    // Weights with a common factor (the 64, 128, 64 of a halving) are
    // divided by it, and their sums multiplied back.
    int factor = 0;
    for (int t = 0; t < count[d]; ++t) factor = std::gcd(factor, int{weights[offset[d] + t]});
    factor = std::max(std::abs(factor), 1);
    quads.factor[d] = factor;
    int8_t packed[4] = {};
    for (int t = 0; t < 4 * quads.quads[d]; ++t) {
      const int tap = t - pad;
      const int w = tap >= 0 && tap < count[d] ? weights[offset[d] + tap] / factor : 0;
      if (w < -128 || w > 127) return false;
      packed[t % 4] = static_cast<int8_t>(w);
      if (t % 4 == 3) {
        if (pairs && (std::abs(packed[0]) + std::abs(packed[1]) > 128 ||
                      std::abs(packed[2]) + std::abs(packed[3]) > 128))
          return false;
        uint32_t word;
        std::memcpy(&word, packed, 4);
        quads.weights.push_back(word);
      }
    }
  }
  return true;
}

std::size_t QuadScratchBytes(std::size_t positions) { return (positions + 3) / 4 * kQuadBytes; }

#ifdef PICTAVO_X86_SIMD
void SumQuadRows(const SourcePlane& band, const QuadLists& quads, const std::vector<int>& mirrored,
                 uint8_t* scratch, int32_t* sums) {
  TransposeQuads(band, mirrored, scratch);
  const auto sum = quads.dotProducts ? SumQuads512 : SumQuads256;
  for (std::size_t d = 0; d < quads.start.size(); ++d)
    sum(scratch + static_cast<std::size_t>(quads.start[d]) * kQuadBytes,
        quads.weights.data() + quads.offset[d], quads.quads[d], sums + d * kLanes);
}
#else
// Without the x86-64 vector paths MakeQuadLists makes no lists: never called.
void SumQuadRows(const SourcePlane&, const QuadLists&, const std::vector<int>&, uint8_t*,
                 int32_t*) {}
#endif

}  // namespace pictavo
