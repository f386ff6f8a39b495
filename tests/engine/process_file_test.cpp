// SPDX-License-Identifier: GPL-3.0-or-later
// Processing one file: error lines, output paths, the order of procedures,
// flattening, the overwrite question, kept dates and removed sources.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "engine/output_naming.h"
#include "engine/processor.h"
#include "engine_fixtures.h"
#include "imaging/codecs.h"
#include "imaging/image_file.h"
#include "platform/file_times.h"

namespace pictavo {
namespace {

using testing::Exists;
using testing::ScriptedPrompt;
using testing::TempDir;
using testing::WritePicture;
using Lines = std::vector<std::string>;

// Runs pictures through a processor in a temporary folder and judges it by the files and error
// lines left behind. ProcessFile works out the output's folder and name from the settings and
// turns a failure into a line in Errors, while ProcessImage is handed both paths and returns
// whether it wrote. A quarter turn often serves as the work to do: a 4 x 2 picture that comes back
// 2 wide was really processed. The later tests use a fixture with a JPEG to follow the path that
// turns pictures without decoding them to pixels.
Image Load(const std::string& path) { return LoadImageFile(path); }

TEST(ProcessFile, RefusedExtensionsAndUnreadableFiles) {
  TempDir dir;
  testing::WriteFile(dir.File("notes.txt"), "hello");
  testing::WriteFile(dir.File("fake.png"), "not a picture");
  std::filesystem::create_directory(dir.File("folder"));
  std::filesystem::create_directory(dir.File("pics.png"));
  testing::WriteFile(dir.File("b.tiff"), "x");

  // With format 0 the output keeps the source's extension, so an unknown one is refused by name,
  // in a line without a space before the colon. With a fixed format the extension does not matter
  // and the content is what fails. "folder" has no extension, so its line ends in a space.
  struct Case {
    const char* file;
    int saveFormat;
    std::string line;
  } cases[] = {
      {"notes.txt", 0, "Processing notes.txt: Unknown image format .txt"},
      {"notes.txt", 1, "Processing notes.txt : Unknown Image File!"},
      {"folder", 0, "Processing folder: Unknown image format "},
      {"folder", 5, "Processing folder : Unknown Image File!"},
      {"fake.png", 0, "Processing fake.png : Unknown Image File!"},
      // A vanished source says why.
      {"missing.png", 0,
       "Processing missing.png : Unable to open " + dir.File("missing.png") +
           ": No such file or directory"},
      // ".tiff" is a picture extension: the content decides.
      {"b.tiff", 0, "Processing b.tiff : Unknown Image File!"},
  };
  for (const Case& c : cases) {
    // Errors grows from one ProcessFile call to the next, so each row needs a new processor for
    // the exact comparison below.
    TProcessor processor;
    processor.SaveFormat = c.saveFormat;
    processor.SetRotate(180);
    processor.ProcessFile(dir.File(c.file));
    EXPECT_EQ(processor.Errors, Lines{c.line}) << c.file << " " << c.saveFormat;
  }
  // No output folder was set and the format was kept, so the output would have had the source's
  // own path. The failed read must leave those bytes alone.
  EXPECT_EQ(testing::ReadFile(dir.File("fake.png")), "not a picture");
}

TEST(ProcessFile, OutputNameKeepsTheSourceExtensionOrTakesTheFormats) {
  TempDir dir;
  WritePicture(dir.File("PHOTO.PNG"));
  // A name without an extension works here because its row asks for a fixed format; format 0 would
  // refuse it.
  WritePicture(dir.File("README"));
  WritePicture(dir.File("c.tiff"));
  for (const char* name : {"d.webp", "e.avif", "f.jxl"})
    SaveImageFile(dir.File(name), testing::Gradient(4, 2));
  // Format 0 keeps the extension letter for letter, so "PHOTO.PNG" stays in capitals and "c.tiff"
  // keeps its long form. A fixed format puts its own extension in place: "c.tiff" under format 4
  // becomes "c.tif".
  struct Case {
    const char* file;
    int saveFormat;
    const char* output;
  } cases[] = {
      {"PHOTO.PNG", 0, "out/PHOTO.PNG"},  {"PHOTO.PNG", 1, "out/PHOTO.jpg"},
      {"README", 5, "out/README.png"},    {"c.tiff", 4, "out/c.tif"},
      {"c.tiff", 0, "out/c.tiff"},        {"d.webp", 0, "out/d.webp"},
      {"e.avif", 0, "out/e.avif"},        {"f.jxl", 0, "out/f.jxl"},
      {"PHOTO.PNG", 7, "out/PHOTO.webp"}, {"PHOTO.PNG", 8, "out/PHOTO.avif"},
      {"PHOTO.PNG", 9, "out/PHOTO.jxl"},
  };
  for (const Case& c : cases) {
    TProcessor processor;
    processor.OutFolder = "<SrcFolder>out";
    processor.SaveFormat = c.saveFormat;
    processor.SetRotate(90);
    processor.ProcessFile(dir.File(c.file));
    EXPECT_TRUE(processor.Errors.empty()) << processor.Errors.front();
    // ASSERT ends the test here, since the loads below need the file.
    ASSERT_TRUE(Exists(dir.File(c.output))) << c.output;
    EXPECT_EQ(Load(dir.File(c.output)).Width(), 2) << c.output;
    // Written in the format its extension names.
    ImageFileInfo info;
    LoadImageFile(dir.File(c.output), &info);
    // The expected name is looked up through the output's extension, so a new row needs no format
    // name of its own. The lookup result is dereferenced, so the extension must be one that can be
    // written.
    EXPECT_EQ(info.format, CodecForExtension(ExtractFileExt(c.output), ExtensionUse::Write)->name)
        << c.output;
  }
}

// A HEIC photo is read; kept in its own format it cannot be written, which
// the error line says.
TEST(ProcessFile, HeicIsReadButNotWritten) {
  TempDir dir;
  std::filesystem::copy_file(std::string(PICTAVO_TESTDATA) + "/imaging/heif/heif-enc_photo.heic",
                             dir.File("phone.heic"));
  TProcessor processor;
  processor.OutFolder = "<SrcFolder>out";
  processor.AskOverwrite = false;
  processor.SetBC(10, 0);  // something to do in the source's own format too
  // JPEG output comes first and must leave Errors empty; the same processor then keeps the
  // source's format, so the single line counted below belongs to the second call.
  processor.SaveFormat = 1;
  processor.ProcessFile(dir.File("phone.heic"));
  EXPECT_TRUE(processor.Errors.empty()) << processor.Errors.front();
  EXPECT_EQ(Load(dir.File("out/phone.jpg")).Width(), 640);
  processor.SaveFormat = 0;
  processor.ProcessFile(dir.File("phone.heic"));
  ASSERT_EQ(processor.Errors.size(), 1u);
  // rfind with position 0 can match only at the start, which makes this a prefix test; the rest of
  // the line is left open.
  EXPECT_EQ(processor.Errors[0].rfind("Processing phone.heic : Cannot write pictures with the "
                                      "extension \".heic\"",
                                      0),
            0u)
      << processor.Errors[0];
}

TEST(ProcessFile, FolderRules) {
  TempDir dir;
  WritePicture(dir.File("a.png"));
  // Levels after "<SrcFolder>" are created when needed, with either separator, and are checked
  // like any folder name, so an empty level is refused. A folder given by its full path must exist
  // already: "fixed" does and "nowhere" does not.
  struct Case {
    std::string outFolder;
    std::string line;    // expected error line, empty for none
    std::string output;  // expected output when no error
  } cases[] = {
      {"<SrcFolder>web\\small", "", "web/small/a.png"},
      {"<SrcFolder>web/small2/", "", "web/small2/a.png"},
      {"<SrcFolder>\\small", "Processing a.png : Folder name is not valid!", ""},
      {"<SrcFolder>a\\\\b", "Processing a.png : Folder name is not valid!", ""},
      {dir.File("nowhere"), "Processing a.png : Folder " + dir.File("nowhere") + "/ doesn't exist",
       ""},
      {dir.File("fixed"), "", "fixed/a.png"},
  };
  std::filesystem::create_directory(dir.File("fixed"));
  for (const Case& c : cases) {
    TProcessor processor;
    processor.OutFolder = c.outFolder;
    processor.SetRotate(90);
    processor.ProcessFile(dir.File("a.png"));
    if (c.line.empty()) {
      EXPECT_TRUE(processor.Errors.empty()) << c.outFolder;
      EXPECT_TRUE(Exists(dir.File(c.output))) << c.output;
    } else {
      EXPECT_EQ(processor.Errors, Lines{c.line});
    }
  }
  // A refused folder must not be created on the way to the error.
  EXPECT_FALSE(Exists(dir.File("nowhere")));
}

TEST(ProcessImage, ProceduresRunByOrderThenListOrder) {
  TempDir dir;
  WritePicture(dir.File("a.png"), 4, 2);
  // Crop to a 3 x 1 window, and a quarter turn: which runs first decides
  // the size of the result.
  struct Case {
    // Turning the 4 x 2 picture first makes it 2 x 4, and the crop then sets the final 3 x 1.
    // Cropping first gives 3 x 1, which the turn makes 1 x 3. With both orders at 3 the result is
    // 3 x 1, so on a tie Rotate goes first, as it stands earlier in the list.
    int rotateOrder, cropOrder;
    int width, height;
  } cases[] = {{0, 7, 3, 1}, {7, 0, 1, 3}, {3, 3, 3, 1}, {5, 0, 1, 3}};
  for (const Case& c : cases) {
    TProcessor processor;
    // From the second row on, out.png is left over from the row before and has to be replaced
    // without a question.
    processor.AskOverwrite = false;
    processor.SetRotate(90);
    TImageProc& crop = *processor.ImageProcs.Find("Crop");
    crop.Enabled = true;
    crop.Params.SetStr("Width", "3");
    crop.Params.SetStr("Height", "1");
    processor.ImageProcs.Find("Rotate")->Order = c.rotateOrder;
    crop.Order = c.cropOrder;
    ASSERT_TRUE(processor.ProcessImage(dir.File("a.png"), dir.File("out.png")));
    const Image out = Load(dir.File("out.png"));
    EXPECT_EQ(out.Width(), c.width) << c.rotateOrder << "," << c.cropOrder;
    EXPECT_EQ(out.Height(), c.height) << c.rotateOrder << "," << c.cropOrder;
  }
}

TEST(ProcessImage, OrdersOutsideTheTenPassesNeverRun) {
  TempDir dir;
  WritePicture(dir.File("a.png"), 4, 2);
  TProcessor processor;
  processor.SetRotate(90);
  // The passes run from 0 to 9, so order 10 is the first value that no pass reaches.
  processor.ImageProcs.Find("Rotate")->Order = 10;
  // An enabled procedure that no pass picks up is not an error: the output is still written, at
  // the source's width of 4.
  ASSERT_TRUE(processor.ProcessImage(dir.File("a.png"), dir.File("out.png")));
  EXPECT_EQ(Load(dir.File("out.png")).Width(), 4);
}

// A first Resize runs while a JPEG is decoded; the picture must be the one
// that reading it whole and running the procedures gives, with the
// source's markers carried over.
TEST(ProcessImage, ResizeFirstOnAJpegGivesTheWholePicturesResult) {
  TempDir dir;
  // Neither 75 nor 53 is a multiple of 8, so the JPEG blocks at the right and bottom edges are
  // only partly filled, where decoding and resizing together could differ from doing them in turn.
  SaveImageFile(dir.File("noise.jpg"), testing::Gradient(75, 53));
  const std::string jpegs = PICTAVO_TESTDATA "/imaging/jpeg/";
  const std::string sources[] = {dir.File("noise.jpg"), jpegs + "pil_sample_cmyk.jpg",
                                 jpegs + "video-001.progressive.jpeg", jpegs + "ExifTool.jpg"};
  struct Case {
    // Resize comes first in the first two rows, with and without AutoCrop. In the third, Rotate
    // has order 1 against 3, so the resize cannot be joined to the decoding.
    int resizeOrder, rotateOrder;  // the Rotate first takes the whole picture
    const char* autoCrop;
  } cases[] = {{0, 7, "False"}, {0, 7, "True"}, {3, 1, "False"}};
  for (const std::string& source : sources) {
    for (const Case& c : cases) {
      TProcessor processor;
      processor.AskOverwrite = false;
      processor.SetRotate(90);
      processor.ImageProcs.Find("Rotate")->Order = c.rotateOrder;
      TImageProc& resize = *processor.ImageProcs.Find("Resize");
      resize.Enabled = true;
      resize.Order = c.resizeOrder;
      resize.Params.SetStr("Width", "31");
      resize.Params.SetStr("Height", "29");
      resize.Params.SetStr("AutoCrop", c.autoCrop);
      resize.Params.SetStr("Filter", "5");
      // BMP stores the pixels without loss, so the result can be compared exactly; a JPEG output
      // would add its own coding errors.
      ASSERT_TRUE(processor.ProcessImage(source, dir.File("out.bmp")));

      // The reference is built by hand: the source is decoded at full size, then the processor's
      // own two procedures are applied, with the same parameters, in the order their passes give.
      ImageView whole;
      ImageFileInfo info;
      whole.image = LoadImageFile(source, &info);
      for (const TImageProc* proc :
           c.resizeOrder == 0
               ? std::vector<const TImageProc*>{&resize, processor.ImageProcs.Find("Rotate")}
               : std::vector<const TImageProc*>{processor.ImageProcs.Find("Rotate"), &resize})
        proc->Apply(whole);
      EXPECT_EQ(Load(dir.File("out.bmp")), whole.image) << source << " " << c.resizeOrder;
      // The markers need an output that can hold them, so a source with EXIF is processed a second
      // time, into a JPEG.
      if (info.HasExif()) {
        ASSERT_TRUE(processor.ProcessImage(source, dir.File("out.jpg")));
        ImageFileInfo written;
        LoadImageFile(dir.File("out.jpg"), &written);
        EXPECT_TRUE(written.HasExif()) << source;
      }
    }
  }
}

TEST(ProcessImage, FlattensAlphaOntoTheBackground) {
  TempDir dir;
  Image image(2, 1);
  image.Fill(MakeColor(250, 100, 0));  // red 250, green 100, blue 0
  image.EnsureAlpha();
  image.AlphaRow(0)[0] = 255;
  image.AlphaRow(0)[1] = 128;
  SaveImageFile(dir.File("a.png"), image);
  // Makes sure the file really carries alpha; otherwise the test would have nothing to flatten.
  ASSERT_TRUE(LoadImageFile(dir.File("a.png")).HasAlpha());

  // Crop with zero margins changes nothing but runs the general path.
  auto process = [&](ColorRef background, bool shadowToo) {
    TProcessor processor;
    processor.AskOverwrite = false;
    TImageProc& canvas = *processor.ImageProcs.Find("Canvas");
    // In the first call Canvas is disabled although its Color is set to 0. That colour must be
    // ignored and the default background of 240 used.
    canvas.Enabled = shadowToo;
    canvas.Params.SetStr("Relative", "True");
    canvas.Params.SetStr("Unit", "Pixel");
    canvas.Params.SetStr("Color", std::to_string(background));
    processor.ImageProcs.Find("Crop")->Enabled = true;
    processor.ImageProcs.Find("Crop")->Params.SetStr("Relative", "True");
    EXPECT_TRUE(processor.ProcessImage(dir.File("a.png"), dir.File("out.png")));
    return Load(dir.File("out.png"));
  };
  // b + floor((c - b) * a / 256) on the default 240, 240, 240.
  Image out = process(0, false);
  EXPECT_FALSE(out.HasAlpha());
  // Pixels are stored blue, green, red, so p[2] is red and p[0] is blue.
  const uint8_t* p = out.Pixel(0, 0);
  // 10 * 255 / 256 is 9.96, cut to 9, so red ends at 249 and not 250: an alpha of 255 divided by
  // 256 falls just short of full.
  EXPECT_EQ(p[2], 240 + (10 * 255) / 256);         // red above: one step lost
  // The exact step is -139.45, whose floor is -140. C++ division cuts toward zero, so the size of
  // the step is rounded up by adding 255 first: 35955 / 256 is 140, and green ends at exactly 100.
  EXPECT_EQ(p[1], 240 - (140 * 255 + 255) / 256);  // floor of a negative
  EXPECT_EQ(p[0], 240 - (240 * 255 + 255) / 256);
  p = out.Pixel(1, 0);
  // At alpha 128 the steps are exact halves, 5, 70 and 120, so no rounding term is needed and the
  // pixel is 245, 170, 120.
  EXPECT_EQ(p[2], 240 + (10 * 128) / 256);
  EXPECT_EQ(p[1], 240 - (140 * 128) / 256);
  EXPECT_EQ(p[0], 240 - (240 * 128) / 256);
  // A Canvas colour becomes the background.
  out = process(MakeColor(255, 255, 255), true);
  p = out.Pixel(1, 0);
  // The subtracted 255 turns the cut toward zero into a floor: -5 * 128 is -640, less 255 is -895,
  // and -895 / 256 gives -3, so red is 252. Blue goes the same way: -32895 / 256 gives -128, which
  // leaves 127.
  EXPECT_EQ(p[2], 255 + ((250 - 255) * 128 - 255) / 256);
  EXPECT_EQ(p[0], 255 + ((0 - 255) * 128 - 255) / 256);
}

TEST(ProcessImage, OverwriteQuestion) {
  TempDir dir;
  WritePicture(dir.File("a.png"), 4, 2);
  const std::string out = dir.File("out.png");
  // Yes and No settle this one file and leave the settings alone. YesToAll also clears
  // AskOverwrite, so later files are not asked about. NoToAll leaves AskOverwrite set but marks
  // the processor as stopped.
  struct Case {
    OverwriteAnswer answer;
    bool written, askOverwriteAfter, stopped;
  } cases[] = {
      {OverwriteAnswer::Yes, true, true, false},
      {OverwriteAnswer::No, false, true, false},
      {OverwriteAnswer::YesToAll, true, false, false},
      {OverwriteAnswer::NoToAll, false, true, true},
  };
  for (const Case& c : cases) {
    testing::WriteFile(out, "old");
    // A fixed old date lets the refused rows show that the file was not touched at all, not merely
    // given the same content again.
    SetFileDateTime(out, FileDateTime{int64_t{1000000000} * 1000000000});
    ScriptedPrompt prompt({c.answer});
    TProcessor processor;
    // The processor holds a plain pointer, so the prompt is declared first and outlives it.
    processor.OverwritePrompt = &prompt;
    processor.SetRotate(90);
    processor.AskOverwrite = true;
    EXPECT_EQ(processor.ProcessImage(dir.File("a.png"), out), c.written);
    // Exactly one question is asked, and it names the output, not the source.
    EXPECT_EQ(prompt.asked, Lines{out});
    EXPECT_EQ(processor.AskOverwrite, c.askOverwriteAfter);
    EXPECT_EQ(processor.Stopped, c.stopped);
    if (!c.written) {
      EXPECT_EQ(testing::ReadFile(out), "old");
      EXPECT_EQ(GetFileDateTime(out)->nanoseconds, int64_t{1000000000} * 1000000000);
    } else {
      EXPECT_EQ(Load(out).Width(), 2);
    }
  }
}

TEST(ProcessFile, RenameWithSizeIdentifiersAndKeptDate) {
  TempDir dir;
  const std::string src = dir.File("photo.png");
  WritePicture(src, 4, 2);
  const FileDateTime when{int64_t{1138700000} * 1000000000};
  SetFileDateTime(src, when);
  TProcessor processor;
  processor.Rename = true;
  // "/W" and "/H" take the size of the finished picture: 4 x 2 after a quarter turn is 2 x 4,
  // which gives "photo(2x4)".
  processor.RenFilename = "/F(/Wx/H)";
  processor.SaveFormat = 5;
  processor.SetRotate(90);
  processor.ProcessFile(src);
  ASSERT_TRUE(processor.Errors.empty()) << processor.Errors.front();
  const std::string out = dir.File("photo(2x4).png");
  ASSERT_TRUE(Exists(out));
  // KeepDateTime has not been set in this test, so copying the source's date is the default.
  EXPECT_EQ(GetFileDateTime(out)->nanoseconds, when.nanoseconds);

  processor.KeepDateTime = false;
  // A new name keeps the first output out of the way, so this file is certain to be written now
  // and its date is the time of writing.
  processor.RenFilename = "/F-new";
  processor.ProcessFile(src);
  EXPECT_NE(GetFileDateTime(dir.File("photo-new.png"))->nanoseconds, when.nanoseconds);
}

TEST(ProcessFile, OutputActionRemovesOnlyReplacedSources) {
  TempDir dir;
  WritePicture(dir.File("a.png"));
  WritePicture(dir.File("b.png"));
  TProcessor processor;
  processor.OutputAction = 1;
  processor.SetRotate(90);
  processor.OutFolder = "<SrcFolder>sub";
  processor.ProcessFile(dir.File("a.png"));
  EXPECT_TRUE(Exists(dir.File("sub/a.png")));
  EXPECT_FALSE(Exists(dir.File("a.png")));

  // Output over the source itself: the source is the output and stays.
  processor.OutFolder = "<SrcFolder>";
  processor.ProcessFile(dir.File("b.png"));
  ASSERT_TRUE(Exists(dir.File("b.png")));
  // A width of 2 shows that b.png was really replaced by its turned picture and not just skipped.
  EXPECT_EQ(Load(dir.File("b.png")).Width(), 2);

  // A failed output never costs the source.
  WritePicture(dir.File("c.png"));
  // This folder was never created, and a folder given by its full path is not made on demand, so
  // the output fails before OutputAction can remove anything.
  processor.OutFolder = dir.File("missing");
  processor.ProcessFile(dir.File("c.png"));
  // The same processor handled all three files, so a single line also shows that the first two
  // gave none.
  EXPECT_EQ(processor.Errors.size(), 1u);
  EXPECT_TRUE(Exists(dir.File("c.png")));
}

TEST(ProcessFile, FailedEffectLeavesTheSourceUntouched) {
  TempDir dir;
  WritePicture(dir.File("a.png"));
  const std::string before = testing::ReadFile(dir.File("a.png"));
  TProcessor processor;
  // With the question switched off and the output going over the source, only the failure itself
  // keeps a.png from being replaced.
  processor.AskOverwrite = false;
  processor.SetRotate(90);
  TImageProc& mark = *processor.ImageProcs.Find("WaterMark");
  mark.Enabled = true;
  // The turn alone would succeed; the watermark's picture does not exist, so the file fails as a
  // whole and no half-finished result may be written.
  mark.Params.SetStr("ImageFile", dir.File("nomark.png"));
  processor.ProcessFile(dir.File("a.png"));
  ASSERT_EQ(processor.Errors.size(), 1u);
  EXPECT_EQ(processor.Errors[0].rfind("Processing a.png : ", 0), 0u) << processor.Errors[0];
  EXPECT_EQ(testing::ReadFile(dir.File("a.png")), before);
}

TEST(ProcessFile, UnwritableFolderGivesTheFilesErrorLine) {
  // Permission bits do not hold root back, so the write would succeed and there would be no error
  // to check.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  TempDir dir;
  WritePicture(dir.File("a.png"));
  std::filesystem::create_directory(dir.File("locked"));
  ::chmod(dir.File("locked").c_str(), 0555);
  TProcessor processor;
  processor.OutFolder = dir.File("locked");
  processor.SetRotate(90);
  processor.ProcessFile(dir.File("a.png"));
  ASSERT_EQ(processor.Errors.size(), 1u);
  EXPECT_TRUE(Exists(dir.File("a.png")));
}

}  // namespace
}  // namespace pictavo

namespace pictavo {
namespace {

// Gives each test a fresh folder with its own copy of one JPEG, because some tests turn it in
// place. The bytes read in SetUp are kept to compare with the source afterwards or to write it
// anew.
class LosslessPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(std::string(PICTAVO_TESTDATA) + "/imaging/jpeg/Reagan.jpg",
                               dir.File("a.jpg"));
    original = testing::ReadFile(dir.File("a.jpg"));
  }
  Image LoadWithInfo(const std::string& path, ImageFileInfo& info) {
    return LoadImageFile(path, &info);
  }
  testing::TempDir dir;
  std::string original;  // 200 x 130 with an EXIF block
};

TEST_F(LosslessPathTest, QuickRotateTransformsInPlaceKeepingExif) {
  TProcessor processor;
  processor.SetRotate(90);
  processor.ProcessFile(dir.File("a.jpg"));
  EXPECT_TRUE(processor.Errors.empty());
  ImageFileInfo info;
  const Image out = LoadWithInfo(dir.File("a.jpg"), info);
  // Edge blocks that cannot move are trimmed: up to 15 pixels.
  EXPECT_GE(out.Width(), 130 - 15);
  // The turned picture would be 130 x 200. A lossless turn moves whole coding blocks of at most 16
  // pixels a side, so a partly filled edge block can cost up to 15 pixels in each direction.
  EXPECT_LE(out.Width(), 130);
  EXPECT_GE(out.Height(), 200 - 15);
  EXPECT_LE(out.Height(), 200);
  EXPECT_TRUE(info.HasExif());
  // No working file with this name may stay beside the picture.
  EXPECT_FALSE(Exists(dir.File("a.jpg0")));
}

TEST_F(LosslessPathTest, RotateAndMirrorIntoAnotherFolderKeepTheSource) {
  TProcessor processor;
  processor.SetRotate(180);
  processor.SetFlip(true, false);
  processor.OutFolder = "<SrcFolder>out";
  processor.ProcessFile(dir.File("a.jpg"));
  EXPECT_TRUE(processor.Errors.empty());
  EXPECT_EQ(testing::ReadFile(dir.File("a.jpg")), original);
  const Image out = LoadImageFile(dir.File("out/a.jpg"));
  // A half turn and a mirror leave the width at 200, less at most 15 trimmed pixels, hence the
  // lower bound of 185.
  EXPECT_LE(out.Width(), 200);
  EXPECT_GE(out.Width(), 185);
}

TEST_F(LosslessPathTest, OtherOutputFormatOrAnglesTakeTheGeneralPath) {
  // Decoding to pixels trims nothing, so the quarter turn gives exactly 130 x 200. At 45 degrees
  // the box around the picture is about (200 + 130) * 0.707, or 233 pixels, each way, and the
  // expected sizes lie close to that.
  struct Case {
    int saveFormat, angle;
    const char* output;
    int width, height;
  } cases[] = {
      {5, 90, "a.png", 130, 200},  // decoded, turned exactly, written as PNG
      {0, 45, "a.jpg", 235, 233},  // a free angle is rotated, never skipped
  };
  for (const Case& c : cases) {
    testing::WriteFile(dir.File("a.jpg"), original);
    TProcessor processor;
    processor.SetRotate(c.angle);
    processor.SaveFormat = c.saveFormat;
    processor.OutFolder = "<SrcFolder>out";
    processor.ProcessFile(dir.File("a.jpg"));
    EXPECT_TRUE(processor.Errors.empty());
    const Image out = LoadImageFile(dir.File(std::string("out/") + c.output));
    EXPECT_EQ(out.Width(), c.width) << c.angle;
    EXPECT_EQ(out.Height(), c.height) << c.angle;
  }
}

TEST_F(LosslessPathTest, FailedTransformWritesNothingAndKeepsTheSource) {
  testing::WriteFile(dir.File("fake.jpg"), "not a jpeg at all");
  TProcessor processor;
  // A multiple of 90 degrees with the format kept leads to the lossless path, which is why the
  // error below starts with "JPEG: " and not with the "Unknown Image File!" of a picture that is
  // decoded.
  processor.SetRotate(270);
  processor.ProcessFile(dir.File("fake.jpg"));
  // A failure is the file's error line, never a silent success.
  ASSERT_EQ(processor.Errors.size(), 1u);
  EXPECT_EQ(processor.Errors[0].rfind("Processing fake.jpg : JPEG: ", 0), 0u)
      << processor.Errors[0];
  EXPECT_EQ(testing::ReadFile(dir.File("fake.jpg")), "not a jpeg at all");
  EXPECT_FALSE(Exists(dir.File("fake.jpg0")));

  // Into another folder with the source deleted afterwards: nothing is
  // written and the source stays.
  processor.OutFolder = "<SrcFolder>out";
  processor.OutputAction = 1;
  // Clears the first attempt's line, so that the count below covers only the second.
  processor.Errors.clear();
  processor.ProcessFile(dir.File("fake.jpg"));
  EXPECT_EQ(processor.Errors.size(), 1u);
  EXPECT_EQ(testing::ReadFile(dir.File("fake.jpg")), "not a jpeg at all");
  EXPECT_FALSE(Exists(dir.File("out/fake.jpg")));
}

// Every change the folder sees while a picture is turned in place; the
// picture must never leave its name, not even for a moment.
TEST_F(LosslessPathTest, InPlaceTransformNeverMovesTheOriginalAway) {
  // Non-blocking, so that the read loop below ends once the queued events are used up instead of
  // waiting for more.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watch starts after SetUp has copied the picture, so that copy is not among the events.
  // IN_MOVED_TO is not asked for: a finished file renamed onto a.jpg replaces it in one step and
  // is allowed.
  ASSERT_GE(::inotify_add_watch(watch, dir.Path().c_str(), IN_MOVED_FROM | IN_DELETE | IN_CREATE),
            0);
  TProcessor processor;
  processor.SetRotate(90);
  processor.SetFlip(true, true);
  processor.ProcessFile(dir.File("a.jpg"));
  EXPECT_TRUE(processor.Errors.empty());
  // The events are read through a cast pointer, so the buffer needs their alignment.
  alignas(inotify_event) char buffer[8192];
  std::vector<std::string> leaving;  // names that left or were created
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
    for (char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      // For the picture's own name, anything but a creation means that it was moved away or
      // deleted.
      if (event->len && std::string(event->name) == "a.jpg" && !(event->mask & IN_CREATE))
        leaving.push_back(event->name);
      // For longer names that begin with "a.jpg", such as "a.jpg0", a creation counts as well, so
      // no side copy may appear even briefly.
      if (event->len && std::string(event->name).rfind("a.jpg", 0) == 0 &&
          std::string(event->name) != "a.jpg")
        leaving.push_back(event->name);
      // Events vary in length: a fixed header, then len bytes of padded name, so the next one
      // starts after both.
      at += sizeof(inotify_event) + event->len;
    }
  ::close(watch);
  EXPECT_TRUE(leaving.empty()) << leaving.front();
  // 128 is 8 blocks of 16: the 2 pixels left over from 130 were trimmed, which shows that the
  // lossless path was taken, since decoding would have kept all 130.
  EXPECT_EQ(LoadImageFile(dir.File("a.jpg")).Width(), 128);
  // Only the picture is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

}  // namespace
}  // namespace pictavo
