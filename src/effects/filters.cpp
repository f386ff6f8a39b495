// SPDX-License-Identifier: GPL-3.0-or-later
// The filters of the Filter effect and the Filter effect itself.
#include "effects/filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <type_traits>
#include <vector>

#include "effects/effect_table.h"
#include "effects/filter_params.h"
#include "effects/instruction_set.h"
#include "effects/parallel.h"
#include "effects/processing_area.h"
#include "effects/x86_intrinsics.h"
#include "imaging/pixel_math.h"

namespace pictavo {

// ---------------------------------------------------------------- blur

BlurKernel MakeBlurKernel(double radius) {
  BlurKernel kernel;
  constexpr int n = BlurKernel::kMaxReach;
  std::array<double, 2 * n + 1> q{};
  double sum = 0;
  for (int k = -n; k <= n; ++k) {
    const double t = k / radius;
    q[k + n] = std::exp(-(t * t) / 2);
    sum += q[k + n];
  }
  for (int k = -n; k <= n; ++k) kernel.weights[k + n] = Round(q[k + n] * 65536 / sum);
  kernel.reach = n;
  while (kernel.reach > 1 && kernel.K(kernel.reach) == 0 && kernel.K(-kernel.reach) == 0)
    --kernel.reach;
  return kernel;
}

namespace {

// The kernel ready for the sums: its weights, and the same as pairs of
// 16-bit numbers for the vector paths: [0] the centre, [p + 1] the taps
// 2p + 1 and 2p + 2 (0 for a tap past the reach). The centre weight may
// exceed 32767, so it is split over the centre sample taken twice; a centre
// weight above 65534 never gets here (see BlurPlane).
struct BlurSums {
  BlurKernel kernel;
  std::array<int32_t, BlurKernel::kMaxReach / 2 + 2> words{};
  int pairs = 0;
  explicit BlurSums(const BlurKernel& k) : kernel(k) {
    const int32_t k0 = k.K(0);
    const int32_t k0a = std::min(k0, 32767), k0b = k0 - k0a;
    words[0] = (k0a & 0xFFFF) | (k0b << 16);
    pairs = (k.reach + 1) / 2;
    for (int p = 0; p < pairs; ++p) {
      const int ja = 2 * p + 1, jb = 2 * p + 2;
      const int32_t wb = jb <= k.reach ? k.K(jb) : 0;
      words[static_cast<std::size_t>(p) + 1] = (k.K(ja) & 0xFFFF) | (wb << 16);
    }
  }
};

// The taps of one output line: the centre samples and, for j = 1..reach, the
// samples j steps before (lo) and after (hi) each output position. The kernel
// is symmetric (q(k) = q(-k) exactly), so each pair shares one weight. Slot
// reach + 1 names the centre, for the weightless partner of an odd last tap.
struct Taps {
  const uint8_t* centre = nullptr;
  std::array<const uint8_t*, BlurKernel::kMaxReach + 2> lo{};
  std::array<const uint8_t*, BlurKernel::kMaxReach + 2> hi{};
  void SetCentre(const uint8_t* c, int reach) {
    centre = c;
    lo[static_cast<std::size_t>(reach) + 1] = hi[static_cast<std::size_t>(reach) + 1] = c;
  }
};

// out[i] = (32768 + K0 c[i] + sum_j Kj (lo_j[i] + hi_j[i])) >> 16. The sum is
// at most 255 times the weight total (65536 plus at most 101 from rounding),
// so the result never exceeds 255.
void ConvolveScalar(const Taps& t, const BlurKernel& k, uint8_t* out, std::size_t begin,
                    std::size_t end) {
  const int32_t k0 = k.K(0);
  for (std::size_t i = begin; i < end; ++i) {
    int32_t acc = 32768 + k0 * t.centre[i];
    for (int j = 1; j <= k.reach; ++j) acc += k.K(j) * (t.lo[j][i] + t.hi[j][i]);
    out[i] = static_cast<uint8_t>(std::min(acc >> 16, 255));
  }
}

#ifdef PICTAVO_X86_SIMD
// The same sums with 16-bit multiply-adds: a pair sum lo + hi is at most 510
// and a side weight at most 65536 / 3, and two taps share one multiply-add.
// The number of tap pairs is a template argument up to 8 (reach 16, radius
// about 3.3), so that the pairs unroll; longer kernels loop.

__attribute__((target("avx2"))) inline __m256i Words(const uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

template <int kPairs>
__attribute__((target("avx2"))) std::size_t ConvolveAvx2(const Taps& t, const BlurSums& sums,
                                                         uint8_t* out, std::size_t n) {
  const int pairs = kPairs > 0 ? kPairs : sums.pairs;
  __m256i weights[BlurKernel::kMaxReach / 2 + 2];
  for (int p = 0; p <= pairs; ++p) weights[p] = _mm256_set1_epi32(sums.words[p]);
  const __m256i rounding = _mm256_set1_epi32(32768);
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i c = Words(t.centre + i);
    __m256i accLo =
        _mm256_add_epi32(rounding, _mm256_madd_epi16(_mm256_unpacklo_epi16(c, c), weights[0]));
    __m256i accHi =
        _mm256_add_epi32(rounding, _mm256_madd_epi16(_mm256_unpackhi_epi16(c, c), weights[0]));
    for (int p = 0; p < pairs; ++p) {
      const int ja = 2 * p + 1, jb = 2 * p + 2;
      const __m256i a = _mm256_add_epi16(Words(t.lo[ja] + i), Words(t.hi[ja] + i));
      const __m256i b = _mm256_add_epi16(Words(t.lo[jb] + i), Words(t.hi[jb] + i));
      accLo =
          _mm256_add_epi32(accLo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), weights[p + 1]));
      accHi =
          _mm256_add_epi32(accHi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), weights[p + 1]));
    }
    // Unpacking and packing both work within 128-bit lanes, so the order
    // comes back as it was.
    const __m256i packed =
        _mm256_packs_epi32(_mm256_srli_epi32(accLo, 16), _mm256_srli_epi32(accHi, 16));
    const __m128i bytes =
        _mm_packus_epi16(_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
  }
  return i;
}

// AVX-512 does 64 samples a step. The bytes of the two taps of a pair
// interleaved and multiplied by (1, 1) give lo + hi as 16-bit words
// (vpmaddubsw) without widening each tap first, and the dot-product
// instruction (vpdpwssd) adds the multiply-add to the sum in one go. The
// byte and word interleaving work within 128-bit lanes, and the packing at
// the end undoes them in reverse, so the order comes back as it was.
__attribute__((target("avx512bw,avx512vnni"))) inline __m512i Load512(const uint8_t* p) {
  return _mm512_loadu_si512(p);
}

template <int kPairs>
__attribute__((target("avx512bw,avx512vnni"))) std::size_t ConvolveAvx512(const Taps& t,
                                                                          const BlurSums& sums,
                                                                          uint8_t* out,
                                                                          std::size_t n) {
  const int pairs = kPairs > 0 ? kPairs : sums.pairs;
  __m512i weights[BlurKernel::kMaxReach / 2 + 2];
  for (int p = 0; p <= pairs; ++p) weights[p] = _mm512_set1_epi32(sums.words[p]);
  const __m512i rounding = _mm512_set1_epi32(32768);
  const __m512i zero = _mm512_setzero_si512();
  const __m512i ones = _mm512_set1_epi8(1);
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    // acc[0], acc[1]: the words of the low bytes of each lane; acc[2], acc[3]: the high bytes.
    __m512i acc[4];
    const __m512i c = Load512(t.centre + i);
    const __m512i cw[2] = {_mm512_unpacklo_epi8(c, zero), _mm512_unpackhi_epi8(c, zero)};
    for (int h = 0; h < 2; ++h) {
      acc[2 * h] = _mm512_dpwssd_epi32(rounding, _mm512_unpacklo_epi16(cw[h], cw[h]), weights[0]);
      acc[2 * h + 1] =
          _mm512_dpwssd_epi32(rounding, _mm512_unpackhi_epi16(cw[h], cw[h]), weights[0]);
    }
    for (int p = 0; p < pairs; ++p) {
      const int ja = 2 * p + 1, jb = 2 * p + 2;
      const __m512i la = Load512(t.lo[ja] + i), ha = Load512(t.hi[ja] + i);
      const __m512i lb = Load512(t.lo[jb] + i), hb = Load512(t.hi[jb] + i);
      const __m512i a[2] = {_mm512_maddubs_epi16(_mm512_unpacklo_epi8(la, ha), ones),
                            _mm512_maddubs_epi16(_mm512_unpackhi_epi8(la, ha), ones)};
      const __m512i b[2] = {_mm512_maddubs_epi16(_mm512_unpacklo_epi8(lb, hb), ones),
                            _mm512_maddubs_epi16(_mm512_unpackhi_epi8(lb, hb), ones)};
      for (int h = 0; h < 2; ++h) {
        acc[2 * h] =
            _mm512_dpwssd_epi32(acc[2 * h], _mm512_unpacklo_epi16(a[h], b[h]), weights[p + 1]);
        acc[2 * h + 1] =
            _mm512_dpwssd_epi32(acc[2 * h + 1], _mm512_unpackhi_epi16(a[h], b[h]), weights[p + 1]);
      }
    }
    const __m512i low =
        _mm512_packs_epi32(_mm512_srli_epi32(acc[0], 16), _mm512_srli_epi32(acc[1], 16));
    const __m512i high =
        _mm512_packs_epi32(_mm512_srli_epi32(acc[2], 16), _mm512_srli_epi32(acc[3], 16));
    _mm512_storeu_si512(out + i, _mm512_packus_epi16(low, high));
  }
  return i;
}

// Calls run(std::integral_constant<int, P>) with P the number of tap pairs
// when a kernel unrolled for it exists, else P = 0 (the looping kernel).
template <typename Run>
std::size_t ByPairs(int pairs, Run&& run) {
  switch (pairs) {
    case 1:
      return run(std::integral_constant<int, 1>{});
    case 2:
      return run(std::integral_constant<int, 2>{});
    case 3:
      return run(std::integral_constant<int, 3>{});
    case 4:
      return run(std::integral_constant<int, 4>{});
    case 5:
      return run(std::integral_constant<int, 5>{});
    case 6:
      return run(std::integral_constant<int, 6>{});
    case 7:
      return run(std::integral_constant<int, 7>{});
    case 8:
      return run(std::integral_constant<int, 8>{});
    default:
      return run(std::integral_constant<int, 0>{});
  }
}

// The vector sums for as many whole steps as fit; returns how many samples
// they covered. Every path gives the same integers.
std::size_t ConvolveVector(const Taps& t, const BlurSums& sums, uint8_t* out, std::size_t n) {
  const bool avx512 = CanUse(InstructionSet::Avx512);
  if (!avx512 && !CanUse(InstructionSet::Avx2)) return 0;
  return ByPairs(sums.pairs, [&](auto unrolled) {
    return avx512 ? ConvolveAvx512<decltype(unrolled)::value>(t, sums, out, n)
                  : ConvolveAvx2<decltype(unrolled)::value>(t, sums, out, n);
  });
}
#else
std::size_t ConvolveVector(const Taps&, const BlurSums&, uint8_t*, std::size_t) { return 0; }
#endif

void Convolve(const Taps& t, const BlurSums& sums, uint8_t* out, std::size_t n) {
  ConvolveScalar(t, sums.kernel, out, ConvolveVector(t, sums, out, n), n);
}

// Blurs single rows along, each through a copy padded with `reach` repeats
// of its end pixels; the result may go over the row itself.
class RowBlur {
 public:
  RowBlur(int width, int channels, const BlurSums& sums)
      : sums_(sums),
        channels_(static_cast<std::size_t>(channels)),
        reach_(static_cast<std::size_t>(sums.kernel.reach)),
        lineBytes_(static_cast<std::size_t>(width) * channels_),
        line_(lineBytes_ + 2 * reach_ * channels_) {
    taps_.SetCentre(line_.data() + reach_ * channels_, sums.kernel.reach);
    for (int j = 1; j <= sums.kernel.reach; ++j) {
      taps_.lo[j] = taps_.centre - j * channels_;
      taps_.hi[j] = taps_.centre + j * channels_;
    }
  }

  RowBlur(const RowBlur&) = delete;
  RowBlur& operator=(const RowBlur&) = delete;

  void operator()(const uint8_t* row, uint8_t* out) {
    const std::size_t c = channels_;
    for (std::size_t p = 0; p < reach_; ++p) {
      std::memcpy(line_.data() + p * c, row, c);
      std::memcpy(line_.data() + reach_ * c + lineBytes_ + p * c, row + lineBytes_ - c, c);
    }
    std::memcpy(line_.data() + reach_ * c, row, lineBytes_);
    Convolve(taps_, sums_, out, lineBytes_);
  }

 private:
  const BlurSums& sums_;
  std::size_t channels_, reach_, lineBytes_;
  std::vector<uint8_t> line_;
  Taps taps_;
};

// Rows are independent, so bands of them run on several cores.
void BlurRows(uint8_t* data, int width, int height, std::ptrdiff_t stride, int channels,
              const BlurSums& sums) {
  const std::size_t lineBytes =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  ParallelRows(height, lineBytes, [&](int begin, int end) {
    RowBlur blur(width, channels, sums);
    for (int y = begin; y < end; ++y) blur(data + y * stride, data + y * stride);
  });
}

// Columns, in vertical strips a thousand bytes wide (which keeps the rows in
// reach in the cache, and lets strips run on several cores), each strip
// computed a row at a time. Rows above the current one are already blurred,
// so their originals live on in a ring of reach + 1 rows.
void BlurColumns(uint8_t* data, int width, int height, std::ptrdiff_t stride, int channels,
                 const BlurSums& sums) {
  constexpr std::size_t kStrip = 1024;  // a multiple of the 64 bytes a vector step takes
  const int reach = sums.kernel.reach;
  const std::size_t lineBytes =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  const int strips = static_cast<int>((lineBytes + kStrip - 1) / kStrip);
  const int slots = reach + 1;
  ParallelRows(strips, kStrip * static_cast<std::size_t>(height), [&](int begin, int end) {
    std::vector<uint8_t> ring(kStrip * static_cast<std::size_t>(slots));
    auto saved = [&](int y) { return ring.data() + static_cast<std::size_t>(y % slots) * kStrip; };
    Taps t;
    for (int strip = begin; strip < end; ++strip) {
      const std::size_t x0 = static_cast<std::size_t>(strip) * kStrip;
      const std::size_t n = std::min(kStrip, lineBytes - x0);
      for (int y = 0; y < height; ++y) {
        uint8_t* row = data + y * stride + x0;
        std::memcpy(saved(y), row, n);
        t.SetCentre(saved(y), reach);
        for (int j = 1; j <= reach; ++j) {
          t.lo[j] = saved(std::max(y - j, 0));
          // On the last row the clamped taps name the row being written:
          // read its saved copy instead.
          const int below = std::min(y + j, height - 1);
          t.hi[j] = below == y ? saved(y) : data + below * stride + x0;
        }
        Convolve(t, sums, row, n);
      }
    }
  });
}

// Rows and columns in one sweep down the picture, which reads and writes it
// once instead of twice: each row is blurred along into a ring of
// 2 reach + 1 rows, and as soon as the ring holds the `reach` rows below a
// row, that row is blurred down from the ring into its place. A band of rows
// also needs the `reach` rows above and below it, which the neighbouring
// bands overwrite: every band blurs those along into a buffer of its own
// before any band writes.
void BlurRowsAndColumns(uint8_t* data, int width, int height, std::ptrdiff_t stride, int channels,
                        const BlurSums& sums) {
  const int reach = sums.kernel.reach;
  const std::size_t lineBytes =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  auto line = [&](std::vector<uint8_t>& rows, int index) {
    return rows.data() + static_cast<std::size_t>(index) * lineBytes;
  };
  struct Margins {
    std::vector<uint8_t> above, below;  // blurred along
  };
  // Both sweeps below split the rows into the same bands; each band finds
  // its margins by its first row.
  std::map<int, Margins> margins;
  std::mutex marginsLock;
  ParallelRows(height, lineBytes, [&](int begin, int end) {
    RowBlur blur(width, channels, sums);
    const int aboveFrom = std::max(begin - reach, 0), belowTo = std::min(end + reach, height);
    Margins m;
    m.above.resize(static_cast<std::size_t>(begin - aboveFrom) * lineBytes);
    m.below.resize(static_cast<std::size_t>(belowTo - end) * lineBytes);
    for (int y = aboveFrom; y < begin; ++y) blur(data + y * stride, line(m.above, y - aboveFrom));
    for (int y = end; y < belowTo; ++y) blur(data + y * stride, line(m.below, y - end));
    std::lock_guard lock(marginsLock);
    margins.emplace(begin, std::move(m));
  });
  ParallelRows(height, lineBytes, [&](int begin, int end) {
    Margins& m = margins.at(begin);
    const int slots = 2 * reach + 1;
    std::vector<uint8_t> ring(static_cast<std::size_t>(slots) * lineBytes);
    const int aboveFrom = std::max(begin - reach, 0);
    auto along = [&](int y) -> const uint8_t* {
      y = std::clamp(y, 0, height - 1);
      if (y < begin) return line(m.above, y - aboveFrom);
      if (y >= end) return line(m.below, y - end);
      return line(ring, y % slots);
    };
    RowBlur blur(width, channels, sums);
    Taps t;
    int next = begin;  // the first row not yet in the ring
    for (int y = begin; y < end; ++y) {
      for (; next < end && next <= y + reach; ++next)
        blur(data + next * stride, line(ring, next % slots));
      t.SetCentre(along(y), reach);
      for (int j = 1; j <= reach; ++j) {
        t.lo[j] = along(y - j);
        t.hi[j] = along(y + j);
      }
      Convolve(t, sums, data + y * stride, lineBytes);
    }
  });
}

}  // namespace

void BlurPlane(uint8_t* data, int width, int height, std::ptrdiff_t stride, int channels,
               double radius) {
  if (!(radius > 0) || width <= 0 || height <= 0) return;
  const BlurKernel kernel = MakeBlurKernel(radius);
  // A centre weight of 65535 or more leaves no room for any other weight,
  // and (32768 + K0 v) >> 16 = v: the blur changes nothing.
  if (kernel.K(0) >= 65535) return;
  const BlurSums sums(kernel);
  // The one sweep needs its ring of rows in the cache; a long kernel on
  // wide rows takes the rows first and then the columns in narrow strips.
  constexpr std::size_t kRingBytes = std::size_t{1} << 20;
  const std::size_t ringBytes = static_cast<std::size_t>(2 * kernel.reach + 1) *
                                static_cast<std::size_t>(width) *
                                static_cast<std::size_t>(channels);
  if (ringBytes <= kRingBytes) {
    BlurRowsAndColumns(data, width, height, stride, channels, sums);
  } else {
    BlurRows(data, width, height, stride, channels, sums);
    BlurColumns(data, width, height, stride, channels, sums);
  }
}

void Blur(Image& image, double radius) {
  if (image.Empty()) return;
  BlurPlane(image.Row(0), image.Width(), image.Height(),
            static_cast<std::ptrdiff_t>(image.Stride()), 3, radius);
}

// ---------------------------------------------------------------- sharpen

void Sharpen(Image& image, int strength, int neighbourhood) {
  if (image.Empty()) return;
  const int w = image.Width(), h = image.Height();
  const int half = std::max(neighbourhood / 2, 0);
  const std::size_t n = image.Stride();
  const Image source = image;
  // colSum: per byte, the sum over the window's rows (own row included).
  std::vector<int64_t> colSum(n, 0);
  // Prefix sums along the row of colSum and of the own row.
  std::vector<int64_t> totalPrefix((static_cast<std::size_t>(w) + 1) * 3);
  std::vector<int64_t> rowPrefix((static_cast<std::size_t>(w) + 1) * 3);
  for (int r = 0; r <= std::min(half, h - 1); ++r) {
    const uint8_t* src = source.Row(r);
    for (std::size_t i = 0; i < n; ++i) colSum[i] += src[i];
  }
  for (int y = 0; y < h; ++y) {
    if (y > 0) {  // slide the window of rows down by one
      if (y + half <= h - 1) {
        const uint8_t* src = source.Row(y + half);
        for (std::size_t i = 0; i < n; ++i) colSum[i] += src[i];
      }
      if (y - half - 1 >= 0) {
        const uint8_t* src = source.Row(y - half - 1);
        for (std::size_t i = 0; i < n; ++i) colSum[i] -= src[i];
      }
    }
    const int rows = std::min(h - 1, y + half) - std::max(0, y - half) + 1;
    const uint8_t* own = source.Row(y);
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        const std::size_t at = static_cast<std::size_t>(x) * 3 + c;
        totalPrefix[at + 3] = totalPrefix[at] + colSum[at];
        rowPrefix[at + 3] = rowPrefix[at] + own[at];
      }
    uint8_t* out = image.Row(y);
    for (int x = 0; x < w; ++x) {
      const int x0 = std::max(0, x - half), x1 = std::min(w - 1, x + half);
      const int64_t count = static_cast<int64_t>(x1 - x0) * (rows - 1);
      for (int c = 0; c < 3; ++c) {
        const std::size_t at = static_cast<std::size_t>(x) * 3 + c;
        const std::size_t a = static_cast<std::size_t>(x0) * 3 + c;
        const std::size_t b = static_cast<std::size_t>(x1 + 1) * 3 + c;
        const int64_t v = own[at];
        const int64_t sum =
            totalPrefix[b] - totalPrefix[a] - (rowPrefix[b] - rowPrefix[a]) - colSum[at] + v;
        const int64_t mean = count == 0 ? 0 : sum / count;
        // Trunc((v - mean) * strength / 10 + v) in exact integers.
        const int64_t result = ((v - mean) * strength + 10 * v) / 10;
        out[at] = ClampByte(result);
      }
    }
  }
}

// ---------------------------------------------------------------- grey, negative

namespace {

inline int Grey(const uint8_t* bgr) { return (21 * bgr[2] + 71 * bgr[1] + 8 * bgr[0]) / 100; }

}  // namespace

void ConvertToGray(Image& image) {
  for (int y = 0; y < image.Height(); ++y) {
    uint8_t* p = image.Row(y);
    for (int x = 0; x < image.Width(); ++x, p += 3)
      p[0] = p[1] = p[2] = static_cast<uint8_t>(Grey(p));
  }
}

void Negative(Image& image) {
  for (uint8_t& v : image.Pixels()) v = static_cast<uint8_t>(255 - v);
}

// ---------------------------------------------------------------- bump map

namespace {

// T[a][b]: the light on a surface with slope indices a and b, built once.
const std::vector<uint8_t>& LightTable() {
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> t(256 * 256);
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) {
        const double da = (a - 128) / 128.0, db = (b - 128) / 128.0;
        const double v = 256 * std::max(0.0, 1 - std::sqrt(da * da + db * db));
        t[static_cast<std::size_t>(a) * 256 + b] = static_cast<uint8_t>(std::min(255, Trunc(v)));
      }
    return t;
  }();
  return table;
}

}  // namespace

void BumpMapping(Image& image, int lightX, int lightY, int reach, ColorRef lightColour) {
  if (reach == 0 || image.Empty()) return;
  const int w = image.Width(), h = image.Height();
  const std::vector<uint8_t>& table = LightTable();
  std::vector<uint8_t> grey(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const uint8_t* p = image.Row(y);
    for (int x = 0; x < w; ++x)
      grey[static_cast<std::size_t>(y) * w + x] = static_cast<uint8_t>(Grey(p + 3 * x));
  }
  // Trunc((x - lightX) / reach * 128): the product is exact in doubles when
  // it is whole, so integer division toward zero gives the same value.
  auto falloff = [reach](int d) { return static_cast<int>(static_cast<int64_t>(d) * 128 / reach); };
  std::vector<int> dx(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x) dx[static_cast<std::size_t>(x)] = falloff(x - lightX);
  // Round(light * channel / 255) has no halves (255 is odd), so
  // (2 light c + 255) div 510 rounds it exactly.
  std::array<std::array<uint8_t, 256>, 3> lit;
  const int channel[3] = {BlueOf(lightColour), GreenOf(lightColour), RedOf(lightColour)};
  for (int c = 0; c < 3; ++c)
    for (int l = 0; l < 256; ++l) lit[c][l] = ClampByte((2 * l * channel[c] + 255) / 510);
  for (int y = 0; y < h; ++y) {
    const uint8_t* g = grey.data() + static_cast<std::size_t>(y) * w;
    const uint8_t* above = grey.data() + static_cast<std::size_t>(std::max(y - 1, 0)) * w;
    const uint8_t* below = grey.data() + static_cast<std::size_t>(std::min(y + 1, h - 1)) * w;
    const int dy = falloff(y - lightY);
    uint8_t* out = image.Row(y);
    for (int x = 0; x < w; ++x) {
      const int u0 = g[std::min(x + 1, w - 1)] - g[std::max(x - 1, 0)];
      const int s0 = below[x] - above[x];
      const uint8_t u = ClampByte(u0 - dx[static_cast<std::size_t>(x)] + 128);
      const uint8_t v = ClampByte(s0 - dy + 128);
      const uint8_t light = table[static_cast<std::size_t>(u) * 256 + v];
      out[3 * x] = lit[0][light];
      out[3 * x + 1] = lit[1][light];
      out[3 * x + 2] = lit[2][light];
    }
  }
}

// ---------------------------------------------------------------- emboss

void EmbossImage(Image& image) {
  if (image.Empty()) return;
  const int w = image.Width(), h = image.Height();
  // Columns before `shifted` compare with the pixel three to the right in
  // the neighbour row, the rest with the pixel straight below; a picture
  // narrower than four pixels has only such edge columns.
  const int shifted = std::max(w - 3, 0);
  auto embossRow = [&](uint8_t* row, const uint8_t* neighbour) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* n = neighbour + 3 * (x < shifted ? x + 3 : x);
      for (int c = 0; c < 3; ++c)
        row[3 * x + c] = static_cast<uint8_t>((row[3 * x + c] + 255 - n[c]) / 2);
    }
  };
  for (int y = 0; y + 1 < h; ++y) embossRow(image.Row(y), image.Row(y + 1));
  if (h >= 2) {
    embossRow(image.Row(h - 1), image.Row(h - 2));
  } else {
    // A single row has no row above: it is its own neighbour.
    const std::vector<uint8_t> own(image.Row(0), image.Row(0) + image.Stride());
    embossRow(image.Row(0), own.data());
  }
}

// ---------------------------------------------------------------- mosaic

void Mosaic(Image& image, int size) {
  if (size <= 1 || image.Empty()) return;
  const int w = image.Width(), h = image.Height();
  for (int by = 0; by < h; by += size) {
    uint8_t* first = image.Row(by);
    for (int bx = 0; bx < w; bx += size) {
      const uint8_t b = first[3 * bx], g = first[3 * bx + 1], r = first[3 * bx + 2];
      for (int x = bx + 1; x < std::min(bx + size, w); ++x) {
        first[3 * x] = b;
        first[3 * x + 1] = g;
        first[3 * x + 2] = r;
      }
    }
    for (int y = by + 1; y < std::min(by + size, h); ++y)
      std::memcpy(image.Row(y), first, image.Stride());
  }
}

// ---------------------------------------------------------------- the effect

void FilterEffect(ImageView& view, const TEffParams& params) {
  const int cx = view.image.Width() / 2, cy = view.image.Height() / 2;
  const int reach = std::max(cx, cy);
  using P = FilterParams;
  const int blur = P::Blur.Int(params);
  const int sharpen = P::Sharpen.Int(params);
  const ColorRef light = ResolveColor(static_cast<ColorRef>(P::BumpCol.Int(params)));
  const int mosaicSize = P::MosaicSize.Int(params);
  // Each filter is a pass of its own over the processing area.
  auto pass = [&view](auto&& filter) { ProcessingArea(view, filter); };
  if (blur > 0) pass([&](Image& area) { Blur(area, blur / 5.0); });
  if (sharpen > 0) pass([&](Image& area) { Sharpen(area, sharpen, 4); });
  if (P::Grayscale.Bool(params)) pass(ConvertToGray);
  if (P::Negative.Bool(params)) pass(Negative);
  if (P::BumpMap.Bool(params)) pass([&](Image& area) { BumpMapping(area, cx, cy, reach, light); });
  if (P::Emboss.Bool(params)) pass(EmbossImage);
  if (P::Mosaic.Bool(params)) pass([&](Image& area) { Mosaic(area, mosaicSize); });
}

}  // namespace pictavo
