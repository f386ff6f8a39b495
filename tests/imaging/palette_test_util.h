// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the GIF, BMP, PCX and palette tests: pictures with a known set
// of colours, header fields, and decoding by independent tools.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "imaging/image.h"

namespace pictavo::palette_test {

// The colour number `i` (0..255) of the few-colour pictures; all distinct.
void ColorOf(int i, uint8_t bgr[3]);

// A picture using exactly min(colors, width * height) of the colours above.
Image FewColors(int width, int height, int colors);

// The number of distinct colours of a picture.
int CountColors(const Image& image);

// Little-endian fields of a file's bytes.
uint32_t Le16(const std::string& bytes, std::size_t at);
uint32_t Le32(const std::string& bytes, std::size_t at);

// A file of tests/data/imaging/<folder>.
std::string TestFile(const std::string& folder, const std::string& name);

// Decodes the PNM or PAM that `command` prints; nothing when it prints none.
std::optional<Image> DecodeWithTool(const std::string& command);

// The first frame of a file as ImageMagick decodes it, when it is installed.
std::optional<Image> DecodeWithImageMagick(const std::string& path);

// Pixels whose colour differs (pictures of one size); alpha is not compared.
int DifferentPixels(const Image& a, const Image& b);

}  // namespace pictavo::palette_test
