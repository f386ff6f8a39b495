// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the image procedures and their fixed list.
#include "engine/image_proc.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"

namespace pictavo {
namespace {

// The position in Items is the effect's identity here: the tests below reach Rotate as item 0,
// Resize as item 5 and Crop as item 7. Name, Order and index must therefore move together if the
// table changes.
TEST(ImageProcs, FreshListFollowsEffectTable) {
  const TImageProcs procs;
  const char* names[] = {"Rotate", "BC",     "Color", "Text",   "WaterMark",
                         "Resize", "Canvas", "Crop",  "Shadow", "Filter"};
  // Stops the test on a wrong count, since the loop would otherwise index past the end of a
  // shorter list.
  ASSERT_EQ(procs.Count(), 10);
  for (int i = 0; i < 10; ++i) {
    const TImageProc& proc = procs.Items[i];
    EXPECT_EQ(proc.Name, names[i]);
    EXPECT_EQ(proc.Order, i);
    EXPECT_FALSE(proc.Enabled);
    EXPECT_EQ(proc.Params.Count(), 0);
  }
  // Name and Caption are separate texts, "Resize" and "Resize Image" for this item, and each has
  // its own lookup.
  EXPECT_EQ(procs.Items[5].Caption, "Resize Image");
}

TEST(ImageProcs, FindIsCaseSensitive) {
  TImageProcs procs;
  EXPECT_EQ(procs.Find("resize"), nullptr);
  ASSERT_NE(procs.Find("Resize"), nullptr);
  // Comparing addresses shows that Find hands out the list's own element and not a copy, so a
  // change made through the pointer stays in the list.
  EXPECT_EQ(procs.Find("Resize"), &procs.Items[5]);
  EXPECT_EQ(procs.FindByCaption("Rotate&Flip"), &procs.Items[0]);
  EXPECT_EQ(procs.FindByCaption("rotate&flip"), nullptr);
  // "Rotate" is the Name of item 0, whose caption is "Rotate&Flip": the caption lookup neither
  // falls back to names nor accepts a partial match.
  EXPECT_EQ(procs.FindByCaption("Rotate"), nullptr);
}

TEST(ImageProcs, ForwardsToTheBag) {
  TImageProcs procs;
  procs.SetFloat("Resize", "Width", 1024);
  procs.SetFloat("Resize", "Scale", 2.5);
  procs.SetBool("Resize", "KeepRatio", true);
  // Parameter names ignore case, unlike procedure names. "width" replaces the value of "Width" but
  // keeps its first spelling and its place, so the bag ends with three entries and not four.
  procs.SetStr("Resize", "width", "640");
  const TEffParams& bag = procs.Find("Resize")->Params;
  ASSERT_EQ(bag.Count(), 3);
  EXPECT_EQ(bag.GetParam(0), (TEffParam{"Width", "640"}));
  EXPECT_EQ(bag.GetParam(1), (TEffParam{"Scale", "2.5"}));
  EXPECT_EQ(procs.GetInt("Resize", "WIDTH", 0), 640);
  // The stored text "2.5" is not an integer, so the caller's default 7 comes back and not a
  // truncated 2.
  EXPECT_EQ(procs.GetInt("Resize", "Scale", 7), 7);
  EXPECT_TRUE(procs.GetBool("Resize", "keepratio", false));
  EXPECT_EQ(procs.GetStr("Resize", "Missing", "d"), "d");
  // Other procedures are untouched.
  EXPECT_EQ(procs.Find("Canvas")->Params.Count(), 0);
}

TEST(ImageProcs, UnknownProcedure) {
  TImageProcs procs;
  // Reading from an unknown procedure quietly gives the default, while each setter below throws.
  EXPECT_EQ(procs.GetStr("resize", "Width", "d"), "d");
  EXPECT_EQ(procs.GetInt("Nope", "Width", 3), 3);
  EXPECT_TRUE(procs.GetBool("Nope", "Width", true));
  EXPECT_THROW(procs.SetStr("resize", "Width", "1"), Error);
  EXPECT_THROW(procs.SetBool("Nope", "Width", true), Error);
  EXPECT_THROW(procs.SetFloat("Nope", "Width", 1), Error);
  // Equality with a fresh list proves that the failed setters added no procedure and left no
  // parameter behind.
  EXPECT_EQ(procs, TImageProcs());
}

TEST(ImageProcs, CopiesAreIndependent) {
  TImageProcs original;
  original.SetFloat("Crop", "Width", 5);
  TImageProcs copy = original;
  copy.SetFloat("Crop", "Width", 6);
  // Covers a plain field as well as the parameter bag, so a copy that shared either one would
  // change the original.
  copy.Items[7].Enabled = true;
  EXPECT_EQ(original.GetInt("Crop", "Width", 0), 5);
  EXPECT_FALSE(original.Items[7].Enabled);
}

// A 2x1 picture: blue-ish pixel then red-ish pixel.
ImageView TwoPixels() {
  ImageView view;
  view.image = Image(2, 1);
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
  // Two pixels of three bytes fill the buffer exactly. A horizontal flip swaps the triples and
  // keeps the order inside each, giving 4, 5, 6, 1, 2, 3.
  std::copy(std::begin(bytes), std::end(bytes), view.image.Pixels().begin());
  return view;
}

TEST(ImageProc, ApplyRunsEnabledEffect) {
  TImageProcs procs;
  TImageProc& rotate = procs.Items[0];
  rotate.Params.SetBool("HFlip", true);
  ImageView view = TwoPixels();
  rotate.Apply(view);
  EXPECT_EQ(view.image.Pixels(), TwoPixels().image.Pixels()) << "disabled: untouched";
  rotate.Enabled = true;
  rotate.Apply(view);
  EXPECT_EQ(view.image.Pixels(), (std::vector<uint8_t>{4, 5, 6, 1, 2, 3}));
}

TEST(ImageProc, UnknownEffectName) {
  TImageProc proc;
  proc.Name = "Nope";
  ImageView view = TwoPixels();
  // Enabled is tested before the name is looked up, so a disabled procedure with an unknown name
  // does nothing and raises no error.
  EXPECT_NO_THROW(proc.Apply(view));
  proc.Enabled = true;
  try {
    proc.Apply(view);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Can't find effect procedure:Nope");
  }
}

}  // namespace
}  // namespace pictavo
