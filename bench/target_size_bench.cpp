// SPDX-License-Identifier: GPL-3.0-or-later
// What a largest file size ("TargetKB") costs: a 24-megapixel photo resized
// to 1600 pixels wide, written as JPEG, WebP and AVIF once at the set
// quality, and with the quality search for about half that size. The
// counter search_vs_one is the search's time over one plain write, timed
// alternately in every iteration in processor time of the whole process
// (the encoders' threads included), which a shared machine disturbs less
// than the wall clock. The counter encodes is how many encodes the search
// takes, found by running it once more over plain writes.
// The photo is $PICTAVO_BENCH_JPEG when set, else a synthetic 6000 x 4000.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "bench_photo.h"
#include "effects/resample.h"
#include "imaging/image_file.h"
#include "imaging/quality_search.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;

const Image& Resized() {
  static const Image picture = [] {
    Image photo = std::getenv("PICTAVO_BENCH_JPEG")
                      ? LoadImageFile(std::getenv("PICTAVO_BENCH_JPEG"))
                      : bench::Photo();
    Resample(photo, 1600, -1, 5);
    return photo;
  }();
  return picture;
}

double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Format {
  const char* ext;
  const char* codec;
  int quality;
};
constexpr Format kFormats[] = {{".jpg", "jpeg", 80}, {".webp", "webp", 80}, {".avif", "avif", 60}};

WriterParams AtQuality(int quality) {
  WriterParams params;
  params.jpegQuality = params.webpQuality = params.avifQuality = quality;
  return params;
}

void BM_TargetSize(benchmark::State& state) {
  const Format& format = kFormats[state.range(0)];
  const fs::path out =
      fs::temp_directory_path() / ("pictavo-target-" + std::to_string(getpid()) + format.ext);
  const WriterParams plain = AtQuality(format.quality);
  SaveImageFile(out.string(), Resized(), plain);
  const std::size_t full = fs::file_size(out);
  WriterParams limited = plain;
  limited.targetKB = static_cast<int>(full / 1024 / 2);
  const int encodes = SearchQuality(
                          format.quality, static_cast<std::size_t>(limited.targetKB) * 1024,
                          [&](int q) {
                            SaveImageFile(out.string(), Resized(), AtQuality(q));
                            return std::string(fs::file_size(out), ' ');
                          },
                          TypicalSizeCurve(format.codec))
                          .encodes;
  double one = 0, search = 0;
  for (auto _ : state) {
    const double start = ProcessSeconds();
    SaveImageFile(out.string(), Resized(), plain);
    const double middle = ProcessSeconds();
    SaveImageFile(out.string(), Resized(), limited);
    search += ProcessSeconds() - middle;
    one += middle - start;
  }
  state.counters["one_ms"] = 1000 * one / state.iterations();
  state.counters["search_ms"] = 1000 * search / state.iterations();
  state.counters["search_vs_one"] = search / one;
  state.counters["full_KB"] = static_cast<double>(full) / 1024;
  state.counters["encodes"] = encodes;
  state.counters["limited_KB"] = static_cast<double>(fs::file_size(out)) / 1024;
  state.SetLabel(format.ext);
  fs::remove(out);
}
BENCHMARK(BM_TargetSize)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace pictavo

BENCHMARK_MAIN();
