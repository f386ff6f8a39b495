// SPDX-License-Identifier: GPL-3.0-or-later
// Filters 10 and 11: area means. Each destination pixel covers a rectangle
// of source positions; both axes are cut into pieces at every source and
// destination boundary, and the pixel is the truncated mean of its pieces'
// samples weighted by their areas. Along a reduced or kept axis a piece's
// sample is its source pixel; along an enlarged axis it is interpolated at
// the position where the piece ends: linearly (10) or by cubic convolution
// (11). Neighbours past an edge repeat the edge pixel.
//
// In floating point, in this order: the sum runs over the vertical pieces
// top to bottom and within each over the horizontal pieces left to right,
// adding (width x height) x sample. Bicubic truncates each horizontal
// result to a whole level (the four rows of a two-way interpolation, or the
// one row when only the width is enlarged); vertical results stay
// fractional.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "effects/resample_methods.h"
#include "imaging/pixel_math.h"

namespace pictavo {

namespace {

// The part of one source pixel `index` inside one destination pixel.
struct Piece {
  int index;
  double length;
  double fraction;  // where the piece ends within its pixel, 1 at the far edge
  double cubic[4];  // weights of pixels index-1 .. index+2 at that fraction
};

struct AxisPieces {
  double step = 1;  // source pixels per destination pixel
  bool enlarge = false;
  std::vector<std::size_t> begin;  // pieces of destination d: [begin[d], begin[d+1])
  std::vector<Piece> pieces;
};

// Cubic convolution with parameter -1.
double CubicWeight(double x) {
  x = std::abs(x);
  if (x < 1) return x * x * x - 2 * x * x + 1;
  if (x < 2) return -x * x * x + 5 * x * x - 8 * x + 4;
  return 0;
}

AxisPieces CutAxis(int sourceSize, int targetSize) {
  AxisPieces axis;
  axis.step = static_cast<double>(sourceSize) / targetSize;
  axis.enlarge = axis.step < 1;
  axis.begin.reserve(static_cast<std::size_t>(targetSize) + 1);
  for (int d = 0; d < targetSize; ++d) {
    axis.begin.push_back(axis.pieces.size());
    double a = d * axis.step;
    // The last destination pixel ends at the source's edge exactly.
    const double end =
        d + 1 == targetSize ? sourceSize : std::min((d + 1) * axis.step, 1.0 * sourceSize);
    while (a < end) {
      const int index = std::min(static_cast<int>(std::floor(a)), sourceSize - 1);
      const double b = std::min(end, index + 1.0);
      if (b <= a) break;
      const double f = b - index;
      axis.pieces.push_back(
          {index,
           b - a,
           f,
           {CubicWeight(f + 1), CubicWeight(f), CubicWeight(1 - f), CubicWeight(2 - f)}});
      a = b;
    }
  }
  axis.begin.push_back(axis.pieces.size());
  return axis;
}

class AreaMeans : public ResamplePasses {
 public:
  AreaMeans(const ResampleShape& shape, bool bicubic)
      : shape_(shape),
        across_(CutAxis(shape.sourceWidth, shape.targetWidth)),
        down_(CutAxis(shape.sourceHeight, shape.targetHeight)),
        bicubic_(bicubic) {}

  bool HasRowPass() const override { return false; }

  RowRange RowsFor(int y) const override {
    // Interpolation reaches one row below (linear) or one above and two
    // below (cubic) each piece; rows past the edges repeat the edge row.
    const int above = down_.enlarge && bicubic_ ? 1 : 0;
    const int below = down_.enlarge ? (bicubic_ ? 2 : 1) : 0;
    const int last = shape_.sourceHeight - 1;
    if (down_.begin[y] == down_.begin[y + 1]) return {0, 0};  // no piece: nothing read
    return {std::clamp(down_.pieces[down_.begin[y]].index - above, 0, last),
            std::clamp(down_.pieces[down_.begin[y + 1] - 1].index + below, 0, last)};
  }

  void Down(const StageRows& source, const TargetPlane& target, int begin, int end) const override {
    const AxisPieces& across = across_;
    const AxisPieces& down = down_;
    const bool bicubic = bicubic_;
    const int channels = source.channels;
    const double area = across.step * down.step;
    auto at = [&](const uint8_t* row, int x, int c) -> double {
      return row[static_cast<std::size_t>(std::clamp(x, 0, source.width - 1)) * channels + c];
    };
    auto row = [&](int y) { return source.Row(std::clamp(y, 0, source.height - 1)); };

    // The sample of one channel for a horizontal piece on source row y.
    auto horizontal = [&](const Piece& px, int y, int c) -> double {
      const uint8_t* r = row(y);
      const int i = px.index;
      if (!across.enlarge) return at(r, i, c);
      if (!bicubic) return (1 - px.fraction) * at(r, i, c) + px.fraction * at(r, i + 1, c);
      double v = 0;
      for (int k = 0; k < 4; ++k) v += px.cubic[k] * at(r, i - 1 + k, c);
      return std::trunc(std::clamp(v, 0.0, 255.0));
    };
    auto sample = [&](const Piece& px, const Piece& py, int c) -> double {
      const int j = py.index;
      if (!down.enlarge) return horizontal(px, j, c);
      if (!bicubic)
        return (1 - py.fraction) * horizontal(px, j, c) + py.fraction * horizontal(px, j + 1, c);
      double v = 0;
      for (int k = 0; k < 4; ++k) v += py.cubic[k] * horizontal(px, j - 1 + k, c);
      return std::clamp(v, 0.0, 255.0);
    };

    for (int y = begin; y < end; ++y) {
      uint8_t* out = target.Row(y - begin);
      for (int x = 0; x < target.width; ++x) {
        for (int c = 0; c < channels; ++c) {
          double sum = 0;
          for (std::size_t v = down.begin[y]; v < down.begin[y + 1]; ++v) {
            const Piece& py = down.pieces[v];
            for (std::size_t h = across.begin[x]; h < across.begin[x + 1]; ++h) {
              const Piece& px = across.pieces[h];
              sum += px.length * py.length * sample(px, py, c);
            }
          }
          const double mean = sum / area;
          out[static_cast<std::size_t>(x) * channels + c] =
              mean >= 255 ? 255 : static_cast<uint8_t>(std::max(Trunc(mean), 0));
        }
      }
    }
  }

  std::size_t DownCost() const override {
    return static_cast<std::size_t>(shape_.targetWidth) * shape_.channels * 64;
  }

 private:
  ResampleShape shape_;
  AxisPieces across_, down_;
  bool bicubic_;
};

}  // namespace

std::unique_ptr<ResamplePasses> BilinearAreaPasses(const ResampleFilter&,
                                                   const ResampleShape& shape) {
  return std::make_unique<AreaMeans>(shape, false);
}

std::unique_ptr<ResamplePasses> BicubicAreaPasses(const ResampleFilter&,
                                                  const ResampleShape& shape) {
  return std::make_unique<AreaMeans>(shape, true);
}

}  // namespace pictavo
