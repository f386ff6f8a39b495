// SPDX-License-Identifier: GPL-3.0-or-later
// The orientation tags as turns and mirrors, and their composition with a
// transform of the pixels.
#include "imaging/orientation.h"

#include <gtest/gtest.h>

namespace pictavo {
namespace {

// Checks how turns and mirrors combine, and which orientation tag a file needs once its pixels
// have been transformed. Fixed rows pin single results; loops over the tags 1 to 8 then check the
// general rules. In a.Then(b), a acts first.
TEST(PixelTransform, TurnsAndMirrorsComposeAsTheTagsSay) {
  const PixelTransform mirror = PixelTransform::MirrorLeftRight();
  const struct {
    PixelTransform first, then;
    int tag;
  } rows[] = {
      {PixelTransform::TurnClockwise(1), PixelTransform::TurnClockwise(1), 3},
      {PixelTransform::TurnClockwise(1), PixelTransform::TurnClockwise(2), 8},
      {PixelTransform::TurnClockwise(-1), PixelTransform::Identity(), 8},
      {PixelTransform::TurnClockwise(5), PixelTransform::Identity(), 6},
      {mirror, PixelTransform::TurnClockwise(3), 5},  // the EXIF definition of 5
      {mirror, PixelTransform::TurnClockwise(1), 7},  // and of 7
      {mirror, PixelTransform::TurnClockwise(2), 4},
      {mirror, mirror, 1},
      {PixelTransform::MirrorTopBottom(), mirror, 3},
  };
  for (const auto& row : rows)
    EXPECT_EQ(row.first.Then(row.then).Tag(), row.tag) << row.first.Tag() << " " << row.then.Tag();
  // Mirrored tags undo themselves, while the quarter turns 6 and 8 undo each other.
  for (int tag = 1; tag <= 8; ++tag) {
    const PixelTransform t = PixelTransform::FromTag(tag);
    EXPECT_TRUE(t.Then(t.Inverse()).IsIdentity()) << tag;
  }
  // A tag past 8 counts as upright.
  EXPECT_EQ(PixelTransform::FromTag(9).Tag(), 1);
}

TEST(ComposeOrientation, ATurnKeepsTheTagAMirrorConjugatesIt) {
  const PixelTransform mirror = PixelTransform::MirrorLeftRight();
  // The new tag amounts to undoing the applied transform, viewing by the old tag, then applying
  // the transform again. For 6 and a mirror that is mirror, one turn clockwise, mirror: one turn
  // the other way, tag 8. Turns commute, so 6 stays 6 under a turn, but a quarter turn makes 5
  // into 7.
  const struct {
    int tag;
    PixelTransform applied;
    int expected;
  } rows[] = {
      {6, PixelTransform::TurnClockwise(1), 6},
      {6, PixelTransform::TurnClockwise(2), 6},
      {8, PixelTransform::TurnClockwise(3), 8},
      {1, PixelTransform::TurnClockwise(1), 1},
      {6, mirror, 8},
      {8, mirror, 6},
      {1, mirror, 1},
      {2, mirror, 2},
      {6, PixelTransform::MirrorTopBottom(), 8},
      {5, PixelTransform::TurnClockwise(1), 7},
      {3, mirror, 3},
      {6, PixelTransform::Identity(), 6},
  };
  for (const auto& row : rows)
    EXPECT_EQ(ComposeOrientation(row.tag, row.applied), row.expected)
        << row.tag << " with " << row.applied.Tag();
}

// What a viewer shows stays what it showed with the transform on top:
// view(new) . applied == applied . view(old), for every tag and transform.
TEST(ComposeOrientation, TheViewerShowsTheTransformOnTop) {
  for (int tag = 1; tag <= 8; ++tag)
    for (int a = 1; a <= 8; ++a) {
      const PixelTransform applied = PixelTransform::FromTag(a);
      const PixelTransform shownBefore = PixelTransform::FromTag(tag).Then(applied);
      // The stored pixels already carry the transform, so it comes first here and the new tag acts
      // on its result.
      const PixelTransform shownAfter =
          applied.Then(PixelTransform::FromTag(ComposeOrientation(tag, applied)));
      EXPECT_EQ(shownAfter, shownBefore) << tag << " " << a;
    }
}

}  // namespace
}  // namespace pictavo
