// SPDX-License-Identifier: GPL-3.0-or-later
// The image procedures: one effect bound to its bag, enabled flag and run
// order, and the fixed list of the ten that every processor has.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "effects/eff_params.h"
#include "imaging/image_view.h"

namespace pictavo {

class TImageProc {
 public:
  std::string Name;     // effect name, a key of the effect table ("Resize")
  std::string Caption;  // display name from the effect table ("Resize Image")
  TEffParams Params;
  bool Enabled = false;
  int Order = 0;  // position in the run order, 0 runs first

  // Runs the effect on `view` when enabled. Throws "Can't find effect
  // procedure:" + Name for an unknown name; the effect's own errors pass through.
  void Apply(ImageView& view) const;

  bool operator==(const TImageProc&) const = default;
};

class TImageProcs {
 public:
  static constexpr int kCount = 10;

  // The ten procedures in the order of the effect table, disabled, with the
  // table's default orders and empty bags.
  TImageProcs();

  int Count() const { return kCount; }

  // By exact (case-sensitive) name or caption; the last match wins; null
  // when none matches.
  TImageProc* Find(std::string_view name);
  const TImageProc* Find(std::string_view name) const;
  TImageProc* FindByCaption(std::string_view caption);
  const TImageProc* FindByCaption(std::string_view caption) const;

  // The bag of procedure `procName`. The getters give `def` for an unknown
  // procedure; the setters throw pictavo::Error for one.
  std::string GetStr(std::string_view procName, std::string_view key, std::string_view def) const;
  int GetInt(std::string_view procName, std::string_view key, int def) const;
  bool GetBool(std::string_view procName, std::string_view key, bool def) const;
  void SetStr(std::string_view procName, std::string_view key, std::string_view value);
  void SetBool(std::string_view procName, std::string_view key, bool value);
  // Whole numbers become plain decimals (640), fractions use "." (2.5).
  void SetFloat(std::string_view procName, std::string_view key, double value);

  bool operator==(const TImageProcs&) const = default;

  // Never grown, shrunk or reordered: Items[0] is always "Rotate"; the run
  // order lives in each procedure's Order.
  std::array<TImageProc, kCount> Items;

 private:
  TEffParams& ParamsOf(std::string_view procName);
};

}  // namespace pictavo
