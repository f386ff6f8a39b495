// The writer parameters that a processor's settings bags give per format.
#include "engine/output_formats.h"

#include <string>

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

}  // namespace

void TProcessor::SetSaveParams(WriterParams& params, const std::string& ext) const {
  params.bitsPerSample = 8;
  params.samplesPerPixel = 3;
  if (ext == ".jpg") {
    params.jpegQuality = JPEGSettings.GetInt("Quality", 80);
    params.jpegProgressive = JPEGSettings.GetBool("Progressive", false);
    params.jpegOptimizeHuffman = JPEGSettings.GetBool("Huffman", false);
    params.jpegWriteExif = JPEGSettings.GetBool("KeepEXIF", true);
    params.jpegSmoothing = JPEGSettings.GetInt("Smooth", 0);
  } else if (ext == ".tif") {
    // An unknown name leaves the writer's choice (the source's compression).
    TiffCompressionByName(TIFSettings.GetStr("Compression", "Uncompressed"),
                          params.tiffCompression);
    params.tiffJpegQuality = TIFSettings.GetInt("JPEGQuality", 80);
  } else if (ext == ".gif") {
    params.gifInterlaced = GIFSettings.GetBool("Interlaced", false);
    params.samplesPerPixel = 1;
    params.bitsPerSample = GIFSettings.GetInt("ColorBit", 8);
  } else if (ext == ".pcx") {
    params.pcxCompression = PCXSettings.GetInt("Compression", 0);
    SetPaletteLayout(params, PCXSettings);
  } else if (ext == ".bmp") {
    params.bmpCompression = BMPSettings.GetInt("Compression", 0);
    SetPaletteLayout(params, BMPSettings);
  } else if (ext == ".png") {
    params.pngCompression = PNGSettings.GetInt("Compression", 7);
    params.pngFilter = PNGSettings.GetInt("Filter", 0);
    params.pngInterlaced = PNGSettings.GetBool("Interlaced", false);
    const auto color = static_cast<TColor>(PNGSettings.GetInt("BckCol", 16777215));
    params.pngBackground = MakeColor(RedOf(color), GreenOf(color), BlueOf(color));
  }
}

}  // namespace pictavo
