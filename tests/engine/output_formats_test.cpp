// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the output format table and the writer parameters each format's
// settings give.
#include "engine/output_formats.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "engine/processor.h"

namespace pictavo {
namespace {

TEST(OutFormats, RowNumberIsSaveFormat) {
  // A stored SaveFormat is used directly as an index, so each row's Id has to equal its position.
  for (std::size_t i = 0; i < OutFormats.size(); ++i) EXPECT_EQ(OutFormats[i].Id, int(i));
  EXPECT_STREQ(OutFormats[0].Ext, "");
  EXPECT_STREQ(OutFormats[4].Ext, ".tif");
  EXPECT_FALSE(IsValidSaveFormat(-1));
  EXPECT_TRUE(IsValidSaveFormat(9));
  // With ten rows the valid numbers run from 0 to 9, and -1 and 10 are the nearest values outside
  // on either side.
  EXPECT_FALSE(IsValidSaveFormat(10));
}

// The rows are built from the codec table; stored processor files and the
// editor's list depend on every one of them: today's formats come after the
// first seven, so stored numbers keep their meaning.
TEST(OutFormats, RowsAreTheFormatListWithTodaysFormatsAppended) {
  const struct {
    const char* ext;
    const char* caption;
  } rows[] = {
      {"", "Use Original Format"}, {".jpg", "JPEG (*.jpg)"},   {".gif", "GIF (*.gif)"},
      {".bmp", "BMP (*.bmp)"},     {".tif", "TIFF (*.tif)"},   {".png", "PNG (*.png)"},
      {".pcx", "PCX (*.pcx)"},     {".webp", "WebP (*.webp)"}, {".avif", "AVIF (*.avif)"},
      {".jxl", "JPEG XL (*.jxl)"},
  };
  // The loop indexes both tables with the same i, so their sizes must agree before it starts.
  ASSERT_EQ(OutFormats.size(), std::size(rows));
  for (std::size_t i = 0; i < OutFormats.size(); ++i) {
    EXPECT_STREQ(OutFormats[i].Ext, rows[i].ext) << i;
    EXPECT_STREQ(OutFormats[i].Caption, rows[i].caption) << i;
  }
}

TEST(OutFormats, EveryCodecNamesASettingsBagOfTheProcessor) {
  const TProcessor processor;
  for (const Codec& codec : kCodecs) {
    // Only a format we read and never write (HEIC) has no bag.
    if (!codec.settings) {
      // A codec without a settings name must not have a writer either, and there is then no bag to
      // look up. A new codec that writes needs a settings name that SettingsBag knows.
      EXPECT_EQ(codec.write, nullptr) << codec.name;
      continue;
    }
    EXPECT_NE(processor.SettingsBag(codec.settings), nullptr) << codec.name;
  }
  // The lookup wants the exact spelling: this differs from the member WebPSettings only in case
  // and finds nothing.
  EXPECT_EQ(processor.SettingsBag("WEBPSettings"), nullptr);
  // The result points at the processor's own member, not at a copy of it.
  EXPECT_EQ(processor.SettingsBag("JPEGSettings"), &processor.JPEGSettings);
}

// SetSaveParams changes the parameters in place. Taking start by value leaves the caller's copy
// alone, and the result shows which fields the extension sets and which keep their starting
// values.
WriterParams ParamsFor(const TProcessor& p, const std::string& ext, WriterParams start = {}) {
  p.SetSaveParams(start, ext);
  return start;
}

TEST(SaveParams, JpegDefaults) {
  // A new processor has no stored settings, so the values checked here are the defaults for each
  // key.
  const WriterParams w = ParamsFor(TProcessor(), ".jpg");
  EXPECT_EQ(w.bitsPerSample, 8);
  EXPECT_EQ(w.samplesPerPixel, 3);
  EXPECT_EQ(w.jpegQuality, 80);
  EXPECT_FALSE(w.jpegProgressive);
  EXPECT_FALSE(w.jpegOptimizeHuffman);
  EXPECT_TRUE(w.jpegWriteExif);
  EXPECT_EQ(w.jpegSmoothing, 0);
}

TEST(SaveParams, JpegSettings) {
  TProcessor p;
  p.JPEGSettings.SetStr("Quality", "55");
  p.JPEGSettings.SetStr("Progressive", "true");
  // Settings are stored as text, and booleans are read without regard to case: "true" and "True"
  // both turn an option on.
  p.JPEGSettings.SetStr("Huffman", "True");
  p.JPEGSettings.SetStr("KeepEXIF", "False");
  p.JPEGSettings.SetStr("Smooth", "30");
  const WriterParams w = ParamsFor(p, ".jpg");
  EXPECT_EQ(w.jpegQuality, 55);
  EXPECT_TRUE(w.jpegProgressive);
  EXPECT_TRUE(w.jpegOptimizeHuffman);
  EXPECT_FALSE(w.jpegWriteExif);
  EXPECT_EQ(w.jpegSmoothing, 30);
  // Unparsable text falls back to the key's default.
  p.JPEGSettings.SetStr("Quality", "high");
  // The fallback is the default 80, not the 55 that was stored before.
  EXPECT_EQ(ParamsFor(p, ".jpg").jpegQuality, 80);
}

// Today's formats: defaults when the bag is empty, the stored values when
// set, the default for text that does not parse.
TEST(SaveParams, WebpAvifAndJpegXlSettings) {
  const WriterParams defaults = ParamsFor(TProcessor(), ".webp");
  EXPECT_EQ(defaults.webpQuality, 80);
  EXPECT_FALSE(defaults.webpLossless);
  // Quality is a key in several bags, each with its own default: 80 for WebP but 60 for AVIF.
  EXPECT_EQ(ParamsFor(TProcessor(), ".avif").avifQuality, 60);
  EXPECT_EQ(ParamsFor(TProcessor(), ".avif").avifSpeed, 6);
  EXPECT_FLOAT_EQ(ParamsFor(TProcessor(), ".jxl").jxlDistance, 1.0f);
  EXPECT_EQ(ParamsFor(TProcessor(), ".jxl").jxlEffort, 7);

  TProcessor p;
  // The WebP and AVIF bags get different values for the same key, 55 and 90, so reading from the
  // wrong bag would show.
  p.WebPSettings.SetStr("Quality", "55");
  p.WebPSettings.SetStr("Lossless", "True");
  p.AVIFSettings.SetStr("Quality", "90");
  p.AVIFSettings.SetStr("Speed", "2");
  p.JXLSettings.SetStr("Distance", "2.5");
  p.JXLSettings.SetStr("Effort", "3");
  EXPECT_EQ(ParamsFor(p, ".webp").webpQuality, 55);
  EXPECT_TRUE(ParamsFor(p, ".webp").webpLossless);
  EXPECT_EQ(ParamsFor(p, ".avif").avifQuality, 90);
  EXPECT_EQ(ParamsFor(p, ".avif").avifSpeed, 2);
  EXPECT_FLOAT_EQ(ParamsFor(p, ".jxl").jxlDistance, 2.5f);
  EXPECT_EQ(ParamsFor(p, ".jxl").jxlEffort, 3);
  // Each bag only reaches its own format.
  EXPECT_EQ(ParamsFor(p, ".avif").webpQuality, 80);
  // The whole text must be a number with a decimal point. "2.5x" does not count as 2.5, nor "1,5"
  // as 1.5; both give the default distance 1.0.
  for (const char* text : {"", "1,5", "far", "2.5x"}) {
    p.JXLSettings.SetStr("Distance", text);
    EXPECT_FLOAT_EQ(ParamsFor(p, ".jxl").jxlDistance, 1.0f) << text;
  }
}

TEST(SaveParams, TargetKBOfEachQualityFormat) {
  struct Case {
    // A pointer to member lets one table name the bag, which is then applied to the new processor
    // of each round.
    TEffParams TProcessor::*bag;
    const char* ext;
  } cases[] = {{&TProcessor::JPEGSettings, ".jpg"},
               {&TProcessor::WebPSettings, ".webp"},
               {&TProcessor::AVIFSettings, ".avif"}};
  for (const Case& c : cases) {
    // A processor made inside the loop keeps one format's limit from reaching the next round,
    // where the key must be absent at first.
    TProcessor p;
    EXPECT_EQ(ParamsFor(p, c.ext).targetKB, 0) << c.ext;  // absent: no limit
    (p.*c.bag).SetStr("TargetKB", "300");
    // The formats share the single targetKB field, and the extension decides whose bag fills it.
    EXPECT_EQ(ParamsFor(p, c.ext).targetKB, 300) << c.ext;
    (p.*c.bag).SetStr("TargetKB", "small");
    EXPECT_EQ(ParamsFor(p, c.ext).targetKB, 0) << c.ext;
  }
  // Formats without a quality to search ignore a stray key.
  TProcessor p;
  p.PNGSettings.SetStr("TargetKB", "300");
  // The limit stays 0 even though the PNG bag holds 300, because the key is not read for this
  // format.
  EXPECT_EQ(ParamsFor(p, ".png").targetKB, 0);
}

TEST(SaveParams, OnlyExactLowerCaseExtensions) {
  TProcessor p;
  p.JPEGSettings.SetInt("Quality", 50);
  p.TIFSettings.SetStr("Compression", "LZW");
  WriterParams start;
  // The starting values differ from those in the bags, 33 against 50 and PackBits against LZW, so
  // a setting applied to an unmatched extension would be noticed.
  start.jpegQuality = 33;
  start.tiffCompression = TiffCompression::PackBits;
  start.bitsPerSample = 4;
  start.samplesPerPixel = 1;
  for (const char* ext : {".jpeg", ".tiff", ".JPG", ".WEBP", ".heic", ""}) {
    const WriterParams w = ParamsFor(p, ext, start);
    EXPECT_EQ(w.jpegQuality, 33) << ext;
    EXPECT_EQ(w.tiffCompression, TiffCompression::PackBits) << ext;
    // The sample layout is set whatever the extension: the starting 4 bits and 1 sample become 8
    // and 3 even where no format matches.
    EXPECT_EQ(w.bitsPerSample, 8) << ext;
    EXPECT_EQ(w.samplesPerPixel, 3) << ext;
  }
}

// An absent key and an unknown name behave differently. Without the key the result is None, while
// an unknown name such as "rle" leaves the compression that was there before.
TEST(SaveParams, TiffCompressionNames) {
  struct Case {
    const char* text;          // nullptr: absent
    TiffCompression expected;  // starting from LZW
  } cases[] = {
      {nullptr, TiffCompression::None},
      {"Uncompressed", TiffCompression::None},
      {"JPEG", TiffCompression::Jpeg},
      {"LZW", TiffCompression::Lzw},
      {"Huffman", TiffCompression::CcittHuffman},
      {"RLE", TiffCompression::PackBits},
      {"lzw", TiffCompression::Lzw},
      {"rle", TiffCompression::Lzw},
      {"", TiffCompression::Lzw},
  };
  for (const Case& c : cases) {
    TProcessor p;
    if (c.text) p.TIFSettings.SetStr("Compression", c.text);
    p.TIFSettings.SetStr("JPEGQuality", "60");
    WriterParams start;
    // Starting from LZW and not None is what separates the two cases: the absent key has to
    // overwrite it, an unknown name has to keep it.
    start.tiffCompression = TiffCompression::Lzw;
    const WriterParams w = ParamsFor(p, ".tif", start);
    EXPECT_EQ(w.tiffCompression, c.expected) << (c.text ? c.text : "(absent)");
    // The JPEG quality is taken over for every compression in the table, not only for "JPEG".
    EXPECT_EQ(w.tiffJpegQuality, 60);
  }
}

TEST(SaveParams, GifPalette) {
  TProcessor p;
  WriterParams w = ParamsFor(p, ".gif");
  // A GIF pixel is one palette index, hence one sample in place of the usual three.
  EXPECT_EQ(w.samplesPerPixel, 1);
  EXPECT_EQ(w.bitsPerSample, 8);
  EXPECT_FALSE(w.gifInterlaced);
  // ColorBit sets the bits of that index, so 1 leaves a palette of two colours.
  p.GIFSettings.SetInt("ColorBit", 1);
  p.GIFSettings.SetBool("Interlaced", true);
  w = ParamsFor(p, ".gif");
  EXPECT_EQ(w.samplesPerPixel, 1);
  EXPECT_EQ(w.bitsPerSample, 1);
  EXPECT_TRUE(w.gifInterlaced);
}

TEST(SaveParams, BmpAndPcxLayouts) {
  struct Case {
    const char* colorBit;  // nullptr: absent
    int samples, bits;
  } cases[] = {
      {nullptr, 3, 8}, {"24", 3, 8}, {"8", 1, 8}, {"4", 1, 4}, {"1", 1, 1}, {"16", 3, 5},
  };
  for (const char* ext : {".bmp", ".pcx"}) {
    for (const Case& c : cases) {
      TProcessor p;
      // This has to be a reference, as the values set through it must land in the processor that
      // ParamsFor reads.
      TEffParams& settings = std::string(ext) == ".bmp" ? p.BMPSettings : p.PCXSettings;
      if (c.colorBit) settings.SetStr("ColorBit", c.colorBit);
      settings.SetInt("Compression", 1);
      const WriterParams w = ParamsFor(p, ext);
      EXPECT_EQ(w.samplesPerPixel, c.samples) << ext << " " << (c.colorBit ? c.colorBit : "-");
      EXPECT_EQ(w.bitsPerSample, c.bits) << ext << " " << (c.colorBit ? c.colorBit : "-");
      EXPECT_EQ(std::string(ext) == ".bmp" ? w.bmpCompression : w.pcxCompression, 1);
      // Both bags use the key "Compression" but feed separate fields, so the other format's field
      // must still be 0.
      EXPECT_EQ(std::string(ext) == ".bmp" ? w.pcxCompression : w.bmpCompression, 0);
    }
  }
}

TEST(SaveParams, Png) {
  TProcessor p;
  WriterParams w = ParamsFor(p, ".png");
  EXPECT_EQ(w.pngCompression, 7);
  EXPECT_EQ(w.pngFilter, 0);
  EXPECT_FALSE(w.pngInterlaced);
  EXPECT_EQ(w.pngBackground, 0xFFFFFFu);
  p.PNGSettings.SetInt("ColorBit", 1);  // never read: PNG output stays 24-bit
  p.PNGSettings.SetInt("Compression", 9);
  p.PNGSettings.SetInt("Filter", 2);
  p.PNGSettings.SetBool("Interlaced", true);
  p.PNGSettings.SetStr("BckCol", "$800000FF");  // only red, green and blue count
  w = ParamsFor(p, ".png");
  EXPECT_EQ(w.bitsPerSample, 8);
  EXPECT_EQ(w.samplesPerPixel, 3);
  EXPECT_EQ(w.pngCompression, 9);
  EXPECT_EQ(w.pngFilter, 2);
  EXPECT_TRUE(w.pngInterlaced);
  // The top byte $80 is dropped and the lower three stay, so $800000FF becomes 0x0000FF.
  EXPECT_EQ(w.pngBackground, 0x0000FFu);
}

}  // namespace
}  // namespace pictavo
