// SPDX-License-Identifier: GPL-3.0-or-later
// The per-format readers and writers that the rows of the codec table name.
// A reader fills `info` and returns the picture; a writer writes exactly the
// path it is given (SaveImageFile hands it a temporary file and renames it
// when complete) and may carry metadata over from `source` (may be null).
// Readers and writers whose library handles the container's metadata fill
// and write ImageFileInfo::metadata themselves (see Codec::metadataPath).
// Every library error becomes a pictavo::Error.
#pragma once

#include <string>

#include "imaging/image_file.h"
#include "imaging/picture_size.h"

namespace pictavo {

Image ReadJpeg(const std::string& path, ImageFileInfo& info);
Image ReadPng(const std::string& path, ImageFileInfo& info);
Image ReadTiff(const std::string& path, ImageFileInfo& info);
Image ReadGif(const std::string& path, ImageFileInfo& info);
Image ReadBmp(const std::string& path, ImageFileInfo& info);
Image ReadPcx(const std::string& path, ImageFileInfo& info);
Image ReadJpeg2000(const std::string& path, ImageFileInfo& info);
Image ReadWebp(const std::string& path, ImageFileInfo& info);
Image ReadHeif(const std::string& path, ImageFileInfo& info);
Image ReadAvif(const std::string& path, ImageFileInfo& info);
Image ReadJxl(const std::string& path, ImageFileInfo& info);
Image ReadRaw(const std::string& path, ImageFileInfo& info);

// The header probes: what the reader would give, without its pixels.
PictureHeader ProbeJpeg(const std::string& path, ImageFileInfo& info);
PictureHeader ProbePng(const std::string& path, ImageFileInfo& info);
PictureHeader ProbeTiff(const std::string& path, ImageFileInfo& info);
PictureHeader ProbeGif(const std::string& path, ImageFileInfo& info);
PictureHeader ProbeBmp(const std::string& path, ImageFileInfo& info);
PictureHeader ProbePcx(const std::string& path, ImageFileInfo& info);
PictureHeader ProbeJpeg2000(const std::string& path, ImageFileInfo& info);
PictureHeader ProbeWebp(const std::string& path, ImageFileInfo& info);
PictureHeader ProbeHeif(const std::string& path, ImageFileInfo& info);
PictureHeader ProbeAvif(const std::string& path, ImageFileInfo& info);
PictureHeader ProbeJxl(const std::string& path, ImageFileInfo& info);
PictureHeader ProbeRaw(const std::string& path, ImageFileInfo& info);

// A JPEG picture decoded at a reduced scale, at least minWidth x minHeight
// (see LoadReducedImageFile).
Image ReadReducedJpeg(const std::string& path, ImageFileInfo& info, int minWidth, int minHeight);
Image ReadReducedRaw(const std::string& path, ImageFileInfo& info, int minWidth, int minHeight);
// The same for a JPEG held in memory (a camera RAW's embedded preview).
Image ReadReducedJpegBytes(const std::string& bytes, int minWidth, int minHeight);

void WriteJpeg(const std::string& path, const Image& image, const WriterParams& params,
               const ImageFileInfo* source = nullptr);
void WritePng(const std::string& path, const Image& image, const WriterParams& params,
              const ImageFileInfo* source = nullptr);
void WriteTiff(const std::string& path, const Image& image, const WriterParams& params,
               const ImageFileInfo* source = nullptr);
void WriteGif(const std::string& path, const Image& image, const WriterParams& params,
              const ImageFileInfo* source = nullptr);
void WriteBmp(const std::string& path, const Image& image, const WriterParams& params,
              const ImageFileInfo* source = nullptr);
void WritePcx(const std::string& path, const Image& image, const WriterParams& params,
              const ImageFileInfo* source = nullptr);
void WriteWebp(const std::string& path, const Image& image, const WriterParams& params,
               const ImageFileInfo* source = nullptr);
void WriteAvif(const std::string& path, const Image& image, const WriterParams& params,
               const ImageFileInfo* source = nullptr);
void WriteJxl(const std::string& path, const Image& image, const WriterParams& params,
              const ImageFileInfo* source = nullptr);

}  // namespace pictavo
