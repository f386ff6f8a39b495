// SPDX-License-Identifier: GPL-3.0-or-later
// The parameters of the overlay effects "WaterMark" and "Shadow", and the
// position choice they share with the text overlay.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "effects/overlay.h"
#include "effects/param_decl.h"

namespace pictavo {

// The position names as a page's choices, in the order of PositionNames.
inline constexpr auto kPositionChoices = [] {
  std::array<std::string_view, PositionNames.size()> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = PositionNames[i].Name;
  return names;
}();

// A page offset in pixels.
constexpr ParamDecl OffsetParam(std::string_view key, std::string_view pageDefault) {
  return ParamDecl{.key = key, .pageDefault = pageDefault, .min = -2000, .max = 2000};
}

// One of the position names, compared exactly by the effects: any other text
// places the object at (0, 0) without offsets.
constexpr ParamDecl PositionParam() {
  return ParamDecl{.key = "Position",
                   .kind = ParamKind::Str,
                   .pageDefault = "Center",
                   .choices = kPositionChoices};
}

struct WaterMarkParams {
  static constexpr ParamDecl ImageFile{.key = "ImageFile", .kind = ParamKind::Str};
  static constexpr ParamDecl Shadow{
      .key = "Shadow", .kind = ParamKind::Bool, .pageDefault = "False"};
  static constexpr ParamDecl Opacity{
      .key = "Opacity", .pageDefault = "100", .min = 0, .max = 100, .absentHides = true};
  static constexpr ParamDecl XOffset = OffsetParam("XOffset", "0");
  static constexpr ParamDecl YOffset = OffsetParam("YOffset", "0");
  static constexpr ParamDecl Position = PositionParam();
  static constexpr ParamDecl All[] = {ImageFile, Shadow, Opacity, XOffset, YOffset, Position};
};

struct ShadowParams {
  static constexpr ParamDecl Radius{.key = "Radius", .pageDefault = "2", .min = 0, .max = 20};
  static constexpr ParamDecl XOffset = OffsetParam("XOffset", "2");
  static constexpr ParamDecl YOffset = OffsetParam("YOffset", "2");
  // Becomes the view's background colour.
  static constexpr ParamDecl BckCol{
      .key = "BckCol", .kind = ParamKind::Color, .pageDefault = "16777215"};
  static constexpr ParamDecl ShadowCol{
      .key = "ShadowCol", .kind = ParamKind::Color, .pageDefault = "0"};
  static constexpr ParamDecl All[] = {Radius, XOffset, YOffset, BckCol, ShadowCol};
};

}  // namespace pictavo
