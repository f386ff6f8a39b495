// The filters of the Filter effect and the Filter effect itself.
#include "effects/filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PICTAVO_HAVE_AVX2_PATH 1
#endif

#include "effects/effect_table.h"
#include "effects/parallel.h"
#include "effects/pixel_math.h"
#include "effects/processing_area.h"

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

// The taps of one output line: the centre samples and, for j = 1..reach, the
// samples j steps before (lo) and after (hi) each output position. The kernel
// is symmetric (q(k) = q(-k) exactly), so each pair shares one weight.
struct Taps {
  const uint8_t* centre = nullptr;
  std::array<const uint8_t*, BlurKernel::kMaxReach + 1> lo{};
  std::array<const uint8_t*, BlurKernel::kMaxReach + 1> hi{};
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

#ifdef PICTAVO_HAVE_AVX2_PATH
__attribute__((target("avx2"))) inline __m256i LoadWords(const uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The same sums 16 samples at a time with 16-bit multiply-adds: a pair sum is
// at most 510 and a side weight at most 65536 / 3; the centre weight may
// exceed 32767, so it is split over the centre sample taken twice (kernels
// whose centre weight is above 65534 never get here, see BlurPlane).
__attribute__((target("avx2"))) void ConvolveAvx2(const Taps& t, const BlurKernel& k, uint8_t* out,
                                                  std::size_t n) {
  const int32_t k0 = k.K(0);
  const int32_t k0a = std::min(k0, 32767), k0b = k0 - k0a;  // k0 <= 65534 here
  const __m256i centreWeights = _mm256_set1_epi32((k0a & 0xFFFF) | (k0b << 16));
  __m256i pairWeights[BlurKernel::kMaxReach / 2 + 1];
  const int reach = k.reach;
  for (int j = 1, p = 0; j <= reach; j += 2, ++p) {
    const int32_t wa = k.K(j), wb = j + 1 <= reach ? k.K(j + 1) : 0;
    pairWeights[p] = _mm256_set1_epi32((wa & 0xFFFF) | (wb << 16));
  }
  const __m256i rounding = _mm256_set1_epi32(32768);
  const __m256i zero = _mm256_setzero_si256();
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i c = LoadWords(t.centre + i);
    __m256i accLo =
        _mm256_add_epi32(rounding, _mm256_madd_epi16(_mm256_unpacklo_epi16(c, c), centreWeights));
    __m256i accHi =
        _mm256_add_epi32(rounding, _mm256_madd_epi16(_mm256_unpackhi_epi16(c, c), centreWeights));
    for (int j = 1, p = 0; j <= reach; j += 2, ++p) {
      const __m256i a = _mm256_add_epi16(LoadWords(t.lo[j] + i), LoadWords(t.hi[j] + i));
      const __m256i b =
          j + 1 <= reach ? _mm256_add_epi16(LoadWords(t.lo[j + 1] + i), LoadWords(t.hi[j + 1] + i))
                         : zero;
      accLo =
          _mm256_add_epi32(accLo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), pairWeights[p]));
      accHi =
          _mm256_add_epi32(accHi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), pairWeights[p]));
    }
    // Unpacking and packing both work within 128-bit lanes, so the order
    // comes back as it was.
    const __m256i words =
        _mm256_packs_epi32(_mm256_srli_epi32(accLo, 16), _mm256_srli_epi32(accHi, 16));
    const __m128i bytes =
        _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
  }
  ConvolveScalar(t, k, out, i, n);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

void Convolve(const Taps& t, const BlurKernel& k, uint8_t* out, std::size_t n) {
#ifdef PICTAVO_HAVE_AVX2_PATH
  if (HasAvx2()) {
    ConvolveAvx2(t, k, out, n);
    return;
  }
#endif
  ConvolveScalar(t, k, out, 0, n);
}

// Each row through a copy padded with `reach` repeats of its end pixels.
// Rows are independent, so bands of them run on several cores.
void BlurRows(uint8_t* data, int width, int height, std::ptrdiff_t stride, int channels,
              const BlurKernel& k) {
  const std::size_t c = static_cast<std::size_t>(channels);
  const std::size_t r = static_cast<std::size_t>(k.reach);
  const std::size_t lineBytes = static_cast<std::size_t>(width) * c;
  ParallelRows(height, lineBytes, [&](int begin, int end) {
    std::vector<uint8_t> line((static_cast<std::size_t>(width) + 2 * r) * c);
    Taps t;
    t.centre = line.data() + r * c;
    for (int j = 1; j <= k.reach; ++j) {
      t.lo[j] = t.centre - j * c;
      t.hi[j] = t.centre + j * c;
    }
    for (int y = begin; y < end; ++y) {
      uint8_t* row = data + y * stride;
      for (std::size_t p = 0; p < r; ++p) {
        std::memcpy(line.data() + p * c, row, c);
        std::memcpy(line.data() + (r + width + p) * c, row + lineBytes - c, c);
      }
      std::memcpy(line.data() + r * c, row, lineBytes);
      Convolve(t, k, row, lineBytes);
    }
  });
}

// Columns, in vertical strips a few hundred bytes wide (which keeps the rows
// in reach in the cache, and lets strips run on several cores), each strip
// computed a row at a time. Rows above the current one are already blurred,
// so their originals live on in a ring of reach + 1 rows.
void BlurColumns(uint8_t* data, int width, int height, std::ptrdiff_t stride, int channels,
                 const BlurKernel& k) {
  constexpr std::size_t kStrip = 512;  // a multiple of the 16 bytes the vector path takes
  const std::size_t lineBytes =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  const int strips = static_cast<int>((lineBytes + kStrip - 1) / kStrip);
  const int slots = k.reach + 1;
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
        t.centre = saved(y);
        for (int j = 1; j <= k.reach; ++j) {
          t.lo[j] = saved(std::max(y - j, 0));
          // On the last row the clamped taps name the row being written:
          // read its saved copy instead.
          const int below = std::min(y + j, height - 1);
          t.hi[j] = below == y ? saved(y) : data + below * stride + x0;
        }
        Convolve(t, k, row, n);
      }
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
  BlurRows(data, width, height, stride, channels, kernel);
  BlurColumns(data, width, height, stride, channels, kernel);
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
        out[at] = static_cast<uint8_t>(std::clamp<int64_t>(result, 0, 255));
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

void BumpMapping(Image& image, int lightX, int lightY, int reach, TColor lightColour) {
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
  const int blur = params.GetInt("Blur", 0);
  const int sharpen = params.GetInt("Sharpen", 0);
  const TColor light = ResolveColor(static_cast<TColor>(params.GetInt("BumpCol", 0)));
  const int mosaicSize = params.GetInt("MosaicSize", 0);
  // Each filter is a pass of its own over the processing area.
  auto pass = [&view](auto&& filter) { ProcessingArea(view, filter); };
  if (blur > 0) pass([&](Image& area) { Blur(area, blur / 5.0); });
  if (sharpen > 0) pass([&](Image& area) { Sharpen(area, sharpen, 4); });
  if (params.GetBool("Grayscale", false)) pass(ConvertToGray);
  if (params.GetBool("Negative", false)) pass(Negative);
  if (params.GetBool("Bumpmap", false))
    pass([&](Image& area) { BumpMapping(area, cx, cy, reach, light); });
  if (params.GetBool("Emboss", false)) pass(EmbossImage);
  if (params.GetBool("Mosaic", false)) pass([&](Image& area) { Mosaic(area, mosaicSize); });
}

}  // namespace pictavo
