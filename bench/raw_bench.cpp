// SPDX-License-Identifier: GPL-3.0-or-later
// Camera RAW with our reader, on the file named in $PICTAVO_RAW_FILE: the
// whole development, the half-size development, and a 320-pixel picture
// through a first Resize with FastDownscale (from the camera's embedded
// preview). bench/raw-peers.sh sets the first two against LibRaw's own
// dcraw_emu with the same settings.
//
//   bench_raw --write-dng OUT.dng   # a 20-megapixel DNG: the test chart's
//                                   # mosaic tiled 3 x 3, with a full-size
//                                   # JPEG preview of the developed chart
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../tests/support/synthetic_dng.h"
#include "effects/resize_params.h"
#include "engine/processor.h"
#include "engine/streamed_load.h"
#include "imaging/image_file.h"
#include "imaging/raw_file.h"

namespace {

using pictavo::Image;
using pictavo::ImageFileInfo;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The chart DNG's mosaic (1888 x 1182 samples of 14 bits packed from the
// most significant bit, uncompressed, at offset 1536) tiled 3 x 3: 5664 x
// 3546, 20.1 megapixels, an even tiling that keeps the colour filter's
// phase.
int WriteDng(const std::string& out) {
  const std::string chartPath = std::string(PICTAVO_TESTDATA) + "/imaging/raw/colorchart.dng";
  const std::string chart = ReadBytes(chartPath);
  constexpr int kWidth = 1888, kHeight = 1182, kOffset = 1536, kBits = 14, kTiles = 3;
  if (chart.size() < kOffset + std::size_t{kBits} * kWidth * kHeight / 8) return 1;
  std::vector<uint16_t> sensor(static_cast<std::size_t>(kWidth) * kHeight);
  uint64_t bits = 0;
  int held = 0;
  std::size_t at = kOffset;
  for (uint16_t& sample : sensor) {
    while (held < kBits) {
      bits = (bits << 8) | static_cast<uint8_t>(chart[at++]);
      held += 8;
    }
    held -= kBits;
    sample = static_cast<uint16_t>((bits >> held) & ((1u << kBits) - 1));
  }
  pictavo::testing::SyntheticDng dng;
  dng.width = kWidth * kTiles;
  dng.height = kHeight * kTiles;
  dng.blackLevel = 2056;
  dng.whiteLevel = 15000;
  dng.asShotNeutral = {0.404, 1, 0.684};
  dng.make = "Canon";
  dng.model = "EOS Kiss X4";
  dng.mosaic.resize(static_cast<std::size_t>(dng.width) * dng.height);
  for (int y = 0; y < dng.height; ++y)
    for (int x = 0; x < dng.width; ++x)
      dng.mosaic[static_cast<std::size_t>(y) * dng.width + x] =
          sensor[static_cast<std::size_t>(y % kHeight) * kWidth + x % kWidth];
  // The preview: the developed chart tiled alike, as cameras embed one of
  // the sensor's size.
  const Image developed = pictavo::LoadImageFile(chartPath);
  Image preview(dng.width, dng.height);
  for (int y = 0; y < dng.height; ++y) {
    const int sy = y * developed.Height() / dng.height;
    for (int x = 0; x < dng.width; ++x)
      std::memcpy(preview.Pixel(x, y), developed.Pixel(x * developed.Width() / dng.width, sy), 3);
  }
  const std::string previewPath = out + ".preview.jpg";
  pictavo::WriterParams params;
  params.jpegQuality = 90;
  pictavo::SaveImageFile(previewPath, preview, params);
  dng.previewJpeg = ReadBytes(previewPath);
  std::filesystem::remove(previewPath);
  dng.previewWidth = dng.width;
  dng.previewHeight = dng.height;
  std::ofstream(out, std::ios::binary) << dng.Bytes();
  return 0;
}

void Develop(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    ImageFileInfo info;
    const Image image = pictavo::LoadImageFile(path, &info);
    benchmark::DoNotOptimize(image.Pixels().data());
  }
}

void HalfSize(benchmark::State& state, const std::string& path) {
  const pictavo::PictureHeader full = pictavo::ProbeImageFile(path);
  for (auto _ : state) {
    ImageFileInfo info;
    const Image image = pictavo::LoadReducedImageFile(path, full.width / 2, full.height / 2, &info);
    benchmark::DoNotOptimize(image.Pixels().data());
  }
}

// The stages of that: the header (with the metadata) and the preview
// decoded at least 640 pixels wide.
void Probe(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    ImageFileInfo info;
    benchmark::DoNotOptimize(pictavo::ProbeImageFile(path, &info).width);
  }
}

void Preview(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    ImageFileInfo info;
    const Image image = pictavo::ReadRawPreview(path, info, 640, 427);
    benchmark::DoNotOptimize(image.Pixels().data());
  }
}

// What a Resize box asking 320 x 320 with FastDownscale does before its
// other procedures: the picture read and resized.
void Thumbnail(benchmark::State& state, const std::string& path) {
  pictavo::TImageProc resize = *pictavo::TProcessor().ImageProcs.Find("Resize");
  resize.Enabled = true;
  resize.Params.SetFloat(pictavo::ResizeParams::Width.key, 320);
  resize.Params.SetFloat(pictavo::ResizeParams::Height.key, 320);
  resize.Params.SetBool(pictavo::ResizeParams::KeepRatio.key, true);
  resize.Params.SetFloat(pictavo::ResizeParams::Filter.key, pictavo::kResizeBoxFilter);
  resize.Params.SetBool(pictavo::ResizeParams::FastDownscale.key, true);
  for (auto _ : state) {
    pictavo::ImageView view;
    ImageFileInfo info;
    pictavo::LoadForProcedures(path, &resize, view, info);
    benchmark::DoNotOptimize(view.image.Pixels().data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-dng") == 0) return WriteDng(argv[2]);
  const char* file = std::getenv("PICTAVO_RAW_FILE");
  if (file && *file) {
    const std::string path = file;
    benchmark::RegisterBenchmark("develop", Develop, path)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("half_size", HalfSize, path)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("probe", Probe, path)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("preview_640", Preview, path)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("thumbnail_320_from_preview", Thumbnail, path)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
