// SPDX-License-Identifier: GPL-3.0-or-later
// Text objects and the Text effect: fonts through FreeType,
// the layout in the box, the drawing at twice the size and its reduction.
#include "effects/text.h"

#include <ft2build.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "effects/comma_text.h"
#include "effects/effect_table.h"
#include "effects/overlay.h"
#include "effects/resample.h"
#include "effects/resample_passes.h"
#include "effects/text_params.h"
#include "effects/text_shaping.h"
#include "imaging/picture_size.h"
#include "imaging/pixel_math.h"
#include "platform/error.h"

namespace pictavo {

// ---------------------------------------------------------------- fonts

namespace {

// Beyond this the glyphs of one character would dwarf any picture; it keeps
// FreeType's sizes and the rasteriser's coordinates in their safe ranges.
constexpr int64_t kMaxFontPixels = 16384;

// Unhinted, so that the advances scale exactly with the size.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

}  // namespace

struct TextFont::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FontFile file;
  int ascent = 0;
  int descent = 0;
  int fontHeight = 0;
  FT_Long emRequest = 0;  // the nominal size asked of FreeType, 26.6 pixels
  mutable std::unordered_map<char32_t, int> advances;
  // Fallback faces, looked up and opened on the first character this face lacks.
  mutable std::unique_ptr<FallbackFonts> fallbacks;
  mutable std::vector<std::unique_ptr<TextFont>> fallbackFaces;
  mutable std::unordered_map<char32_t, const TextFont*> faceOf;
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

void TextFont::Load(const FontFile& file) {
  impl_->file = file;
  if (FT_Init_FreeType(&impl_->library)) throw Error("Text: the font engine cannot start");
  if (FT_New_Face(impl_->library, file.path.c_str(), file.index, &impl_->face))
    throw Error("Text: cannot read the font file " + file.path);
  if (!FT_IS_SCALABLE(impl_->face) || impl_->face->units_per_EM == 0)
    throw Error("Text: the font " + file.path + " has no outlines");
  FT_Select_Charmap(impl_->face, FT_ENCODING_UNICODE);
}

namespace {

// The cell is the OS/2 table's Windows ascent plus descent, as the font's
// pixel height of the system the parameters come from means it; in font units.
std::pair<double, double> CellUnits(FT_Face face) {
  double ascUnits = face->ascender, descUnits = -face->descender;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    ascUnits = os2->usWinAscent;
    descUnits = os2->usWinDescent;
  }
  if (ascUnits + descUnits <= 0) ascUnits = face->units_per_EM, descUnits = 0;
  return {ascUnits, descUnits};
}

}  // namespace

TextFont::TextFont(const FontFile& file, int fontHeight, int scale)
    : impl_(std::make_unique<Impl>()) {
  Load(file);
  FT_Face face = impl_->face;
  const auto [ascUnits, descUnits] = CellUnits(face);
  // A missing or zero "FontSize" takes the page's default.
  const int used = fontHeight == 0 ? TextParams::FontSize.PageDefaultInt() : fontHeight;
  const int64_t height = std::llabs(static_cast<int64_t>(used)) * scale;
  if (height > kMaxFontPixels)
    throw Error("Text: the font size " + std::to_string(fontHeight) + " is too large");
  const double upem = face->units_per_EM;
  const double em = fontHeight >= 0 ? height * upem / (ascUnits + descUnits) : double(height);
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
  request.height = std::max<FT_Long>(Round64(em * 64), 1);
  if (FT_Request_Size(face, &request))
    throw Error("Text: the font " + file.path + " cannot be used at size " +
                std::to_string(fontHeight));
  impl_->fontHeight = fontHeight;
  impl_->emRequest = request.height;
  // TrueType fonts may round the em to whole pixels: measure with the scale
  // actually set. A cell height keeps its exact total.
  const double pixelsPerUnit = face->size->metrics.y_scale / 65536.0 / 64.0;
  impl_->ascent = Round(ascUnits * pixelsPerUnit);
  impl_->descent =
      fontHeight >= 0 ? static_cast<int>(height) - impl_->ascent : Round(descUnits * pixelsPerUnit);
}

TextFont::TextFont(const FontFile& file, const TextFont& primary)
    : impl_(std::make_unique<Impl>()) {
  // Glyphs of another face at the primary's em look the same size; the
  // lines keep the primary's cell.
  Load(file);
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
  request.height = primary.impl_->emRequest;
  if (FT_Request_Size(impl_->face, &request))
    throw Error("Text: the font " + file.path + " cannot be used at size " +
                std::to_string(primary.impl_->fontHeight));
  impl_->fontHeight = primary.impl_->fontHeight;
  impl_->emRequest = request.height;
  impl_->ascent = primary.impl_->ascent;
  impl_->descent = primary.impl_->descent;
}

TextFont::~TextFont() = default;

int TextFont::Ascent() const { return impl_->ascent; }
int TextFont::Descent() const { return impl_->descent; }
FT_FaceRec_* TextFont::Face() const { return impl_->face; }

unsigned TextFont::GlyphIndex(char32_t code) const { return FT_Get_Char_Index(impl_->face, code); }

int TextFont::Advance(char32_t code) const {
  auto found = impl_->advances.find(code);
  if (found != impl_->advances.end()) return found->second;
  FT_Face face = impl_->face;
  int advance = 0;
  if (!FT_Load_Glyph(face, FT_Get_Char_Index(face, code), kLoadFlags))
    advance = Round(face->glyph->linearHoriAdvance / 65536.0);
  impl_->advances.emplace(code, advance);
  return advance;
}

const TextFont& TextFont::FaceFor(char32_t code) const {
  if (GlyphIndex(code) != 0) return *this;
  const auto known = impl_->faceOf.find(code);
  if (known != impl_->faceOf.end()) return *known->second;
  const TextFont* chosen = this;
  if (!impl_->fallbacks) {
    // A face given by its file alone falls back as its own family would.
    std::string family = impl_->file.family;
    if (family.empty() && impl_->face->family_name) family = impl_->face->family_name;
    impl_->fallbacks = std::make_unique<FallbackFonts>(family);
  }
  if (const std::optional<FontFile> file = impl_->fallbacks->Covering(code)) {
    for (const auto& face : impl_->fallbackFaces)
      if (face->impl_->file.path == file->path && face->impl_->file.index == file->index)
        chosen = face.get();
    if (chosen == this && !(file->path == impl_->file.path && file->index == impl_->file.index)) {
      try {
        impl_->fallbackFaces.push_back(std::unique_ptr<TextFont>(new TextFont(*file, *this)));
        chosen = impl_->fallbackFaces.back().get();
      } catch (const Error&) {
        // A fallback that cannot be opened leaves the missing-glyph box.
      }
    }
  }
  impl_->faceOf.emplace(code, chosen);
  return *chosen;
}

bool TextFont::Draw(char32_t code, int64_t penX, int64_t baseline, const Rect& clip, uint8_t* plane,
                    std::size_t stride, uint8_t value) const {
  return DrawGlyph(GlyphIndex(code), penX, baseline, clip, plane, stride, value);
}

bool TextFont::DrawGlyph(unsigned glyph, int64_t penX, int64_t baseline, const Rect& clip,
                         uint8_t* plane, std::size_t stride, uint8_t value) const {
  FT_Face face = impl_->face;
  if (FT_Load_Glyph(face, glyph, kLoadFlags) || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return false;
  FT_Outline* outline = &face->glyph->outline;
  FT_BBox box;
  FT_Outline_Get_CBox(outline, &box);
  // The glyph's pixel rectangle (y down), cut to the clip: only that part is
  // rasterised, so a huge glyph costs no more than the area it can touch.
  const int64_t x0 = std::max<int64_t>(penX + (box.xMin >> 6), clip.left);
  const int64_t x1 = std::min<int64_t>(penX + ((box.xMax + 63) >> 6), clip.right);
  const int64_t y0 = std::max<int64_t>(baseline - ((box.yMax + 63) >> 6), clip.top);
  const int64_t y1 = std::min<int64_t>(baseline - (box.yMin >> 6), clip.bottom);
  if (x1 <= x0 || y1 <= y0) return false;
  const int width = static_cast<int>(x1 - x0), rows = static_cast<int>(y1 - y0);
  const int pitch = (width + 7) / 8;
  std::vector<unsigned char> bits(static_cast<std::size_t>(pitch) * rows, 0);
  FT_Bitmap bitmap{};
  bitmap.rows = static_cast<unsigned>(rows);
  bitmap.width = static_cast<unsigned>(width);
  bitmap.pitch = pitch;
  bitmap.buffer = bits.data();
  bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
  bitmap.num_grays = 2;
  // The bitmap's lower left corner is the outline's origin; its top row is
  // picture row y0.
  FT_Outline_Translate(outline, static_cast<FT_Pos>((penX - x0) * 64),
                       static_cast<FT_Pos>((y0 + rows - baseline) * 64));
  if (FT_Outline_Get_Bitmap(impl_->library, outline, &bitmap)) return false;
  bool inked = false;
  for (int r = 0; r < rows; ++r) {
    const unsigned char* row = bits.data() + static_cast<std::size_t>(r) * pitch;
    uint8_t* out = plane + static_cast<std::size_t>(y0 + r) * stride + static_cast<std::size_t>(x0);
    for (int x = 0; x < width; ++x)
      if (row[x >> 3] & (0x80 >> (x & 7))) {
        out[x] = value;
        inked = true;
      }
  }
  return inked;
}

// ---------------------------------------------------------------- layout

namespace {

// UTF-8 to code points; a byte that starts no valid sequence stands for
// itself (Latin-1), so that no text is lost.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t code = b;
    if (b >= 0xC2 && b <= 0xDF) extra = 1, code = b & 0x1F;
    if (b >= 0xE0 && b <= 0xEF) extra = 2, code = b & 0x0F;
    if (b >= 0xF0 && b <= 0xF4) extra = 3, code = b & 0x07;
    bool valid = extra > 0 && i + extra < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      valid = (c & 0xC0) == 0x80;
      code = (code << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and codes past U+10FFFF are no characters.
    static constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    valid = valid && code >= kLeast[extra] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    if (valid) {
      out.push_back(code);
      i += static_cast<std::size_t>(extra) + 1;
    } else {
      out.push_back(b);
      ++i;
    }
  }
  return out;
}

// Control characters (codes below 31) and DEL are laid out as blanks.
inline char32_t LaidOutAs(char32_t c) { return c < 31 || c == 127 ? U' ' : c; }

// Paragraphs end at line breaks (LF, CR LF or CR); a break at the very end
// ends the last line rather than starting an empty one.
std::vector<std::u32string> Paragraphs(std::string_view text) {
  const std::u32string all = DecodeUtf8(text);
  std::vector<std::u32string> paragraphs(1);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == U'\r' || all[i] == U'\n') {
      if (all[i] == U'\r' && i + 1 < all.size() && all[i + 1] == U'\n') ++i;
      paragraphs.emplace_back();
    } else {
      paragraphs.back().push_back(LaidOutAs(all[i]));
    }
  }
  if (paragraphs.back().empty()) paragraphs.pop_back();
  return paragraphs;
}

// The clusters of one paragraph: shaped where shaping can change a glyph,
// else one per character from its face, as the characters always were.
std::vector<TextCluster> ClustersOf(const std::u32string& paragraph, const TextFont& font) {
  if (NeedsShaping(paragraph)) return ShapeParagraph(paragraph, font);
  std::vector<TextCluster> clusters;
  clusters.reserve(paragraph.size());
  for (char32_t c : paragraph) {
    const TextFont& face = font.FaceFor(c);
    clusters.push_back(TextCluster{c, face.Advance(c), {PlacedGlyph{&face, face.GlyphIndex(c)}}});
  }
  return clusters;
}

}  // namespace

std::vector<TextLine> LayoutText(std::string_view text, const TextFont& font, int64_t left,
                                 int64_t top, int64_t width, int64_t height,
                                 TextAlignment alignment, int scale) {
  const int64_t usableLeft = (left + 1) * scale, usableTop = (top + 1) * scale;
  const int64_t usableWidth = (width - 2) * scale;
  const int64_t usableBottom = (top + height - 1) * scale;
  const int64_t margin = 2 * int64_t{scale};  // a line ends 2 pixels short of the edge
  const int64_t lineHeight = int64_t{font.Ascent()} + font.Descent();

  const std::vector<std::u32string> paragraphs = Paragraphs(text);
  std::vector<TextLine> lines;
  int64_t y = usableTop;
  auto addLine = [&](std::vector<TextCluster>& p, std::size_t begin, std::size_t end, bool last) {
    TextLine line;
    line.top = y;
    line.baseline = y + font.Ascent();
    line.drawn = line.baseline < usableBottom;
    y += lineHeight;
    // Left to right as drawn: right-to-left runs turned round.
    const std::vector<std::size_t> order = VisualOrder(p, begin, end);
    int64_t lineWidth = 0;
    int blanks = 0;
    for (std::size_t i : order) {
      lineWidth += p[i].advance;
      if (p[i].code == U' ') ++blanks;
    }
    const int64_t room = usableWidth - lineWidth;
    int64_t x = usableLeft;
    if (alignment == TextAlignment::Right) x += room;
    if (alignment == TextAlignment::Centre) x += room / 2;
    const std::size_t count = order.size();
    // Justified lines spread the room over their blanks, or between their
    // characters when they have none; a paragraph's last line stays left.
    const bool justify = alignment == TextAlignment::Justified && !last && room > 0 && count > 1;
    const int64_t shares = blanks > 0 ? blanks : static_cast<int64_t>(count) - 1;
    int64_t shareIndex = 0;
    for (std::size_t k = 0; k < count; ++k) {
      TextCluster& unit = p[order[k]];
      line.chars.push_back({unit.code, x, std::move(unit.glyphs)});
      x += unit.advance;
      if (justify && (blanks > 0 ? unit.code == U' ' : k + 1 < count)) {
        // The first (room mod shares) shares take one pixel more.
        x += room / shares + (shareIndex < room % shares ? 1 : 0);
        ++shareIndex;
      }
    }
    lines.push_back(std::move(line));
  };

  for (const std::u32string& paragraph : paragraphs) {
    std::vector<TextCluster> p = ClustersOf(paragraph, font);
    if (p.empty()) {
      addLine(p, 0, 0, true);
      continue;
    }
    std::size_t start = 0;
    while (start < p.size()) {
      int64_t x = 0;
      std::size_t lastBlank = std::string::npos, end = p.size(), next = p.size();
      for (std::size_t i = start; i < p.size(); ++i) {
        const int64_t advance = p[i].advance;
        const bool blank = p[i].code == U' ';
        if (i > start && x + advance + margin >= usableWidth) {
          if (blank) {  // wrapping at this very blank drops it
            end = i;
            next = i + 1;
          } else if (lastBlank != std::string::npos) {
            end = lastBlank;
            next = lastBlank + 1;
          } else {
            end = next = i;
          }
          break;
        }
        x += advance;
        if (blank) lastBlank = i;
      }
      addLine(p, start, end, next >= p.size());
      start = next;
    }
  }
  return lines;
}

TextFit MeasureTextFit(const TextObject& object) {
  TextFit fit;
  if (object.text.empty()) return fit;
  // Laid out as DrawTextObject lays it out: the font at twice the size.
  constexpr int kScale = 2;
  const FontFile file =
      object.fontFile.empty() ? FindFontFile(object.fontName) : FontFile{object.fontFile, 0, {}};
  const TextFont font(file, object.fontHeight, kScale);
  const auto layout = [&](int64_t width, int64_t height) {
    return LayoutText(object.text, font, 0, 0, width, height, object.alignment, kScale);
  };
  const auto cut = [](const std::vector<TextLine>& lines) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [](const TextLine& line) { return !line.drawn; }));
  };
  const std::vector<TextLine> lines = layout(int64_t{object.box.right} - object.box.left,
                                             int64_t{object.box.bottom} - object.box.top);
  fit.lines = static_cast<int>(lines.size());
  fit.cutLines = cut(lines);

  // A paragraph stays on one line while its advances and the 2-pixel end
  // margin stay short of the usable width (the box less one pixel a side).
  const std::vector<std::u32string> paragraphs = Paragraphs(object.text);
  int64_t widest = 0;
  for (const std::u32string& p : paragraphs) {
    int64_t advance = 0;
    for (const TextCluster& unit : ClustersOf(p, font)) advance += unit.advance;
    widest = std::max(widest, advance);
  }
  const int64_t lineHeight = int64_t{font.Ascent()} + font.Descent();
  int64_t width = (widest + 4 * kScale) / kScale + 1;
  int64_t height = (static_cast<int64_t>(paragraphs.size()) * lineHeight + kScale - 1) / kScale + 2;
  // The formulas above are the layout's rules; the layout has the last word.
  for (int tries = 0; tries < 8; ++tries) {
    const std::vector<TextLine> fitted = layout(width, height);
    if (fitted.size() == paragraphs.size() && cut(fitted) == 0) break;
    if (fitted.size() != paragraphs.size()) ++width;
    if (cut(fitted) != 0) ++height;
  }
  fit.width = SaturateToInt(width);
  fit.height = SaturateToInt(height);
  return fit;
}

// ---------------------------------------------------------------- drawing

namespace {

Rect Grown(const Rect& r, int by) {
  return Rect{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// Blends the reduced text (colour and coverage, `width` columns from column
// `left` of the picture, `height` rows from row `top`) onto the picture:
// image := text * a + image * (1 - a), a = coverage / 255, rounded.
void Blend(Image& image, int left, int width, int top, int height, const uint8_t* colour,
           const uint8_t* coverage) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* cover = coverage + static_cast<std::size_t>(y) * width;
    const uint8_t* text = colour + static_cast<std::size_t>(y) * width * 3;
    uint8_t* out = image.Pixel(left, top + y);
    for (int x = 0; x < width; ++x) {
      const int a = cover[x];
      if (a == 0) continue;
      for (int c = 0; c < 3; ++c) {
        const int i = 3 * x + c;
        out[i] = static_cast<uint8_t>((text[i] * a + out[i] * (255 - a) + 127) / 255);
      }
    }
  }
}

}  // namespace

void DrawTextObject(Image& image, const TextObject& object, TextReduction reduction) {
  if (image.Empty() || object.text.empty() || object.transparency == 0) return;
  const int W = image.Width(), H = image.Height();
  const int64_t left = object.box.left, top = object.box.top;
  const int64_t width = int64_t{object.box.right} - object.box.left;
  const int64_t height = int64_t{object.box.bottom} - object.box.top;
  const FontFile file =
      object.fontFile.empty() ? FindFontFile(object.fontName) : FontFile{object.fontFile, 0, {}};
  const TextFont font(file, object.fontHeight, 2);
  const std::vector<TextLine> lines =
      LayoutText(object.text, font, left, top, width, height, object.alignment, 2);

  // The scratch picture is 2W x 2H: the text colour everywhere, coverage 0
  // but where glyphs set it to the object's transparency. Glyphs stay
  // inside the usable area, so that the reduction cannot reach past the box.
  // Only a band of it is made. A picture within the ceiling keeps both of
  // its sides, doubled, within int.
  CheckPictureSize(W, H);
  const int64_t sw = int64_t{W} * 2, sh = int64_t{H} * 2;
  auto clipped = [sw, sh](int64_t l, int64_t t, int64_t r, int64_t b) {
    return Rect{
        SaturateToInt(std::clamp<int64_t>(l, 0, sw)), SaturateToInt(std::clamp<int64_t>(t, 0, sh)),
        SaturateToInt(std::clamp<int64_t>(r, 0, sw)), SaturateToInt(std::clamp<int64_t>(b, 0, sh))};
  };
  const Rect clip =
      clipped((left + 1) * 2, (top + 1) * 2, (left + width - 1) * 2, (top + height - 1) * 2);
  if (clip.Empty()) return;
  // Coverage can only appear inside the usable area, or with the shadow
  // inside the box enlarged by 14 scratch pixels. Rows outside that stay
  // uniform, so only the band of rows holding it is drawn; the whole
  // scratch form is the literal one.
  const int shadowReach = object.shadow ? 14 : 0;
  Rect live = object.shadow
                  ? clipped(left * 2 - shadowReach, top * 2 - shadowReach,
                            (left + width) * 2 + shadowReach, (top + height) * 2 + shadowReach)
                  : clip;
  if (reduction == TextReduction::WholeScratch)
    live = Rect{0, 0, static_cast<int>(sw), static_cast<int>(sh)};
  const int bandTop = live.top, bandRows = live.Height();

  Image band(static_cast<int>(sw), bandRows);
  band.Fill(object.color);
  band.EnsureAlpha(0);
  const Rect bandClip{clip.left, clip.top - bandTop, clip.right, clip.bottom - bandTop};
  bool inked = false;
  for (const TextLine& line : lines) {
    if (!line.drawn) continue;
    for (const TextLine::Char& c : line.chars) {
      if (c.code == U' ') continue;
      for (const PlacedGlyph& g : c.glyphs)
        inked |= g.face->DrawGlyph(g.index, c.x + g.dx, line.baseline - g.dy - bandTop, bandClip,
                                   band.Alpha().data(), static_cast<std::size_t>(sw),
                                   object.transparency);
    }
  }
  // Nothing inked reduces to no coverage anywhere: the picture stays as it is.
  if (!inked) return;

  if (object.shadow) {
    // Radius 1 and offset (1, 1) in picture pixels, limited to the box and
    // its surroundings.
    auto near = [](int64_t v, int64_t size) {
      return static_cast<int>(std::clamp<int64_t>(v, -64, size + 64));
    };
    const Rect box2{near(left * 2, sw), near(top * 2 - bandTop, bandRows),
                    near((left + width) * 2, sw), near((top + height) * 2 - bandTop, bandRows)};
    AddSoftShadowInArea(band, 2, 2, 2, MakeColor(0, 0, 0), Grown(box2, 7), Grown(box2, 14));
  }

  if (reduction == TextReduction::WholeScratch) {
    Resample(band, W, H, 1);
    Blend(image, 0, W, 0, H, band.Pixels().data(), band.Alpha().data());
    return;
  }

  // The reduction in its two passes, by the filter's passes themselves.
  // Rows: the band alone, to the new width (its height stays, which leaves
  // the columns as they are), transparent pixels grey first as Resample
  // makes them. Columns: the rows outside the band are as the row pass
  // leaves them, grey and transparent, so only the picture rows whose
  // contributors reach the band can change, and only for the picture
  // columns that the band's coverage can reach: a column x takes source
  // columns within 3 of 2x + x / (W - 1), so 4 columns either side of half
  // the live area are enough. Those rows are made from a window of scratch
  // rows: the band's, and grey transparent ones around it.
  const int x0 = std::max(live.left / 2 - 4, 0), x1 = std::min((live.right + 1) / 2 + 4, W);
  const int cols = x1 - x0;
  for (std::size_t i = 0; i < band.Alpha().size(); ++i)
    if (band.Alpha()[i] == 0) std::memset(band.Pixels().data() + 3 * i, 128, 3);
  const ResampleFilter& triangle = FindResampleFilter(1);
  const int scratchWidth = static_cast<int>(sw), scratchHeight = static_cast<int>(sh);
  Image rows(W, bandRows);
  rows.EnsureAlpha(0);
  for (int channels : {3, 1}) {
    const bool colour = channels == 3;
    RunPasses(
        *triangle.passes(triangle, {scratchWidth, bandRows, W, bandRows, channels}),
        {colour ? band.Pixels().data() : band.Alpha().data(), scratchWidth, bandRows, channels},
        {colour ? rows.Pixels().data() : rows.Alpha().data(), W, bandRows, channels});
  }
  band = Image();

  const auto down = triangle.passes(triangle, {cols, scratchHeight, cols, H, 3});
  int first = -1, last = -1, low = scratchHeight, high = -1;
  for (int y = 0; y < H; ++y) {
    const RowRange range = down->RowsFor(y);
    if (range.last < bandTop || range.first >= bandTop + bandRows) continue;
    if (first < 0) first = y;
    last = y;
  }
  if (first < 0) return;
  for (int y = first; y <= last; ++y) {
    const RowRange range = down->RowsFor(y);
    low = std::min(low, range.first);
    high = std::max(high, range.last);
  }
  const int windowRows = high - low + 1, outRows = last - first + 1;
  const std::size_t cells = static_cast<std::size_t>(cols) * static_cast<std::size_t>(windowRows);
  std::vector<uint8_t> colourRows(cells * 3 + kStageSlack, 128);
  std::vector<uint8_t> coverageRows(cells + kStageSlack, 0);
  for (int y = std::max(low, bandTop); y <= std::min(high, bandTop + bandRows - 1); ++y) {
    const std::size_t at = static_cast<std::size_t>(y - low) * cols;
    std::memcpy(colourRows.data() + at * 3, rows.Pixel(x0, y - bandTop),
                static_cast<std::size_t>(cols) * 3);
    std::memcpy(coverageRows.data() + at, rows.AlphaRow(y - bandTop) + x0,
                static_cast<std::size_t>(cols));
  }
  std::vector<uint8_t> reducedColour(static_cast<std::size_t>(cols) * 3 * outRows);
  std::vector<uint8_t> reducedCoverage(static_cast<std::size_t>(cols) * outRows);
  down->Down({colourRows.data(), cols, scratchHeight, 3, low},
             {reducedColour.data(), cols, outRows, 3}, first, last + 1);
  triangle.passes(triangle, {cols, scratchHeight, cols, H, 1})
      ->Down({coverageRows.data(), cols, scratchHeight, 1, low},
             {reducedCoverage.data(), cols, outRows, 1}, first, last + 1);
  Blend(image, x0, cols, first, outRows, reducedColour.data(), reducedCoverage.data());
}

namespace {

// The first `count` characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count) {
  std::size_t i = 0, n = 0;
  while (i < text.size() && n < count) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    ++n;
  }
  return text.substr(0, i);
}

}  // namespace

void RenderTextObjects(ImageView& view) {
  std::vector<TextObject> objects = std::move(view.textObjects);
  view.textObjects.clear();
  for (const TextObject& object : objects) DrawTextObject(view.image, object);
}

void TextEffect(ImageView& view, const TEffParams& params) {
  std::string text;
  using P = TextParams;
  for (const std::string& line : CommaTextToLines(P::Text.Str(params))) text += line + "\n";
  TextObject object;
  object.text = std::move(text);
  object.fontName = FirstCharacters(P::FontName.Str(params), 31);
  object.fontHeight = P::FontSize.Int(params);
  object.color = ResolveColor(static_cast<ColorRef>(P::FontColor.Int(params)));
  object.transparency = TransparencyOfPercent(P::Opacity.Int(params));
  object.alignment = static_cast<TextAlignment>(P::Alignment.Int(params));
  object.shadow = P::Shadow.Bool(params);
  const int w = P::Width.Int(params), h = P::Height.Int(params);
  const Point at = PlaceByPosition(P::Position.Str(params), view.image.Width(), view.image.Height(),
                                   w, h, P::XOffset.Int(params), P::YOffset.Int(params));
  object.box = Rect{at.x, at.y, SaturateToInt(int64_t{at.x} + w), SaturateToInt(int64_t{at.y} + h)};
  view.textObjects.push_back(std::move(object));
  RenderTextObjects(view);
}

}  // namespace pictavo
