// SPDX-License-Identifier: GPL-3.0-or-later
// What a run does with a file its encoder got wrong: one that does not read
// back is an error and is not kept, and a colour profile or XMP packet that
// the written file goes without is said in the file's error line.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "engine/processor.h"
#include "engine_fixtures.h"
#include "imaging/image_file.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A profile with wider primaries than sRGB's, as a camera's Adobe RGB.
std::string WideProfile() {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::string icc(size, '\0');
  cmsSaveProfileToMem(profile, icc.data(), &size);
  cmsCloseProfile(profile);
  cmsFreeToneCurve(gamma);
  return icc;
}

// WideProfile with a private tag of 2 MB at its end, as some cameras and
// scanners embed.
std::string TwoMegabyteProfile() {
  std::string icc = WideProfile();
  auto get32 = [&](std::size_t at) {
    return uint32_t{uint8_t(icc[at])} << 24 | uint32_t{uint8_t(icc[at + 1])} << 16 |
           uint32_t{uint8_t(icc[at + 2])} << 8 | uint32_t{uint8_t(icc[at + 3])};
  };
  auto put32 = [](std::string& to, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) to[at + i] = static_cast<char>(value >> (24 - 8 * i));
  };
  const uint32_t count = get32(128);
  // One more entry in the tag table shifts every tag's data by 12 bytes.
  std::string table;
  for (uint32_t i = 0; i < count; ++i) {
    std::string entry = icc.substr(132 + 12 * i, 12);
    put32(entry, 4, get32(132 + 12 * i + 4) + 12);
    table += entry;
  }
  std::string data = icc.substr(132 + 12 * count);
  data.resize((data.size() + 3) / 4 * 4, '\0');
  const std::string tag = "zzzz" + std::string(4, '\0') + std::string(2 << 20, '\x5A');
  std::string entry = "zzzz" + std::string(8, '\0');
  put32(entry, 4, static_cast<uint32_t>(132 + table.size() + 12 + data.size()));
  put32(entry, 8, static_cast<uint32_t>(tag.size()));
  std::string out = icc.substr(0, 128) + std::string(4, '\0') + table + entry + data + tag;
  put32(out, 0, static_cast<uint32_t>(out.size()));
  put32(out, 128, count + 1);
  return out;
}

std::string Xmp(const std::string& description) {
  return "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta "
         "xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
         "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
         "rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:description>" +
         description +
         "</dc:description></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
}

// The bytes the staged encoder fault leaves in the temporary file.
std::string staged;
void ReplaceWrittenFile(const std::string& temp) { testing::WriteFile(temp, staged); }

// Stages `content` as what every encoder writes while it lives.
struct StagedEncoderFault {
  explicit StagedEncoderFault(std::string content) {
    staged = std::move(content);
    SetWrittenFileHookForTests(ReplaceWrittenFile);
  }
  ~StagedEncoderFault() { SetWrittenFileHookForTests(nullptr); }
};

struct Format {
  int saveFormat;
  const char* ext;
};
constexpr Format kCheckedFormats[] = {{7, ".webp"}, {8, ".avif"}, {9, ".jxl"}};

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

// A file whose header its encoder botched (libjxl 0.7 so wrote pictures
// with a profile of 2 MB) is not put in place: the output there before
// stays as it was, no temporary file is left, and the error line says why.
// Only the header is read back: the file is cut within it, after 4 bytes.
TEST(WrittenFiles, OneThatDoesNotReadBackIsAnErrorAndNotKept) {
  TempDir dir;
  SaveImageFile(dir.File("x.png"), testing::Gradient(8, 4));
  fs::create_directory(dir.File("out"));
  for (const Format& format : kCheckedFormats) {
    const std::string output = dir.File(std::string("out/x") + format.ext);
    testing::WriteFile(output, "the output of an earlier run");
    SaveImageFile(dir.File(std::string("whole") + format.ext), testing::Gradient(8, 4));
    const std::string whole = testing::ReadFile(dir.File(std::string("whole") + format.ext));
    const StagedEncoderFault fault(whole.substr(0, 4));
    TProcessor processor;
    processor.SaveFormat = format.saveFormat;
    processor.OutFolder = "<SrcFolder>out";
    processor.AskOverwrite = false;
    processor.ProcessFile(dir.File("x.png"));
    ASSERT_EQ(processor.Errors.size(), 1u) << format.ext;
    const std::string& line = processor.Errors[0];
    EXPECT_EQ(line.rfind("Processing x.png : The file ", 0), 0u) << line;
    EXPECT_NE(line.find(" was written but does not read back ("), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with("): it is not kept")) << line;
    EXPECT_EQ(testing::ReadFile(output), "the output of an earlier run") << format.ext;
    EXPECT_EQ(FilesIn(dir.File("out")).size(), 1u) << format.ext;
    fs::remove(output);
  }
}

// libjxl 0.7 writes a picture under a profile of 2 MB as a file that
// neither it nor djxl decodes: such a file is never kept. A library that
// writes it soundly gives a file that reads back with its profile.
TEST(WrittenFiles, AJpegXlWithATwoMegabyteProfileIsKeptOnlyWhenItReadsBack) {
  TempDir dir;
  ImageFileInfo described;
  described.metadata.icc = TwoMegabyteProfile();
  SaveImageFile(dir.File("x.png"), testing::Gradient(8, 4), {}, &described);
  ImageFileInfo source;
  LoadImageFile(dir.File("x.png"), &source);
  ASSERT_EQ(source.metadata.icc, described.metadata.icc);
  TProcessor processor;
  processor.SaveFormat = 9;
  processor.OutFolder = "<SrcFolder>out";
  processor.ProcessFile(dir.File("x.png"));
  if (processor.Errors.empty()) {
    ImageFileInfo written;
    EXPECT_EQ(LoadImageFile(dir.File("out/x.jxl"), &written).Width(), 8);
    EXPECT_EQ(written.metadata.icc.size(), described.metadata.icc.size());
  } else {
    ASSERT_EQ(processor.Errors.size(), 1u);
    EXPECT_NE(processor.Errors[0].find("was written but does not read back"), std::string::npos)
        << processor.Errors[0];
    EXPECT_EQ(FilesIn(dir.File("out")), std::vector<std::string>{});
  }
}

// The encoder wrote the picture but left the profile and the XMP out: the
// file is kept and its error line names both.
TEST(WrittenFiles, AProfileOrXmpTheFileWentWithoutIsSaid) {
  TempDir dir;
  const Image image = testing::Gradient(8, 4);
  ImageFileInfo described;
  described.metadata.icc = WideProfile();
  described.metadata.xmp = Xmp("a walk");
  SaveImageFile(dir.File("x.png"), image, {}, &described);
  ImageFileInfo source;
  LoadImageFile(dir.File("x.png"), &source);
  ASSERT_EQ(source.metadata.icc, described.metadata.icc);
  ASSERT_FALSE(source.metadata.xmp.empty());
  for (const Format& format : kCheckedFormats) {
    const std::string bare = dir.File(std::string("bare") + format.ext);
    SaveImageFile(bare, image);
    const StagedEncoderFault fault(testing::ReadFile(bare));
    TProcessor processor;
    processor.SaveFormat = format.saveFormat;
    processor.OutFolder = "<SrcFolder>out";
    processor.ProcessFile(dir.File("x.png"));
    EXPECT_EQ(processor.Errors,
              (std::vector<std::string>{
                  "Processing x.png : Colour profile dropped: the writer refused it (the picture "
                  "is written without it)",
                  "Processing x.png : XMP dropped: the writer refused it (the picture is written "
                  "without it)"}))
        << format.ext;
    EXPECT_EQ(LoadImageFile(dir.File(std::string("out/x") + format.ext)).Width(), 8);
  }
  // Where they arrive, nothing is said.
  for (const Format& format : kCheckedFormats) {
    TProcessor processor;
    processor.SaveFormat = format.saveFormat;
    processor.OutFolder = "<SrcFolder>kept";
    processor.ProcessFile(dir.File("x.png"));
    EXPECT_EQ(processor.Errors, std::vector<std::string>{}) << format.ext;
  }
}

// A JPEG segment holds 65,533 bytes: a larger XMP packet (and a profile
// larger than 255 segments) cannot go, and SaveImageFile says so.
TEST(WrittenFiles, AnXmpPacketTooLargeForAJpegIsSaid) {
  TempDir dir;
  ImageFileInfo source;
  source.metadata.xmp = Xmp(std::string(70000, 'x'));
  source.metadata.icc = WideProfile();
  EXPECT_EQ(
      SaveImageFile(dir.File("x.jpg"), testing::Gradient(8, 4), {}, &source),
      std::vector<std::string>{"XMP dropped: its " + std::to_string(source.metadata.xmp.size()) +
                               " bytes do not fit in a JPEG segment (the picture is "
                               "written without it)"});
  ImageFileInfo written;
  LoadImageFile(dir.File("x.jpg"), &written);
  EXPECT_EQ(written.metadata.icc, source.metadata.icc);
  EXPECT_TRUE(written.metadata.xmp.empty());
}

}  // namespace
}  // namespace pictavo
