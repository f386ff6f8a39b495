// SPDX-License-Identifier: GPL-3.0-or-later
// Time of the editor's preview of a 24-megapixel JPEG under a resize + text
// processor: the whole UpdatePreview as the button runs it, and each of its
// stages apart (the source view's decode and scaling, the ProcessImage run,
// the decode of Preview.jpg, the result view's scaling). Wall and process
// CPU time both, as the machine is shared.
//   build/bench/bench_preview --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "bench_photo.h"
#include "editor/picture_view.h"
#include "editor/processor_editor.h"
#include "effects/text_params.h"
#include "engine/processor.h"
#include "imaging/image_file.h"

namespace pictavo {
namespace {

QTemporaryDir& Scratch() {
  static QTemporaryDir dir;
  return dir;
}

std::string ScratchFile(const char* name) {
  return Scratch().filePath(QLatin1String(name)).toStdString();
}

// The 6000 x 4000 photo as a quality 85 JPEG, written once.
const std::string& Sample() {
  static const std::string path = [] {
    std::string file = ScratchFile("sample.jpg");
    WriterParams params;
    params.jpegQuality = 85;
    SaveImageFile(file, bench::Photo(), params);
    return file;
  }();
  return path;
}

// A box for the web: 1600 x 1200 keeping the ratio, a signature bottom right.
TProcessor ResizeAndText() {
  TProcessor p;
  p.SaveFormat = 1;
  p.SetResize(1600, 1200, true, false);
  TImageProc& text = *p.ImageProcs.Find("Text");
  text.Enabled = true;
  text.Params.SetStr(TextParams::Text.key, "(c) Pictavo 2026");
  text.Params.SetStr(TextParams::FontSize.key, "-36");
  text.Params.SetStr(TextParams::FontColor.key, "16777215");
  text.Params.SetStr(TextParams::Opacity.key, "80");
  text.Params.SetStr(TextParams::Shadow.key, "True");
  text.Params.SetStr(TextParams::Position.key, "Bottom Right");
  text.Params.SetStr(TextParams::Width.key, "400");
  text.Params.SetStr(TextParams::Height.key, "60");
  text.Params.SetStr(TextParams::XOffset.key, "-20");
  text.Params.SetStr(TextParams::YOffset.key, "-20");
  return p;
}

// Wall and process CPU time of every benchmark below.
void Timing(benchmark::internal::Benchmark* b) {
  b->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

// The whole preview as btnUpdatePreview runs it, on an editor shown with
// the panel open.
void BM_UpdatePreview(benchmark::State& state) {
  TfmProcessor editor;
  *editor.Processor = ResizeAndText();
  editor.SetClientWidth(kEditorWidthWithPreview);
  editor.show();
  editor.PreviewFiles = {QString::fromStdString(Sample())};
  for (auto _ : state) {
    editor.UpdatePreview(0);
    benchmark::DoNotOptimize(editor.imgResult->Picture().Width());
  }
  state.counters["result_w"] = editor.imgResult->Picture().Width();
}
BENCHMARK(BM_UpdatePreview)->Apply(Timing);

// The source view: the sample decoded, then shrunk into the 152 x 120 view.
// Argument 0: decoded whole (as before); 1: reduced in the DCT to what the
// view needs (as UpdatePreview does).
void BM_SourceView(benchmark::State& state) {
  PictureView view;
  view.setFixedSize(152, 120);
  const QSize least = state.range(0) ? view.DetailSize() : QSize(0, 0);
  for (auto _ : state)
    view.SetPicture(state.range(0) ? LoadReducedImageFile(Sample(), least.width(), least.height())
                                   : LoadImageFile(Sample()));
  state.counters["decoded_w"] = view.Picture().Width();
}
BENCHMARK(BM_SourceView)->Arg(0)->Arg(1)->Apply(Timing);

// The engine's run that writes Preview.jpg.
void BM_ProcessImage(benchmark::State& state) {
  const std::string destination = ScratchFile("Preview.jpg");
  for (auto _ : state) {
    TProcessor processor = ResizeAndText();
    std::remove(destination.c_str());
    std::string written;
    benchmark::DoNotOptimize(processor.ProcessImage(Sample(), destination, &written, true));
  }
}
BENCHMARK(BM_ProcessImage)->Apply(Timing);

// Preview.jpg decoded for the result view.
void BM_ResultDecode(benchmark::State& state) {
  const std::string destination = ScratchFile("Result.jpg");
  TProcessor processor = ResizeAndText();
  processor.ProcessImage(Sample(), destination, nullptr, true);
  for (auto _ : state) benchmark::DoNotOptimize(LoadImageFile(destination).Width());
}
BENCHMARK(BM_ResultDecode)->Apply(Timing);

// The result shrunk into the 152 x 120 view.
void BM_ResultView(benchmark::State& state) {
  const std::string destination = ScratchFile("View.jpg");
  TProcessor processor = ResizeAndText();
  processor.ProcessImage(Sample(), destination, nullptr, true);
  const Image result = LoadImageFile(destination);
  PictureView view;
  view.setFixedSize(152, 120);
  for (auto _ : state) view.SetPicture(result);
}
BENCHMARK(BM_ResultView)->Apply(Timing);

}  // namespace
}  // namespace pictavo

int main(int argc, char** argv) {
  // The editor's windows need a display; none is shown.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QTemporaryDir home;
  setenv("PICTAVO_HOME", home.path().toUtf8().constData(), 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
