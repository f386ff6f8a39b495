// SPDX-License-Identifier: GPL-3.0-or-later
// The largest file size ("TargetKB"): the halving search over a model of
// file sizes, and real photos written as JPEG, WebP and AVIF within a size.
#include "imaging/quality_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "codecs_test_util.h"
#include "imaging/image_file.h"

namespace pictavo {
namespace {

using namespace codecs_test;

struct SearchCase {
  const char* name;
  int highest;
  std::size_t limit;  // the model's file at quality q has q * 1000 bytes
  int quality;
  bool fits;
};

class QualitySearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(QualitySearch, FindsTheHighestQualityWithinTheLimitInAtMostSevenEncodes) {
  const SearchCase& c = GetParam();
  std::vector<int> tried;
  const QualityChoice choice = SearchQuality(c.highest, c.limit, [&](int q) {
    tried.push_back(q);
    return std::string(static_cast<std::size_t>(q) * 1000, 'x');
  });
  EXPECT_EQ(choice.quality, c.quality);
  EXPECT_EQ(choice.fits, c.fits);
  EXPECT_EQ(choice.file.size(), static_cast<std::size_t>(c.quality) * 1000);
  EXPECT_EQ(choice.encodes, static_cast<int>(tried.size()));
  EXPECT_LE(choice.encodes, 7);
  for (int q : tried) EXPECT_TRUE(q >= 1 && q <= std::max(c.highest, 1)) << q;
}

INSTANTIATE_TEST_SUITE_P(Limits, QualitySearch,
                         ::testing::Values(SearchCase{"Middle", 100, 50500, 50, true},
                                           SearchCase{"Exact", 100, 37000, 37, true},
                                           SearchCase{"EverythingFits", 100, 1000000, 100, true},
                                           SearchCase{"CappedByTheQualitySet", 80, 1000000, 80,
                                                      true},
                                           SearchCase{"OnlyTheLowest", 100, 1999, 1, true},
                                           SearchCase{"NothingFits", 100, 999, 1, false},
                                           SearchCase{"HighestOne", 1, 5000, 1, true},
                                           SearchCase{"HighestBelowOne", 0, 5000, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Size models as encoders give them, each at limits from below quality 1's
// size to above the highest's: the choice fits and the quality above it was
// tried and is too large, no quality is encoded twice, and the encodes stay
// within three more than halving would take.
struct SizeModel {
  const char* name;
  std::size_t (*size)(int quality);
  bool monotone;
};

std::size_t Steady(int q) { return static_cast<std::size_t>(20000 * std::exp(0.03 * q)); }
// Qualities in fours give the same file, as a coarse quantiser table does.
std::size_t FlatSteps(int q) { return 10000 + static_cast<std::size_t>((q - 1) / 4) * 3000; }
// Up and down by a little around a steady growth, as WebP and AVIF sizes go.
std::size_t Wiggles(int q) {
  static constexpr int kWiggle[] = {0, 3, -2, 4, -3};
  return static_cast<std::size_t>(20000 * std::exp(0.02 * q) * (1 + kWiggle[q % 5] / 100.0));
}
// Flat at the lowest qualities, then steeply up: JPEG's shape.
std::size_t JpegLike(int q) {
  return static_cast<std::size_t>(30000 + 40 * q * q + (q > 90 ? 60000 * (q - 90) : 0));
}

constexpr SizeModel kModels[] = {{"Steady", Steady, true},
                                 {"FlatSteps", FlatSteps, true},
                                 {"Wiggles", Wiggles, false},
                                 {"JpegLike", JpegLike, true}};

TEST(QualitySearchModels, EveryLimitGivesAFittingQualityWhoseNextStepIsTooLarge) {
  for (const SizeModel& model : kModels) {
    for (int highest : {100, 80, 60, 7}) {
      for (std::size_t limit = model.size(1) / 2; limit < model.size(highest) * 11 / 10;
           limit += std::max<std::size_t>(model.size(highest) / 200, 1)) {
        std::vector<int> tried;
        const QualityChoice choice = SearchQuality(highest, limit, [&](int q) {
          tried.push_back(q);
          return std::string(model.size(q), 'x');
        });
        const std::string where = std::string(model.name) + " highest " + std::to_string(highest) +
                                  " limit " + std::to_string(limit);
        auto triedAt = [&](int q) { return std::count(tried.begin(), tried.end(), q); };
        for (int q : tried) {
          EXPECT_TRUE(q >= 1 && q <= highest) << where << ": " << q;
          EXPECT_EQ(triedAt(q), 1) << where << ": " << q;
        }
        EXPECT_EQ(choice.encodes, static_cast<int>(tried.size())) << where;
        EXPECT_LE(choice.encodes, highest == 7 ? 6 : 10) << where;
        EXPECT_EQ(choice.file.size(), model.size(choice.quality)) << where;
        if (!choice.fits) {
          EXPECT_EQ(choice.quality, 1) << where;
          EXPECT_EQ(triedAt(1), 1) << where;
          EXPECT_GT(model.size(1), limit) << where;
          continue;
        }
        EXPECT_LE(model.size(choice.quality), limit) << where;
        if (choice.quality < highest) {
          EXPECT_EQ(triedAt(choice.quality + 1), 1) << where;
          EXPECT_GT(model.size(choice.quality + 1), limit) << where;
        }
        if (model.monotone) {
          EXPECT_LE(model.size(1), limit) << where;
          int best = 1;
          for (int q = 1; q <= highest; ++q)
            if (model.size(q) <= limit) best = q;
          EXPECT_EQ(choice.quality, best) << where;
        }
      }
    }
  }
}

// A photo whose sizes run exactly along its codec's typical curve takes at
// most three encodes at any limit: the halving one, the estimate and its
// neighbour.
TEST(QualitySearchModels, SizesAlongTheCodecsCurveTakeAtMostThreeEncodes) {
  for (const char* codec : {"jpeg", "webp", "avif"}) {
    const SizeCurve& curve = TypicalSizeCurve(codec);
    auto size = [&](int q) {
      return static_cast<std::size_t>(100000 * std::exp(SizeCurveAt(curve, q)));
    };
    for (int highest : {100, 80, 60}) {
      int most = 0;
      for (int answer = 1; answer < highest; ++answer) {
        // Midway between the answer's size and the next one's.
        const std::size_t limit = (size(answer) + size(answer + 1)) / 2;
        const QualityChoice choice = SearchQuality(
            highest, limit, [&](int q) { return std::string(size(q), 'x'); }, curve);
        EXPECT_EQ(choice.quality, answer) << codec << " " << highest;
        most = std::max(most, choice.encodes);
      }
      EXPECT_LE(most, 3) << codec << " " << highest;
    }
  }
}

// Three photos written within a size: the file keeps to it, one step of
// quality more would not, and it is the very file of that quality.
struct PhotoFormat {
  const char* ext;
  int WriterParams::*quality;
  int highest;
};

Image EverySecondPixel(const Image& image) {
  Image half(image.Width() / 2, image.Height() / 2);
  for (int y = 0; y < half.Height(); ++y)
    for (int x = 0; x < half.Width(); ++x)
      std::memcpy(half.Pixel(x, y), image.Pixel(2 * x, 2 * y), 3);
  return half;
}

TEST(TargetSize, ThreePhotosInEveryFormatKeepToTheLimitAtTheHighestQuality) {
  TempDir dir;
  const char* photos[] = {"jpeg/bug143608-comment.jpg", "heif/phone_style.heic",
                          "webp/cwebp_photo_exif.webp"};
  const PhotoFormat formats[] = {{".jpg", &WriterParams::jpegQuality, 80},
                                 {".webp", &WriterParams::webpQuality, 80},
                                 {".avif", &WriterParams::avifQuality, 60}};
  for (const char* photo : photos) {
    ImageFileInfo info;
    // Every second pixel each way keeps the many encodes of this test short.
    const Image picture = EverySecondPixel(LoadImageFile(DataFile(photo), &info));
    for (const PhotoFormat& format : formats) {
      auto write = [&](const std::string& name, WriterParams params) {
        const std::string path = dir.File(name + format.ext);
        const std::vector<std::string> notes = SaveImageFile(path, picture, params, &info);
        return std::pair{ReadFile(path), notes};
      };
      WriterParams plain;
      plain.*format.quality = format.highest;
      const std::string full = write("full", plain).first;
      // No limit, or 0, writes what it always wrote.
      WriterParams zero = plain;
      zero.targetKB = 0;
      EXPECT_EQ(write("zero", zero).first, full);

      // The size of the file at half the quality: reachable whatever the
      // metadata takes.
      WriterParams half = plain;
      half.*format.quality = format.highest / 2;
      WriterParams limited = plain;
      limited.targetKB = static_cast<int>((write("half", half).first.size() + 1023) / 1024);
      const auto [file, notes] = write("limited", limited);
      EXPECT_TRUE(notes.empty()) << photo << format.ext;
      EXPECT_LE(file.size(), static_cast<std::size_t>(limited.targetKB) * 1024)
          << photo << format.ext;
      // Which quality it is: found among independent writes by halving
      // (a lower quality never gives a larger file), it is that quality's
      // very file, and one step more would be too large.
      const std::size_t limit = static_cast<std::size_t>(limited.targetKB) * 1024;
      auto at = [&](int q) {
        WriterParams p = plain;
        p.*format.quality = q;
        return write("at", p).first;
      };
      int found = 1;
      for (int low = 1, high = format.highest; low <= high;) {
        const int q = (low + high) / 2;
        if (at(q).size() <= limit) {
          found = q;
          low = q + 1;
        } else {
          high = q - 1;
        }
      }
      EXPECT_EQ(at(found), file) << photo << format.ext;
      if (found < format.highest) {
        EXPECT_GT(at(found + 1).size(), limit) << photo << format.ext;
      }
      std::printf("%s%s: %zu bytes at quality %d, %zu bytes within %d KB at quality %d\n", photo,
                  format.ext, full.size(), format.highest, file.size(), limited.targetKB, found);
    }
  }
}

TEST(TargetSize, ALimitBelowQualityOneWritesQualityOneAndSaysSo) {
  TempDir dir;
  ImageFileInfo info;
  const Image picture = LoadImageFile(DataFile("jpeg/bug143608-comment.jpg"), &info);
  WriterParams params;
  params.targetKB = 1;
  const std::vector<std::string> notes = SaveImageFile(dir.File("tiny.jpg"), picture, params);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("Even quality 1 gives"), std::string::npos) << notes[0];
  EXPECT_NE(notes[0].find("more than the 1 KB asked (TargetKB): written at quality 1"),
            std::string::npos)
      << notes[0];
  WriterParams lowest;
  lowest.jpegQuality = 1;
  SaveImageFile(dir.File("lowest.jpg"), picture, lowest);
  EXPECT_EQ(ReadFile(dir.File("tiny.jpg")), ReadFile(dir.File("lowest.jpg")));
  // Lossless WebP has no quality to lower: the limit does not apply.
  params.webpLossless = true;
  EXPECT_TRUE(SaveImageFile(dir.File("lossless.webp"), picture, params).empty());
}

}  // namespace
}  // namespace pictavo
