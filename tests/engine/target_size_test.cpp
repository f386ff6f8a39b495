// SPDX-License-Identifier: GPL-3.0-or-later
// "TargetKB" of a processor's JPEG settings through a run: the output keeps
// to the size, a size no quality reaches is written at quality 1 with an
// error line, and without the key the run writes what it always wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../support/temp_dir.h"
#include "engine/processor.h"

namespace pictavo {
namespace {

using testing::TempDir;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The photo resized to 400 pixels and written as JPEG with `targetKB`
// ("" leaves the key out); returns the output's bytes and the error lines.
std::pair<std::string, std::vector<std::string>> ProcessWithTarget(const std::string& targetKB) {
  TempDir dir;
  std::filesystem::copy_file(std::string(PICTAVO_TESTDATA) + "/imaging/jpeg/bug143608-comment.jpg",
                             dir.File("a.jpg"));
  TProcessor p;
  p.SetResize(400, 400, true, false);
  p.SaveFormat = 1;
  p.OutFolder = "<SrcFolder>out";
  p.JPEGSettings.SetStr("Quality", "90");
  if (!targetKB.empty()) p.JPEGSettings.SetStr("TargetKB", targetKB);
  // Through the file, as a box's processor goes.
  p.SaveToFile(dir.File("box.dat"));
  TProcessor loaded;
  loaded.LoadFromFile(dir.File("box.dat"));
  loaded.ProcessFile(dir.File("a.jpg"));
  return {Bytes(dir.File("out/a.jpg")), loaded.Errors};
}

TEST(TargetKB, AbsentOrZeroWritesWhatTheRunAlwaysWrote) {
  const auto [plain, errors] = ProcessWithTarget("");
  EXPECT_TRUE(errors.empty());
  EXPECT_GT(plain.size(), 20u * 1024);
  EXPECT_EQ(ProcessWithTarget("0").first, plain);
}

TEST(TargetKB, TheOutputKeepsToTheSize) {
  const auto [file, errors] = ProcessWithTarget("12");
  EXPECT_TRUE(errors.empty());
  EXPECT_LE(file.size(), 12u * 1024);
  EXPECT_GT(file.size(), 6u * 1024);  // not far below: the highest quality that fits
}

TEST(TargetKB, ASizeNoQualityReachesGivesQualityOneAndAnErrorLine) {
  const auto [file, errors] = ProcessWithTarget("1");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Processing a.jpg : Even quality 1 gives ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find("more than the 1 KB asked (TargetKB): written at quality 1"),
            std::string::npos);
  EXPECT_FALSE(file.empty());
}

}  // namespace
}  // namespace pictavo
