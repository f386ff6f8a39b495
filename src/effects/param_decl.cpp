// SPDX-License-Identifier: GPL-3.0-or-later
// Looking up parameter declarations and reading their page defaults.
#include "effects/param_decl.h"

#include "effects/effect_table.h"
#include "platform/text_parse.h"

namespace pictavo {

// Turns the text defaults of parameter declarations into values, with 0 for text that does not
// parse as an integer, and finds declarations by scanning the effect table.
int ParamDecl::PageDefaultInt() const {
  int value = 0;
  return TryParseInt(pageDefault, value) ? value : 0;
}

bool ParamDecl::PageDefaultBool() const { return SameTextAscii(pageDefault, "True"); }

std::span<const ParamDecl> ParamsOfEffect(std::string_view effectName) {
  for (const TEffect& effect : EffectTable)
    if (effectName == effect.Name) return effect.Params;
  return {};
}

// An unknown effect yields an empty span, so it ends in nullptr just as an unknown key does; a
// found pointer refers to the effect's own declaration.
const ParamDecl* FindParam(std::string_view effectName, std::string_view key) {
  for (const ParamDecl& param : ParamsOfEffect(effectName))
    if (SameTextAscii(param.key, key)) return &param;
  return nullptr;
}

}  // namespace pictavo
