// SPDX-License-Identifier: GPL-3.0-or-later
// Every declared effect parameter survives a processor file: its value and
// its key's spelling come back, in the declared order.
#include <gtest/gtest.h>

#include <string>

#include "../support/temp_dir.h"
#include "effects/effect_table.h"
#include "effects/param_decl.h"
#include "engine/processor.h"

namespace pictavo {
namespace {

// A value of the row's kind that is not its page default, so that a value
// lost on the way cannot pass for one read back.
std::string SampleValue(const ParamDecl& row) {
  switch (row.kind) {
    case ParamKind::Bool:
      return row.pageDefault == "True" ? "False" : "True";
    case ParamKind::Str:
      return row.choices.empty() ? "a \"b\", c" : std::string(row.choices.back());
    case ParamKind::Int:
    case ParamKind::Color:
      break;
  }
  const int value = row.PageDefaultInt() == row.max ? row.max - 1 : row.PageDefaultInt() + 1;
  return std::to_string(value);
}

TEST(ParamDeclFile, EveryDeclaredKeyRoundTripsThroughAProcessorFile) {
  testing::TempDir dir;
  const std::string file = dir.File("all.dat");
  TProcessor written;
  for (const TEffect& effect : EffectTable)
    for (const ParamDecl& row : effect.Params)
      written.ImageProcs.SetStr(effect.Name, row.key, SampleValue(row));
  written.SaveToFile(file);

  TProcessor read;
  read.LoadFromFile(file);
  for (const TEffect& effect : EffectTable) {
    SCOPED_TRACE(effect.Name);
    const TEffParams& bag = read.ImageProcs.Find(effect.Name)->Params;
    ASSERT_EQ(bag.Count(), static_cast<int>(effect.Params.size()));
    for (std::size_t i = 0; i < effect.Params.size(); ++i) {
      const ParamDecl& row = effect.Params[i];
      EXPECT_EQ(bag.GetParam(static_cast<int>(i)).Name, row.key);
      EXPECT_EQ(bag.GetParam(static_cast<int>(i)).Value, SampleValue(row)) << row.key;
    }
  }
}

}  // namespace
}  // namespace pictavo
