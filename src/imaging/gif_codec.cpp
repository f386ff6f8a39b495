// SPDX-License-Identifier: GPL-3.0-or-later
// GIF reading and writing through giflib: the first frame of a file, its
// transparent colour as the alpha plane, interlaced or not.
//
// The picture is the logical screen, widened when the first frame reaches
// beyond it; pixels outside the frame are transparent. A file cut short, or
// whose LZW data ends early, gives an error rather than a partly blank
// picture.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "imaging/codec.h"
#include "imaging/file_bytes.h"
#include "imaging/palette.h"
#include "platform/error.h"
#include "platform/read_file.h"

namespace pictavo {
namespace {

// An LZW code stands for at most one pixel more than the table's 4095
// entries hold, and codes that long are 12 bits wide (a code of b bits
// exists only once the table has 2^(b-1) entries, and stands for no more
// pixels than that): at most 4096 pixels in 1.5 bytes.
constexpr int64_t kLzwMaxPixelsPerByte = 4096 * 8 / 12 + 1;

// Rows of an interlaced frame come in four passes.
constexpr struct { int start, step; } kPasses[4] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

std::string GifMessage(int code) {
  switch (code) {
    case D_GIF_ERR_READ_FAILED:
      return "the file is truncated";
    case D_GIF_ERR_NOT_GIF_FILE:
      return "no GIF signature";
    case D_GIF_ERR_NOT_ENOUGH_MEM:
    case E_GIF_ERR_NOT_ENOUGH_MEM:
      return "out of memory";
  }
  const char* text = GifErrorString(code);
  return text ? text : "error " + std::to_string(code);
}

[[noreturn]] void Fail(const std::string& why) { throw Error("GIF: " + why); }

// ---- Reading --------------------------------------------------------------

struct MemoryInput {
  const std::vector<uint8_t>* data;
  std::size_t position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int size) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  const std::size_t n = std::min<std::size_t>(size, in->data->size() - in->position);
  if (n > 0) std::memcpy(buffer, in->data->data() + in->position, n);
  in->position += n;
  return static_cast<int>(n);
}

struct Decoder {
  GifFileType* gif = nullptr;
  ~Decoder() {
    if (gif) DGifCloseFile(gif, nullptr);
  }
  void Check(int result) const {
    if (result == GIF_ERROR) Fail(GifMessage(gif->Error));
  }
};

// The first frame of a file, opened up to its pixel data, with every size
// checked; its rows are then decoded one at a time.
class FirstFrame {
 public:
  explicit FirstFrame(const std::string& path) : data_(ReadWholeFile(path)), input_{&data_} {
    int error = 0;
    d_.gif = DGifOpen(&input_, ReadFromMemory, &error);
    if (!d_.gif) Fail(GifMessage(error));

    for (;;) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      d_.Check(DGifGetRecordType(d_.gif, &type));
      if (type == TERMINATE_RECORD_TYPE) Fail("it holds no picture");
      if (type == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* block = nullptr;
        d_.Check(DGifGetExtension(d_.gif, &code, &block));
        GraphicsControlBlock gcb;
        if (code == GRAPHICS_EXT_FUNC_CODE && block &&
            DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
          transparent = gcb.TransparentColor;
        while (block) d_.Check(DGifGetExtensionNext(d_.gif, &block));
        continue;
      }
      if (type == IMAGE_DESC_RECORD_TYPE) break;
    }
    d_.Check(DGifGetImageDesc(d_.gif));

    frame = d_.gif->Image;
    if (frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0)
      Fail("bad frame size");
    CheckPictureSize(frame.Width, frame.Height);
    width = std::max<int64_t>(d_.gif->SWidth, int64_t{frame.Left} + frame.Width);
    height = std::max<int64_t>(d_.gif->SHeight, int64_t{frame.Top} + frame.Height);
    CheckPictureSize(width, height);
    CheckCodedSize(int64_t{frame.Width} * frame.Height,
                   static_cast<int64_t>(data_.size() - input_.position), kLzwMaxPixelsPerByte,
                   "GIF");
    // The screen outside the frame is not coded at all; it may not be larger
    // than what the file could code either.
    CheckCodedSize(width * height, static_cast<int64_t>(data_.size()), kLzwMaxPixelsPerByte, "GIF");

    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : d_.gif->SColorMap;
    if (!map || !map->Colors) Fail("it has no colour table");
    for (int i = 0; i < std::min(map->ColorCount, 256); ++i)
      palette[i] = {map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red};
    framed = frame.Left > 0 || frame.Top > 0 || frame.Width < width || frame.Height < height;
  }

  // Calls row(r, indices) for every row r of the frame, in the order the
  // file stores them; `indices` holds frame.Width palette indices.
  template <class Row>
  void ForEachRow(Row row) {
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    auto decode = [&](int r) {
      d_.Check(DGifGetLine(d_.gif, line.data(), frame.Width));
      row(r, line.data());
    };
    if (frame.Interlace) {
      for (const auto& pass : kPasses)
        for (int r = pass.start; r < frame.Height; r += pass.step) decode(r);
    } else {
      for (int r = 0; r < frame.Height; ++r) decode(r);
    }
  }

  int transparent = NO_TRANSPARENT_COLOR;
  GifImageDesc frame{};
  int64_t width = 0, height = 0;  // the logical screen, widened to the frame
  bool framed = false;            // the frame leaves pixels of the screen uncovered
  std::array<std::array<uint8_t, 3>, 256> palette{};  // BGR; entries beyond the table are black

 private:
  std::vector<uint8_t> data_;
  MemoryInput input_;
  Decoder d_;
};

}  // namespace

// The picture is allocated only once every row has been decoded: the rows
// are kept as they arrive, so a small file that declares a huge picture
// but holds little data fails before it costs memory.
Image ReadGif(const std::string& path, ImageFileInfo& info) {
  info.format = "gif";
  FirstFrame f(path);
  const GifImageDesc& frame = f.frame;
  std::vector<std::vector<GifPixelType>> rows(static_cast<std::size_t>(frame.Height));
  f.ForEachRow([&](int r, const GifPixelType* line) { rows[r].assign(line, line + frame.Width); });

  Image image(static_cast<int>(f.width), static_cast<int>(f.height));
  if (f.framed) image.EnsureAlpha(0);
  for (int r = 0; r < frame.Height; ++r) {
    const int y = frame.Top + r;
    uint8_t* dst = image.Pixel(frame.Left, y);
    for (int x = 0; x < frame.Width; ++x, dst += 3) {
      const int index = rows[r][x];
      const auto& c = f.palette[index];
      dst[0] = c[0], dst[1] = c[1], dst[2] = c[2];
      if (index == f.transparent) {
        image.EnsureAlpha(255);
        image.AlphaRow(y)[frame.Left + x] = 0;
      } else if (image.HasAlpha()) {
        image.AlphaRow(y)[frame.Left + x] = 255;
      }
    }
    rows[r] = {};  // given back as the picture fills
  }
  return image;
}

PictureHeader ProbeGif(const std::string& path, ImageFileInfo& info) {
  info.format = "gif";
  FirstFrame f(path);
  // Whether the transparent colour is used is known only from the pixels,
  // which are decoded and dropped row by row.
  bool alpha = f.framed;
  f.ForEachRow([&](int, const GifPixelType* line) {
    for (int x = 0; x < f.frame.Width && !alpha; ++x) alpha = line[x] == f.transparent;
  });
  return {static_cast<int>(f.width), static_cast<int>(f.height), alpha};
}

// ---- Writing --------------------------------------------------------------

namespace {

int WriteToFile(GifFileType* gif, const GifByteType* data, int size) {
  return static_cast<int>(std::fwrite(data, 1, size, static_cast<std::FILE*>(gif->UserData)));
}

struct Encoder {
  std::FILE* file = nullptr;
  GifFileType* gif = nullptr;
  ColorMapObject* map = nullptr;
  ~Encoder() {
    if (map) GifFreeMapObject(map);
    if (gif) EGifCloseFile(gif, nullptr);
    if (file) std::fclose(file);
  }
  void Check(int result) const {
    if (result == GIF_ERROR) throw Error("GIF: " + GifMessage(gif->Error));
  }
};

}  // namespace

void WriteGif(const std::string& path, const Image& image, const WriterParams& params,
              const ImageFileInfo*) {
  // One sample of n bits asks for 2^n colours; a true-colour request gets
  // the most a GIF holds.
  const int bits = params.samplesPerPixel == 1 ? params.bitsPerSample : 8;
  if (bits < 1 || bits > 8)
    throw Error("GIF: cannot write " + std::to_string(bits) + " bits per pixel (1 to 8)");
  if (image.Empty()) throw Error("GIF: cannot write an empty picture");
  if (image.Width() > 65535 || image.Height() > 65535)
    throw Error("GIF: cannot hold pictures wider or taller than 65535 pixels");
  const int w = image.Width(), h = image.Height();

  // Pixels with alpha below 128 become one reserved palette entry, the last
  // one after the picture's colours.
  bool transparency = false;
  if (image.HasAlpha())
    transparency =
        std::any_of(image.Alpha().begin(), image.Alpha().end(), [](uint8_t a) { return a < 128; });
  const int colors = 1 << bits;
  IndexedPicture indexed = ReduceToPalette(image, transparency ? colors - 1 : colors, transparency);
  const int transparentIndex = transparency ? static_cast<int>(indexed.palette.size()) : -1;
  if (transparency) {
    const auto& alpha = image.Alpha();
    for (std::size_t i = 0; i < alpha.size(); ++i)
      if (alpha[i] < 128) indexed.indices[i] = static_cast<uint8_t>(transparentIndex);
  }

  Encoder e;
  e.file = std::fopen(path.c_str(), "wb");
  if (!e.file) throw Error("Cannot create " + path + ": " + std::strerror(errno));
  int error = 0;
  e.gif = EGifOpen(e.file, WriteToFile, &error);
  if (!e.gif) throw Error("GIF: " + GifMessage(error));
  std::vector<GifColorType> entries(colors, GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < indexed.palette.size(); ++i)
    entries[i] = {indexed.palette[i].r, indexed.palette[i].g, indexed.palette[i].b};
  e.map = GifMakeMapObject(colors, entries.data());
  if (!e.map) throw Error("GIF: out of memory");

  // GIF89a only when the graphic control block needs it.
  EGifSetGifVersion(e.gif, transparency);
  e.Check(EGifPutScreenDesc(e.gif, w, h, bits, 0, e.map));
  if (transparency) {
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, transparentIndex};
    GifByteType extension[4];
    EGifGCBToExtension(&gcb, extension);
    e.Check(EGifPutExtension(e.gif, GRAPHICS_EXT_FUNC_CODE, 4, extension));
  }
  e.Check(EGifPutImageDesc(e.gif, 0, 0, w, h, params.gifInterlaced, nullptr));
  std::vector<GifPixelType> line(static_cast<std::size_t>(w));
  auto putRow = [&](int y) {
    std::copy(indexed.Row(y), indexed.Row(y) + w, line.begin());
    e.Check(EGifPutLine(e.gif, line.data(), w));
  };
  if (params.gifInterlaced) {
    for (const auto& pass : kPasses)
      for (int y = pass.start; y < h; y += pass.step) putRow(y);
  } else {
    for (int y = 0; y < h; ++y) putRow(y);
  }

  GifFileType* gif = std::exchange(e.gif, nullptr);
  if (EGifCloseFile(gif, &error) == GIF_ERROR) throw Error("GIF: " + GifMessage(error));
  std::FILE* file = std::exchange(e.file, nullptr);
  const bool failed = std::ferror(file) != 0;
  if (std::fclose(file) != 0 || failed) throw Error("Cannot write " + path);
}

}  // namespace pictavo
