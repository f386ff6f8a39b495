// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the JPEG, PNG, TIFF and JPEG 2000 codec tests: test files,
// pictures, independent parsers of the written headers, outside tools.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "imaging/image.h"

namespace pictavo::codecs_test {

// A file of tests/data/imaging.
std::string DataFile(const std::string& name);

// The temporary folder of every test program.
using TempDir = pictavo::testing::TempDir;

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// Whether a program is on the PATH, and its standard output.
bool HaveTool(const std::string& name);
std::string RunTool(const std::string& command);

// A picture whose every pixel differs from its neighbours, with an alpha
// ramp when asked.
Image MakePattern(int width, int height, bool alpha = false);

// A smooth picture (photographic enough for lossy round trips).
Image MakeSmooth(int width, int height);

// The largest difference of any colour component (pictures of one size).
int MaxDifference(const Image& a, const Image& b);

// The segments of a JPEG file before its first scan (SOS included).
struct Segment {
  int marker;  // 0xC0 .. 0xFE
  std::string data;
};
std::vector<Segment> JpegSegments(const std::string& file);

// The 64 values of the quantisation table `id` of the DQT segments in
// `segments`, in the zigzag order of the file; empty when absent.
std::vector<int> QuantTable(const std::vector<Segment>& segments, int id);

// The luminance table libjpeg derives from quality `quality`, zigzag order.
std::vector<int> ExpectedLuminanceTable(int quality, bool forceBaseline);

// Whether the AC luminance Huffman table of the segments is the standard one.
bool HasStandardAcLuminanceTable(const std::vector<Segment>& segments);

// The chunks of a PNG file.
struct Chunk {
  std::string type;
  std::string data;
};
std::vector<Chunk> PngChunks(const std::string& file);

// A PNG file built here byte by byte (stored deflate blocks): `rows` are the
// raw scanlines without filter bytes; extra chunks go before IDAT.
std::string BuildPng(int width, int height, int depth, int colorType,
                     const std::vector<std::string>& rows, const std::vector<Chunk>& extra = {});

// The fields of a TIFF file's first directory: numbers for SHORT/LONG
// values, the raw bytes for the others.
struct TiffField {
  std::vector<uint32_t> numbers;
  std::string bytes;
};
std::map<int, TiffField> TiffFields(const std::string& file);

}  // namespace pictavo::codecs_test
