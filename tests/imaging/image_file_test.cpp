// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing readers and writers, the size ceiling, and safe replacement.
#include "imaging/image_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "codecs_test_util.h"
#include "imaging/codec.h"
#include "platform/error.h"

namespace pictavo {
namespace {

using namespace codecs_test;

// Exercises loading, saving and the size check through the public functions, with real files and
// files made in a temporary folder. Where the wording matters, ErrorOf turns a thrown Error into
// its message, or gives "no error" when nothing was thrown, so one comparison covers both the
// failure and its text. Loading is tested for going by content and for telling a system failure
// from an unknown or damaged picture. Saving is tested for going by extension, and after failures
// for what is left in the folder.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "no error";
}

TEST(LoadImageFile, ContentDecidesOverAWrongExtension) {
  ImageFileInfo info;
  const Image image = LoadImageFile(DataFile("malformed/hm_png_data_named.jpg"), &info);
  EXPECT_EQ(info.format, "png");
  // The same picture under its proper name serves as reference, so the pixels are compared and not
  // only the reported format.
  EXPECT_EQ(image, LoadImageFile(DataFile("png/basn2c08.png")));
}

TEST(LoadImageFile, ReadsAPictureWithoutAnExtension) {
  TempDir dir;
  // Without an extension, the content is all that can tell the format.
  std::filesystem::copy_file(DataFile("tiff/rgb-3c-8b.tiff"), dir / "picture");
  ImageFileInfo info;
  EXPECT_EQ(LoadImageFile(dir / "picture", &info), LoadImageFile(DataFile("tiff/rgb-3c-8b.tiff")));
  EXPECT_EQ(info.format, "tiff");
}

// Nothing that no reader recognises gets a reader's message.
TEST(LoadImageFile, UnknownContentIsAnUnknownImageFile) {
  TempDir dir;
  WriteFile(dir / "notes.txt", "hello");
  WriteFile(dir / "empty.png", "");
  // A folder can carry a picture's extension too; it gets the same message as unknown content, not
  // a system error.
  std::filesystem::create_directory(dir / "folder.jpg");
  for (const std::string& path : {dir / "notes.txt", dir / "empty.png", dir / "folder.jpg",
                                  DataFile("malformed/hm_not_an_image.jpg")})
    EXPECT_EQ(ErrorOf([&] { LoadImageFile(path); }), "Unknown Image File!") << path;
}

// A file that cannot be opened is no unknown picture: the system says why.
TEST(LoadImageFile, FileThatCannotBeOpenedGivesTheSystemsReason) {
  TempDir dir;
  const std::string missing = dir / "missing.jpg";
  EXPECT_EQ(ErrorOf([&] { LoadImageFile(missing); }),
            "Unable to open " + missing + ": No such file or directory");
  // Root passes over permission bits, so the locked file would open. The check of the missing file
  // stands before the skip and runs for every user.
  if (::geteuid() == 0) GTEST_SKIP() << "root may read anything";
  const std::string locked = dir / "locked.png";
  WriteFile(locked, "x");
  ::chmod(locked.c_str(), 0);
  EXPECT_EQ(ErrorOf([&] { LoadImageFile(locked); }),
            "Unable to open " + locked + ": Permission denied");
}

// A file that announces its format but is damaged reports why.
TEST(LoadImageFile, DamagedFileGivesTheReadersMessage) {
  // The words after the prefix are libjpeg's own, so a different JPEG library could change them.
  EXPECT_EQ(ErrorOf([] { LoadImageFile(DataFile("malformed/hm_truncated_in_header.jpg")); }),
            "JPEG: Bogus marker length");
  EXPECT_EQ(ErrorOf([] { LoadImageFile(DataFile("malformed/invalid-trunc.png")); }),
            "PNG: the file is truncated");
}

TEST(LoadImageFile, FailureLeavesNoStaleInformation) {
  ImageFileInfo info;
  LoadImageFile(DataFile("jpeg/bug143608-comment.jpg"), &info);
  // Shows that the first load did fill in something; otherwise the checks after the failed load
  // would pass without proving anything.
  ASSERT_TRUE(info.HasExif());
  EXPECT_THROW(LoadImageFile(DataFile("malformed/hm_truncated_in_header.jpg"), &info), Error);
  EXPECT_FALSE(info.HasExif());
  EXPECT_EQ(info.format, "");
}

TEST(CheckPictureSize, RefusesEmptyAndHugePictures) {
  EXPECT_NO_THROW(CheckPictureSize(1, 1));
  // The ceiling itself is allowed, and one pixel more is refused below. 30000 x 20000 is exactly
  // 600 megapixels.
  EXPECT_NO_THROW(CheckPictureSize(kMaxPixels, 1));
  EXPECT_NO_THROW(CheckPictureSize(30000, 20000));
  EXPECT_THROW(CheckPictureSize(0, 10), Error);
  EXPECT_THROW(CheckPictureSize(10, -1), Error);
  EXPECT_THROW(CheckPictureSize(kMaxPixels + 1, 1), Error);
  // The product is 2^64, which wraps to 0 in 64 bits. A check that simply multiplied would see no
  // pixels instead of far too many.
  EXPECT_THROW(CheckPictureSize(int64_t{1} << 32, int64_t{1} << 32), Error);
  EXPECT_EQ(ErrorOf([] { CheckPictureSize(100000, 100000); }),
            "Picture too large: 100000x100000 pixels is more than the limit of 600 megapixels");
}

TEST(SaveImageFile, WriterFollowsTheExtensionInAnyCase) {
  TempDir dir;
  const Image image = MakePattern(5, 3);
  const struct {
    const char* name;
    std::string_view format;
  } rows[] = {{"a.jpg", "jpeg"}, {"b.JPEG", "jpeg"}, {"c.jpe", "jpeg"},
              {"d.PNG", "png"},  {"e.tif", "tiff"},  {"f.Tiff", "tiff"}};
  for (const auto& row : rows) {
    SaveImageFile(dir / row.name, image);
    ImageFileInfo info;
    // Loading goes by content, so the reported format shows what was really written and does not
    // just echo the name.
    LoadImageFile(dir / row.name, &info);
    EXPECT_EQ(info.format, row.format) << row.name;
  }
}

// A palette layout (1 sample of 1 bit) is for GIF, BMP and PCX; JPEG, PNG
// and TIFF stay true colour.
TEST(SaveImageFile, TrueColourFormatsIgnoreAPaletteLayout) {
  TempDir dir;
  WriterParams params;
  params.bitsPerSample = 1;
  params.samplesPerPixel = 1;
  // Neighbouring pixels all differ in this pattern, so a reduction to the two colours of a 1-bit
  // palette could not come back equal.
  const Image image = MakePattern(6, 4);
  for (const char* name : {"a.png", "a.tif"}) {
    SaveImageFile(dir / name, image, params);
    EXPECT_EQ(LoadImageFile(dir / name), image) << name;
  }
  SaveImageFile(dir / "a.jpg", image, params);
  // In a baseline frame header, one byte of precision and two each of height and width come before
  // the component count at offset 5. Without such a segment the count stays 0 and the check fails.
  int components = 0;
  for (const Segment& s : JpegSegments(ReadFile(dir / "a.jpg")))
    if (s.marker == 0xC0) components = s.data[5];
  EXPECT_EQ(components, 3);
}

TEST(SaveImageFile, UnknownExtensionIsRefused) {
  TempDir dir;
  // JPEG 2000 can be read but has no writer, so "x.jp2" is refused like a name without an
  // extension.
  for (const char* name : {"x.jp2", "x.txt", "noextension", "x.heic"}) {
    EXPECT_THROW(SaveImageFile(dir / name, MakePattern(2, 2)), Error) << name;
  }
  // The refusal comes without leaving a file behind, not even an empty one.
  EXPECT_TRUE(dir.Files().empty());
}

// libjpeg refuses widths over 65500 only once writing has begun: the
// temporary file exists by then and must go, and the old file must stay.
TEST(SaveImageFile, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  TempDir dir;
  WriteFile(dir / "out.jpg", "old content");
  EXPECT_THROW(SaveImageFile(dir / "out.jpg", Image(65501, 1)), Error);
  EXPECT_EQ(ReadFile(dir / "out.jpg"), "old content");
  // Comparing the whole listing catches a leftover temporary file whatever its name is.
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"out.jpg"});
}

TEST(SaveImageFile, MissingFolderIsAnError) {
  TempDir dir;
  EXPECT_THROW(SaveImageFile(dir / "no/such/out.png", MakePattern(2, 2)), Error);
}

// A picture written to a temporary file that then takes the old one's place would bring its own
// mode along, unless the old mode is carried over.
TEST(SaveImageFile, ReplacedFileKeepsItsPermissions) {
  TempDir dir;
  WriteFile(dir / "out.png", "old");
  ::chmod((dir / "out.png").c_str(), 0640);
  SaveImageFile(dir / "out.png", MakePattern(3, 3));
  struct stat st;
  ASSERT_EQ(::stat((dir / "out.png").c_str(), &st), 0);
  // st_mode also holds the file type; the mask leaves the nine permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(LoadImageFile(dir / "out.png"), MakePattern(3, 3));
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"out.png"});
}

TEST(SaveImageFile, EmptyPictureIsRefused) {
  TempDir dir;
  EXPECT_THROW(SaveImageFile(dir / "out.png", Image()), Error);
  // An empty picture must be refused without creating the destination.
  EXPECT_TRUE(dir.Files().empty());
}

}  // namespace
}  // namespace pictavo
