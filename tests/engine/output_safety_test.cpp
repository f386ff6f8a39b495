// SPDX-License-Identifier: GPL-3.0-or-later
// What a run may never do to files: replace its own outputs, write outside
// its output folder or into a folder nobody chose, delete a source that was
// not asked to go, or fail a deletion silently.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "engine/processor.h"
#include "engine/processor_thread.h"
#include "engine_fixtures.h"
#include "imaging/image_file.h"
#include "platform/error.h"
#include "platform/memory_budget.h"

namespace pictavo {
namespace {

using testing::Exists;
using testing::TempDir;
using testing::WritePicture;
using Lines = std::vector<std::string>;

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Two sources whose outputs share one name: the second fails, names both
// sources, and keeps its source even when sources are deleted.
TEST(RunOutputs, ARunNeverReplacesItsOwnOutput) {
  struct Case {
    const char* first;
    const char* second;
    int saveFormat;
    bool rename;
    const char* output;
  } cases[] = {
      {"a.png", "a.bmp", 5, false, "out/a.png"},    // one fixed format
      {"b.png", "c.png", 5, true, "out/same.png"},  // a pattern without /F
  };
  for (const Case& c : cases) {
    TempDir dir;
    WritePicture(dir.File(c.first), 4, 2);
    WritePicture(dir.File(c.second), 6, 2);
    TProcessor processor;
    processor.AskOverwrite = false;  // permission for older files only
    processor.OutputAction = 1;
    processor.SaveFormat = c.saveFormat;
    processor.Rename = c.rename;
    processor.RenFilename = "same";
    processor.OutFolder = "<SrcFolder>out";
    processor.SetRotate(90);
    processor.ProcessFile(dir.File(c.first));
    processor.ProcessFile(dir.File(c.second));
    ASSERT_EQ(processor.Errors.size(), 1u) << c.second;
    const std::string& line = processor.Errors[0];
    EXPECT_TRUE(StartsWith(line, std::string("Processing ") + c.second + " : ")) << line;
    EXPECT_NE(line.find(dir.File(c.first)), std::string::npos) << line;
    EXPECT_EQ(LoadImageFile(dir.File(c.output)).Height(), 4);  // the first one's
    EXPECT_FALSE(Exists(dir.File(c.first)));
    EXPECT_TRUE(Exists(dir.File(c.second)));
  }
}

class KeptErrors : public IErrorList {
 public:
  void Clear() override { lines.clear(); }
  void Append(const Lines& more) override { lines.insert(lines.end(), more.begin(), more.end()); }
  Lines lines;
};

// The same through a run treating files at once, each on its own copy of
// the processor; the run is started twice, so the second replaces the first.
TEST(RunOutputs, CopiesOfOneRunShareItsOutputs) {
  TempDir dir;
  const std::vector<std::string> files = {dir.File("a.png"), dir.File("a.bmp"), dir.File("a.gif")};
  for (const std::string& file : files) WritePicture(file);
  auto processor = std::make_unique<TProcessor>();
  processor->AskOverwrite = false;
  processor->SaveFormat = 5;
  processor->OutFolder = "<SrcFolder>out";
  processor->SetRotate(90);
  const TProcessor again = *processor;
  InPlaceRunHost host;
  RunOptions options;
  options.jobs = 3;
  for (int run = 0; run < 2; ++run) {
    auto errors = std::make_shared<KeptErrors>();
    TProcessorThread::Start("", files, std::make_unique<TProcessor>(again), nullptr, errors, host,
                            nullptr, options)
        ->Wait();
    EXPECT_EQ(errors->lines.size(), 2u)
        << "run " << run << ": " << ::testing::PrintToString(errors->lines);
    EXPECT_TRUE(Exists(dir.File("out/a.png")));
  }
}

TEST(RunOutputs, FilesOfEarlierRunsMayBeReplacedButNotThoseOfARunUnderWay) {
  TempDir dir;
  WritePicture(dir.File("a.png"), 4, 2);
  WritePicture(dir.File("out.png"), 8, 8);  // there before any run
  auto makeProcessor = [] {
    TProcessor processor;
    processor.AskOverwrite = false;
    processor.SetRotate(90);
    return processor;
  };
  TProcessor first = makeProcessor();
  EXPECT_TRUE(first.ProcessImage(dir.File("a.png"), dir.File("out.png")));
  {
    TProcessor second = makeProcessor();  // a run going on at the same time
    EXPECT_THROW(second.ProcessImage(dir.File("a.png"), dir.File("sub/../out.png")), Error);
  }
  first = makeProcessor();  // the first run has ended
  EXPECT_TRUE(first.ProcessImage(dir.File("a.png"), dir.File("out.png")));
  // The preview writes where it likes, and claims nothing.
  TProcessor preview = makeProcessor();
  EXPECT_TRUE(preview.ProcessImage(dir.File("a.png"), dir.File("out.png"), nullptr, true));
}

// Runs of several processes share an output folder: a file that another
// process wrote at an output's name while this run went on is never
// replaced without a question; one that was there before the run is.
TEST(RunOutputs, AFileWrittenByAnotherProcessDuringTheRunIsKept) {
  TempDir dir;
  WritePicture(dir.File("a.png"), 4, 2);
  std::filesystem::create_directory(dir.File("out"));
  TProcessor processor;
  processor.SetRotate(90);
  processor.OutFolder = dir.File("out");
  processor.AskOverwrite = false;
  processor.KeepOriginals = false;
  processor.Outputs.StartRun();
  // Past the file system's coarser clock, so the file is surely newer.
  usleep(30'000);
  testing::WriteFile(dir.File("out/a.png"), "theirs");
  processor.ProcessFile(dir.File("a.png"));
  EXPECT_EQ(processor.Errors, Lines{"Processing a.png : " + dir.File("out/a.png") +
                                    " was written by another program or run during this run: "
                                    "not replaced"});
  EXPECT_EQ(processor.Outcome.status, FileStatus::Failed);
  EXPECT_EQ(testing::ReadFile(dir.File("out/a.png")), "theirs");

  processor.Errors.clear();
  processor.Outputs.StartRun();  // the next run finds it from before
  processor.ProcessFile(dir.File("a.png"));
  EXPECT_EQ(processor.Errors, Lines{});
  EXPECT_EQ(processor.Outcome.status, FileStatus::Written);
  EXPECT_EQ(LoadImageFile(dir.File("out/a.png")).Width(), 2);
}

TEST(RunOutputs, OutputFolderAndNameStayWhereTheUserSaid) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("src"));
  struct Case {
    std::string outFolder, pattern;
    std::string line;    // the error line's start, empty for none
    std::string output;  // the file written when there is no error
  } cases[] = {
      {"", "", "", "src/a.png"},  // an empty folder is the source's
      {"relative/out", "", "Processing a.png : Output folder relative/out is not an absolute path",
       ""},
      {"<SrcFolder>", "../up", "Processing a.png : Output name ../up.png is not valid", ""},
      {"<SrcFolder>", "x/z(/Wx/H)", "Processing a.png : Output name x/z(2x4).png is not valid", ""},
      {"<SrcFolder>", "/F(/Wx/H)", "", "src/a(2x4).png"},
  };
  for (const Case& c : cases) {
    WritePicture(dir.File("src/a.png"), 4, 2);
    TProcessor processor;
    processor.AskOverwrite = false;
    processor.OutFolder = c.outFolder;
    processor.Rename = !c.pattern.empty();
    processor.RenFilename = c.pattern;
    processor.SetRotate(90);
    processor.ProcessFile(dir.File("src/a.png"));
    if (c.line.empty()) {
      EXPECT_TRUE(processor.Errors.empty()) << processor.Errors.front();
      ASSERT_TRUE(Exists(dir.File(c.output))) << c.output;
      EXPECT_EQ(LoadImageFile(dir.File(c.output)).Width(), 2);
    } else {
      ASSERT_EQ(processor.Errors.size(), 1u) << c.outFolder << c.pattern;
      EXPECT_TRUE(StartsWith(processor.Errors[0], c.line)) << processor.Errors[0];
    }
  }
  EXPECT_FALSE(Exists(dir.File("up.png")));
  EXPECT_FALSE(Exists(dir.File("src/x")));
}

TEST(RunOutputs, OnlyOutputActionOneDeletesSources) {
  for (const int action : {0, 1, 2, 257, -1, 65537}) {
    TempDir dir;
    WritePicture(dir.File("a.png"));
    TProcessor processor;
    processor.OutputAction = action;
    processor.OutFolder = "<SrcFolder>out";
    processor.SetRotate(90);
    processor.ProcessFile(dir.File("a.png"));
    EXPECT_TRUE(processor.Errors.empty()) << action;
    EXPECT_TRUE(Exists(dir.File("out/a.png"))) << action;
    EXPECT_EQ(Exists(dir.File("a.png")), action != 1) << action;
  }
}

TEST(RunOutputs, ASourceThatCannotBeDeletedGivesTheFilesErrorLine) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may delete anywhere";
  TempDir dir;
  std::filesystem::create_directory(dir.File("locked"));
  WritePicture(dir.File("locked/a.png"));
  ::chmod(dir.File("locked").c_str(), 0555);
  TProcessor processor;
  processor.OutputAction = 1;
  processor.OutFolder = dir.Path().string();
  processor.SetRotate(90);
  processor.ProcessFile(dir.File("locked/a.png"));
  EXPECT_EQ(processor.Errors, Lines{"Processing a.png : Unable to delete " +
                                    dir.File("locked/a.png") + ": Permission denied"});
  EXPECT_TRUE(Exists(dir.File("a.png")));
  EXPECT_TRUE(Exists(dir.File("locked/a.png")));
}

// A file whose picture can never fit in the memory budget fails with a
// clear line and keeps its source; the budget is whole again afterwards.
TEST(MemoryBudget, AFileThatCanNeverFitFailsClearly) {
  TempDir dir;
  WritePicture(dir.File("small.png"), 4, 2);
  WritePicture(dir.File("large.png"), 400, 300);
  const uint64_t limit = MemoryBudget::Limit();
  MemoryBudget::SetLimit(100 * 1000);  // room for 4x2, not for 400x300
  TProcessor processor;
  processor.OutputAction = 1;
  processor.OutFolder = "<SrcFolder>out";
  processor.SetRotate(90);
  processor.ProcessFile(dir.File("small.png"));
  processor.ProcessFile(dir.File("large.png"));
  MemoryBudget::SetLimit(limit);
  ASSERT_EQ(processor.Errors.size(), 1u);
  EXPECT_TRUE(StartsWith(processor.Errors[0],
                         "Processing large.png : Not enough memory: the picture needs "))
      << processor.Errors[0];
  EXPECT_NE(processor.Errors[0].find("more than the memory budget of"), std::string::npos);
  EXPECT_TRUE(Exists(dir.File("out/small.png")));
  EXPECT_TRUE(Exists(dir.File("large.png")));
  EXPECT_EQ(MemoryBudget::Used(), 0u);
}

// What the output's encoder holds counts from the first picture read: a
// picture that fits as PNG or lossy WebP does not as AVIF or JPEG XL, whose
// encoders hold many times the picture, and nothing is written for it.
TEST(MemoryBudget, TheOutputsEncoderCountsFromTheStart) {
  TempDir dir;
  WritePicture(dir.File("a.png"), 100, 80);  // 8,000 pixels
  const uint64_t limit = MemoryBudget::Limit();
  MemoryBudget::SetLimit(100 * 1000);
  const struct {
    int saveFormat;
    const char* output;
    bool fits;
  } cases[] = {{5, "out/a.png", true},
               {7, "out/a.webp", true},
               {8, "out/a.avif", false},
               {9, "out/a.jxl", false}};
  for (const auto& c : cases) {
    TProcessor processor;
    processor.OutFolder = "<SrcFolder>out";
    processor.SaveFormat = c.saveFormat;
    processor.SetRotate(90);
    processor.ProcessFile(dir.File("a.png"));
    if (c.fits) {
      EXPECT_EQ(processor.Errors, std::vector<std::string>{}) << c.output;
    } else {
      ASSERT_EQ(processor.Errors.size(), 1u) << c.output;
      EXPECT_TRUE(StartsWith(processor.Errors[0],
                             "Processing a.png : Not enough memory: the picture needs "))
          << processor.Errors[0];
    }
    EXPECT_EQ(Exists(dir.File(c.output)), c.fits) << c.output;
    EXPECT_EQ(MemoryBudget::Used(), 0u);
  }
  MemoryBudget::SetLimit(limit);
}

// Files of a run treated at once whose pictures together exceed the budget
// take turns: every one is processed, none fails for memory.
TEST(MemoryBudget, FilesThatFitOnlyOneAtATimeTakeTurns) {
  TempDir dir;
  std::vector<std::string> files;
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
    files.push_back(dir.File(name));
    WritePicture(files.back(), 100, 80);  // 64,000 bytes of the budget each
  }
  const uint64_t limit = MemoryBudget::Limit();
  MemoryBudget::SetLimit(100 * 1000);
  auto processor = std::make_unique<TProcessor>();
  processor->AskOverwrite = false;
  processor->OutFolder = "<SrcFolder>out";
  processor->SetRotate(90);
  InPlaceRunHost host;
  RunOptions options;
  options.jobs = 4;
  auto errors = std::make_shared<KeptErrors>();
  TProcessorThread::Start("", files, std::move(processor), nullptr, errors, host, nullptr, options)
      ->Wait();
  MemoryBudget::SetLimit(limit);
  EXPECT_EQ(errors->lines, Lines{});
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
    EXPECT_EQ(LoadImageFile(dir.File(std::string("out/") + name)).Width(), 80) << name;
  EXPECT_EQ(MemoryBudget::Used(), 0u);
}

}  // namespace
}  // namespace pictavo
