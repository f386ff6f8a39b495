// SPDX-License-Identifier: GPL-3.0-or-later
// One row per effect parameter: its key, kind, the editor page's default and
// range. The effects read their bags through these rows, and everything else
// that names a key (processor setters, the lossless path, the boxes, the
// editor pages) takes the key from the same row.
#pragma once

#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "effects/eff_params.h"

namespace pictavo {

enum class ParamKind {
  Int,    // a whole number, decimal text
  Bool,   // "True" or "False"
  Color,  // 0x00BBGGRR as a decimal whole number
  Str,    // free text, or one of the row's choices
};

// How the effect itself tells a switch is on.
enum class TrueText {
  AnyCase,  // "True" in any letter case, as GetBool reads it
  Exact,    // exactly "True": "true" counts as off
};

// Every effect reads an absent key as 0, False or the empty text; the
// defaults below are what an editor page shows for an absent key.
struct ParamDecl {
  static constexpr int kNoLimit = std::numeric_limits<int>::max();

  std::string_view key;
  ParamKind kind = ParamKind::Int;
  // The page's default as the bag would hold it ("1024", "True", "Center").
  std::string_view pageDefault = "";
  // The page control's range, in stored units; -kNoLimit..kNoLimit when the
  // control has none.
  int min = -kNoLimit;
  int max = kNoLimit;
  // Stored units per shown unit: 10 where the page shows tenths.
  int scale = 1;
  // The texts a choice control offers, in its order; empty for free values.
  std::span<const std::string_view> choices = {};
  TrueText trueText = TrueText::AnyCase;
  // Absent, the key leaves the effect invisible (an opacity of 0, a box of
  // no pixels): a procedure made on the command line starts it at the
  // page's default.
  bool absentHides = false;

  bool Limited() const { return min != -kNoLimit || max != kNoLimit; }

  // The effect's reading: absent keys give 0, False or "".
  int Int(const TEffParams& bag) const { return bag.GetInt(key, 0); }
  std::string Str(const TEffParams& bag) const { return bag.GetStr(key, ""); }
  bool Bool(const TEffParams& bag) const {
    return trueText == TrueText::Exact ? bag.GetStr(key, "") == "True" : bag.GetBool(key, false);
  }
  // GetBool whatever `trueText` says: how the lossless path and the editor
  // read every switch.
  bool AnyCaseBool(const TEffParams& bag) const { return bag.GetBool(key, false); }

  // The page's reading: absent keys give the page's default.
  int PageInt(const TEffParams& bag) const { return bag.GetInt(key, PageDefaultInt()); }
  std::string PageStr(const TEffParams& bag) const { return bag.GetStr(key, pageDefault); }
  bool PageBool(const TEffParams& bag) const { return bag.GetBool(key, PageDefaultBool()); }
  // A switch that older files lack, whose absence means off: the page's
  // default for a new procedure (an empty bag), else the effect's reading.
  bool NewOrStoredBool(const TEffParams& bag) const {
    return bag.Count() == 0 ? PageDefaultBool() : Bool(bag);
  }
  int PageDefaultInt() const;
  bool PageDefaultBool() const;
};

// The declared rows of one effect, looked up by the effect's name as the
// effect table spells it (exactly); empty for an unknown name.
std::span<const ParamDecl> ParamsOfEffect(std::string_view effectName);

// The row of `effectName` declaring `key` (compared as bags compare keys),
// or nullptr.
const ParamDecl* FindParam(std::string_view effectName, std::string_view key);

}  // namespace pictavo
