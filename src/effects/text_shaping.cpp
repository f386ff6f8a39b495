// SPDX-License-Identifier: GPL-3.0-or-later
// Shaping with HarfBuzz and a plain form of the bidirectional algorithm:
// levels 0, 1 and 2 (left-to-right text in a right-to-left paragraph, and
// numbers), enough for whole lines of Arabic or Hebrew with Latin words and
// numbers in them; no explicit embeddings.
#include "effects/text_shaping.h"

#include <ft2build.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <map>
#include <memory>
#include FT_FREETYPE_H

#include "imaging/pixel_math.h"

namespace pictavo {

namespace {

hb_unicode_funcs_t* Unicode() { return hb_unicode_funcs_get_default(); }

bool IsMarkOrFormat(char32_t c) {
  switch (hb_unicode_general_category(Unicode(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
      return true;
    default:
      return false;
  }
}

// Hangul jamo that join into syllables; the precomposed syllables stand alone.
bool IsConjoiningJamo(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xD7B0 && c <= 0xD7FF);
}

// Scripts whose letters are one glyph each, left to right, whatever their
// neighbours.
bool IsPlainScript(hb_script_t script) {
  switch (script) {
    case HB_SCRIPT_COMMON:
    case HB_SCRIPT_INHERITED:
    case HB_SCRIPT_UNKNOWN:
    case HB_SCRIPT_LATIN:
    case HB_SCRIPT_GREEK:
    case HB_SCRIPT_CYRILLIC:
    case HB_SCRIPT_ARMENIAN:
    case HB_SCRIPT_GEORGIAN:
    case HB_SCRIPT_HAN:
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
    case HB_SCRIPT_BOPOMOFO:
    case HB_SCRIPT_HANGUL:
      return true;
    default:
      return false;
  }
}

bool IsNeutralScript(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

enum class Strength { Left, Right, Number, Neutral };

Strength StrengthOf(char32_t c) {
  if (hb_unicode_general_category(Unicode(), c) == HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER)
    return Strength::Number;
  const hb_script_t script = hb_unicode_script(Unicode(), c);
  if (IsNeutralScript(script)) return Strength::Neutral;
  return hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL ? Strength::Right
                                                                        : Strength::Left;
}

// Embedding levels: the paragraph's direction from its first strong letter;
// numbers after right-to-left letters (or in a right-to-left paragraph)
// read left to right inside it; marks follow their letter; other neutrals
// take the direction of both neighbours when these agree, else the
// paragraph's.
std::vector<uint8_t> Levels(std::u32string_view text) {
  std::vector<Strength> strength(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) strength[i] = StrengthOf(text[i]);
  uint8_t base = 0;
  for (Strength s : strength)
    if (s == Strength::Left || s == Strength::Right) {
      base = s == Strength::Right ? 1 : 0;
      break;
    }
  const uint8_t leftLevel = base ? 2 : 0;
  // Resolved directions: true for right to left (numbers count as such
  // unless a left-to-right letter comes before them), for the neutrals.
  std::vector<int> dir(text.size(), -1);  // -1 neutral, 0 left, 1 right
  std::vector<uint8_t> level(text.size(), base);
  bool lastStrongLeft = base == 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (strength[i]) {
      case Strength::Left:
        lastStrongLeft = true;
        dir[i] = 0;
        level[i] = leftLevel;
        break;
      case Strength::Right:
        lastStrongLeft = false;
        dir[i] = 1;
        level[i] = 1;
        break;
      case Strength::Number:
        dir[i] = lastStrongLeft ? 0 : 1;
        level[i] = lastStrongLeft ? leftLevel : 2;
        break;
      case Strength::Neutral:
        break;
    }
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (dir[i] >= 0) continue;
    if (i > 0 && IsMarkOrFormat(text[i]) &&
        hb_unicode_general_category(Unicode(), text[i]) != HB_UNICODE_GENERAL_CATEGORY_FORMAT) {
      level[i] = level[i - 1];
      continue;
    }
    int before = base, after = base;
    for (std::size_t k = i; k-- > 0;)
      if (dir[k] >= 0) {
        before = dir[k];
        break;
      }
    for (std::size_t k = i + 1; k < text.size(); ++k)
      if (dir[k] >= 0) {
        after = dir[k];
        break;
      }
    level[i] = before == after ? (before ? 1 : leftLevel) : base;
  }
  return level;
}

// The script each character is shaped in: neutrals take the script before
// them, or at the start the first one after.
std::vector<hb_script_t> Scripts(std::u32string_view text) {
  std::vector<hb_script_t> scripts(text.size(), HB_SCRIPT_LATIN);
  hb_script_t current = HB_SCRIPT_INVALID;
  for (char32_t c : text) {
    const hb_script_t s = hb_unicode_script(Unicode(), c);
    if (!IsNeutralScript(s)) {
      current = s;
      break;
    }
  }
  if (current == HB_SCRIPT_INVALID) current = HB_SCRIPT_LATIN;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const hb_script_t s = hb_unicode_script(Unicode(), text[i]);
    if (!IsNeutralScript(s)) current = s;
    scripts[i] = current;
  }
  return scripts;
}

// The face each character is drawn from: its own, or for a mark or format
// character the face of the character before when that face has it (a mark
// belongs on its letter's glyph; joiners and direction marks draw nothing).
std::vector<const TextFont*> Faces(std::u32string_view text, const TextFont& font) {
  std::vector<const TextFont*> faces(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool format =
        hb_unicode_general_category(Unicode(), text[i]) == HB_UNICODE_GENERAL_CATEGORY_FORMAT;
    if (i > 0 && IsMarkOrFormat(text[i]) && (format || faces[i - 1]->GlyphIndex(text[i]) != 0))
      faces[i] = faces[i - 1];
    else
      faces[i] = &font.FaceFor(text[i]);
  }
  return faces;
}

struct HbBuffer {
  hb_buffer_t* buffer = hb_buffer_create();
  ~HbBuffer() { hb_buffer_destroy(buffer); }
};
struct HbFont {
  explicit HbFont(FT_Face face) : font(hb_ft_font_create_referenced(face)) {
    // The same unhinted outlines and advances as the unshaped layout.
    hb_ft_font_set_load_flags(font, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
  }
  ~HbFont() { hb_font_destroy(font); }
  hb_font_t* font;
};

}  // namespace

bool NeedsShaping(std::u32string_view text) {
  for (char32_t c : text) {
    if (c < 0x300) continue;  // Latin up to the combining marks
    if (IsMarkOrFormat(c) || IsConjoiningJamo(c)) return true;
    if (!IsPlainScript(hb_unicode_script(Unicode(), c))) return true;
  }
  return false;
}

std::vector<TextCluster> ShapeParagraph(std::u32string_view text, const TextFont& font) {
  const std::vector<uint8_t> levels = Levels(text);
  const std::vector<hb_script_t> scripts = Scripts(text);
  const std::vector<const TextFont*> faces = Faces(text, font);
  std::map<std::size_t, TextCluster> byStart;
  static_assert(sizeof(char32_t) == sizeof(uint32_t));
  const auto* codes = reinterpret_cast<const uint32_t*>(text.data());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start + 1;
    while (end < text.size() && faces[end] == faces[start] && scripts[end] == scripts[start] &&
           levels[end] == levels[start])
      ++end;
    const bool rtl = levels[start] % 2 == 1;
    HbBuffer buffer;
    // The whole paragraph as context, so that letters join across runs.
    hb_buffer_add_utf32(buffer.buffer, codes, static_cast<int>(text.size()),
                        static_cast<unsigned>(start), static_cast<int>(end - start));
    hb_buffer_set_direction(buffer.buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer.buffer, scripts[start]);
    hb_buffer_set_language(buffer.buffer, hb_language_get_default());
    const HbFont hbFont(faces[start]->Face());
    hb_shape(hbFont.font, buffer.buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.buffer, &count);
    // Glyphs come in drawing order; those of one cluster stand together.
    // Positions are 26.6 pixels, kept exact within a cluster and rounded
    // once for its advance, as a character's advance is.
    for (unsigned g = 0; g < count;) {
      const unsigned cluster = infos[g].cluster;
      TextCluster unit{text[cluster], 0, {}, levels[cluster]};
      int64_t pen = 0;
      for (; g < count && infos[g].cluster == cluster; ++g) {
        unit.glyphs.push_back(PlacedGlyph{faces[start], infos[g].codepoint,
                                          Round64((pen + positions[g].x_offset) / 64.0),
                                          Round64(positions[g].y_offset / 64.0)});
        pen += positions[g].x_advance;
      }
      unit.advance = Round64(pen / 64.0);
      byStart.emplace(cluster, std::move(unit));
    }
    start = end;
  }
  std::vector<TextCluster> clusters;
  clusters.reserve(byStart.size());
  for (auto& [at, unit] : byStart) clusters.push_back(std::move(unit));
  return clusters;
}

std::vector<std::size_t> VisualOrder(const std::vector<TextCluster>& clusters, std::size_t begin,
                                     std::size_t end) {
  std::vector<std::size_t> order;
  uint8_t highest = 0;
  for (std::size_t i = begin; i < end; ++i) {
    order.push_back(i);
    highest = std::max(highest, clusters[i].level);
  }
  for (int level = highest; level >= 1; --level)
    for (std::size_t i = 0; i < order.size();) {
      if (clusters[order[i]].level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < order.size() && clusters[order[j]].level >= level) ++j;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                   order.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  return order;
}

}  // namespace pictavo
