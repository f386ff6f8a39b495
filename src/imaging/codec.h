// The per-format readers and writers behind LoadImageFile and SaveImageFile.
// A reader fills `info` and returns the picture; a writer writes exactly the
// path it is given (SaveImageFile hands it a temporary file and renames it
// when complete). Every library error becomes a pictavo::Error.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/image_file.h"

namespace pictavo {

// Pictures whose header declares more pixels than this are refused before
// anything is allocated.
constexpr int64_t kMaxPixels = int64_t{600} * 1000 * 1000;

// Throws when width x height is not a picture we can hold.
void CheckPictureSize(int64_t width, int64_t height);

Image ReadJpeg(const std::string& path, ImageFileInfo& info);
Image ReadPng(const std::string& path, ImageFileInfo& info);
Image ReadTiff(const std::string& path, ImageFileInfo& info);
Image ReadGif(const std::string& path, ImageFileInfo& info);
Image ReadBmp(const std::string& path, ImageFileInfo& info);
Image ReadPcx(const std::string& path, ImageFileInfo& info);
Image ReadJpeg2000(const std::string& path, ImageFileInfo& info);

void WriteJpeg(const std::string& path, const Image& image, const WriterParams& params,
               const ImageFileInfo* source);
void WritePng(const std::string& path, const Image& image, const WriterParams& params);
void WriteTiff(const std::string& path, const Image& image, const WriterParams& params);
void WriteGif(const std::string& path, const Image& image, const WriterParams& params);
void WriteBmp(const std::string& path, const Image& image, const WriterParams& params);
void WritePcx(const std::string& path, const Image& image, const WriterParams& params);

}  // namespace pictavo
