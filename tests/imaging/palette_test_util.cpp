// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the GIF, BMP, PCX and palette tests.
#include "palette_test_util.h"

#include <cctype>
#include <set>
#include <sstream>

#include "codecs_test_util.h"

namespace pictavo::palette_test {

// Makes pictures with a known number of colours, reads little-endian header fields, and turns the
// PNM or PAM output of an external decoder into an Image that can be compared with our own
// decoding. Image pixels are in blue, green, red order with alpha in rows of its own, so the
// tool's samples are reordered on the way in. Counting and comparing look at colour only, not at
// alpha.
void ColorOf(int i, uint8_t bgr[3]) {
  // Holds for i from 0 to 255; 256 wraps round to the same three bytes as 0.
  bgr[0] = static_cast<uint8_t>(255 - i);  // distinct by blue alone
  bgr[1] = static_cast<uint8_t>(i * 29 + 51);
  bgr[2] = static_cast<uint8_t>(i * 167);
}

// Colours repeat in reading order across row ends, so all of them occur only if the picture has at
// least that many pixels: 37 x 11 gives 407, enough for 256.
Image FewColors(int width, int height, int colors) {
  Image image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) ColorOf((y * width + x) % colors, image.Pixel(x, y));
  return image;
}

int CountColors(const Image& image) {
  std::set<uint32_t> colors;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const uint8_t* p = image.Pixel(x, y);
      colors.insert(p[0] | (p[1] << 8) | (p[2] << 16));
    }
  return static_cast<int>(colors.size());
}

// The casts keep bytes from 0x80 up from being sign-extended, and at() throws if the field runs
// past the end.
uint32_t Le16(const std::string& bytes, std::size_t at) {
  return static_cast<uint8_t>(bytes.at(at)) | (static_cast<uint8_t>(bytes.at(at + 1)) << 8);
}

uint32_t Le32(const std::string& bytes, std::size_t at) {
  return Le16(bytes, at) | (Le16(bytes, at + 2) << 16);
}

std::string TestFile(const std::string& folder, const std::string& name) {
  return codecs_test::DataFile(folder + "/" + name);
}

namespace {

// Reads the header tokens of a PNM or PAM file, skipping comments.
class HeaderReader {
 public:
  explicit HeaderReader(const std::string& s) : s_(s) {}
  // Gives an empty string at the end of the input, which also ends the P7 loop when ENDHDR is
  // absent.
  std::string Token() {
    for (;;) {
      while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
      if (pos_ < s_.size() && s_[pos_] == '#') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
        continue;
      }
      break;
    }
    const std::size_t start = pos_;
    while (pos_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    return s_.substr(start, pos_ - start);
  }
  // Position of the raster: one whitespace byte after the last token.
  std::size_t Raster() const { return pos_ + 1; }

 private:
  // Only a reference, so the string must outlive the reader.
  const std::string& s_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<Image> DecodeWithTool(const std::string& command) {
  const std::string out = codecs_test::RunTool(command);
  if (out.size() < 3 || out[0] != 'P') return std::nullopt;
  HeaderReader header(out);
  const std::string magic = header.Token();
  int width = 0, height = 0, depth = 0, maxval = 1;
  std::string tupleType;
  if (magic == "P7") {
    for (std::string t = header.Token(); t != "ENDHDR" && !t.empty(); t = header.Token()) {
      if (t == "WIDTH")
        width = std::stoi(header.Token());
      else if (t == "HEIGHT")
        height = std::stoi(header.Token());
      else if (t == "DEPTH")
        depth = std::stoi(header.Token());
      else if (t == "MAXVAL")
        maxval = std::stoi(header.Token());
      else if (t == "TUPLTYPE")
        tupleType = header.Token();
    }
  } else if (magic == "P4" || magic == "P5" || magic == "P6") {
    width = std::stoi(header.Token());
    height = std::stoi(header.Token());
    // A P4 header has no maxval.
    if (magic != "P4") maxval = std::stoi(header.Token());
    depth = magic == "P6" ? 3 : 1;
  } else {
    return std::nullopt;
  }
  if (width <= 0 || height <= 0 || depth < 1 || depth > 4 || maxval < 1) return std::nullopt;
  std::size_t pos = header.Raster();
  const int sampleBytes = maxval > 255 ? 2 : 1;
  Image image(width, height);
  const bool alpha = depth == 2 || depth == 4;
  if (alpha) image.EnsureAlpha();
  // P4 packs eight pixels to a byte and pads each row to a whole byte: a width of 10 takes 2
  // bytes.
  const std::size_t rowBytes = magic == "P4"
                                   ? (static_cast<std::size_t>(width) + 7) / 8
                                   : static_cast<std::size_t>(width) * depth * sampleBytes;
  // Checked once for the whole raster, because the sample reads below index without a bounds
  // check.
  if (out.size() < pos + rowBytes * height) return std::nullopt;
  auto sample = [&](std::size_t at) {
    int v = static_cast<uint8_t>(out[at]);
    if (sampleBytes == 2) v = (v << 8) | static_cast<uint8_t>(out[at + 1]);
    // Half of maxval is added to round to nearest: 32768 of 65535 gives 128, where plain division
    // would give 127.
    return static_cast<uint8_t>((v * 255 + maxval / 2) / maxval);
  };
  for (int y = 0; y < height; ++y, pos += rowBytes) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.Pixel(x, y);
      if (magic == "P4") {
        // The leftmost pixel is the highest bit and a set bit is black; x = 10 reads bit 5 of the
        // row's second byte.
        const bool black = (static_cast<uint8_t>(out[pos + x / 8]) >> (7 - x % 8)) & 1;
        p[0] = p[1] = p[2] = black ? 0 : 255;
        continue;
      }
      const std::size_t at = pos + static_cast<std::size_t>(x) * depth * sampleBytes;
      if (depth <= 2) {
        p[0] = p[1] = p[2] = sample(at);
      } else {
        p[2] = sample(at);
        p[1] = sample(at + sampleBytes);
        p[0] = sample(at + 2 * sampleBytes);
      }
      // Alpha is the last sample of a pixel, the second at depth 2 and the fourth at depth 4.
      if (alpha) image.AlphaRow(y)[x] = sample(at + (depth - 1) * sampleBytes);
    }
  }
  return image;
}

std::optional<Image> DecodeWithImageMagick(const std::string& path) {
  if (!codecs_test::HaveTool("convert")) return std::nullopt;
  // [0] takes the first frame only, and -depth 8 asks for one byte a sample.
  return DecodeWithTool("convert '" + path + "[0]' -depth 8 pam:- 2>/dev/null");
}

int DifferentPixels(const Image& a, const Image& b) {
  // One more than the pixels of a, so a size mismatch exceeds any real count and is not 0 even for
  // an empty picture.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return a.Width() * a.Height() + 1;
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const uint8_t* p = a.Pixel(x, y);
      const uint8_t* q = b.Pixel(x, y);
      n += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
    }
  return n;
}

}  // namespace pictavo::palette_test
