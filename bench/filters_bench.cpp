// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the blur and the soft shadow on a 6000 x 4000 photo, next to a
// libjpeg-turbo decode of a JPEG of the same size as the yardstick.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "bench_photo.h"
#include "effects/filters.h"
#include "effects/overlay.h"
#include "effects/parallel.h"
#include "imaging/image_file.h"
#include "platform/huge_pages.h"

namespace pictavo {
namespace {

using bench::Photo;
constexpr int kWidth = bench::kPhotoWidth, kHeight = bench::kPhotoHeight;

const std::string& PhotoJpeg() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / "pictavo_filters_bench.jpg").string();
    WriterParams params;
    params.jpegQuality = 85;
    SaveImageFile(p, Photo(), params);
    return p;
  }();
  return path;
}

void BM_JpegDecode(benchmark::State& state) {
  const std::string& path = PhotoJpeg();
  for (auto _ : state) {
    Image image = LoadImageFile(path);
    benchmark::DoNotOptimize(image.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_BlurRadius2(benchmark::State& state) {
  ThreadLimit limit(static_cast<int>(state.range(0)));
  Image image = Photo();
  // Blurring the blurred picture again costs the same: no copy per round.
  for (auto _ : state) {
    Blur(image, 2.0);
    benchmark::DoNotOptimize(image.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_AddSoftShadow(benchmark::State& state) {
  ThreadLimit limit(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    Image image = Photo();
    state.ResumeTiming();
    AddSoftShadow(image, 2, 2, 2, true, 0);
    benchmark::DoNotOptimize(image.Alpha().data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlurRadius2)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddSoftShadow)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pictavo

// Large blocks on huge pages, as pictavo-cli runs; PICTAVO_SMALL_PAGES=1
// measures with the system's ordinary pages.
int main(int argc, char** argv) {
  if (!std::getenv("PICTAVO_SMALL_PAGES")) pictavo::RestartWithHugePages(argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
