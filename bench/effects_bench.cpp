// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the Lanczos3 reduction and of the tone passes on a 6000 x 4000
// photo, next to a plain libjpeg-turbo decode of a JPEG of that size as the
// yardstick. The argument of each effect benchmark is the number of threads.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "bench_photo.h"
#include "effects/parallel.h"
#include "effects/resample.h"
#include "effects/tone.h"
#include "imaging/image_view.h"

namespace pictavo {
namespace {

using bench::Photo;
constexpr int kWidth = bench::kPhotoWidth, kHeight = bench::kPhotoHeight;

struct JpegFailure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

// The photo as a quality 85 JPEG (4:2:0), encoded once with libjpeg.
const std::vector<unsigned char>& PhotoJpeg() {
  static const std::vector<unsigned char> bytes = [] {
    const Image& photo = Photo();
    jpeg_compress_struct info{};
    JpegFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = OnJpegError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(failure.jump)) throw std::runtime_error("JPEG encoding failed");
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
      JSAMPROW row = const_cast<uint8_t*>(photo.Row(static_cast<int>(info.next_scanline)));
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> out(buffer, buffer + size);
    std::free(buffer);
    return out;
  }();
  return bytes;
}

// The yardstick: libjpeg-turbo decoding the photo from memory into BGR rows.
void BM_JpegDecode(benchmark::State& state) {
  const std::vector<unsigned char>& jpeg = PhotoJpeg();
  Image image(kWidth, kHeight);
  for (auto _ : state) {
    jpeg_decompress_struct info{};
    JpegFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = OnJpegError;
    if (setjmp(failure.jump)) {
      jpeg_destroy_decompress(&info);
      state.SkipWithError("JPEG decoding failed");
      break;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = image.Row(static_cast<int>(info.output_scanline));
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(image.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_Lanczos3To1024x683(benchmark::State& state) {
  ThreadLimit limit(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    Image image = Photo();
    state.ResumeTiming();
    Resample(image, 1024, 683, 5);
    benchmark::DoNotOptimize(image.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// One tone pass over the whole photo; the passes cost the same whatever
// the levels, so the picture is not restored between rounds.
void RunTonePass(benchmark::State& state, const std::function<void(ImageView&)>& pass) {
  ThreadLimit limit(static_cast<int>(state.range(0)));
  ImageView view;
  for (auto _ : state) {
    // Each pass starts from the photo, as in a run: passes fitted to the
    // picture (the automatic levels) would see their own output otherwise.
    state.PauseTiming();
    view.image = Photo();
    state.ResumeTiming();
    pass(view);
    benchmark::DoNotOptimize(view.image.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_BrightnessContrast(benchmark::State& state) {
  RunTonePass(state, [](ImageView& v) { BrightnessContrast(v, 12, 40); });
}
void BM_AutoLevel(benchmark::State& state) { RunTonePass(state, AutoLevel); }
void BM_AutoContrast(benchmark::State& state) { RunTonePass(state, AutoContrast); }
void BM_HSLvar(benchmark::State& state) {
  RunTonePass(state, [](ImageView& v) { HSLvar(v, 30, -20, 0); });
}
void BM_Lightness(benchmark::State& state) {
  RunTonePass(state, [](ImageView& v) { Lightness(v, 60); });
}
void BM_GammaCorrect(benchmark::State& state) {
  RunTonePass(state, [](ImageView& v) { GammaCorrect(v, 1.7, kToneAll); });
}
void BM_IntensityRGBall(benchmark::State& state) {
  RunTonePass(state, [](ImageView& v) { IntensityRGBall(v, 5, -7, 9); });
}

BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Lanczos3To1024x683)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BrightnessContrast)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AutoLevel)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AutoContrast)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HSLvar)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Lightness)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GammaCorrect)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IntensityRGBall)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pictavo

BENCHMARK_MAIN();
