// SPDX-License-Identifier: GPL-3.0-or-later
// Font lookup through fontconfig.
#include "effects/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include "platform/error.h"

namespace pictavo {

namespace {

// A regular, upright, scalable face of the family (outlines, for the
// drawing at twice the size), with the system's substitutions applied.
FcPattern* FamilyPattern(const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) throw Error("Text: out of memory looking for a font");
  if (!family.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// The file and face index a font pattern names; an empty path when none.
FontFile FileOf(const FcPattern* font, const std::string& family) {
  FontFile found;
  found.family = family;
  FcChar8* path = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch && path) {
    found.path = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(font, FC_INDEX, 0, &found.index) != FcResultMatch) found.index = 0;
  }
  return found;
}

}  // namespace

FontFile FindFontFile(std::string_view familyName) {
  const std::string family(familyName);
  FcPattern* pattern = FamilyPattern(family);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FontFile found;
  if (match) {
    found = FileOf(match, family);
    FcPatternDestroy(match);
  }
  if (found.path.empty()) throw Error("Text: no font is installed to draw \"" + family + "\"");
  found.family = family;
  return found;
}

struct FallbackFonts::Impl {
  FcFontSet* set = nullptr;
  std::string family;
  ~Impl() {
    if (set) FcFontSetDestroy(set);
  }
};

FallbackFonts::FallbackFonts(std::string_view familyName) : impl_(std::make_unique<Impl>()) {
  impl_->family = std::string(familyName);
  FcPattern* pattern = FamilyPattern(impl_->family);
  FcResult result = FcResultNoMatch;
  // Trimmed: a font whose characters all come earlier in the list adds
  // nothing and is left out.
  impl_->set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
  FcPatternDestroy(pattern);
}

FallbackFonts::~FallbackFonts() = default;

std::optional<FontFile> FallbackFonts::Covering(char32_t code) const {
  if (!impl_->set) return std::nullopt;
  for (int i = 0; i < impl_->set->nfont; ++i) {
    const FcPattern* font = impl_->set->fonts[i];
    FcCharSet* chars = nullptr;
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) continue;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) continue;
    if (!FcCharSetHasChar(chars, code)) continue;
    FontFile file = FileOf(font, impl_->family);
    if (!file.path.empty()) return file;
  }
  return std::nullopt;
}

}  // namespace pictavo
