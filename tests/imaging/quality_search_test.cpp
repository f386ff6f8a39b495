// SPDX-License-Identifier: GPL-3.0-or-later
// The largest file size ("TargetKB"): the halving search over a model of
// file sizes, and real photos written as JPEG, WebP and AVIF within a size.
#include "imaging/quality_search.h"

#include <gtest/gtest.h>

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
