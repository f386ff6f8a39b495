// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of our readers and writers next to plain calls of the same libraries
// on the same file, in the same run: a 24-megapixel JPEG (goal: at most 10 %
// more), and 6-megapixel PNG, TIFF and GIF files (goal: within 25 %).
//
// The machine is shared, so each benchmark times the plain code and ours
// alternately inside every iteration and reports both means and their ratio
// (ours_vs_plain) as counters; the iteration time is the sum of the two.
// The JPEG is $PICTAVO_BENCH_JPEG when set (a 6000 x 4000 camera photo, for
// figures comparable with earlier ones), else a synthetic picture of that size.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// clang-format off: jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
// clang-format on

#include "imaging/codec.h"
#include "imaging/image_file.h"
#include "imaging/palette.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;

// ---- plain library calls --------------------------------------------------

struct JpegJump {
  // Must stay the first member: libjpeg hands back only a pointer to this part, and JpegFail casts
  // it to the whole JpegJump, which works because both start at the same address.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg requires error_exit not to return, and its default handler ends the process. This one
// jumps back to the setjmp of the running reader or writer, which then throws.
[[noreturn]] void JpegFail(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegJump*>(cinfo->err)->jump, 1);
}

// Rows lie top to bottom, three bytes per pixel and without padding. The writers below step
// through them by 3 * width bytes, so a reader that feeds them must fill the buffer the same way.
struct Pixels {
  int width = 0, height = 0;
  std::unique_ptr<uint8_t[]> rgb;  // uninitialised, as a plain program allocates
};

Pixels PlainJpegRead(const std::string& path) {
  Pixels out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  jpeg_decompress_struct cinfo{};
  JpegJump err;
  // jpeg_std_error fills in the whole handler table, so our error_exit has to be set after it or
  // it would be overwritten.
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JpegFail;
  // Armed before the first libjpeg call that may fail. setjmp returns 0 now and 1 when JpegFail
  // jumps back here.
  if (setjmp(err.jump)) throw std::runtime_error("plain JPEG read failed");
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  // Widened before the multiplication, so the sizes and row offsets below are computed in size_t;
  // 6000 x 4000 pixels take 72,000,000 bytes.
  const std::size_t stride = static_cast<std::size_t>(out.width) * 3;
  out.rgb.reset(new uint8_t[stride * out.height]);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[16];
    // Offers 16 rows at a time, though the library may fill fewer; the loop goes by
    // output_scanline, which it advances itself. Near the end the pointers are clamped to the last
    // row: at scanline 3992 of 4000, entries 7 to 15 all point to row 3999, so none lies outside
    // the buffer.
    for (int i = 0; i < 16; ++i)
      rows[i] =
          out.rgb.get() + std::min<std::size_t>(cinfo.output_scanline + i, out.height - 1) * stride;
    jpeg_read_scanlines(&cinfo, rows, 16);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
  return out;
}

void PlainJpegWrite(const std::string& path, const Pixels& p) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  jpeg_compress_struct cinfo{};
  JpegJump err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JpegFail;
  if (setjmp(err.jump)) throw std::runtime_error("plain JPEG write failed");
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = p.width;
  cinfo.image_height = p.height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Needs in_color_space to be set already, and resets the tables and sampling to defaults, so the
  // quality has to come after it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 80, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t stride = static_cast<std::size_t>(p.width) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = p.rgb.get() + cinfo.next_scanline * stride;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(file);
}

Pixels PlainPngRead(const std::string& path) {
  Pixels out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("plain PNG read failed");
  png_init_io(png, file);
  png_read_info(png, info);
  // The three transforms bring palette, low-depth, 16-bit and grey files to 8 bits per channel in
  // colour. Expansion turns a transparency chunk into an alpha channel, so only opaque files come
  // out at the three bytes per pixel that the writers expect.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  // Applies the transforms to info, so the row size read below is that of the converted rows: 9000
  // bytes for 3000 opaque pixels. Asked earlier, it would describe the rows as stored.
  png_read_update_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  const std::size_t stride = png_get_rowbytes(png, info);
  out.rgb.reset(new uint8_t[stride * out.height]);
  std::vector<png_bytep> rows(out.height);
  for (int y = 0; y < out.height; ++y) rows[y] = out.rgb.get() + y * stride;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return out;
}

void PlainPngWrite(const std::string& path, const Pixels& p) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("plain PNG write failed");
  png_init_io(png, file);
  png_set_IHDR(png, info, p.width, p.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 7);
  // Every row is written unfiltered, so libpng spends no time on choosing a filter and deflate
  // sees the plain bytes.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  std::vector<png_bytep> rows(p.height);
  for (int y = 0; y < p.height; ++y) rows[y] = p.rgb.get() + y * std::size_t{3} * p.width;
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// Any TIFF layout through the RGBA interface, as our reader does.
std::unique_ptr<uint32_t[]> PlainTiffRead(const std::string& path) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  // The RGBA interface yields one 32-bit word per pixel whatever the file's layout: 6,000,000
  // words for 3000 x 2000.
  std::unique_ptr<uint32_t[]> raster(new uint32_t[std::size_t{w} * h]);
  // Asks for the top row first, as the interface's own default is bottom-up. The final 1 makes it
  // stop at the first read error and return 0.
  if (!TIFFReadRGBAImageOriented(tif, w, h, raster.get(), ORIENTATION_TOPLEFT, 1))
    throw std::runtime_error("plain TIFF read failed");
  TIFFClose(tif);
  return raster;
}

void PlainTiffWrite(const std::string& path, const Pixels& p, uint16_t compression) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  // The predictor tag belongs to the LZW codec, so it can be set only once the compression is
  // chosen, and not at all for uncompressed files. It stores differences between neighbouring
  // pixels, which pack better in smooth areas.
  if (compression == COMPRESSION_LZW) TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  // The default is worked out from the row size, so the width, depth and sample tags have to be
  // set before this call.
  const uint32_t rowsPerStrip = TIFFDefaultStripSize(tif, 0);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  const std::size_t stride = std::size_t{3} * p.width;
  for (uint32_t y = 0, s = 0; y < static_cast<uint32_t>(p.height); y += rowsPerStrip, ++s) {
    // The last strip may be shorter: with 3 rows per strip and 2000 rows, strip 666 starts at row
    // 1998 and holds 2.
    const uint32_t n = std::min<uint32_t>(rowsPerStrip, p.height - y);
    TIFFWriteEncodedStrip(tif, s, p.rgb.get() + y * stride, static_cast<tmsize_t>(n * stride));
  }
  TIFFClose(tif);
}

Pixels PlainGifRead(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  // A failed open leaves a null pointer, which the short circuit keeps away from DGifSlurp. The
  // slurp decodes all frames into memory, of which only the first is used.
  if (!gif || DGifSlurp(gif) != GIF_OK) throw std::runtime_error("plain GIF read failed");
  const SavedImage& frame = gif->SavedImages[0];
  // A frame's own colour map takes precedence over the file's global one.
  const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
  Pixels out;
  out.width = frame.ImageDesc.Width;
  out.height = frame.ImageDesc.Height;
  const std::size_t count = static_cast<std::size_t>(out.width) * out.height;
  out.rgb.reset(new uint8_t[count * 3]);
  for (std::size_t i = 0; i < count; ++i) {
    const GifColorType& c = map->Colors[frame.RasterBits[i]];
    out.rgb[3 * i] = c.Red;
    out.rgb[3 * i + 1] = c.Green;
    out.rgb[3 * i + 2] = c.Blue;
  }
  DGifCloseFile(gif, &error);
  return out;
}

void PlainGifWrite(const std::string& path, const IndexedPicture& picture) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  // giflib accepts only powers of two as map sizes, so a shorter palette is filled up with default
  // colours to 256 entries.
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  for (std::size_t i = 0; i < 256; ++i) {
    const PaletteColor c = i < picture.palette.size() ? picture.palette[i] : PaletteColor{};
    map->Colors[i] = {c.r, c.g, c.b};
  }
  EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, map);
  // No colour map of its own, so the frame uses the one given in the screen description. giflib
  // needs the screen first, then the frame, then its rows in order.
  EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, false, nullptr);
  for (int y = 0; y < picture.height; ++y)
    EGifPutLine(gif, const_cast<GifPixelType*>(picture.Row(y)), picture.width);
  GifFreeMapObject(map);
  EGifCloseFile(gif, &error);
}

// ---- the benchmark frame --------------------------------------------------

// Wall time and this thread's processor time of one call, in seconds.
struct Timing {
  double wall = 0, cpu = 0;
  Timing& operator+=(const Timing& t) {
    wall += t.wall;
    cpu += t.cpu;
    return *this;
  }
};

// Counts the calling thread only: work that a library hands to other threads does not show up
// here, only in the wall time.
double ThreadCpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

Timing Time(const std::function<void()>& f) {
  const double cpu = ThreadCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  f();
  // Braced initialisers are evaluated left to right, so the wall clock is read before the
  // processor clock, the reverse of the start. The wall time thus excludes both processor clock
  // calls.
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          ThreadCpuSeconds() - cpu};
}

// Processor time is the fairer yardstick on a loaded machine; wall time
// also counts waiting for the disk (our writes flush the file before the
// rename).
void Paired(benchmark::State& state, const std::function<void()>& plain,
            const std::function<void()>& ours) {
  Timing plainTotal, oursTotal;
  int64_t n = 0;
  for (auto _ : state) {
    // Alternate which runs first, so neither always meets a warm cache.
    Timing p, o;
    // An even round runs the plain code first, an odd one ours. Even iteration counts split the
    // order equally; with 3 iterations, plain goes first twice.
    if (n++ % 2 == 0) {
      p = Time(plain);
      o = Time(ours);
    } else {
      o = Time(ours);
      p = Time(plain);
    }
    plainTotal += p;
    oursTotal += o;
    // Takes effect because main registers the benchmarks with UseManualTime.
    state.SetIterationTime(p.wall + o.wall);
  }
  state.counters["plain_cpu_ms"] = 1000 * plainTotal.cpu / n;
  state.counters["ours_cpu_ms"] = 1000 * oursTotal.cpu / n;
  // A ratio of totals, not a mean of the rounds' ratios, so longer rounds weigh more. 1.10 means
  // that ours took 10 % more.
  state.counters["cpu_ratio"] = oursTotal.cpu / plainTotal.cpu;
  state.counters["wall_ratio"] = oursTotal.wall / plainTotal.wall;
}

struct Files {
  fs::path dir;
  std::string jpeg, png, tiff, tiffLzw, gif;
  IndexedPicture gifPicture;  // the GIF's content, for the plain writer
};

// A variable that is unset and one that is set but empty both give an empty string, which makes
// Prepare draw its own picture.
std::string CorpusJpeg() {
  const char* env = std::getenv("PICTAVO_BENCH_JPEG");
  return env ? env : std::string();
}

Image Synthetic(int width, int height) {
  Image image(width, height);
  uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    uint8_t* p = image.Row(y);
    for (int x = 0; x < width; ++x, p += 3) {
      // A linear congruential generator that relies on uint32_t wrapping around. The fixed seed
      // gives the same picture in every run, and the top four bits give grain from -8 to 7.
      noise = noise * 1103515245u + 12345u;
      const int grain = static_cast<int>(noise >> 28) - 8;
      p[0] = static_cast<uint8_t>(std::clamp(x * 255 / width + grain, 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp(y * 255 / height + grain, 0, 255));
      // A checkerboard of 200 x 150 pixel fields: with the grain, even fields lie between 22 and
      // 37 and odd ones between 202 and 217.
      p[2] = static_cast<uint8_t>(std::clamp(((x / 200 + y / 150) % 2) * 180 + grain + 30, 0, 255));
    }
  }
  return image;
}

// Keeps the top left corner by copying one output row's bytes from each source row, so the source
// must be at least width x height.
Image Crop(const Image& image, int width, int height) {
  Image out(width, height);
  for (int y = 0; y < height; ++y) std::copy(image.Row(y), image.Row(y) + out.Stride(), out.Row(y));
  return out;
}

Files Prepare() {
  Files f;
  // The process id keeps simultaneous runs from overwriting each other's files.
  f.dir = fs::temp_directory_path() / ("pictavo-codecs-bench-" + std::to_string(::getpid()));
  fs::create_directories(f.dir);
  f.jpeg = CorpusJpeg();
  Image photo;
  if (f.jpeg.empty()) {
    f.jpeg = (f.dir / "photo.jpg").string();
    photo = Synthetic(6000, 4000);
    WriterParams params;
    params.jpegQuality = 92;
    SaveImageFile(f.jpeg, photo, params);
  } else {
    photo = LoadImageFile(f.jpeg);
  }
  const Image six = Crop(photo, 3000, 2000);
  f.png = (f.dir / "in.png").string();
  f.tiff = (f.dir / "in.tif").string();
  f.tiffLzw = (f.dir / "in-lzw.tif").string();
  f.gif = (f.dir / "in.gif").string();
  SaveImageFile(f.png, six);
  SaveImageFile(f.tiff, six);
  WriterParams lzw;
  lzw.tiffCompression = TiffCompression::Lzw;
  SaveImageFile(f.tiffLzw, six, lzw);
  // The GIF holds the picture already reduced to 256 colours, so that both
  // writers have the same content and no reduction to do.
  f.gifPicture = ReduceToPalette(six, 256);
  PlainGifWrite(f.gif, f.gifPicture);
  return f;
}

// Prepares the files at the first call and keeps them for the whole run. The benchmarks call it
// before Paired, so the preparation is not timed.
const Files& TheFiles() {
  static const Files files = Prepare();
  return files;
}

std::string Out(const char* name) { return (TheFiles().dir / name).string(); }

void BM_JpegRead(benchmark::State& state) {
  const std::string in = TheFiles().jpeg;
  Paired(
      state, [&] { benchmark::DoNotOptimize(PlainJpegRead(in)); },
      [&] { benchmark::DoNotOptimize(LoadImageFile(in)); });
}

void BM_JpegWrite(benchmark::State& state) {
  // Both decodes happen before the timing starts; each writer gets the picture in its own memory
  // layout.
  const Pixels pixels = PlainJpegRead(TheFiles().jpeg);
  const Image image = LoadImageFile(TheFiles().jpeg);
  Paired(
      state, [&] { PlainJpegWrite(Out("plain.jpg"), pixels); },
      [&] { WriteJpeg(Out("ours.jpg"), image, WriterParams{}, nullptr); });
}

// The goal: read and write through the public entry points (the write with
// its temporary file, flush to disk and rename).
void BM_JpegReadWrite(benchmark::State& state) {
  const std::string in = TheFiles().jpeg;
  Paired(
      state, [&] { PlainJpegWrite(Out("plain.jpg"), PlainJpegRead(in)); },
      [&] {
        // Passes what the reader recorded about the file on to the writer.
        ImageFileInfo info;
        SaveImageFile(Out("ours.jpg"), LoadImageFile(in, &info), WriterParams{}, &info);
      });
}

void BM_PngReadWrite(benchmark::State& state) {
  const std::string in = TheFiles().png;
  Paired(
      state, [&] { PlainPngWrite(Out("plain.png"), PlainPngRead(in)); },
      [&] { SaveImageFile(Out("ours.png"), LoadImageFile(in)); });
}

void BM_TiffRead(benchmark::State& state) {
  const std::string in = state.range(0) ? TheFiles().tiffLzw : TheFiles().tiff;
  Paired(
      state, [&] { benchmark::DoNotOptimize(PlainTiffRead(in)); },
      [&] { benchmark::DoNotOptimize(LoadImageFile(in)); });
}

void BM_TiffWrite(benchmark::State& state) {
  const bool lzw = state.range(0) != 0;
  // The TIFF writers take their pixels from the PNG because it is lossless, so both sides start
  // from the same picture.
  const Pixels pixels = PlainPngRead(TheFiles().png);
  const Image image = LoadImageFile(TheFiles().png);
  WriterParams params;
  params.tiffCompression = lzw ? TiffCompression::Lzw : TiffCompression::None;
  Paired(
      state,
      [&] { PlainTiffWrite(Out("plain.tif"), pixels, lzw ? COMPRESSION_LZW : COMPRESSION_NONE); },
      [&] { SaveImageFile(Out("ours.tif"), image, params); });
}

// The TIFF writer alone, without the temporary file, flush and rename.
void BM_TiffCodecWrite(benchmark::State& state) {
  const Pixels pixels = PlainPngRead(TheFiles().png);
  const Image image = LoadImageFile(TheFiles().png);
  Paired(
      state, [&] { PlainTiffWrite(Out("plain.tif"), pixels, COMPRESSION_NONE); },
      [&] { WriteTiff(Out("ours.tif"), image, WriterParams{}); });
}

void BM_GifReadWrite(benchmark::State& state) {
  const std::string in = TheFiles().gif;
  const IndexedPicture& picture = TheFiles().gifPicture;
  Paired(
      state,
      [&] {
        // The plain reader returns RGB while the plain writer needs palette indices, so it writes
        // the indexed picture kept from the preparation instead of what was just read.
        benchmark::DoNotOptimize(PlainGifRead(in));
        PlainGifWrite(Out("plain.gif"), picture);
      },
      [&] { SaveImageFile(Out("ours.gif"), LoadImageFile(in)); });
}

}  // namespace
}  // namespace pictavo

int main(int argc, char** argv) {
  using namespace pictavo;
  benchmark::Initialize(&argc, argv);
  const auto ms = benchmark::kMillisecond;
  benchmark::RegisterBenchmark("JpegRead/24MP", BM_JpegRead)
      ->Iterations(6)
      ->UseManualTime()
      ->Unit(ms);
  benchmark::RegisterBenchmark("JpegWrite/24MP", BM_JpegWrite)
      ->Iterations(6)
      ->UseManualTime()
      ->Unit(ms);
  benchmark::RegisterBenchmark("JpegReadWrite/24MP", BM_JpegReadWrite)
      ->Iterations(6)
      ->UseManualTime()
      ->Unit(ms);
  benchmark::RegisterBenchmark("PngReadWrite/6MP", BM_PngReadWrite)
      ->Iterations(3)
      ->UseManualTime()
      ->Unit(ms);
  // The argument picks the file: 0 the uncompressed TIFF, 1 the LZW one.
  benchmark::RegisterBenchmark("TiffRead/6MP", BM_TiffRead)
      ->Arg(0)
      ->Arg(1)
      ->ArgName("lzw")
      ->Iterations(10)
      ->UseManualTime()
      ->Unit(ms);
  benchmark::RegisterBenchmark("TiffWrite/6MP", BM_TiffWrite)
      ->Arg(0)
      ->Arg(1)
      ->ArgName("lzw")
      ->Iterations(8)
      ->UseManualTime()
      ->Unit(ms);
  benchmark::RegisterBenchmark("TiffCodecWrite/6MP", BM_TiffCodecWrite)
      ->Iterations(10)
      ->UseManualTime()
      ->Unit(ms);
  benchmark::RegisterBenchmark("GifReadWrite/6MP", BM_GifReadWrite)
      ->Iterations(4)
      ->UseManualTime()
      ->Unit(ms);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  // Removes the inputs and outputs made by this run; a JPEG named in the environment is only read
  // and lies outside this handling. The error code keeps a failed removal from throwing.
  fs::remove_all(TheFiles().dir, ignored);
  return 0;
}
