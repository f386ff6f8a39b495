// SPDX-License-Identifier: GPL-3.0-or-later
// The writer parameters that a processor's settings bags give per format.
#include "engine/output_formats.h"

#include <charconv>
#include <string>
#include <string_view>

#include "engine/processor.h"

namespace pictavo {

namespace {

// TIFF compression by its exact name; false for any other text.
bool TiffCompressionByName(const std::string& name, TiffCompression& compression) {
  static constexpr struct {
    const char* name;
    TiffCompression compression;
  } kNames[] = {
      {"Uncompressed", TiffCompression::None}, {"JPEG", TiffCompression::Jpeg},
      {"LZW", TiffCompression::Lzw},           {"Huffman", TiffCompression::CcittHuffman},
      {"RLE", TiffCompression::PackBits},
  };
  for (const auto& row : kNames) {
    if (name == row.name) {
      compression = row.compression;
      return true;
    }
  }
  return false;
}

// BMP and PCX: above 8 bits three samples share the bits, else one sample
// indexes a palette of 2^bits colours.
void SetPaletteLayout(WriterParams& params, const TEffParams& settings) {
  const int colorBits = settings.GetInt("ColorBit", 24);
  params.samplesPerPixel = colorBits > 8 ? 3 : 1;
  params.bitsPerSample = colorBits / params.samplesPerPixel;
}

void JpegSettings(const TEffParams& settings, WriterParams& params) {
  params.jpegQuality = settings.GetInt("Quality", 80);
  params.jpegProgressive = settings.GetBool("Progressive", false);
  params.jpegOptimizeHuffman = settings.GetBool("Huffman", false);
  params.jpegWriteExif = settings.GetBool("KeepEXIF", true);
  params.jpegSmoothing = settings.GetInt("Smooth", 0);
  params.targetKB = settings.GetInt("TargetKB", 0);
}

void TiffSettings(const TEffParams& settings, WriterParams& params) {
  // An unknown name leaves the writer's choice (the source's compression).
  TiffCompressionByName(settings.GetStr("Compression", "Uncompressed"), params.tiffCompression);
  params.tiffJpegQuality = settings.GetInt("JPEGQuality", 80);
}

void GifSettings(const TEffParams& settings, WriterParams& params) {
  params.gifInterlaced = settings.GetBool("Interlaced", false);
  params.samplesPerPixel = 1;
  params.bitsPerSample = settings.GetInt("ColorBit", 8);
}

void PcxSettings(const TEffParams& settings, WriterParams& params) {
  params.pcxCompression = settings.GetInt("Compression", 0);
  SetPaletteLayout(params, settings);
}

void BmpSettings(const TEffParams& settings, WriterParams& params) {
  params.bmpCompression = settings.GetInt("Compression", 0);
  SetPaletteLayout(params, settings);
}

void PngSettings(const TEffParams& settings, WriterParams& params) {
  params.pngCompression = settings.GetInt("Compression", 7);
  params.pngFilter = settings.GetInt("Filter", 0);
  params.pngInterlaced = settings.GetBool("Interlaced", false);
  const auto color = static_cast<ColorRef>(settings.GetInt("BckCol", 16777215));
  params.pngBackground = MakeColor(RedOf(color), GreenOf(color), BlueOf(color));
}

void WebpSettings(const TEffParams& settings, WriterParams& params) {
  params.webpQuality = settings.GetInt("Quality", 80);
  params.webpLossless = settings.GetBool("Lossless", false);
  params.targetKB = settings.GetInt("TargetKB", 0);
}

void AvifSettings(const TEffParams& settings, WriterParams& params) {
  params.avifQuality = settings.GetInt("Quality", 60);
  params.avifSpeed = settings.GetInt("Speed", 6);
  params.targetKB = settings.GetInt("TargetKB", 0);
}

// "Distance" is a decimal with a dot ("1.0"); text that does not parse
// means the default.
void JxlSettings(const TEffParams& settings, WriterParams& params) {
  const std::string text = settings.GetStr("Distance", "1.0");
  float distance = 1.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), distance);
  params.jxlDistance = error == std::errc() && end == text.data() + text.size() ? distance : 1.0f;
  params.jxlEffort = settings.GetInt("Effort", 7);
}

// How each settings bag that the codec table names becomes writer parameters.
constexpr struct {
  const char* bag;
  void (*apply)(const TEffParams& settings, WriterParams& params);
} kSettingsReaders[] = {
    {"JPEGSettings", JpegSettings}, {"TIFSettings", TiffSettings},  {"GIFSettings", GifSettings},
    {"PCXSettings", PcxSettings},   {"BMPSettings", BmpSettings},   {"PNGSettings", PngSettings},
    {"WebPSettings", WebpSettings}, {"AVIFSettings", AvifSettings}, {"JXLSettings", JxlSettings},
};

}  // namespace

void TProcessor::SetSaveParams(WriterParams& params, const std::string& ext) const {
  params.bitsPerSample = 8;
  params.samplesPerPixel = 3;
  // Only an output format's own extension, compared exactly: ".jpeg" or
  // ".tiff" keep the defaults above.
  for (const Codec& codec : kCodecs) {
    if (codec.saveFormat == 0 || ext != codec.extensions[0].ext) continue;
    for (const auto& reader : kSettingsReaders)
      if (std::string_view(codec.settings) == reader.bag)
        reader.apply(*SettingsBag(codec.settings), params);
  }
}

}  // namespace pictavo
