// SPDX-License-Identifier: GPL-3.0-or-later
// Exact pixels of Resample under its twelve filters, and of the Resize effect.
#include "effects/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "effects/effect_table.h"
#include "effects/instruction_set.h"
#include "effects/parallel.h"
#include "imaging/image_view.h"
#include "imaging/pixel_math.h"
#include "pixel_grids.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using testing::AlphaGrid;
using testing::Bag;
using testing::FromGrid;
using testing::Grid;
using testing::Noise;
using testing::ToGrid;

Grid Resampled(const Grid& rows, int width, int height, int filter) {
  Image image = FromGrid(rows);
  Resample(image, width, height, filter);
  return ToGrid(image, 1);
}

// ---- target size ----

struct SizeCase {
  const char* name;
  int width, height;  // requested
  int wantWidth, wantHeight;
};

class TargetSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TargetSize, FollowsTheSizeRules) {
  const SizeCase& c = GetParam();
  Image image = Noise(4, 2, 7);
  Resample(image, c.width, c.height, 0);
  EXPECT_EQ(image.Width(), c.wantWidth);
  EXPECT_EQ(image.Height(), c.wantHeight);
}

INSTANTIATE_TEST_SUITE_P(Resample, TargetSize,
                         ::testing::Values(SizeCase{"ZeroKeepsBoth", 0, 0, 4, 2},
                                           SizeCase{"Plain", 3, 5, 3, 5},
                                           SizeCase{"WidthFollowsHeight", -1, 4, 8, 4},
                                           SizeCase{"HeightFollowsWidth", 6, -1, 6, 3},
                                           SizeCase{"NegativeIsAbsolute", -3, 5, 3, 5},
                                           SizeCase{"FollowedSizeAtLeastOne", 1, -1, 1, 1},
                                           SizeCase{"WidthFollowsKeptHeight", -1, 0, 4, 2},
                                           SizeCase{"HeightZeroKeepsHeight", 7, 0, 7, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Resample, BothSizesNegativeLeavesThePictureAlone) {
  const Image before = Noise(4, 2, 3);
  for (const auto& [w, h] : {std::pair{-1, -1}, std::pair{-2, -3}}) {
    Image image = before;
    Resample(image, w, h, 4);  // B-spline would soften the picture
    EXPECT_EQ(image, before);
  }
}

TEST(Resample, EmptyPictureStaysEmpty) {
  Image image;
  Resample(image, 10, 10, 5);
  EXPECT_TRUE(image.Empty());
}

TEST(Resample, RefusesSizesTooLargeToHold) {
  Image image = Noise(4, 2, 3);
  EXPECT_THROW(Resample(image, 100000, 100000, 0), Error);
  EXPECT_THROW(Resample(image, 2147483647, -1, 0), Error);
  EXPECT_EQ(image.Width(), 4);
}

TEST(Resample, RefusesAnIntermediateTooLargeToHold) {
  // 100000 x 1 is small, but rows first means 100000 x 100000 in between.
  Image image = Noise(10, 100000, 3);
  EXPECT_THROW(Resample(image, 100000, 1, 5), Error);
  EXPECT_THROW(Resample(image, 100000, 1, 9), Error);
  Resample(image, 100000, 1, 0);
  EXPECT_EQ(image.Width(), 100000);
}

// ---- the filter table ----

TEST(ResampleFilters, TableRowsInIndexOrder) {
  const char* names[] = {"none",     "triangle",    "Hermite",  "Bell",
                         "B-spline", "Lanczos3",    "Mitchell", "nearest (box)",
                         "linear",   "fast linear", "bilinear", "bicubic"};
  const double supports[] = {0, 1, 1, 1.5, 2, 3, 2, 1, 1, 0, 0, 0};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(kResampleFilters[i].index, i);
    EXPECT_STREQ(kResampleFilters[i].name, names[i]);
    EXPECT_EQ(kResampleFilters[i].support, supports[i]);
    EXPECT_EQ(kResampleFilters[i].kernel != nullptr, i >= 1 && i <= 8) << i;
  }
}

TEST(ResampleFilters, OnlyTheLowByteCountsAndUnknownNumbersMeanNone) {
  EXPECT_EQ(FindResampleFilter(5).index, 5);
  EXPECT_EQ(FindResampleFilter(256 + 9).index, 9);
  EXPECT_EQ(FindResampleFilter(0x10A).index, 10);
  EXPECT_EQ(FindResampleFilter(12).index, 0);
  EXPECT_EQ(FindResampleFilter(255).index, 0);
  EXPECT_EQ(FindResampleFilter(-1).index, 0);  // low byte 255
  EXPECT_EQ(FindResampleFilter(-256 + 5).index, 5);
}

TEST(ResampleFilters, UnknownFilterResamplesLikeNearestSample) {
  const Grid row = {{10, 20, 40, 80}};
  EXPECT_EQ(Resampled(row, 2, 1, 12), (Grid{{10, 40}}));
  EXPECT_EQ(Resampled(row, 2, 1, 200), (Grid{{10, 40}}));
}

// A 1 x 1 picture becomes a plain area of its pixel, colour and alpha,
// under every filter and every filter number.
TEST(ResampleFilters, SinglePixelFillsTheTarget) {
  for (int filter : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, 1000}) {
    Image image(1, 1);
    image.Pixel(0, 0)[0] = 10;
    image.Pixel(0, 0)[1] = 20;
    image.Pixel(0, 0)[2] = 30;
    image.EnsureAlpha(77);
    Resample(image, 3, 2, filter);
    ASSERT_EQ(image.Width(), 3);
    ASSERT_EQ(image.Height(), 2);
    EXPECT_EQ(ToGrid(image, 0), (Grid{{10, 10, 10}, {10, 10, 10}})) << filter;
    EXPECT_EQ(ToGrid(image, 1), (Grid{{20, 20, 20}, {20, 20, 20}})) << filter;
    EXPECT_EQ(ToGrid(image, 2), (Grid{{30, 30, 30}, {30, 30, 30}})) << filter;
    EXPECT_EQ(AlphaGrid(image), (Grid{{77, 77, 77}, {77, 77, 77}})) << filter;
  }
}

// ---- filter 0, nearest sample ----

TEST(NearestSample, HalvingKeepsEveryOtherSample) {
  EXPECT_EQ(Resampled({{10, 20, 40, 80}}, 2, 1, 0), (Grid{{10, 40}}));
}

TEST(NearestSample, TruncatesBothAxes) {
  // Source column Trunc(x * 3 / 2): 0, 1; source row Trunc(y * 3 / 4): 0, 0, 1, 2.
  const Grid rows = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  EXPECT_EQ(Resampled(rows, 2, 4, 0), (Grid{{1, 2}, {1, 2}, {4, 5}, {7, 8}}));
}

TEST(NearestSample, KeepsChannelsApart) {
  Image image = Noise(3, 2, 11);
  const Image before = image;
  Resample(image, 6, 2, 0);
  for (int x = 0; x < 6; ++x)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(image.Pixel(x, 1)[c], before.Pixel(x / 2, 1)[c]);
}

// ---- filters 1 to 8, separable filtered rescaling ----

struct LineCase {
  const char* name;
  int filter;
  std::vector<int> source;
  std::vector<int> want;
};

class FilteredLine : public ::testing::TestWithParam<LineCase> {};

// Worked by hand from the kernels, weights Round(kernel * 256).
TEST_P(FilteredLine, RowAndColumnGiveTheWorkedValues) {
  const LineCase& c = GetParam();
  const int n = static_cast<int>(c.want.size());
  EXPECT_EQ(Resampled({c.source}, n, 1, c.filter), (Grid{c.want})) << "as a row";
  Grid column, wantColumn;
  for (int v : c.source) column.push_back({v});
  for (int v : c.want) wantColumn.push_back({v});
  EXPECT_EQ(Resampled(column, 1, n, c.filter), wantColumn) << "as a column";
}

INSTANTIATE_TEST_SUITE_P(
    Resample, FilteredLine,
    ::testing::Values(
        // Same size: kernels that are not 0 at +-1 soften. B-spline 43,171,43;
        // Bell 32,192,32; Mitchell 14,228,14. Left of the first pixel the
        // mirror is -j (pixel 1); right of the last it is 2w-1-j (the last).
        LineCase{"BSplineSameSize", 4, {0, 0, 255, 255}, {0, 42, 212, 255}},
        LineCase{"BSplineMirrorsLeftEdgeOntoItsNeighbour", 4, {255, 0, 0, 0}, {169, 42, 0, 0}},
        LineCase{"BSplineMirrorsRightEdgeOntoItself", 4, {0, 0, 0, 255}, {0, 0, 42, 212}},
        LineCase{"BellSameSize", 3, {0, 0, 255, 255}, {0, 31, 223, 255}},
        LineCase{"MitchellSameSize", 6, {0, 0, 255, 255}, {0, 13, 241, 255}},
        LineCase{"TriangleSameSize", 1, {0, 0, 255, 255}, {0, 0, 255, 255}},
        LineCase{"HermiteSameSize", 2, {0, 0, 255, 255}, {0, 0, 255, 255}},
        LineCase{"Lanczos3SameSize", 5, {0, 0, 255, 255}, {0, 0, 255, 255}},
        LineCase{"BoxSameSize", 7, {0, 0, 255, 255}, {0, 0, 255, 255}},
        // Enlarging 2 to 3: scale 2, the middle sits at 0.5 (B-spline 5, 123,
        // 123, 5 there; 43, 171, 43 at the ends).
        LineCase{"TriangleEnlarge", 1, {10, 21}, {10, 15, 21}},
        LineCase{"LinearEnlarge", 8, {10, 21}, {10, 15, 21}},
        LineCase{"BoxTakesTheLeftOfTwoEqualNeighbours", 7, {10, 21}, {10, 10, 21}},
        LineCase{"BSplineEnlarge", 4, {10, 21}, {13, 15, 19}},
        // Lanczos3 at 0.5: weights 6, -35, 156, 156, -35, 6 (sum 254) over
        // mirrored pixels 1, 1, 0, 1, 1, 0.
        LineCase{"Lanczos3Enlarge", 5, {10, 21}, {10, 13, 21}},
        // Enlarging 2 to 5: Hermite 216/40 at a quarter, triangle 192/64.
        LineCase{"HermiteQuarters", 2, {0, 255}, {0, 39, 127, 215, 255}},
        LineCase{"TriangleQuarters", 1, {0, 255}, {0, 63, 127, 191, 255}},
        // Reducing 3 to 2: scale 0.5, reach 2, weights 64, 128, 64.
        LineCase{"TriangleReduce", 1, {0, 100, 200}, {50, 175}}),
    [](const auto& info) { return std::string(info.param.name); });

// The filtered rescaling of one line, written plainly from its definition.
std::vector<int> ReferenceLine(const std::vector<int>& s, int dw, const ResampleFilter& f) {
  const int sw = static_cast<int>(s.size());
  const double scale =
      sw == 1 || dw == 1 ? static_cast<double>(dw) / sw : static_cast<double>(dw - 1) / (sw - 1);
  std::vector<int> out;
  for (int d = 0; d < dw; ++d) {
    const double centre = d / scale;
    const double r = scale >= 1 ? f.support : f.support / scale;
    int64_t sum = 0, weights = 0;
    for (int j = static_cast<int>(std::floor(centre - r)); j <= std::ceil(centre + r); ++j) {
      const int w = scale >= 1 ? Round(f.kernel(centre - j) * 256)
                               : Round(f.kernel((centre - j) * scale) * 256 * scale);
      int m = j < 0 ? -j : (j >= sw ? 2 * sw - 1 - j : j);
      m = std::clamp(m, 0, sw - 1);
      sum += int64_t{w} * s[m];
      weights += w;
    }
    out.push_back(weights == 0 ? 0 : ClampByte(static_cast<int>(sum / weights)));
  }
  return out;
}

Grid ReferenceFiltered(const Grid& rows, int dw, int dh, const ResampleFilter& f) {
  Grid across;
  for (const auto& row : rows) across.push_back(ReferenceLine(row, dw, f));
  Grid out(static_cast<std::size_t>(dh), std::vector<int>(static_cast<std::size_t>(dw)));
  for (int x = 0; x < dw; ++x) {
    std::vector<int> column;
    for (const auto& row : across) column.push_back(row[x]);
    const std::vector<int> down = ReferenceLine(column, dh, f);
    for (int y = 0; y < dh; ++y) out[y][x] = down[y];
  }
  return out;
}

// Bands of 16 rows, partial bands, three channels and the alpha plane all
// agree with the plain definition, enlarging and reducing, with the loops
// compiled for each instruction set.
TEST(FilteredRescaling, AgreesWithThePlainDefinitionOnNoise) {
  struct Sizes {
    int sw, sh, dw, dh;
  };
  for (InstructionSet use : {InstructionSet::Vbmi, InstructionSet::Avx2, InstructionSet::Scalar}) {
    const InstructionLimit limit(use);
    for (const Sizes s : {Sizes{37, 21, 16, 50}, Sizes{5, 40, 23, 7}, Sizes{50, 3, 7, 9},
                          Sizes{64, 33, 64, 33}, Sizes{2, 2, 1, 1}}) {
      for (int filter = 1; filter <= 8; ++filter) {
        Image image = Noise(s.sw, s.sh, static_cast<uint32_t>(filter));
        image.EnsureAlpha();
        for (std::size_t i = 0; i < image.Alpha().size(); ++i)
          image.Alpha()[i] = static_cast<uint8_t>(1 + (i * 37) % 255);  // none transparent
        const Image before = image;
        Resample(image, s.dw, s.dh, filter);
        const ResampleFilter& f = kResampleFilters[filter];
        for (int c = 0; c < 3; ++c)
          EXPECT_EQ(ToGrid(image, c), ReferenceFiltered(ToGrid(before, c), s.dw, s.dh, f))
              << "filter " << filter << " channel " << c << " " << s.sw << "x" << s.sh << " "
              << InstructionSetName(use);
        EXPECT_EQ(AlphaGrid(image), ReferenceFiltered(AlphaGrid(before), s.dw, s.dh, f))
            << "filter " << filter << " alpha " << InstructionSetName(use);
      }
    }
  }
}

// Wide reductions take the byte-product row pass where the processor has
// one (four neighbouring pixels moved at once, mirrored edges one by one);
// every instruction set must give the scalar pixels, also for the milder
// reductions whose weights are too large for bytes.
TEST(FilteredRescaling, InstructionSetsGiveTheSamePixels) {
  const Image source = Noise(901, 47, 17);
  for (int filter = 1; filter <= 8; ++filter) {
    // 901 to 451 and 47 to 24 are exact halvings: weights with a common factor.
    for (const auto& [w, h] :
         {std::pair{150, 20}, std::pair{451, 24}, std::pair{97, 47}, std::pair{700, 40}}) {
      Image scalar = source;
      {
        const InstructionLimit limit(InstructionSet::Scalar);
        Resample(scalar, w, h, filter);
      }
      for (InstructionSet use : {InstructionSet::Avx2, InstructionSet::Vbmi}) {
        const InstructionLimit limit(use);
        Image image = source;
        Resample(image, w, h, filter);
        EXPECT_EQ(image, scalar) << "filter " << filter << " to " << w << "x" << h << " "
                                 << InstructionSetName(use);
      }
    }
  }
}

// Reducing by more than 512 rounds every weight to 0: rather than black,
// such a pixel takes the plain mean of where the kernel is positive.
TEST(FilteredRescaling, ExtremeReductionGivesTheMeanNotBlack) {
  Image image(1200, 1);
  image.Fill(MakeColor(90, 90, 90));
  for (int filter = 1; filter <= 8; ++filter) {
    Image copy = image;
    Resample(copy, 1, 1, filter);
    EXPECT_EQ(copy.Pixel(0, 0)[1], 90) << filter;
  }
}

// ---- filter 9, fast linear ----

TEST(FastLinear, HalvingAveragesThreeThenTakesOne) {
  // (10 + 20 + 40) div 3, then 40 alone.
  EXPECT_EQ(Resampled({{10, 20, 40, 80}}, 2, 1, 9), (Grid{{23, 40}}));
}

TEST(FastLinear, EnlargingInterpolatesAndTruncatesTowardZero) {
  // Position 0.5: 10 + 11 * 65536 / 131072 = 15; 21 - 5.5 truncates to 16.
  EXPECT_EQ(Resampled({{10, 21}}, 4, 1, 9), (Grid{{10, 15, 21, 21}}));
  EXPECT_EQ(Resampled({{21, 10}}, 4, 1, 9), (Grid{{21, 16, 10, 10}}));
  EXPECT_EQ(Resampled({{10}, {21}}, 1, 4, 9), (Grid{{10}, {15}, {21}, {21}}));
}

TEST(FastLinear, KeptWidthStillAveragesNeighboursWhenTheHeightChanges) {
  // Width 3 to 3 is a factor 1, taken as a reduction: means of x and x+1.
  // Height 2 to 1: the column pass takes row 0 alone.
  EXPECT_EQ(Resampled({{10, 20, 40}, {90, 90, 90}}, 3, 1, 9), (Grid{{15, 30, 40}}));
}

TEST(FastLinear, SameSizeIsACopy) {
  const Image before = Noise(5, 3, 9);
  Image image = before;
  Resample(image, 5, 3, 9);
  EXPECT_EQ(image, before);
}

TEST(FastLinear, OnlyTheRowPassHasAnAllowanceAtItsUpperEnd) {
  // 28 -> 18: for target 8 the upper end 9 / e comes out just below 14 in
  // floating point; the row pass's 1e-10 reaches sample 14, the column
  // pass stops at 13.
  std::vector<int> line(28, 0);
  line[14] = 90;
  Grid column;
  for (int v : line) column.push_back({v});
  const Grid asRow = Resampled({line}, 18, 1, 9);
  const Grid asColumn = Resampled(column, 1, 18, 9);
  EXPECT_EQ(asRow[0][8], 30);
  EXPECT_EQ(asColumn[8][0], 0);
  EXPECT_EQ(asRow[0][9], 30);
  EXPECT_EQ(asColumn[9][0], 30);
}

// ---- filters 10 and 11, area means ----

TEST(AreaMeans, HalvingIsTheTruncatedMeanOfEachBlock) {
  const Grid rows = {{10, 20, 30, 41}, {12, 21, 30, 40}};
  EXPECT_EQ(Resampled(rows, 2, 1, 10), (Grid{{15, 35}}));
  EXPECT_EQ(Resampled(rows, 2, 1, 11), (Grid{{15, 35}}));
}

TEST(AreaMeans, ReductionWeighsPiecesByLength) {
  // 3 -> 2: (10 + 0.5 * 20) / 1.5 and (0.5 * 20 + 41) / 1.5.
  EXPECT_EQ(Resampled({{10, 20, 41}}, 2, 1, 10), (Grid{{13, 34}}));
  EXPECT_EQ(Resampled({{10, 20, 41}}, 2, 1, 11), (Grid{{13, 34}}));
}

TEST(AreaMeans, EnlargingSamplesWhereEachPieceEnds) {
  // 2 -> 4: pieces end at fractions 0.5 and 1 of each source pixel; the
  // pixel past the right edge repeats the edge.
  EXPECT_EQ(Resampled({{10, 21}}, 4, 1, 10), (Grid{{15, 21, 21, 21}}));
  // Cubic weights at 0.5: -0.125, 0.625, 0.625, -0.125; 22.375 truncates.
  EXPECT_EQ(Resampled({{10, 21}}, 4, 1, 11), (Grid{{15, 21, 22, 21}}));
  EXPECT_EQ(Resampled({{10}, {21}}, 1, 4, 10), (Grid{{15}, {21}, {21}, {21}}));
  EXPECT_EQ(Resampled({{10}, {21}}, 1, 4, 11), (Grid{{15}, {21}, {22}, {21}}));
}

TEST(AreaMeans, BothAxesEnlargedInterpolateRowsThenBetweenThem) {
  const Grid rows = {{0, 100}, {200, 40}};
  // Top left: rows 0 and 1 at 0.5 give 50 and 120, their middle 85.
  // (1, 1): both fractions 1, the pixel (1, 1).
  const Grid bilinear = Resampled(rows, 4, 4, 10);
  EXPECT_EQ(bilinear[0][0], 85);
  EXPECT_EQ(bilinear[1][1], 40);
  EXPECT_EQ(bilinear[0][1], 70);  // x fraction 1: 100 and 40, their middle
  const Grid bicubic = Resampled(rows, 4, 4, 11);
  EXPECT_EQ(bicubic[0][0], 85);
  EXPECT_EQ(bicubic[1][1], 40);
}

TEST(AreaMeans, BicubicOvershootIsLimited) {
  // At fraction 0.5 the first piece reaches -31.875 and the fifth 286.875.
  EXPECT_EQ(Resampled({{0, 0, 255, 255}}, 8, 1, 11), (Grid{{0, 0, 127, 255, 255, 255, 255, 255}}));
}

// ---- alpha ----

TEST(ResampleAlpha, TransparentPixelsTurnGreyAndAlphaFollowsTheFilter) {
  Image image(2, 1);
  image.EnsureAlpha();
  uint8_t* p = image.Pixel(0, 0);
  p[0] = 0, p[1] = 0, p[2] = 255;  // red, fully transparent
  image.AlphaRow(0)[0] = 0;
  p = image.Pixel(1, 0);
  p[0] = 255, p[1] = 0, p[2] = 0;  // blue, opaque

  Image same = image;
  Resample(same, 2, 1, 0);
  EXPECT_EQ(ToGrid(same, 2), (Grid{{128, 0}}));
  EXPECT_EQ(ToGrid(same, 0), (Grid{{128, 255}}));
  EXPECT_EQ(AlphaGrid(same), (Grid{{0, 255}}));

  Resample(image, 3, 1, 1);  // triangle, middle at 0.5
  EXPECT_EQ(ToGrid(image, 0), (Grid{{128, 191, 255}}));
  EXPECT_EQ(ToGrid(image, 2), (Grid{{128, 64, 0}}));
  EXPECT_EQ(AlphaGrid(image), (Grid{{0, 127, 255}}));
}

TEST(ResampleAlpha, NoAlphaPlaneIsCreated) {
  Image image = Noise(4, 4, 1);
  Resample(image, 2, 2, 5);
  EXPECT_FALSE(image.HasAlpha());
}

// ---- threads ----

TEST(ResampleThreads, BandsAcrossCoresGiveTheSameResult) {
  Image source = Noise(1200, 800, 5);
  source.EnsureAlpha();
  for (std::size_t i = 0; i < source.Alpha().size(); ++i)
    source.Alpha()[i] = static_cast<uint8_t>(i * 7);
  for (int filter = 0; filter <= 11; ++filter) {
    for (const auto& [w, h] : {std::pair{500, 333}, std::pair{1300, 900}}) {
      if (filter >= 10 && w > 1200) continue;  // the area means are slow to enlarge this much
      Image serial = source, parallel = source;
      {
        ThreadLimit one(1);
        Resample(serial, w, h, filter);
      }
      {
        ThreadLimit many(8);
        Resample(parallel, w, h, filter);
      }
      EXPECT_EQ(serial, parallel) << "filter " << filter << " to " << w << "x" << h;
    }
  }
}

// ---- the Resize effect ----

ImageView ViewOf(int width, int height) {
  ImageView view;
  view.image = Image(width, height);
  // Red and green spell the column, blue the row, so the kept part shows.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = view.image.Pixel(x, y);
      p[0] = static_cast<uint8_t>(y);
      p[1] = static_cast<uint8_t>(x >> 8);
      p[2] = static_cast<uint8_t>(x);
    }
  return view;
}

int ColumnOf(const Image& image, int x, int y) {
  const uint8_t* p = image.Pixel(x, y);
  return p[1] * 256 + p[2];
}

struct ResizeCase {
  const char* name;
  int width, height;  // source
  std::vector<std::pair<std::string, std::string>> keys;
  int wantWidth, wantHeight;
};

class ResizeEffectSize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeEffectSize, GivesTheWorkedSize) {
  const ResizeCase& c = GetParam();
  ImageView view = ViewOf(c.width, c.height);
  GetEffectProc("Resize")(view, Bag(c.keys));
  EXPECT_EQ(view.image.Width(), c.wantWidth);
  EXPECT_EQ(view.image.Height(), c.wantHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Resize, ResizeEffectSize,
    ::testing::Values(ResizeCase{"Exact", 300, 200, {{"Width", "80"}, {"Height", "60"}}, 80, 60},
                      ResizeCase{"AutoCropWithoutKeepRatioIsIgnored",
                                 300,
                                 200,
                                 {{"Width", "80"}, {"Height", "60"}, {"AutoCrop", "True"}},
                                 80,
                                 60},
                      ResizeCase{"FitLandscape",
                                 3000,
                                 2000,
                                 {{"Width", "800"}, {"Height", "600"}, {"KeepRatio", "True"}},
                                 800,
                                 533},
                      ResizeCase{"FitPortrait",
                                 2000,
                                 3000,
                                 {{"Width", "800"}, {"Height", "600"}, {"KeepRatio", "True"}},
                                 400,
                                 600},
                      ResizeCase{"FitLandscapeLimitedByHeight",
                                 3000,
                                 2000,
                                 {{"Width", "800"}, {"Height", "400"}, {"KeepRatio", "True"}},
                                 600,
                                 400},
                      ResizeCase{"FitWithZeroHeightKeepsTheSize",
                                 300,
                                 200,
                                 {{"Width", "80"}, {"Height", "0"}, {"KeepRatio", "True"}},
                                 300,
                                 200},
                      ResizeCase{"ZeroSizeKeepsTheSize", 30, 20, {}, 30, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResizeEffect, FillCropsTheCentreOfTheRescaledPicture) {
  ImageView view = ViewOf(3000, 2000);
  GetEffectProc("Resize")(
      view,
      Bag({{"Width", "800"}, {"Height", "600"}, {"KeepRatio", "True"}, {"AutoCrop", "True"}}));
  ASSERT_EQ(view.image.Width(), 800);
  ASSERT_EQ(view.image.Height(), 600);
  // Rescaled to 900 x 600 by nearest sample (column Trunc(x * 3000 / 900)),
  // then columns 50 to 849 kept.
  EXPECT_EQ(ColumnOf(view.image, 0, 0), 50 * 3000 / 900);
  EXPECT_EQ(ColumnOf(view.image, 799, 0), 849 * 3000 / 900);
  EXPECT_EQ(view.image.Pixel(0, 599)[0], static_cast<uint8_t>(599 * 2000 / 600));
}

TEST(ResizeEffect, FillCutsRowsWhenTheWidthRules) {
  ImageView view = ViewOf(200, 300);
  GetEffectProc("Resize")(
      view,
      Bag({{"Width", "100"}, {"Height", "100"}, {"KeepRatio", "True"}, {"AutoCrop", "True"}}));
  ASSERT_EQ(view.image.Width(), 100);
  ASSERT_EQ(view.image.Height(), 100);
  // Rescaled to 100 x 150; rows 25 to 124 kept (the odd row from the bottom).
  EXPECT_EQ(view.image.Pixel(0, 0)[0], 25 * 300 / 150);
  EXPECT_EQ(view.image.Pixel(0, 99)[0], 124 * 300 / 150);
}

TEST(ResizeEffect, FillWithAnEmptyBoxIsAnError) {
  ImageView view = ViewOf(30, 20);
  EXPECT_THROW(
      GetEffectProc("Resize")(
          view,
          Bag({{"Width", "0"}, {"Height", "10"}, {"KeepRatio", "True"}, {"AutoCrop", "True"}})),
      Error);
}

TEST(ResizeEffect, SameSizeSoftensOnlyWithKernelsNotZeroAtOne) {
  const ImageView original = ViewOf(6, 4);
  for (int filter = 0; filter <= 11; ++filter) {
    ImageView view = original;
    GetEffectProc("Resize")(view, Bag({{"Filter", std::to_string(filter)}}));
    const bool softens = filter == 3 || filter == 4 || filter == 6;
    // Fast linear keeps a same-size picture; the others keep it too.
    EXPECT_EQ(view.image != original.image, softens) << filter;
  }
}

TEST(ResizeEffect, OnlyTheLowByteOfFilterCounts) {
  ImageView view;
  view.image = FromGrid({{10, 20, 40, 80}});
  GetEffectProc("Resize")(view, Bag({{"Width", "2"}, {"Height", "1"}, {"Filter", "265"}}));
  EXPECT_EQ(ToGrid(view.image, 1), (Grid{{23, 40}}));
}

TEST(ResizeEffect, EmptyPictureIsLeftAlone) {
  ImageView view;
  GetEffectProc("Resize")(view, Bag({{"Width", "80"}, {"Height", "60"}, {"KeepRatio", "True"}}));
  EXPECT_TRUE(view.image.Empty());
}

// "OnlyShrink": absent or False is the plain effect; True never enlarges.
struct OnlyShrinkCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> keys;  // on a 300 x 200 noise picture
  int wantWidth, wantHeight;                              // with OnlyShrink True
  // With OnlyShrink True: the picture's own pixels (cut to the box when
  // filling one), the picture resampled to that size, or the same as
  // without the key.
  enum { Untouched, Resampled, Plain } want;
};

class OnlyShrink : public ::testing::TestWithParam<OnlyShrinkCase> {};

TEST_P(OnlyShrink, NeverEnlargesAndAbsentIsThePlainEffect) {
  const OnlyShrinkCase& c = GetParam();
  const Image source = Noise(300, 200, 3);
  auto run = [&](const char* onlyShrink) {
    auto keys = c.keys;
    keys.emplace_back("Filter", "4");  // B-spline softens even at the same size
    if (onlyShrink) keys.emplace_back("OnlyShrink", onlyShrink);
    ImageView view;
    view.image = source;
    ResizeEffect(view, Bag(keys));
    return view.image;
  };
  const Image plain = run(nullptr);
  EXPECT_EQ(run("False"), plain);
  EXPECT_EQ(run("false"), plain);
  const Image shrunk = run("True");
  ASSERT_EQ(shrunk.Width(), c.wantWidth);
  ASSERT_EQ(shrunk.Height(), c.wantHeight);
  if (c.want == OnlyShrinkCase::Plain) {
    EXPECT_EQ(shrunk, plain);
    return;
  }
  if (c.want == OnlyShrinkCase::Resampled) {
    Image resampled = source;
    Resample(resampled, c.wantWidth, c.wantHeight, 4);
    EXPECT_EQ(shrunk, resampled);
    return;
  }
  // The centred cut of the source, unresampled.
  const int x0 = (300 - c.wantWidth) / 2, y0 = (200 - c.wantHeight) / 2;
  for (int y = 0; y < c.wantHeight; ++y)
    ASSERT_EQ(0, std::memcmp(shrunk.Pixel(0, y), source.Pixel(x0, y0 + y), 3 * c.wantWidth)) << y;
  EXPECT_NE(shrunk, plain);
}

INSTANTIATE_TEST_SUITE_P(
    Resize, OnlyShrink,
    ::testing::Values(
        OnlyShrinkCase{"FitLargerBoxKeepsThePicture",
                       {{"Width", "800"}, {"Height", "600"}, {"KeepRatio", "True"}},
                       300,
                       200,
                       OnlyShrinkCase::Untouched},
        OnlyShrinkCase{"FitSmallerBoxShrinksAsBefore",
                       {{"Width", "100"}, {"Height", "100"}, {"KeepRatio", "True"}},
                       100,
                       67,
                       OnlyShrinkCase::Plain},
        OnlyShrinkCase{"FitToTheSameSizeDoesNotSoften",
                       {{"Width", "80"}, {"Height", "0"}, {"KeepRatio", "True"}},
                       300,
                       200,
                       OnlyShrinkCase::Untouched},
        OnlyShrinkCase{"ExactLargerKeepsThePicture",
                       {{"Width", "400"}, {"Height", "300"}},
                       300,
                       200,
                       OnlyShrinkCase::Untouched},
        OnlyShrinkCase{"ExactShrinksOnlyTheSideAskedSmaller",
                       {{"Width", "400"}, {"Height", "100"}},
                       300,
                       100,
                       OnlyShrinkCase::Resampled},
        OnlyShrinkCase{
            "FillThatWouldEnlargeOnlyCutsTheOverflow",
            {{"Width", "400"}, {"Height", "100"}, {"KeepRatio", "True"}, {"AutoCrop", "True"}},
            300,
            100,
            OnlyShrinkCase::Untouched},
        OnlyShrinkCase{
            "FillInsideTheBoxKeepsThePicture",
            {{"Width", "400"}, {"Height", "300"}, {"KeepRatio", "True"}, {"AutoCrop", "True"}},
            300,
            200,
            OnlyShrinkCase::Untouched},
        OnlyShrinkCase{
            "FillSmallerBoxShrinksAsBefore",
            {{"Width", "100"}, {"Height", "100"}, {"KeepRatio", "True"}, {"AutoCrop", "True"}},
            100,
            100,
            OnlyShrinkCase::Plain}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pictavo
