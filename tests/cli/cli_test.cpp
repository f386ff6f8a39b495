// SPDX-License-Identifier: GPL-3.0-or-later
// pictavo-cli end to end: real processes over real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "../engine/engine_fixtures.h"
#include "../support/synthetic_dng.h"
#include "../support/temp_dir.h"
#include "cli_fixtures.h"
#include "engine/processor.h"
#include "imaging/image_file.h"
#include "imaging/version_text.h"

namespace pictavo {
namespace {

using testing::TempDir;

using Result = testing::CliResult;
using testing::Cli;
using testing::Quote;
using testing::Shell;

// A processor file that cannot be read also ends with status 2, so the status alone would not show
// which check refused a row. The text searched for ties each refusal to its own argument; the test
// creates none of the files it names.
TEST(CliUsage, HelpAndWrongUsage) {
  TempDir dir;
  // The shard rows mark the limits of K/N: K counts from 1, so 0/4 is refused just as 5/4 is, and
  // so are a bare 2 and a negative N.
  struct Case {
    const char* args;
    int status;
    const char* text;  // found in stdout for 0, in stderr otherwise
  } cases[] = {
      {"--help", 0, "apply"},
      {"apply --help", 0, "--effect NAME"},
      {"info --help", 0, "exif_bytes="},
      {"process --help", 0, "--overwrite"},
      {"", 2, "usage"},
      {"frobnicate", 2, "unknown command"},
      {"apply in.png", 2, "--effect NAME is required"},
      {"apply --effect Rotate --set nokey in.png out.png", 2, "KEY=VALUE"},
      {"info", 2, "exactly one FILE"},
      {"process --jobs 0 p.dat a.png", 2, "--jobs"},
      {"process --overwrite maybe p.dat a.png", 2, "ask, yes or no"},
      {"process p.dat", 2, "at least one FILE"},
      {"process --shard 0/4 p.dat a.png", 2, "--shard takes K/N"},
      {"process --shard 5/4 p.dat a.png", 2, "--shard takes K/N"},
      {"process --shard 2 p.dat a.png", 2, "--shard takes K/N"},
      {"process --shard 1/-4 p.dat a.png", 2, "--shard takes K/N"},
      {"process -0 p.dat a.png", 2, "-0 goes with --files-from"},
  };
  for (const Case& c : cases) {
    const Result r = Cli(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.text), std::string::npos) << c.args << "\n"
                                                                               << r.out << r.err;
  }
}

// --version anywhere among a command's options, and alone; after "--" it
// is a file name.
TEST(CliUsage, VersionNamesTheProgramItsLicenceAndEveryLibrary) {
  TempDir dir;
  // The last two command lines lack the files their commands need, which would be a usage error by
  // itself. Status 0 therefore shows that --version is answered before the arguments are checked
  // for completeness.
  for (const char* args : {"--version", "process --version", "apply --effect Rotate --version"}) {
    const Result r = Cli(dir, args);
    EXPECT_EQ(r.status, 0) << args;
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // test; the other tests here use it the same way.
    EXPECT_EQ(r.out.rfind(std::string("pictavo-cli ") + PictavoVersion() + "\n", 0), 0u)
        << args << "\n"
        << r.out;
    EXPECT_NE(r.out.find("GPL-3.0-or-later"), std::string::npos) << args;
    // The line break, two spaces and trailing space around the name demand a line of its own for
    // each library; a name mentioned inside other text would not count.
    for (const char* library : {"libjpeg-turbo", "libpng", "libtiff", "libwebp", "libheif",
                                "libavif", "libjxl", "exiv2", "lcms2"})
      EXPECT_NE(r.out.find(std::string("\n  ") + library + " "), std::string::npos)
          << args << " lacks " << library << "\n"
          << r.out;
  }
  // Status 1, not 2: the command line is valid, and it is the file called --version that cannot be
  // read. The empty standard output shows that no version text was printed.
  const Result file = Cli(dir, "info -- --version");
  EXPECT_EQ(file.status, 1);
  EXPECT_EQ(file.out, "");
}

// Checks a whole apply run by its result, first through the image reader of the library and then
// through the info command of the program.
TEST(CliApply, RunsOneEffectAndWritesTheOutputFormat) {
  TempDir dir;
  testing::WritePicture(dir.File("in.png"), 4, 2);
  Result r = Cli(dir, "apply --effect Rotate --set Rotate=True --set Angle=90 " +
                          Quote(dir.File("in.png")) + " " + Quote(dir.File("out.png")));
  // Stops the test here on failure, because everything below needs the output file.
  ASSERT_EQ(r.status, 0) << r.err;
  const Image out = LoadImageFile(dir.File("out.png"));
  // A clockwise quarter turn makes 4×2 into 2×4 and takes (x, y) to (1 - y, x), so (0, 0) lands on
  // (1, 0). The size alone would not tell this from a turn the other way.
  EXPECT_EQ(out.Width(), 2);
  EXPECT_EQ(out.Height(), 4);
  // The top-left pixel of the source is now top-right.
  EXPECT_EQ(out.Pixel(1, 0)[0], 0);
  EXPECT_EQ(out.Pixel(1, 0)[1], 0);

  r = Cli(dir, "info " + Quote(dir.File("out.png")));
  EXPECT_EQ(r.status, 0);
  // The whole output is compared, so the order of the facts and the wording for absent ones
  // ("none", 0, "no") are fixed too. A fact added for plain PNG files has to be added here and in
  // DoubleDashEndsTheOptions.
  EXPECT_EQ(r.out,
            "width=2\nheight=4\nformat=png\nalpha=no\nexif_bytes=0\nicc=none\norientation=none\n"
            "xmp_bytes=0\niptc_bytes=0\ngps=no\n");
}

// The metadata facts, as independent tools read them from the same files
// (exiftool: ProfileDescription, Orientation).
TEST(CliInfo, ReportsProfileOrientationAndMetadataSizes) {
  TempDir dir;
  // The facts of a row are searched for as one piece, so they must be neighbouring lines in the
  // order info prints them. That is why camera_gps.jpg has two rows: the XMP and IPTC sizes stand
  // between its orientation and its gps line.
  const struct {
    const char* file;
    const char* facts;
  } rows[] = {
      {"jpeg/Reagan.jpg",
       "exif_bytes=5716\nicc=Adobe RGB (1998)\norientation=1\nxmp_bytes=5256\niptc_bytes=929\n"
       "gps=yes\n"},
      {"jpeg/exiv2-nikon-d70.jpg",
       "exif_bytes=39380\nicc=none\norientation=6\nxmp_bytes=0\niptc_bytes=0\ngps=no\n"},
      // exiftool: GPSLatitude and GPSLongitude in the EXIF and the XMP.
      {"jpeg/camera_gps.jpg", "orientation=6\n"},
      {"jpeg/camera_gps.jpg", "gps=yes\n"},
      {"webp/cwebp_photo_exif.webp",
       "exif_bytes=15162\nicc=none\norientation=6\nxmp_bytes=0\niptc_bytes=0\n"},
      // The reader applied the file's own rotation: the tag says so.
      {"heif/heif-enc_photo.heic",
       "exif_bytes=15162\nicc=none\norientation=1\nxmp_bytes=0\niptc_bytes=0\n"},
      {"heif/phone_style.heic",
       "exif_bytes=15162\nicc=Compatible with Adobe RGB (1998)\norientation=1\nxmp_bytes=2781\n"
       "iptc_bytes=0\n"},
  };
  for (const auto& row : rows) {
    const Result r =
        Cli(dir, "info " + Quote(std::string(PICTAVO_TESTDATA) + "/imaging/" + row.file));
    EXPECT_EQ(r.status, 0) << row.file << r.err;
    EXPECT_NE(r.out.find(row.facts), std::string::npos) << row.file << "\n" << r.out;
  }
}

// Pictures that their container crops, turns or tiles: the header alone
// gives the size the reader gives.
TEST(CliInfo, GivesTheSizeOfTurnedCroppedAndTiledPictures) {
  TempDir dir;
  const struct {
    const char* file;
    const char* facts;
  } rows[] = {
      {"heif/phone_style.heic", "width=428\nheight=640\nformat=heif\nalpha=no\n"},
      {"avif/avifenc_turned.avif", "width=40\nheight=48\nformat=avif\nalpha=no\n"},
      {"avif/avifenc_grid.avif", "width=160\nheight=128\nformat=avif\nalpha=no\n"},
      {"avif/avifenc_alpha.avif", "width=32\nheight=32\nformat=avif\nalpha=yes\n"},
      {"jxl/cjxl_turned.jxl", "width=43\nheight=64\nformat=jxl\nalpha=no\n"},
      {"webp/cwebp_alpha_lossless.webp", "width=32\nheight=32\nformat=webp\nalpha=yes\n"},
  };
  for (const auto& row : rows) {
    const Result r =
        Cli(dir, "info " + Quote(std::string(PICTAVO_TESTDATA) + "/imaging/" + row.file));
    EXPECT_EQ(r.status, 0) << row.file << r.err;
    // The match must begin at the first character, unlike the search in the test above: these four
    // facts open the output, and whatever follows them is left unchecked.
    EXPECT_EQ(r.out.rfind(row.facts, 0), 0u) << row.file << "\n" << r.out;
  }
}

// A camera RAW is described without developing it (the size it develops
// to, after its turn, and the camera), and a Resize box's processor file
// writing JPEG turns a drop of RAW files into upright JPEG pictures.
TEST(CliRaw, InfoAndAResizeBoxRun) {
  TempDir dir;
  const std::string chart = std::string(PICTAVO_TESTDATA) + "/imaging/raw/colorchart.dng";
  Result r = Cli(dir, "info " + Quote(chart));
  EXPECT_EQ(r.status, 0) << r.err;
  // The expected text stops at "exif_bytes=" so that the size itself stays open; the next check
  // only rules out a size of zero.
  EXPECT_EQ(r.out.rfind("width=1734\nheight=1156\nformat=raw\nalpha=no\nexif_bytes=", 0), 0u)
      << r.out;
  EXPECT_EQ(r.out.find("exif_bytes=0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\norientation=1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\ncamera=Canon EOS Kiss X4\n"), std::string::npos) << r.out;

  // A small RAW picture with a known mark: 48×32 as stored, evenly grey but for 8 brighter columns
  // at the left. Where the bright strip ends up tells whether the turn was applied, and in which
  // direction.
  testing::SyntheticDng turned;
  turned.width = 48;
  turned.height = 32;
  turned.orientation = 8;  // a quarter turn anticlockwise
  turned.Fill(1000, 1000, 1000);
  for (int y = 0; y < turned.height; ++y)
    for (int x = 0; x < 8; ++x) turned.Set(x, y, 4000, 4000, 4000);  // a white left edge
  // The bytes come from the DNG builder but the name ends in .NEF, so the run below gets two
  // different RAW extensions, one of them in capitals.
  testing::WriteFile(dir.File("IMG_0002.NEF"), turned.Bytes());
  r = Cli(dir, "info " + Quote(dir.File("IMG_0002.NEF")));
  // The size is given after the turn: 48×32 as stored becomes 32×48.
  EXPECT_EQ(r.out.rfind("width=32\nheight=48\nformat=raw\n", 0), 0u) << r.out;

  TProcessor box;
  // Both results keep their proportions inside 24×24: the chart, wider than high, gets width 24,
  // and the turned picture goes from 32×48 to 16×24.
  box.SetResize(24, 24, true, false);
  // With this value the outputs are JPEG files, found below under .jpg names in place of .dng and
  // .NEF.
  box.SaveFormat = 1;
  // Stands for the folder "small" beside each source. The test does not create it, so the run has
  // to.
  box.OutFolder = "<SrcFolder>small";
  box.SaveToFile(dir.File("resize.dat"));
  std::filesystem::copy_file(chart, dir.File("IMG_0001.dng"));
  r = Cli(dir, "process " + Quote(dir.File("resize.dat")) + " " + Quote(dir.File("IMG_0001.dng")) +
                   " " + Quote(dir.File("IMG_0002.NEF")));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(LoadImageFile(dir.File("small/IMG_0001.jpg")).Width(), 24);
  const Image upright = LoadImageFile(dir.File("small/IMG_0002.jpg"));
  // Both sides are asserted before any pixel is read, since (8, 23) exists only in a picture at
  // least 24 high.
  ASSERT_EQ(upright.Width(), 16);
  ASSERT_EQ(upright.Height(), 24);
  // The stored left edge comes to the bottom.
  EXPECT_GT(upright.Pixel(8, 23)[1], 200);
  // The strip takes 8 of 48 stored columns, so after the turn and the halving it fills about the
  // last 4 of 24 rows. Row 23 lies inside it and row 2 far away; the limits are loose because
  // developing, resizing and JPEG all shift the values.
  EXPECT_LT(upright.Pixel(8, 2)[1], 180);
}

// Names that start with "-" are options until "--" ends them.
TEST(CliApply, DoubleDashEndsTheOptions) {
  TempDir dir;
  testing::WritePicture(dir.File("-in.png"), 4, 2);
  // The command runs inside the folder so that the names can begin with "-"; a full path would
  // begin with a slash and never look like an option. PICTAVO_CLI must therefore not be a path
  // relative to the current folder.
  auto inDir = [&](const std::string& args) {
    return Shell(dir, "cd " + Quote(dir.Path().string()) + " && " + PICTAVO_CLI + " " + args);
  };
  // The same arguments as in the run that succeeds below, except for the "--", so the separator
  // alone makes the difference between status 2 and 0.
  EXPECT_EQ(inDir("apply --effect Rotate --set Rotate=True --set Angle=90 -in.png -out.png").status,
            2);
  EXPECT_EQ(inDir("info -in.png").status, 2);
  Result r = inDir("apply --effect Rotate --set Rotate=True --set Angle=90 -- -in.png -out.png");
  ASSERT_EQ(r.status, 0) << r.err;
  r = inDir("info -- -out.png");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "width=2\nheight=4\nformat=png\nalpha=no\nexif_bytes=0\nicc=none\norientation=none\n"
            "xmp_bytes=0\niptc_bytes=0\ngps=no\n");
}

// Each row has a single cause: the unknown effect gets a good picture, and the bad picture gets a
// known effect.
TEST(CliApply, FailuresGiveTheMessageAndStatusOne) {
  TempDir dir;
  testing::WriteFile(dir.File("bad.png"), "no picture");
  testing::WritePicture(dir.File("in.png"));
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"apply --effect Sepia " + Quote(dir.File("in.png")) + " " + Quote(dir.File("o.png")),
       "Can't find effect procedure:Sepia\n"},
      {"apply --effect Rotate " + Quote(dir.File("bad.png")) + " " + Quote(dir.File("o.png")),
       "Unknown Image File!\n"},
      {"info " + Quote(dir.File("bad.png")), "Unknown Image File!\n"},
  };
  for (const Case& c : cases) {
    const Result r = Cli(dir, c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    // Compared whole: the message is all that standard error holds, with no program name in front,
    // unlike the processor file errors in the last test.
    EXPECT_EQ(r.err, c.message) << c.args;
  }
  // Both apply rows name o.png as their output, so one check after the loop covers them: a failed
  // run leaves no file there.
  EXPECT_FALSE(testing::Exists(dir.File("o.png")));
}

// Two files that fail stand between two that succeed, so the run has to go on after an error and
// still write the last picture.
TEST(CliProcess, ReportsTheEnginesErrorLinesInFileOrder) {
  TempDir dir;
  TProcessor processor;
  processor.SetResize(2, 2, true, false);
  processor.OutFolder = "<SrcFolder>small";
  processor.SaveToFile(dir.File("resize.dat"));
  testing::WritePicture(dir.File("a.png"), 8, 4);
  testing::WriteFile(dir.File("notes.txt"), "text");
  testing::WriteFile(dir.File("broken.png"), "no picture");
  testing::WritePicture(dir.File("b.png"), 4, 8);
  const std::string files = Quote(dir.File("a.png")) + " " + Quote(dir.File("notes.txt")) + " " +
                            Quote(dir.File("broken.png")) + " " + Quote(dir.File("b.png"));
  // With two jobs the files may finish in another order, yet the lines must come out in the order
  // of the command line, exactly as with one job.
  for (const char* jobs : {"1", "2"}) {
    const Result r = Cli(dir, std::string("process --jobs ") + jobs + " " +
                                  Quote(dir.File("resize.dat")) + " " + files);
    // One failed file is enough for status 1, even though the other pictures are written.
    EXPECT_EQ(r.status, 1) << r.err;
    // The two failures differ in kind: notes.txt is refused for its extension, broken.png for its
    // content. The space before the second colon belongs to the expected text.
    EXPECT_EQ(r.out,
              "Processing notes.txt: Unknown image format .txt\n"
              "Processing broken.png : Unknown Image File!\n");
    // Proportions are kept within 2×2, so the longer side is the one that reaches 2: the width of
    // the 8×4 picture and the height of the 4×8 one.
    EXPECT_EQ(LoadImageFile(dir.File("small/a.png")).Width(), 2);
    EXPECT_EQ(LoadImageFile(dir.File("small/b.png")).Height(), 2);
  }
}

// A folder is searched for pictures only when asked; without --recursive it
// is one more file that fails, as always.
TEST(CliProcess, RecursiveTakesThePicturesOfFolders) {
  TempDir dir;
  TProcessor processor;
  processor.SetResize(2, 2, true, false);
  // A fixed folder instead of one beside the sources, and outside "pics": the pictures of both
  // levels land directly in it, without a "sub" folder.
  processor.OutFolder = dir.File("out");
  processor.SaveToFile(dir.File("resize.dat"));
  std::filesystem::create_directories(dir.File("pics/sub"));
  std::filesystem::create_directory(dir.File("out"));
  testing::WritePicture(dir.File("pics/a.png"), 8, 4);
  testing::WritePicture(dir.File("pics/sub/b.png"), 4, 8);
  testing::WriteFile(dir.File("pics/notes.txt"), "text");
  const std::string args = Quote(dir.File("resize.dat")) + " " + Quote(dir.File("pics"));

  const Result plain = Cli(dir, "process " + args);
  EXPECT_EQ(plain.status, 1);
  // Only the start of the line is checked; the reason given for a folder is left open.
  EXPECT_EQ(plain.out.rfind("Processing pics", 0), 0u) << plain.out;
  EXPECT_FALSE(std::filesystem::exists(dir.File("out/a.png")));

  const Result recursive = Cli(dir, "process --recursive " + args);
  EXPECT_EQ(recursive.status, 0) << recursive.out << recursive.err;
  // The text file inside the folder is passed over without a word, whereas the same kind of file
  // named on the command line is reported as an error.
  EXPECT_EQ(recursive.out, "");
  EXPECT_EQ(LoadImageFile(dir.File("out/a.png")).Width(), 2);
  EXPECT_EQ(LoadImageFile(dir.File("out/b.png")).Height(), 2);
}

// The processor file asks before replacing, and the output already exists, so the --overwrite
// option decides what happens to it.
TEST(CliProcess, OverwritePolicies) {
  TempDir dir;
  TProcessor processor;
  processor.SetRotate(90);
  processor.OutFolder = "<SrcFolder>out";
  processor.AskOverwrite = true;
  processor.SaveToFile(dir.File("rotate.dat"));
  testing::WritePicture(dir.File("a.png"), 4, 2);
  std::filesystem::create_directory(dir.File("out"));
  const std::string args = Quote(dir.File("rotate.dat")) + " " + Quote(dir.File("a.png"));

  for (const char* policy : {"no", "ask"}) {  // without a terminal, ask answers No
    // Written anew in each round, so that every policy meets an existing file. The text is no
    // picture, which makes any replacement visible.
    testing::WriteFile(dir.File("out/a.png"), "old");
    const Result r = Cli(dir, std::string("process --overwrite ") + policy + " " + args);
    // A file kept on purpose is no failure, so the status stays 0; the summary counts it as "not
    // replaced" instead.
    EXPECT_EQ(r.status, 0) << policy;
    EXPECT_EQ(testing::ReadFile(dir.File("out/a.png")), "old") << policy;
    // Kept, but never silently.
    EXPECT_TRUE(std::regex_match(r.err, std::regex("1 file not replaced\n1 file: 0 written, 0 "
                                                   "failed, 0 skipped, 1 not replaced in "
                                                   "[0-9.]+ s\n")))
        << policy << r.err;
  }
  const Result r = Cli(dir, "process --overwrite yes " + args);
  EXPECT_EQ(r.status, 0);
  // The old text could not be loaded as a picture, so a width of 2, from 4×2 turned by 90 degrees,
  // shows that the file was really replaced.
  EXPECT_EQ(LoadImageFile(dir.File("out/a.png")).Width(), 2);
}

// The budget is set between the needs of the two pictures: 1000×600 does not fit into 1 MB, 40×30
// does.
TEST(CliProcess, MemoryOptionBoundsThePicturesAtOnce) {
  TempDir dir;
  TProcessor processor;
  processor.SetRotate(90);
  processor.OutFolder = "<SrcFolder>out";
  processor.SaveToFile(dir.File("rotate.dat"));
  testing::WritePicture(dir.File("big.png"), 1000, 600);
  testing::WritePicture(dir.File("small.png"), 40, 30);
  const std::string files = Quote(dir.File("big.png")) + " " + Quote(dir.File("small.png"));
  // A budget of zero is refused as wrong usage, before any picture is processed.
  EXPECT_EQ(Cli(dir, "process --memory 0 " + Quote(dir.File("rotate.dat")) + " " + files).status,
            2);
  const Result r = Cli(dir, "process --memory 1 " + Quote(dir.File("rotate.dat")) + " " + files);
  // The picture that can never fit is reported and counts as failed instead of waiting for memory;
  // the small one after it is still written, as the last check shows.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "Processing big.png : Not enough memory: the picture needs 5 MB, more than the memory "
            "budget of 1 MB\n");
  EXPECT_TRUE(testing::Exists(dir.File("out/small.png")));
}

// Lists and shards: forty files named in a list (one name holds a line
// break, so only the NUL-separated list can name it), processed whole and
// in four shards, by hand and through GNU parallel, give the same outputs,
// each file in exactly one shard.
TEST(CliProcess, FilesFromAListAndShardsOfIt) {
  namespace fs = std::filesystem;
  TempDir dir;
  fs::create_directory(dir.File("in"));
  // Two lists of the same files: `nuls` holds all forty names, `lines` only the thirty-nine that
  // contain no line break.
  std::string lines, nuls;
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    const std::string name = i == 7 ? "line\nbreak.png" : "pic " + std::to_string(i) + ".png";
    // The sizes run from 3×2 to 7×4 and repeat only after fifteen files, so outputs saved under
    // each other's names would mostly differ in the comparison.
    testing::WritePicture(dir.File("in/" + name), 3 + i % 5, 2 + i % 3);
    names.push_back(name);
    // Appended as a single character, because a string literal "\0" would count as empty and add
    // no separator.
    nuls += dir.File("in/" + name) + '\0';
    // Every second line ends in CR LF, so the reader must drop the CR; kept, it would become part
    // of a name that no file has.
    if (i != 7) lines += dir.File("in/" + name) + (i % 2 ? "\r\n" : "\n");
  }
  // The extra line break leaves an empty line at the end, which must be skipped and not taken for
  // a file, or the run would not end with status 0.
  testing::WriteFile(dir.File("list.txt"), lines + "\n");
  testing::WriteFile(dir.File("list.nul"), nuls);
  // Gives each run its own processor file and output folder, so that no run sees the outputs of
  // another, and returns the quoted path ready for the command line.
  auto processorFor = [&](const std::string& out) {
    TProcessor processor;
    processor.SetRotate(90);
    processor.OutFolder = dir.File(out);
    processor.SaveFormat = 5;  // PNG: outputs compared byte for byte
    fs::create_directory(dir.File(out));
    processor.SaveToFile(dir.File(out + ".dat"));
    return Quote(dir.File(out + ".dat"));
  };
  // Maps file names to contents, so comparing two maps finds missing, extra and differing outputs
  // at once.
  auto outputs = [&](const std::string& out) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir.File(out)))
      files[entry.path().filename().string()] = testing::ReadFile(entry.path().string());
    return files;
  };

  Result r = Cli(
      dir, "process --files-from " + Quote(dir.File("list.nul")) + " -0 " + processorFor("whole"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto whole = outputs("whole");
  // The comparisons below all rest on this run, so it must be complete first; forty includes the
  // name with the line break.
  ASSERT_EQ(whole.size(), 40u);

  // "-" reads the list from standard input, here the pipe from cat, which takes the place of the
  // /dev/null that Shell gives the whole command. The name the list cannot hold is added as an
  // argument, which makes forty again.
  r = Shell(dir, "cat " + Quote(dir.File("list.txt")) + " | " + PICTAVO_CLI +
                     " process --files-from - " + processorFor("lines") + " " +
                     Quote(dir.File("in/line\nbreak.png")));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(outputs("lines"), whole);

  std::map<std::string, std::string> shards;
  for (int k = 1; k <= 4; ++k) {
    const std::string out = "shard" + std::to_string(k);
    r = Cli(dir, "process --shard " + std::to_string(k) + "/4 -0 --files-from " +
                     Quote(dir.File("list.nul")) + " " + processorFor(out));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const auto part = outputs(out);
    // With forty files every one of the four shards must get some work.
    EXPECT_FALSE(part.empty()) << k;
    for (const auto& [name, bytes] : part)
      EXPECT_TRUE(shards.emplace(name, bytes).second) << name << " is in two shards";
  }
  // No name came twice, and now none is missing either: the four shards together give exactly the
  // files of the whole run.
  EXPECT_EQ(shards, whole);

  // GNU parallel puts 1 to 4 in place of {} and runs the four shards at the same time. They share
  // one processor file and one output folder, both made before the command starts.
  r = Shell(dir, "parallel --will-cite -j4 " + std::string(PICTAVO_CLI) +
                     " process --shard {}/4 -0 --files-from " + Quote(dir.File("list.nul")) + " " +
                     processorFor("parallel") + " ::: 1 2 3 4");
  // GNU parallel ends with status 0 only if all its jobs did, so this covers the four processes.
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(outputs("parallel"), whole);
}

// A processor file that is missing, unreadable or none at all is a usage
// error: a typo must not run the defaults over the pictures.
TEST(CliProcess, MissingOrUnreadableProcessorFileIsUsage) {
  TempDir dir;
  testing::WritePicture(dir.File("a.png"));
  testing::WriteFile(dir.File("no-general.dat"), "[ImageProc]\nRotate=1\n");
  // The length is given because the text holds a NUL at which a plain literal would end; all 10
  // bytes, the bracketed section included, must reach the file.
  testing::WriteFile(dir.File("binary.dat"), std::string("\x89PNG\0\x01[x]\n", 10));
  struct Case {
    std::string file, reason;
  } cases[] = {
      {dir.File("none.dat"), "No such file or directory"},
      {dir.Path().string(), "Is a directory"},
      {dir.File("no-general.dat"), "it is no processor file (it has no [General] section)"},
      {dir.File("binary.dat"), "it is no processor file (it has no [General] section)"},
  };
  for (const Case& c : cases) {
    // The picture is a good one, so the processor file is the only possible cause of the error.
    const Result r = Cli(dir, "process " + Quote(c.file) + " " + Quote(dir.File("a.png")));
    // Status 2 sets this apart from a picture that fails, which gives 1.
    EXPECT_EQ(r.status, 2) << c.file;
    EXPECT_EQ(r.err, "pictavo-cli: cannot read processor file " + c.file + ": " + c.reason + "\n");
  }
}

}  // namespace
}  // namespace pictavo
