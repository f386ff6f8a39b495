// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding today's formats with our readers: one benchmark per file named in
// $PICTAVO_DECODE_FILES (separated by ":"), timed by the CPU time of the
// whole process, so that a library's worker threads count.
// bench/decode-peers.sh makes 12-megapixel files and sets this against the
// formats' own decoder tools on the same files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "imaging/image_file.h"

namespace {

void Decode(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    pictavo::ImageFileInfo info;
    const pictavo::Image image = pictavo::LoadImageFile(path, &info);
    benchmark::DoNotOptimize(image.Pixels().data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* files = std::getenv("PICTAVO_DECODE_FILES");
  std::istringstream list(files ? files : "");
  for (std::string path; std::getline(list, path, ':');)
    if (!path.empty())
      benchmark::RegisterBenchmark(path.c_str(), Decode, path)
          ->MeasureProcessCPUTime()
          ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
