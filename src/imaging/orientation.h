// SPDX-License-Identifier: GPL-3.0-or-later
// EXIF orientation tags as the eight turns and mirrors of a picture, and
// how a tag changes when the pixels themselves are turned or mirrored.
#pragma once

namespace pictavo {

// A turn or mirror of the pixels, as one of the eight EXIF orientation
// values (1 as stored, 2 mirrored left to right, 3 half turn, 4 mirrored
// top to bottom, 5 transposed, 6 quarter turn clockwise, 7 transversed,
// 8 quarter turn anticlockwise): the value names what a viewer does to the
// stored pixels to show them.
class PixelTransform {
 public:
  static PixelTransform Identity() { return PixelTransform(1); }
  // `tag` from 1 to 8; any other value is taken as 1.
  static PixelTransform FromTag(int tag);
  // A clockwise turn by `quarters` quarter turns (any integer).
  static PixelTransform TurnClockwise(int quarters);
  static PixelTransform MirrorLeftRight() { return PixelTransform(2); }
  static PixelTransform MirrorTopBottom() { return PixelTransform(4); }

  int Tag() const { return tag_; }
  bool IsIdentity() const { return tag_ == 1; }
  // `then` applied after this one.
  PixelTransform Then(PixelTransform then) const;
  PixelTransform Inverse() const;
  bool operator==(const PixelTransform&) const = default;

 private:
  explicit PixelTransform(int tag) : tag_(tag) {}
  int tag_;
};

// The orientation tag of pixels that went through `applied`, chosen so that
// a viewer shows them as it showed the source with `applied` on top: the
// old tag conjugated by the transform (a turn keeps the tag, a mirror of a
// quarter-turned photo turns the other way: 6 becomes 8).
int ComposeOrientation(int tag, PixelTransform applied);

}  // namespace pictavo
