// SPDX-License-Identifier: GPL-3.0-or-later
// Sources a run must not trust: a pipe where a picture should be (it must
// not hang the run), a JPEG cut short (never written as a success), a HEIF
// whose header lies about its size, and a processor file whose procedures
// were all lost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "engine/processor.h"
#include "engine_fixtures.h"
#include "imaging/image_file.h"
#include "platform/ini_file.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WritePicture;

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

// A pipe nobody writes to, as a source (decoded or turned losslessly) or as
// the watermark picture: the file's error line, at once.
TEST(HostileSources, APipeIsRefusedAndNeverWaitedFor) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("pipe.png").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.File("pipe.jpg").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.File("mark.png").c_str(), 0600), 0);
  WritePicture(dir.File("a.png"));
  const std::string notRegular = ": it is not a regular file (a pipe, device or socket)";
  struct Case {
    const char* source;
    bool watermark;
    std::string line;
  } cases[] = {
      {"pipe.png", false,
       "Processing pipe.png : Unable to read " + dir.File("pipe.png") + notRegular},
      {"pipe.jpg", false,
       "Processing pipe.jpg : Unable to read " + dir.File("pipe.jpg") + notRegular},
      {"a.png", true,
       "Processing a.png : Watermark: cannot read the picture file " + dir.File("mark.png") +
           ": Unable to read " + dir.File("mark.png") + notRegular},
  };
  for (const Case& c : cases) {
    TProcessor processor;
    processor.AskOverwrite = false;
    processor.SetRotate(90);  // lossless for the .jpg
    if (c.watermark) {
      TImageProc& mark = *processor.ImageProcs.Find("WaterMark");
      mark.Enabled = true;
      mark.Params.SetStr("ImageFile", dir.File("mark.png"));
    }
    processor.ProcessFile(dir.File(c.source));
    EXPECT_EQ(processor.Errors, std::vector<std::string>{c.line}) << c.source;
  }
  EXPECT_EQ(LoadImageFile(dir.File("a.png")).Width(), 4);
}

// A JPEG cut short is written with what could be read (it may be all that
// is left of the photo), but its line names the damage; in place the whole
// file it replaced stays in the trash.
TEST(HostileSources, ADamagedJpegIsWrittenButNeverAsASuccess) {
  TempDir dir;
  const std::string whole =
      testing::ReadFile(std::string(PICTAVO_TESTDATA) + "/imaging/jpeg/Reagan.jpg");
  testing::WriteFile(dir.File("cut.jpg"), whole.substr(0, whole.size() * 2 / 3));
  testing::WriteFile(dir.File("whole.jpg"), whole);
  for (const char* name : {"cut.jpg", "whole.jpg"}) {
    TProcessor processor;
    processor.AskOverwrite = false;
    processor.SetBC(10, 0);
    processor.ProcessFile(dir.File(name));
    if (std::string(name) == "whole.jpg") {
      EXPECT_EQ(processor.Errors, std::vector<std::string>{});
      continue;
    }
    ASSERT_EQ(processor.Errors.size(), 1u);
    EXPECT_EQ(processor.Errors[0],
              "Processing cut.jpg : The JPEG file is damaged (Premature end of JPEG file): the "
              "picture was written with what could be read");
    EXPECT_NE(testing::ReadFile(dir.File("cut.jpg")), whole.substr(0, whole.size() * 2 / 3));
  }
  // The resize that reads while it decodes says it too.
  testing::WriteFile(dir.File("cut.jpg"), whole.substr(0, whole.size() * 2 / 3));
  TProcessor resize;
  resize.AskOverwrite = false;
  resize.SetResize(40, 30, true, false);
  resize.ProcessFile(dir.File("cut.jpg"));
  ASSERT_EQ(resize.Errors.size(), 1u);
  EXPECT_TRUE(StartsWith(resize.Errors[0], "Processing cut.jpg : The JPEG file is damaged ("))
      << resize.Errors[0];
}

// A [General] section of garbage, lines ended by CR alone, or an order out
// of range leave no procedure to run: with the source's format kept, the
// run says so and writes nothing, instead of re-encoding pictures in place.
TEST(HostileSources, AProcessorFileWithNothingToDoSaysSo) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string text;
    bool nothing;
  } cases[] = {
      {"garbage", "[General]\n\x01\x02 garbage \xff\n", true},
      {"CR line ends", "[General]\rSaveFormat=0\r[ImageProc]\rRotate=True\r", true},
      {"order out of range", "[General]\n[ImageProc]\nResize=True\nResizeidx=99\n", true},
      {"a format to convert to", "[General]\nSaveFormat=3\n", false},
  };
  for (const Case& c : cases) {
    testing::WriteFile(dir.File("p.dat"), c.text);
    WritePicture(dir.File("a.png"));
    const std::string before = testing::ReadFile(dir.File("a.png"));
    TProcessor processor;
    processor.LoadFromFile(dir.File("p.dat"));
    processor.AskOverwrite = false;
    processor.ProcessFile(dir.File("a.png"));
    if (c.nothing) {
      EXPECT_EQ(processor.Errors,
                std::vector<std::string>{"Processing a.png : Nothing to do: the processor has no "
                                         "procedure to run and keeps the source's format"})
          << c.name;
      EXPECT_EQ(testing::ReadFile(dir.File("a.png")), before) << c.name;
    } else {
      EXPECT_EQ(processor.Errors, std::vector<std::string>{}) << c.name;
      EXPECT_TRUE(fs::exists(dir.File("a.bmp"))) << c.name;
    }
  }
}

// The memory is counted for the size a HEIF's header declares: a picture
// that decodes to another size is damaged, whichever way it errs.
TEST(HostileSources, AHeifDecodingToAnotherSizeThanDeclaredIsRefused) {
  TempDir dir;
  const std::string photo =
      testing::ReadFile(std::string(PICTAVO_TESTDATA) + "/imaging/heif/heif-enc_photo.heic");
  const std::size_t ispe = photo.find("ispe");
  ASSERT_NE(ispe, std::string::npos);
  // The box's width and height, after its version and flags.
  for (const char* declared : {"\0\0\0\x40\0\0\0\x2A", "\0\0\x19\0\0\0\x10\xB8"}) {
    std::string forged = photo;
    forged.replace(ispe + 8, 8, std::string(declared, 8));
    testing::WriteFile(dir.File("a.heic"), forged);
    const std::string size = forged[ispe + 10] == 0 ? "64x42" : "6400x4280";
    TProcessor processor;
    processor.SaveFormat = 5;
    processor.ProcessFile(dir.File("a.heic"));
    EXPECT_EQ(processor.Errors,
              std::vector<std::string>{"Processing a.heic : HEIF: the picture decodes to 640x428 "
                                       "pixels, not the " +
                                       size + " its header declares"});
    EXPECT_FALSE(fs::exists(dir.File("a.png")));
  }
}

}  // namespace
}  // namespace pictavo
