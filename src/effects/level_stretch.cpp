// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic level stretch. A stretch reads only the two ends of a
// histogram, the levels holding the darkest and the brightest 0.1% of the
// pixels. So the picture is counted in two steps: a sample of rows in
// full, which shows roughly where the ends lie, then every row, counting only
// the levels at those ends; most pixels are passed over by a vector compare.
// When the ends turn out to lie beyond the levels counted (a rare picture
// whose sampled rows mislead), every level is counted. Either way the levels
// found are those of a full count.
#include "effects/level_stretch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "effects/instruction_set.h"
#include "effects/parallel.h"
#include "effects/tone.h"
#include "effects/vector_clones.h"
#include "effects/x86_intrinsics.h"
#include "imaging/pixel_math.h"

namespace pictavo {
namespace {

// Counts of one band of rows: 32 bits are enough, a picture holds fewer than
// 2^32 pixels.
using Counts = std::array<uint32_t, 256>;

// Exact counts of a channel's levels below `knownBelow` and at or above
// `knownFrom`; the levels between are not counted. A full count knows them
// all.
struct LevelCounts {
  std::array<int64_t, 256> counts{};
  int knownBelow = 256, knownFrom = 0;
};

// The channels of a stretch: blue, green and red, or the grey level alone.
struct ChannelCounts {
  std::array<LevelCounts, 3> channels;
  int64_t pixels = 0;
};

// Grey levels of `count` pixels, a loop the compiler turns into vector code.
PICTAVO_VECTOR_BODY void GreyLevels(const uint8_t* __restrict pixels, std::size_t count,
                                    uint8_t* __restrict out) {
  for (std::size_t i = 0; i < count; ++i)
    out[i] = static_cast<uint8_t>(GreyLevel(pixels[3 * i + 2], pixels[3 * i + 1], pixels[3 * i]));
}

// Counting goes round several sets of counts, so that runs of equal
// neighbours, common in photos, do not queue up on one counter. Two sets of
// three channels, or four of grey levels, are about the best: more spill
// out of the fastest cache.
constexpr int kChannelSets = 2, kLevelSets = 4;

void CountChannels(const uint8_t* p, std::size_t count, Counts (&sets)[kChannelSets][3]) {
  std::size_t i = 0;
  for (; i + kChannelSets <= count; i += kChannelSets)
    for (int k = 0; k < kChannelSets; ++k, p += 3) {
      ++sets[k][0][p[0]];
      ++sets[k][1][p[1]];
      ++sets[k][2][p[2]];
    }
  for (; i < count; ++i, p += 3) {
    ++sets[0][0][p[0]];
    ++sets[0][1][p[1]];
    ++sets[0][2][p[2]];
  }
}

void CountLevels(const uint8_t* levels, std::size_t count, Counts (&sets)[kLevelSets]) {
  std::size_t i = 0;
  for (; i + kLevelSets <= count; i += kLevelSets)
    for (int k = 0; k < kLevelSets; ++k) ++sets[k][levels[i + k]];
  for (; i < count; ++i) ++sets[0][levels[i]];
}

// The levels at the ends of each channel that a tail count takes: those
// below `below[c]` and those at or above `from[c]`, with below <= from.
struct Tails {
  std::array<uint8_t, 3> below{}, from{};
  bool Takes(int channel, uint8_t level) const {
    return level < below[channel] || level >= from[channel];
  }
};

// Tail counts of `count` pixels (`channels` bytes each) into `counts`, one
// byte at a time.
void CountTailsPlain(const uint8_t* p, std::size_t count, int channels, const Tails& tails,
                     Counts* counts) {
  for (std::size_t i = 0; i < count; ++i)
    for (int c = 0; c < channels; ++c, ++p)
      if (tails.Takes(c, *p)) ++counts[c][*p];
}

#ifdef PICTAVO_X86_SIMD
#define PICTAVO_VBMI __attribute__((target("avx512bw,avx512vbmi,avx512vbmi2")))

// GreyLevel of 32 pixels from their channels in 16 bits: the sum weighed
// in 16 bits, divided by 100 as a multiply by 5243 / 2^19, which is exact
// for sums up to 43698 (they reach 25500).
PICTAVO_VBMI inline __m256i GreyOfWords(__m512i blue, __m512i green, __m512i red) {
  const __m512i sum =
      _mm512_add_epi16(_mm512_add_epi16(_mm512_mullo_epi16(red, _mm512_set1_epi16(21)),
                                        _mm512_mullo_epi16(green, _mm512_set1_epi16(71))),
                       _mm512_slli_epi16(blue, 3));
  return _mm512_cvtepi16_epi8(
      _mm512_srli_epi16(_mm512_mulhi_epu16(sum, _mm512_set1_epi16(5243)), 3));
}

PICTAVO_VBMI inline __m512i LowWords(__m512i v) {
  return _mm512_cvtepu8_epi16(_mm512_castsi512_si256(v));
}

PICTAVO_VBMI inline __m512i HighWords(__m512i v) {
  return _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(v, 1));
}

// The byte permutes that gather one channel out of 64 pixels in three
// vectors: byte j of channel c is byte 3j + c of the block, of the first two
// vectors below 128, of the third from there.
struct ChannelGather {
  __m512i firstTwo, third;
  __mmask64 fromThird;
};

PICTAVO_VBMI ChannelGather GatherOf(int channel) {
  alignas(64) uint8_t firstTwo[64], third[64];
  __mmask64 fromThird = 0;
  for (int j = 0; j < 64; ++j) {
    const int at = 3 * j + channel;
    firstTwo[j] = static_cast<uint8_t>(at & 127);
    third[j] = static_cast<uint8_t>(at & 63);
    if (at >= 128) fromThird |= uint64_t{1} << j;
  }
  return {_mm512_load_si512(firstTwo), _mm512_load_si512(third), fromThird};
}

// The grey levels of 64 pixels.
struct GreyGather {
  ChannelGather blue = GatherOf(0), green = GatherOf(1), red = GatherOf(2);

  PICTAVO_VBMI __m512i Levels(const uint8_t* pixels) const {
    const __m512i a = _mm512_loadu_si512(pixels), b = _mm512_loadu_si512(pixels + 64),
                  c = _mm512_loadu_si512(pixels + 128);
    const __m512i blues = Gather(blue, a, b, c), greens = Gather(green, a, b, c),
                  reds = Gather(red, a, b, c);
    const __m256i first = GreyOfWords(LowWords(blues), LowWords(greens), LowWords(reds));
    const __m256i second = GreyOfWords(HighWords(blues), HighWords(greens), HighWords(reds));
    return _mm512_inserti64x4(_mm512_castsi256_si512(first), second, 1);
  }

 private:
  PICTAVO_VBMI static __m512i Gather(const ChannelGather& g, __m512i a, __m512i b, __m512i c) {
    return _mm512_mask_permutexvar_epi8(_mm512_permutex2var_epi8(a, g.firstTwo, b), g.fromThird,
                                        g.third, c);
  }
};

PICTAVO_VBMI void GreyLevelsVbmi(const uint8_t* __restrict pixels, std::size_t count,
                                 uint8_t* __restrict out) {
  const GreyGather grey;
  std::size_t i = 0;
  for (; i + 64 <= count; i += 64) _mm512_storeu_si512(out + i, grey.Levels(pixels + 3 * i));
  GreyLevels(pixels + 3 * i, count - i, out + i);
}

// Tail counts of `count` pixels, of their three channels or (kGrey) of
// their grey levels. The levels go 64 at a time through a compare against
// each lane's limits; those in a tail are packed, with their channels, onto
// a list that a tight loop counts once it fills. Blocks without a level in
// a tail, the most, are passed over at once; the others cost no branch on
// their levels, which photos would make hard to foresee.
template <bool kGrey>
PICTAVO_VBMI void CountTailsVbmi(const uint8_t* p, std::size_t count, const Tails& tails,
                                 Counts* counts) {
  // A block of 64 pixels gives one vector of grey levels, or three of
  // bytes, where lane j of the k-th holds channel (64k + j) % 3.
  constexpr int kVectors = kGrey ? 1 : 3;
  alignas(64) uint8_t below[kVectors][64], from[kVectors][64], channelOf[kVectors][64];
  for (int k = 0; k < kVectors; ++k)
    for (int j = 0; j < 64; ++j) {
      const int c = (64 * k + j) % kVectors;
      below[k][j] = tails.below[c];
      from[k][j] = tails.from[c];
      channelOf[k][j] = static_cast<uint8_t>(c);
    }
  __m512i lows[kVectors], highs[kVectors], laneChannels[kVectors];
  for (int k = 0; k < kVectors; ++k) {
    lows[k] = _mm512_load_si512(below[k]);
    highs[k] = _mm512_load_si512(from[k]);
    laneChannels[k] = _mm512_load_si512(channelOf[k]);
  }
  const GreyGather grey;
  constexpr std::size_t kList = 4096;
  alignas(64) uint8_t levels[kList + 64], levelChannels[kList + 64];
  std::size_t listed = 0;
  const auto countList = [&] {
    for (std::size_t i = 0; i < listed; ++i) ++counts[levelChannels[i]][levels[i]];
    listed = 0;
  };
  std::size_t i = 0;
  for (; i + 64 <= count; i += 64, p += 3 * 64) {
    __m512i v[kVectors];
    __mmask64 taken[kVectors];
    uint64_t any = 0;
    for (int k = 0; k < kVectors; ++k) {
      v[k] = kGrey ? grey.Levels(p) : _mm512_loadu_si512(p + 64 * k);
      taken[k] = _mm512_cmplt_epu8_mask(v[k], lows[k]) | _mm512_cmpge_epu8_mask(v[k], highs[k]);
      any |= taken[k];
    }
    if (any == 0) continue;
    for (int k = 0; k < kVectors; ++k) {
      _mm512_storeu_si512(levels + listed, _mm512_maskz_compress_epi8(taken[k], v[k]));
      _mm512_storeu_si512(levelChannels + listed,
                          _mm512_maskz_compress_epi8(taken[k], laneChannels[k]));
      listed += static_cast<std::size_t>(__builtin_popcountll(taken[k]));
    }
    if (listed > kList - 3 * 64) countList();
  }
  countList();
  if (!kGrey) return CountTailsPlain(p, count - i, 3, tails, counts);
  GreyLevels(p, count - i, levels);
  CountTailsPlain(levels, count - i, 1, tails, counts);
}

#define PICTAVO_AVX2 __attribute__((target("avx2,bmi")))

// Tail counts of the three channels of `count` pixels, 32 at a time: each
// of the block's three vectors compared against its lanes' limits, and
// only the bytes in a tail counted, one by one from the compare's mask.
PICTAVO_AVX2 void CountChannelTailsAvx2(const uint8_t* p, std::size_t count, const Tails& tails,
                                        Counts* counts) {
  // Lane j of the k-th vector of a block holds channel (32k + j) % 3.
  alignas(32) uint8_t below[3][32], from[3][32], channelOf[3][32];
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 32; ++j) {
      const int c = (32 * k + j) % 3;
      below[k][j] = tails.below[c];
      from[k][j] = tails.from[c];
      channelOf[k][j] = static_cast<uint8_t>(c);
    }
  __m256i lows[3], highs[3];
  for (int k = 0; k < 3; ++k) {
    lows[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(below[k]));
    highs[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(from[k]));
  }
  std::size_t i = 0;
  for (; i + 32 <= count; i += 32, p += 3 * 32) {
    for (int k = 0; k < 3; ++k) {
      const uint8_t* bytes = p + 32 * k;
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
      // v >= limit where the larger of the two is v.
      const __m256i atLeastLow = _mm256_cmpeq_epi8(_mm256_max_epu8(v, lows[k]), v);
      const __m256i atLeastHigh = _mm256_cmpeq_epi8(_mm256_max_epu8(v, highs[k]), v);
      uint32_t taken = ~static_cast<uint32_t>(_mm256_movemask_epi8(atLeastLow)) |
                       static_cast<uint32_t>(_mm256_movemask_epi8(atLeastHigh));
      for (; taken != 0; taken &= taken - 1) {
        const int j = __builtin_ctz(taken);
        ++counts[channelOf[k][j]][bytes[j]];
      }
    }
  }
  CountTailsPlain(p, count - i, 3, tails, counts);
}
#endif

// Tail counts of `count` pixels, of their three channels or (`byGrey`) of
// their grey levels.
void CountTails(const uint8_t* p, std::size_t count, bool byGrey, const Tails& tails,
                Counts* counts) {
#ifdef PICTAVO_X86_SIMD
  if (CanUse(InstructionSet::Vbmi))
    return byGrey ? CountTailsVbmi<true>(p, count, tails, counts)
                  : CountTailsVbmi<false>(p, count, tails, counts);
  if (!byGrey && CanUse(InstructionSet::Avx2))
    return CountChannelTailsAvx2(p, count, tails, counts);
#endif
  if (!byGrey) return CountTailsPlain(p, count, 3, tails, counts);
  constexpr std::size_t kPiece = 1024;
  uint8_t levels[kPiece];
  for (std::size_t done = 0; done < count; done += kPiece) {
    const std::size_t n = std::min(kPiece, count - done);
    RunVectorClones<GreyLevels>(p + 3 * done, n, levels);
    CountTailsPlain(levels, n, 1, tails, counts);
  }
}

// Every level of every row `step` apart (1: of the whole area).
ChannelCounts CountRows(const Image& area, bool byGrey, int step) {
  ChannelCounts total;
  std::mutex totalLock;
  const int width = area.Width();
  const int rows = (area.Height() + step - 1) / step;
  ParallelRows(rows, area.Stride() * step, [&](int begin, int end) {
    Counts channels[kChannelSets][3] = {}, grey[kLevelSets] = {};
    if (!byGrey && step == 1) {
      // Consecutive rows are one run of pixels.
      CountChannels(area.Row(begin), static_cast<std::size_t>(end - begin) * width, channels);
    } else {
      std::vector<uint8_t> levels(byGrey ? static_cast<std::size_t>(width) : 0);
      for (int row = begin; row < end; ++row) {
        const uint8_t* pixels = area.Row(row * step);
        if (byGrey) {
          FindGreyLevels(pixels, levels.size(), levels.data());
          CountLevels(levels.data(), levels.size(), grey);
        } else {
          CountChannels(pixels, static_cast<std::size_t>(width), channels);
        }
      }
    }
    std::lock_guard lock(totalLock);
    for (int i = 0; i < 256; ++i) {
      for (const auto& set : channels)
        for (int c = 0; c < 3; ++c) total.channels[c].counts[i] += set[c][i];
      for (const Counts& set : grey) total.channels[0].counts[i] += set[i];
    }
  });
  total.pixels = int64_t{width} * rows;
  return total;
}

// The tail levels of the whole area.
ChannelCounts CountTailRows(const Image& area, bool byGrey, const Tails& tails) {
  ChannelCounts total;
  std::mutex totalLock;
  const int width = area.Width(), channels = byGrey ? 1 : 3;
  ParallelRows(area.Height(), area.Stride(), [&](int begin, int end) {
    Counts counts[3] = {};
    CountTails(area.Row(begin), static_cast<std::size_t>(end - begin) * width, byGrey, tails,
               counts);
    std::lock_guard lock(totalLock);
    for (int c = 0; c < channels; ++c)
      for (int i = 0; i < 256; ++i) total.channels[c].counts[i] += counts[c][i];
  });
  for (int c = 0; c < channels; ++c) {
    total.channels[c].knownBelow = tails.below[c];
    total.channels[c].knownFrom = tails.from[c];
  }
  total.pixels = int64_t{width} * area.Height();
  return total;
}

double Threshold(int64_t pixels) { return 0.001 * static_cast<double>(pixels); }

// lo: the first non-empty level with at least 0.1% of the pixels strictly
// below it (255 if none); nothing when it may lie among levels not counted.
std::optional<int> LowLevel(const LevelCounts& levels, int64_t pixels) {
  const double threshold = Threshold(pixels);
  int64_t below = 0;
  for (int i = 0; i < 256; ++i) {
    if (i >= levels.knownBelow) return std::nullopt;
    if (levels.counts[i] != 0 && static_cast<double>(below) >= threshold) return i;
    below += levels.counts[i];
  }
  return 255;
}

// hi: the last non-empty level with at least 0.1% of the pixels at or above
// it (0 if none); nothing when it may lie among levels not counted.
std::optional<int> HighLevel(const LevelCounts& levels, int64_t pixels) {
  const double threshold = Threshold(pixels);
  int64_t from = 0;
  for (int i = 255; i >= 0; --i) {
    if (i < levels.knownFrom) return std::nullopt;
    from += levels.counts[i];
    if (levels.counts[i] != 0 && static_cast<double>(from) >= threshold) return i;
  }
  return 0;
}

// The sample takes about 128 rows spread over the area; areas with fewer
// than 8 rows for each of them are counted in full at once. The tails
// counted reach a few levels beyond the sample's guess.
constexpr int kSampleRows = 128, kLeastSampleStep = 8;
constexpr int kSlackLevels = 4;

// The tails to count, guessed from a sample; nothing when a channel's two
// tails would meet. At the low end the darkest levels holding twice the
// share of the sample's pixels end at `low`, so lo is most likely the first
// level above it that is not empty: the first such level of the sample, or
// one before it. At the high end the brightest levels holding twice the
// share begin at `high`, a level the picture holds, so hi most likely lies
// at or above it.
std::optional<Tails> GuessTails(const ChannelCounts& sample, int channels) {
  const double share = 2 * Threshold(sample.pixels);
  Tails tails;
  for (int c = 0; c < channels; ++c) {
    const auto& counts = sample.channels[c].counts;
    int low = 0;
    for (int64_t seen = 0; low < 255; ++low)
      if (static_cast<double>(seen += counts[low]) >= share) break;
    int next = low + 1;
    while (next < 256 && counts[next] == 0) ++next;
    int high = 255;
    for (int64_t seen = 0; high > 0; --high)
      if (static_cast<double>(seen += counts[high]) >= share) break;
    const int below = next + 1 + kSlackLevels, from = high - kSlackLevels;
    if (below > from) return std::nullopt;
    tails.below[c] = static_cast<uint8_t>(below);
    tails.from[c] = static_cast<uint8_t>(from);
  }
  return tails;
}

ByteTable StretchTable(int lo, int hi) {
  ByteTable table;
  if (hi <= lo) {  // no span: the levels stay as they are
    for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(v);
    return table;
  }
  const double factor = 255.0 / (hi - lo);
  for (int v = 0; v < 256; ++v)
    table[v] = static_cast<uint8_t>(std::min(255, Round(factor * std::max(v - lo, 0))));
  return table;
}

// The stretch of each counted channel; nothing when an end lies among
// levels not counted.
std::optional<std::array<ByteTable, 3>> Tables(const ChannelCounts& counts, int channels) {
  std::array<ByteTable, 3> tables;
  for (int c = 0; c < channels; ++c) {
    const std::optional<int> lo = LowLevel(counts.channels[c], counts.pixels),
                             hi = HighLevel(counts.channels[c], counts.pixels);
    if (!lo || !hi) return std::nullopt;
    tables[c] = StretchTable(*lo, *hi);
  }
  return tables;
}

}  // namespace

void FindGreyLevels(const uint8_t* pixels, std::size_t count, uint8_t* out) {
#ifdef PICTAVO_X86_SIMD
  if (CanUse(InstructionSet::Vbmi)) return GreyLevelsVbmi(pixels, count, out);
#endif
  RunVectorClones<GreyLevels>(pixels, count, out);
}

StretchTables FitStretch(const Image& area, bool byGrey) {
  const int channels = byGrey ? 1 : 3;
  std::optional<std::array<ByteTable, 3>> tables;
  if (const int step = area.Height() / kSampleRows; step >= kLeastSampleStep) {
    if (const std::optional<Tails> tails = GuessTails(CountRows(area, byGrey, step), channels))
      tables = Tables(CountTailRows(area, byGrey, *tails), channels);
  }
  if (!tables) tables = Tables(CountRows(area, byGrey, 1), channels);
  if (byGrey) return {(*tables)[0], (*tables)[0], (*tables)[0]};
  return {(*tables)[0], (*tables)[1], (*tables)[2]};
}

}  // namespace pictavo
