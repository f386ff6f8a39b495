// SPDX-License-Identifier: GPL-3.0-or-later
// Rescaling while reading gives Resample's and the Resize effect's pixels,
// byte for byte, under every filter, size and mode.
#include "effects/resample_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "effects/effect_table.h"
#include "effects/parallel.h"
#include "effects/resample.h"
#include "pixel_grids.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using testing::Bag;
using testing::Noise;

// Hands out the rows of a picture in memory and records how it was read.
class PictureRows : public RowSource {
 public:
  // The picture is held by reference and must outlive this reader. The default of -1 never matches
  // a row, since next_ starts at 0 and only grows.
  explicit PictureRows(const Image& image, int failAtRow = -1)
      : image_(image), failAtRow_(failAtRow) {}
  int Width() const override { return image_.Width(); }
  int Height() const override { return image_.Height(); }
  // Carries on from where the last call stopped, so a reader serves one pass and every run needs a
  // new one. The buffers must hold Stride() bytes each, because whole rows are copied.
  void ReadRows(uint8_t* const* rows, int count) override {
    EXPECT_LE(next_ + count, image_.Height());
    for (int i = 0; i < count; ++i, ++next_) {
      // Rows before the damaged one are already copied when this throws, and next_ stays on the
      // damaged row.
      if (next_ == failAtRow_) throw Error("damaged row");
      std::memcpy(rows[i], image_.Row(next_), image_.Stride());
    }
  }
  // A call before the last row has been read leaves finished false, which lets the tests detect a
  // reader that stops early.
  void Finish() override { finished = next_ == image_.Height(); }
  bool finished = false;

 private:
  const Image& image_;
  int failAtRow_;
  int next_ = 0;
};

struct Sizes {
  int sourceWidth, sourceHeight;
  int width, height;  // requested
};

// Reductions and enlargements, odd and prime sizes, single rows and
// columns, one axis kept, and requests that resolve by the size rules.
const Sizes kSizes[] = {
    {97, 61, 31, 17}, {61, 97, 200, 131}, {50, 40, 50, 13}, {13, 40, 13, 100}, {1, 57, 5, 9},
    {57, 1, 9, 5},    {9, 140, 3, 7},     {23, 19, 0, 0},   {23, 19, -1, 11},  {23, 19, 7, -1},
    {40, 30, -5, -9}, {140, 120, 1, 1},   {3, 2, 301, 203}, {1, 1, 4, 3},
};

TEST(ResampleRows, GivesResamplesPixelsUnderEveryFilter) {
  ThreadLimit one(1);
  for (int filter = 0; filter <= 11; ++filter) {
    for (const Sizes& s : kSizes) {
      // The seed depends only on the filter, so a failing case gets the same bytes on every run.
      const Image source = Noise(s.sourceWidth, s.sourceHeight, 11 + filter);
      // Resample works in place, so it gets a copy and the source stays unchanged for the streamed
      // run.
      Image whole = source;
      Resample(whole, s.width, s.height, filter);
      PictureRows rows(source);
      const Image streamed = ResampleRows(rows, s.width, s.height, filter);
      EXPECT_EQ(streamed, whole) << "filter " << filter << ": " << s.sourceWidth << "x"
                                 << s.sourceHeight << " to " << s.width << "x" << s.height;
      EXPECT_TRUE(rows.finished);
    }
  }
}

TEST(ResampleRows, BandsAcrossCoresGiveTheSameResult) {
  const Image source = Noise(900, 700, 3);
  for (int filter : {0, 5, 9, 11}) {
    Image whole = source;
    Resample(whole, 333, 257, filter);
    // Declared after the whole-picture Resample and destroyed at the end of each pass, so the cap
    // of 8 covers only the streamed run.
    ThreadLimit many(8);
    PictureRows rows(source);
    EXPECT_EQ(ResampleRows(rows, 333, 257, filter), whole) << filter;
  }
}

// Nearest sample never reads the last rows of a halved picture; they are
// still read, so that a damaged end fails as it does for the whole picture.
TEST(ResampleRows, ReadsEveryRowAndPassesErrorsOn) {
  const Image source = Noise(20, 300, 5);
  for (int filter : {0, 5}) {
    // Row 299 is the last of 300, so the error appears only if reading goes on to the very end.
    PictureRows damaged(source, 299);
    EXPECT_THROW(ResampleRows(damaged, 10, 150, filter), Error) << filter;
  }
  PictureRows kept(source);
  // With -1 for both sides the size is kept, and the pixels must come back unchanged even though a
  // filter is named.
  EXPECT_EQ(ResampleRows(kept, -1, -1, 5), source);
  EXPECT_TRUE(kept.finished);
}

TEST(ResizeWhileReading, GivesTheEffectsPictureInEveryMode) {
  using Keys = std::vector<std::pair<std::string, std::string>>;
  // Width and Height must stay the last two entries, because the failure message finds them by
  // counting from the end.
  const Keys modes[] = {
      {{"KeepRatio", "False"}, {"Width", "41"}, {"Height", "29"}},
      {{"KeepRatio", "False"}, {"Width", "0"}, {"Height", "-1"}},
      {{"KeepRatio", "True"}, {"AutoCrop", "False"}, {"Width", "50"}, {"Height", "50"}},
      {{"KeepRatio", "True"}, {"AutoCrop", "False"}, {"Width", "300"}, {"Height", "77"}},
      {{"KeepRatio", "True"}, {"AutoCrop", "True"}, {"Width", "33"}, {"Height", "33"}},
      {{"KeepRatio", "True"}, {"AutoCrop", "True"}, {"Width", "90"}, {"Height", "13"}},
      {{"KeepRatio", "True"}, {"AutoCrop", "True"}, {"Width", "250"}, {"Height", "251"}},
      {{"OnlyShrink", "True"}, {"KeepRatio", "True"}, {"Width", "300"}, {"Height", "300"}},
      {{"OnlyShrink", "True"},
       {"KeepRatio", "True"},
       {"AutoCrop", "True"},
       {"Width", "90"},
       {"Height", "300"}},
      {{"OnlyShrink", "True"}, {"KeepRatio", "False"}, {"Width", "30"}, {"Height", "300"}},
  };
  ThreadLimit one(1);
  // One source is wide and one tall, so a 50 x 50 box with the ratio kept is bound by a different
  // side: 50 / 123 is less than 50 / 77, but 50 / 101 is less than 50 / 64.
  for (const auto& [w, h] : {std::pair{123, 77}, std::pair{64, 101}}) {
    const Image source = Noise(w, h, 9);
    for (int filter = 0; filter <= 11; ++filter) {
      for (const Keys& mode : modes) {
        // The filter is added to a copy, which keeps the mode free of earlier filters and its size
        // entries last.
        Keys keys = mode;
        keys.emplace_back("Filter", std::to_string(filter));
        const TEffParams params = Bag(keys);
        ImageView whole;
        whole.image = source;
        ResizeEffect(whole, params);
        // Starts without a picture: ResizeWhileReading has to fill it from the rows alone, while
        // ResizeEffect changes a view that already holds the source.
        ImageView streamed;
        PictureRows rows(source);
        ResizeWhileReading(rows, streamed, params);
        EXPECT_EQ(streamed.image, whole.image)
            << "filter " << filter << " " << w << "x" << h << " " << keys[1].second << " "
            << mode[mode.size() - 2].second << "x" << mode.back().second;
      }
    }
  }
}

}  // namespace
}  // namespace pictavo
