// SPDX-License-Identifier: GPL-3.0-or-later
// Palette reduction: the exact palette of a picture with few colours, else a
// median cut with Floyd-Steinberg error diffusion.
#include "imaging/palette.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <limits>

#include "imaging/pixel_math.h"

namespace pictavo {
namespace {

// Squared differences of red, green and blue are weighed 3 : 4 : 2, both when
// choosing the axis a box is cut along and when mapping a pixel.
constexpr int kWeight[3] = {3, 4, 2};

int Distance(int dr, int dg, int db) {
  return kWeight[0] * dr * dr + kWeight[1] * dg * dg + kWeight[2] * db * db;
}

// 0xRRGGBB of a BGR pixel.
uint32_t PackedRgb(const uint8_t* bgr) {
  return (static_cast<uint32_t>(bgr[2]) << 16) | (static_cast<uint32_t>(bgr[1]) << 8) | bgr[0];
}

PaletteColor Unpack(uint32_t rgb) {
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
          static_cast<uint8_t>(rgb)};
}

// The alpha row whose pixels below 128 are skipped, or null when none are.
// Loops take it once a row: their byte stores could alias the picture's
// members, so a per-pixel test would reload them every time.
const uint8_t* SkipRow(const Image& image, bool skipTransparent, int y) {
  return skipTransparent && image.HasAlpha() ? image.AlphaRow(y) : nullptr;
}

bool Skipped(const uint8_t* skipRow, int x) { return skipRow && skipRow[x] < 128; }

void SortDarkToLight(std::vector<PaletteColor>& palette) {
  auto luma = [](PaletteColor c) { return 299 * c.r + 587 * c.g + 114 * c.b; };
  auto packed = [](PaletteColor c) { return (c.r << 16) | (c.g << 8) | c.b; };
  std::sort(palette.begin(), palette.end(), [&](PaletteColor a, PaletteColor b) {
    const int la = luma(a), lb = luma(b);
    return la != lb ? la < lb : packed(a) < packed(b);
  });
}

// ---- Exact palette --------------------------------------------------------

// Open-addressing map from at most 256 packed colours to their index; small
// enough to stay in the first-level cache, sparse enough for short probes.
class ColorIndex {
 public:
  // The index of `key`, added as the next one when new; -1 when new and the
  // map already holds `limit` colours.
  int FindOrAdd(uint32_t key, int limit) {
    std::size_t slot = Hash(key);
    while (keys_[slot] != 0) {
      if (keys_[slot] == key + 1) return values_[slot];
      slot = (slot + 1) & (kSlots - 1);
    }
    if (count_ >= limit) return -1;
    keys_[slot] = key + 1;
    values_[slot] = static_cast<uint8_t>(count_);
    return count_++;
  }

 private:
  static constexpr std::size_t kSlots = 2048;
  static std::size_t Hash(uint32_t key) { return (key * 2654435761u) >> 21; }
  std::array<uint32_t, kSlots> keys_{};  // key + 1; 0 is free
  std::array<uint8_t, kSlots> values_{};
  int count_ = 0;
};

// One pass gives every pixel the index of its colour in the order colours
// first appear; false as soon as there are more than `maxColors`. The
// palette is then sorted and the indices renumbered.
bool MapExactly(const Image& image, bool skipTransparent, int maxColors, IndexedPicture& out) {
  ColorIndex index;
  std::vector<uint32_t> colors;
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* p = image.Row(y);
    const uint8_t* skip = SkipRow(image, skipTransparent, y);
    uint8_t* dst = out.indices.data() + static_cast<std::size_t>(y) * image.Width();
    uint32_t last = 0xFFFFFFFF;
    int lastIndex = 0;
    for (int x = 0; x < image.Width(); ++x, p += 3) {
      if (Skipped(skip, x)) {
        dst[x] = 0;
        continue;
      }
      const uint32_t key = PackedRgb(p);
      if (key != last) {
        last = key;
        lastIndex = index.FindOrAdd(key, maxColors);
        if (lastIndex < 0) return false;
        if (lastIndex == static_cast<int>(colors.size())) colors.push_back(key);
      }
      dst[x] = static_cast<uint8_t>(lastIndex);
    }
  }
  std::vector<PaletteColor> found;
  for (uint32_t c : colors) found.push_back(Unpack(c));
  if (found.empty()) found.push_back({});
  out.palette = found;
  SortDarkToLight(out.palette);
  std::array<uint8_t, 256> renumber{};
  bool identity = true;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const auto at = std::find(out.palette.begin(), out.palette.end(), found[i]);
    renumber[i] = static_cast<uint8_t>(at - out.palette.begin());
    identity &= renumber[i] == i;
  }
  if (identity) return true;
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* skip = SkipRow(image, skipTransparent, y);
    uint8_t* dst = out.indices.data() + static_cast<std::size_t>(y) * image.Width();
    for (int x = 0; x < image.Width(); ++x) dst[x] = Skipped(skip, x) ? 0 : renumber[dst[x]];
  }
  return true;
}

// ---- Median cut -----------------------------------------------------------

// Histogram cells: 5 bits of red, 6 of green, 5 of blue. Each cell keeps its
// population and the sums of its pixels' exact values, so that a box's colour
// is the true mean of its pixels.
constexpr int kCellBits[3] = {5, 6, 5};
constexpr int kCellSize[3] = {8, 4, 8};  // 8-bit values a cell spans per axis

struct Histogram {
  std::vector<uint32_t> count = std::vector<uint32_t>(1 << 16, 0);
  std::vector<uint64_t> sum[3] = {std::vector<uint64_t>(1 << 16, 0),
                                  std::vector<uint64_t>(1 << 16, 0),
                                  std::vector<uint64_t>(1 << 16, 0)};

  static int Cell(int r, int g, int b) { return (r << 11) | (g << 5) | b; }
};

struct Box {
  int lo[3] = {0, 0, 0};
  int hi[3] = {31, 63, 31};
  uint64_t population = 0;

  bool Splittable() const { return lo[0] < hi[0] || lo[1] < hi[1] || lo[2] < hi[2]; }
  // Weighted squared extent of an axis in 8-bit units.
  int64_t Extent(int axis) const {
    const int64_t d = static_cast<int64_t>(hi[axis] - lo[axis]) * kCellSize[axis];
    return kWeight[axis] * d * d;
  }
};

Histogram BuildHistogram(const Image& image, bool skipTransparent) {
  Histogram h;
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* p = image.Row(y);
    const uint8_t* skip = SkipRow(image, skipTransparent, y);
    for (int x = 0; x < image.Width(); ++x, p += 3) {
      if (Skipped(skip, x)) continue;
      const int cell = Histogram::Cell(p[2] >> 3, p[1] >> 2, p[0] >> 3);
      ++h.count[cell];
      h.sum[0][cell] += p[2];
      h.sum[1][cell] += p[1];
      h.sum[2][cell] += p[0];
    }
  }
  return h;
}

// Narrows the box to its occupied cells and counts its population.
void Shrink(const Histogram& h, Box& box) {
  int lo[3] = {box.hi[0], box.hi[1], box.hi[2]};
  int hi[3] = {box.lo[0], box.lo[1], box.lo[2]};
  uint64_t population = 0;
  for (int r = box.lo[0]; r <= box.hi[0]; ++r)
    for (int g = box.lo[1]; g <= box.hi[1]; ++g)
      for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
        const uint32_t n = h.count[Histogram::Cell(r, g, b)];
        if (n == 0) continue;
        population += n;
        const int at[3] = {r, g, b};
        for (int a = 0; a < 3; ++a) {
          lo[a] = std::min(lo[a], at[a]);
          hi[a] = std::max(hi[a], at[a]);
        }
      }
  box.population = population;
  if (population == 0) return;
  for (int a = 0; a < 3; ++a) {
    box.lo[a] = lo[a];
    box.hi[a] = hi[a];
  }
}

// Cuts the box across its longest weighted axis at the population median;
// both halves keep at least one occupied cell.
Box Split(const Histogram& h, Box& box) {
  int axis = 0;
  for (int a = 1; a < 3; ++a)
    if (box.Extent(a) > box.Extent(axis)) axis = a;
  std::vector<uint64_t> slice(static_cast<std::size_t>(box.hi[axis] - box.lo[axis] + 1), 0);
  for (int r = box.lo[0]; r <= box.hi[0]; ++r)
    for (int g = box.lo[1]; g <= box.hi[1]; ++g)
      for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
        const int at[3] = {r, g, b};
        slice[at[axis] - box.lo[axis]] += h.count[Histogram::Cell(r, g, b)];
      }
  uint64_t cumulative = 0;
  int cut = box.lo[axis];
  for (; cut < box.hi[axis] - 1; ++cut) {
    cumulative += slice[cut - box.lo[axis]];
    if (cumulative * 2 >= box.population) break;
  }
  Box upper = box;
  upper.lo[axis] = cut + 1;
  box.hi[axis] = cut;
  Shrink(h, box);
  Shrink(h, upper);
  return upper;
}

std::vector<PaletteColor> MedianCut(const Histogram& h, int maxColors) {
  std::vector<Box> boxes(1);
  Shrink(h, boxes[0]);
  while (static_cast<int>(boxes.size()) < maxColors) {
    // The first half of the cuts go to the most populous boxes, the rest to
    // the largest ones, so that rare but distinct colours get entries too.
    const bool byPopulation = static_cast<int>(boxes.size()) * 2 <= maxColors;
    int best = -1;
    int64_t bestScore = -1;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const Box& b = boxes[i];
      if (!b.Splittable()) continue;
      const int64_t score = byPopulation ? static_cast<int64_t>(b.population)
                                         : b.Extent(0) + b.Extent(1) + b.Extent(2);
      if (score > bestScore) {
        bestScore = score;
        best = static_cast<int>(i);
      }
    }
    if (best < 0) break;
    Box upper = Split(h, boxes[best]);
    boxes.push_back(upper);
  }
  std::vector<PaletteColor> palette;
  for (const Box& box : boxes) {
    uint64_t sum[3] = {0, 0, 0};
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
      for (int g = box.lo[1]; g <= box.hi[1]; ++g)
        for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
          const int cell = Histogram::Cell(r, g, b);
          for (int a = 0; a < 3; ++a) sum[a] += h.sum[a][cell];
        }
    const uint64_t n = std::max<uint64_t>(box.population, 1);
    palette.push_back({static_cast<uint8_t>((sum[0] + n / 2) / n),
                       static_cast<uint8_t>((sum[1] + n / 2) / n),
                       static_cast<uint8_t>((sum[2] + n / 2) / n)});
  }
  return palette;
}

// Nearest palette entry of a colour. Colours are grouped in cells of 4x4x4
// values; each cell, when first met, gets the list of entries that can be
// nearest to some colour inside it (those whose nearest point of the cell is
// no farther than some entry's farthest point), so every look-up is exact
// yet tries only a few entries. Ties go to the lower index.
//
// Cells lie in blocks of 16x16x16 values with candidate lists of their own,
// found the same way; a cell's candidates are always among its block's, so
// a cell is built from the block's short list instead of the whole palette.
class NearestColor {
 public:
  explicit NearestColor(const std::vector<PaletteColor>& palette)
      : palette_(palette),
        cells_(std::size_t{1} << 18),
        blocks_(std::size_t{1} << 12),
        all_(palette.size()) {
    for (std::size_t i = 0; i < palette.size(); ++i) all_[i] = static_cast<uint8_t>(i);
  }

  uint8_t Find(int r, int g, int b) {
    const int cell = ((r >> 2) << 12) | ((g >> 2) << 6) | (b >> 2);
    if (!cells_[cell].built) BuildCell(r >> 2, g >> 2, b >> 2);
    // Local copies: the loop's loads could otherwise be taken to alias.
    const Candidate* candidate = cellPool_.data() + cells_[cell].start;
    const int count = cells_[cell].count;
    uint8_t best = candidate[0].index;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < count; ++i) {
      const Candidate c = candidate[i];
      const int d = Distance(r - c.r, g - c.g, b - c.b);
      if (d < bestDistance) {
        bestDistance = d;
        best = c.index;
      }
    }
    return best;
  }

 private:
  // A palette entry that may be nearest within a cell, with its colour at
  // hand.
  struct Candidate {
    uint8_t r, g, b, index;
  };
  struct List {
    uint32_t start = 0;
    uint16_t count = 0;
    bool built = false;
  };

  // Appends to `out` the entries of `from` that can be nearest within the
  // box of `size` values per axis starting at `lo`.
  void Candidates(const uint8_t* from, int n, const int lo[3], int size,
                  std::vector<uint8_t>& out) {
    int minOfFarthest = std::numeric_limits<int>::max();
    for (int i = 0; i < n; ++i) {
      const PaletteColor e = palette_[from[i]];
      const int c[3] = {e.r, e.g, e.b};
      int d[3], f[3];
      for (int a = 0; a < 3; ++a) {
        const int hi = lo[a] + size - 1;
        d[a] = c[a] < lo[a] ? lo[a] - c[a] : c[a] > hi ? c[a] - hi : 0;
        f[a] = std::max(c[a] - lo[a], hi - c[a]);
      }
      nearest_[i] = Distance(d[0], d[1], d[2]);
      minOfFarthest = std::min(minOfFarthest, Distance(f[0], f[1], f[2]));
    }
    for (int i = 0; i < n; ++i)
      if (nearest_[i] <= minOfFarthest) out.push_back(from[i]);
  }

  void BuildCell(int r, int g, int b) {
    List& block = blocks_[((r >> 2) << 8) | ((g >> 2) << 4) | (b >> 2)];
    if (!block.built) {
      const int lo[3] = {(r >> 2) << 4, (g >> 2) << 4, (b >> 2) << 4};
      block.start = static_cast<uint32_t>(blockPool_.size());
      Candidates(all_.data(), static_cast<int>(all_.size()), lo, 16, blockPool_);
      block.count = static_cast<uint16_t>(blockPool_.size() - block.start);
      block.built = true;
    }
    const int lo[3] = {r << 2, g << 2, b << 2};
    scratch_.clear();
    Candidates(blockPool_.data() + block.start, block.count, lo, 4, scratch_);
    List& cell = cells_[(r << 12) | (g << 6) | b];
    cell.start = static_cast<uint32_t>(cellPool_.size());
    for (uint8_t i : scratch_)
      cellPool_.push_back({palette_[i].r, palette_[i].g, palette_[i].b, i});
    cell.count = static_cast<uint16_t>(scratch_.size());
    cell.built = true;
  }

  const std::vector<PaletteColor>& palette_;
  std::vector<List> cells_;
  std::vector<List> blocks_;
  std::vector<uint8_t> all_;
  std::vector<uint8_t> blockPool_;
  std::vector<Candidate> cellPool_;
  std::vector<uint8_t> scratch_;
  std::array<int, 256> nearest_{};
};

// Serpentine Floyd-Steinberg: rows alternate direction; the error of each
// pixel goes 7/16 ahead, 3/16 below behind, 5/16 below, 1/16 below ahead.
// Errors are kept in sixteenths and rounded half up when applied.
void MapWithDiffusion(const Image& image, bool skipTransparent, IndexedPicture& out) {
  NearestColor nearest(out.palette);
  const int w = image.Width();
  std::vector<int> current(static_cast<std::size_t>(w + 2) * 3, 0);
  std::vector<int> next(current.size(), 0);
  for (int y = 0; y < image.Height(); ++y) {
    std::fill(next.begin(), next.end(), 0);
    const bool forward = (y % 2) == 0;
    const int step = forward ? 1 : -1;
    const uint8_t* src = image.Row(y);
    const uint8_t* skip = SkipRow(image, skipTransparent, y);
    uint8_t* dst = out.indices.data() + static_cast<std::size_t>(y) * w;
    for (int i = 0; i < w; ++i) {
      const int x = forward ? i : w - 1 - i;
      if (Skipped(skip, x)) {
        dst[x] = 0;
        continue;
      }
      const uint8_t* p = src + 3 * static_cast<std::size_t>(x);
      int* err = &current[static_cast<std::size_t>(x + 1) * 3];
      const int r = ClampByte(p[2] + ((err[0] + 8) >> 4));
      const int g = ClampByte(p[1] + ((err[1] + 8) >> 4));
      const int b = ClampByte(p[0] + ((err[2] + 8) >> 4));
      const uint8_t index = nearest.Find(r, g, b);
      dst[x] = index;
      const PaletteColor c = out.palette[index];
      const int e[3] = {r - c.r, g - c.g, b - c.b};
      int* ahead = &current[static_cast<std::size_t>(x + 1 + step) * 3];
      int* belowBehind = &next[static_cast<std::size_t>(x + 1 - step) * 3];
      int* below = &next[static_cast<std::size_t>(x + 1) * 3];
      int* belowAhead = &next[static_cast<std::size_t>(x + 1 + step) * 3];
      for (int a = 0; a < 3; ++a) {
        ahead[a] += 7 * e[a];
        belowBehind[a] += 3 * e[a];
        below[a] += 5 * e[a];
        belowAhead[a] += e[a];
      }
    }
    std::swap(current, next);
  }
}

}  // namespace

IndexedPicture ReduceToPalette(const Image& image, int maxColors, bool skipTransparent) {
  maxColors = std::clamp(maxColors, 1, 256);
  IndexedPicture out;
  out.width = std::max(image.Width(), 0);
  out.height = std::max(image.Height(), 0);
  out.indices.assign(static_cast<std::size_t>(out.width) * out.height, 0);

  if (MapExactly(image, skipTransparent, maxColors, out)) return out;
  out.palette = MedianCut(BuildHistogram(image, skipTransparent), maxColors);
  SortDarkToLight(out.palette);
  // Two boxes may average to the same colour; the duplicate entry is harmless
  // (the lower index wins every look-up) and keeps the code simple.
  MapWithDiffusion(image, skipTransparent, out);
  return out;
}

}  // namespace pictavo
