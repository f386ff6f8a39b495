// SPDX-License-Identifier: GPL-3.0-or-later
// pictavo-cli process for large batches: options in any order, the report
// and the summary, full paths, skipping finished files, mirrored output
// folders and shards from the environment of job engines.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "../engine/engine_fixtures.h"
#include "../support/temp_dir.h"
#include "cli_fixtures.h"
#include "engine/processor.h"
#include "imaging/image_file.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;
using testing::Cli;
using testing::CliResult;
using testing::Quote;
using testing::ReadFile;
using testing::Shell;
using testing::TempDir;
using testing::WritePicture;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The report's lines with their times, which vary, set to 0.
std::vector<std::string> WithoutTimes(const std::string& report) {
  std::vector<std::string> lines = Lines(report);
  for (std::string& line : lines)
    line = std::regex_replace(line, std::regex("\"ms\":[0-9]+"), "\"ms\":0");
  return lines;
}

std::string Size(const std::string& path) { return std::to_string(fs::file_size(path)); }

// A processor file that turns pictures into `outFolder`.
std::string RotateInto(const TempDir& dir, const std::string& outFolder) {
  TProcessor processor;
  processor.SetRotate(90);
  processor.OutFolder = outFolder;
  processor.KeepOriginals = false;
  processor.AskOverwrite = true;
  processor.SaveToFile(dir / "rotate.dat");
  return Quote(dir / "rotate.dat");
}

TEST(CliProcessOptions, OptionsGoAnywhereAndWrongUsageIsOneLine) {
  TempDir dir;
  WritePicture(dir / "a.png", 4, 2);
  WritePicture(dir / "-dash.png", 4, 2);
  const std::string processor = RotateInto(dir, "<SrcFolder>out");
  for (const std::string& args :
       {processor + " " + Quote(dir / "a.png") + " --jobs=2 --overwrite=yes",
        "-j 2 " + processor + " --overwrite yes " + Quote(dir / "a.png"),
        "-j2 --overwrite yes -- " + processor + " " + Quote(dir / "a.png")}) {
    fs::remove_all(dir / "out");
    const CliResult r = Cli(dir, "process " + args);
    EXPECT_EQ(r.status, 0) << args << r.err;
    EXPECT_EQ(LoadImageFile(dir / "out/a.png").Width(), 2) << args;
  }
  // After "--" a name that starts with "-" is a file.
  CliResult r = Shell(dir, "cd " + Quote(dir.Path().string()) + " && " + PICTAVO_CLI +
                               " process -- " + processor + " -dash.png");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(testing::Exists(dir / "out/-dash.png"));

  const struct {
    std::string args, problem;
  } wrong[] = {
      {"--jobs=0 p.dat a.png", "--jobs takes a number from 1 to 256"},
      {"p.dat a.png -j", "--jobs needs a value"},
      {"p.dat a.png --report", "--report needs a value"},
      {"p.dat a.png --frobnicate", "unknown option --frobnicate"},
      {"-x p.dat a.png", "unknown option -x"},
      {"--memory -5 p.dat a.png", "--memory takes a number of megabytes from 1 on"},
      {"--shard auto/0 p.dat a.png", "--shard takes K/N with 1 <= K <= N, auto or auto/N"},
      {"--overwrite=maybe p.dat a.png", "--overwrite takes ask, yes or no"},
      {"--relative-to " + Quote(dir.Path().string()) + " " + processor + " " + Quote(dir / "a.png"),
       "--relative-to needs a processor file whose OutFolder is a fixed folder (with "
       "<SrcFolder> the outputs are beside their files already)"},
  };
  for (const auto& w : wrong) {
    r = Cli(dir, "process " + w.args);
    EXPECT_EQ(r.status, 2) << w.args;
    EXPECT_EQ(r.err, "pictavo-cli process: " + w.problem + " (see 'pictavo-cli process --help')\n")
        << w.args;
  }
}

// One line a file as it finishes, with what became of it, then the totals;
// the summary on stderr; error lines as before. With "-" the report is
// standard output and the error lines go to stderr; with --full-paths they
// name the file's path as given.
TEST(CliProcessReport, OneLineAFileThenTheTotals) {
  TempDir dir;
  fs::create_directory(dir / "out");
  const std::string odd = "q\"\xff.png";  // a quote and a byte that is no UTF-8
  WritePicture(dir / "a.png", 4, 2);
  WritePicture(dir / odd, 4, 2);
  testing::WriteFile(dir / "notes.txt", "text");
  WritePicture(dir / "b.png", 4, 2);
  testing::WriteFile(dir / "out/b.png", "old");
  fs::last_write_time(dir / "out/b.png",
                      fs::last_write_time(dir / "b.png") - std::chrono::hours(1));
  WritePicture(dir / "c.png", 4, 2);
  WritePicture(dir / "out/c.png", 2, 4);  // done by an earlier run
  const std::string processor = RotateInto(dir, "<SrcFolder>out");
  const std::string files = Quote(dir / "a.png") + " " + Quote(dir / odd) + " " +
                            Quote(dir / "notes.txt") + " " + Quote(dir / "b.png") + " " +
                            Quote(dir / "c.png");

  CliResult r = Cli(dir, "process -j 1 --skip-existing --report " + Quote(dir / "report.jsonl") +
                             " " + processor + " " + files);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Processing notes.txt: Unknown image format .txt\n");
  EXPECT_TRUE(std::regex_match(r.err, std::regex("1 file not replaced\n5 files: 2 written, 1 "
                                                 "failed, 1 skipped, 1 not replaced in "
                                                 "[0-9.]+ s\n")))
      << r.err;
  const std::string in = std::to_string(fs::file_size(dir / "a.png"));
  const std::string out = Size(dir / "out/a.png");
  const std::vector<std::string> expected = {
      "{\"source\":\"" + dir / "a.png" + "\",\"output\":\"" + dir / "out/a.png" +
          "\",\"status\":\"written\",\"error\":\"\",\"ms\":0,\"bytes_in\":" + in +
          ",\"bytes_out\":" + out + "}",
      "{\"source\":\"" + dir / "q\\\"\\udcff.png" + "\",\"output\":\"" +
          dir / "out/q\\\"\\udcff.png" +
          "\",\"status\":\"written\",\"error\":\"\",\"ms\":0,\"bytes_in\":" + in +
          ",\"bytes_out\":" + out + "}",
      "{\"source\":\"" + dir / "notes.txt" +
          "\",\"output\":\"\",\"status\":\"failed\",\"error\":\"Unknown image format "
          ".txt\",\"ms\":0,\"bytes_in\":4,\"bytes_out\":0}",
      "{\"source\":\"" + dir / "b.png" + "\",\"output\":\"" + dir / "out/b.png" +
          "\",\"status\":\"not replaced\",\"error\":\"\",\"ms\":0,\"bytes_in\":" + in +
          ",\"bytes_out\":0}",
      "{\"source\":\"" + dir / "c.png" + "\",\"output\":\"" + dir / "out/c.png" +
          "\",\"status\":\"skipped\",\"error\":\"\",\"ms\":0,\"bytes_in\":" + in +
          ",\"bytes_out\":0}",
      "{\"totals\":true,\"files\":5,\"written\":2,\"failed\":1,\"skipped\":1,\"not_replaced\":1,"
      "\"not_done\":0,\"ms\":0,\"bytes_in\":" +
          std::to_string(4 * std::stoull(in) + 4) + ",\"bytes_out\":" +
          std::to_string(2 * std::stoull(out)) + ",\"shard\":\"\",\"stopped_by\":null}",
  };
  EXPECT_EQ(WithoutTimes(ReadFile(dir / "report.jsonl")), expected);

  // Standard output: the report alone, appended to nothing.
  r = Cli(dir, "process -j 1 --overwrite yes --full-paths --report - " + processor + " " +
                   Quote(dir / "notes.txt") + " " + Quote(dir / "a.png"));
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> lines = WithoutTimes(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0], expected[2]);
  EXPECT_EQ(lines[1], expected[0]);
  EXPECT_TRUE(lines[2].starts_with("{\"totals\":true,\"files\":2,\"written\":1,\"failed\":1,"));
  EXPECT_TRUE(std::regex_match(r.err, std::regex("Processing " + dir / "notes.txt" +
                                                 ": Unknown image format .txt\n2 files: 1 "
                                                 "written, 1 failed, 0 skipped in [0-9.]+ s\n")))
      << r.err;
}

// A rerun skips the files whose outputs are there, before reading them (a
// source that no longer decodes is not even opened), and does again those
// changed since. An output that is its own source is never skipped.
TEST(CliProcessSkipExisting, ARerunDoesOnlyWhatIsLeft) {
  TempDir dir;
  for (const char* name : {"a.png", "b.png", "c.png"}) WritePicture(dir / name, 4, 2);
  const std::string processor = RotateInto(dir, "<SrcFolder>out");
  const std::string files =
      Quote(dir / "a.png") + " " + Quote(dir / "b.png") + " " + Quote(dir / "c.png");
  ASSERT_EQ(Cli(dir, "process " + processor + " " + files).status, 0);
  const auto written = fs::last_write_time(dir / "out/a.png");
  // b.png can no longer be read but is as old as its output; c.png is new.
  const auto old = fs::last_write_time(dir / "b.png");
  testing::WriteFile(dir / "b.png", "no picture");
  fs::last_write_time(dir / "b.png", old);
  WritePicture(dir / "c.png", 6, 2);
  fs::last_write_time(dir / "c.png", old + std::chrono::seconds(5));

  CliResult r = Cli(dir, "process --overwrite yes --skip-existing " + processor + " " + files);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(std::regex_match(r.err, std::regex("3 files: 1 written, 0 failed, 2 skipped in "
                                                 "[0-9.]+ s\n")))
      << r.err;
  EXPECT_EQ(fs::last_write_time(dir / "out/a.png"), written);
  EXPECT_EQ(LoadImageFile(dir / "out/c.png").Height(), 6);

  // In place: the output is the source.
  const std::string inPlace = RotateInto(dir, "<SrcFolder>");
  r = Cli(dir, "process --overwrite yes --skip-existing " + inPlace + " " + Quote(dir / "a.png"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(LoadImageFile(dir / "a.png").Width(), 2);
}

// Outputs below a fixed folder mirror the sources' folders, so files of one
// name never meet; paths as given (relative ones too) decide.
TEST(CliProcessRelativeTo, OutputsMirrorTheSourceFolders) {
  TempDir dir;
  for (const char* folder : {"in/2019", "in/2020/june", "other"})
    fs::create_directories(dir / folder);
  for (const char* name : {"in/IMG_0001.JPG", "in/2019/IMG_0001.JPG", "in/2020/june/IMG_0001.JPG",
                           "other/IMG_0001.JPG"})
    SaveImageFile(dir / name, testing::Gradient(4, 2));
  fs::create_directory(dir / "out");
  const std::string processor = RotateInto(dir, dir / "out");
  const CliResult r = Shell(
      dir,
      "cd " + Quote(dir.Path().string()) + " && " + PICTAVO_CLI + " process --relative-to in/ " +
          processor +
          " in/IMG_0001.JPG in/2019/IMG_0001.JPG ./in/2020/june/IMG_0001.JPG other/IMG_0001.JPG");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Processing IMG_0001.JPG : other/IMG_0001.JPG is not inside in/\n");
  for (const char* name :
       {"out/IMG_0001.JPG", "out/2019/IMG_0001.JPG", "out/2020/june/IMG_0001.JPG"})
    EXPECT_EQ(LoadImageFile(dir / name).Width(), 2) << name;
}

// Slurm's and Kubernetes' variables give the shard; a rerun of one Slurm
// task alone needs the count given; without the variables it is an error.
TEST(CliProcessShard, AutoFromTheJobEnginesVariables) {
  TempDir dir;
  const std::string processor = RotateInto(dir, "<SrcFolder>out");
  const struct {
    const char* environment;
    const char* shard;
    const char* result;  // the shard of the totals, or the problem
  } cases[] = {
      {"SLURM_ARRAY_TASK_ID=3 SLURM_ARRAY_TASK_COUNT=4", "auto", "3/4"},
      {"SLURM_ARRAY_TASK_ID=0 SLURM_ARRAY_TASK_MIN=0 SLURM_ARRAY_TASK_MAX=3", "auto", "4/4"},
      {"SLURM_ARRAY_TASK_ID=3 SLURM_ARRAY_TASK_COUNT=1 SLURM_ARRAY_TASK_MIN=3 "
       "SLURM_ARRAY_TASK_MAX=3",
       "auto/4", "3/4"},
      {"SLURM_ARRAY_TASK_ID=3 SLURM_ARRAY_TASK_COUNT=1 SLURM_ARRAY_TASK_MIN=3 "
       "SLURM_ARRAY_TASK_MAX=3",
       "auto",
       "--shard auto: this Slurm array has one task (SLURM_ARRAY_TASK_COUNT=1, as when one task is "
       "run again); give the number of shards as --shard auto/N"},
      {"JOB_COMPLETION_INDEX=0", "auto/4", "1/4"},
      {"JOB_COMPLETION_INDEX=3", "auto/4", "4/4"},
      {"JOB_COMPLETION_INDEX=4", "auto/4", "--shard auto/4: JOB_COMPLETION_INDEX=4 is not below 4"},
      {"JOB_COMPLETION_INDEX=0", "auto",
       "--shard auto: JOB_COMPLETION_INDEX is set but no variable holds the number of "
       "completions; give it as --shard auto/N"},
      {"", "auto",
       "--shard auto: neither SLURM_ARRAY_TASK_ID (a Slurm job array) nor JOB_COMPLETION_INDEX "
       "(a Kubernetes indexed Job) is set"},
  };
  for (const auto& c : cases) {
    const CliResult r =
        Shell(dir, std::string("env -u SLURM_ARRAY_TASK_ID -u SLURM_ARRAY_TASK_COUNT -u "
                               "SLURM_ARRAY_TASK_MIN -u SLURM_ARRAY_TASK_MAX -u "
                               "JOB_COMPLETION_INDEX ") +
                       c.environment + " " + PICTAVO_CLI + " process --shard " + c.shard +
                       " --report - --files-from /dev/null " + processor);
    if (std::string(c.result).find('/') == 1) {
      EXPECT_EQ(r.status, 0) << c.environment << r.err;
      EXPECT_NE(r.out.find(std::string("\"shard\":\"") + c.result + "\""), std::string::npos)
          << c.environment << r.out;
    } else {
      EXPECT_EQ(r.status, 2) << c.environment;
      EXPECT_EQ(r.err, std::string("pictavo-cli process: ") + c.result +
                           " (see 'pictavo-cli process --help')\n");
    }
  }
}

}  // namespace
}  // namespace pictavo
