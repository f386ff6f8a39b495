// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the processor: defaults, the file's exact layout, round trips,
// merging, malformed files, failed writes and the box setters.
#include "engine/processor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "platform/error.h"
#include "platform/ini_file.h"

namespace pictavo {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
using namespace std::string_literals;

// Runs TProcessor through files in a temporary folder and compares fields, parameter bags or raw
// bytes with what is expected. Two fixtures carry much of this: the text below is the full file
// for a processor on which only SetResize was called, and FullProcessor gives values that a lost
// or reset field would betray. Saving merges into a file that already exists and loading merges
// into the values the processor already holds, so what was there before either call matters to the
// result. The tests share no state, as each one makes its own folder and processors.
const char kResizeExample[] =
    "[General]\n"
    "Description=\n"
    "SaveFormat=0\n"
    "OutFolder=<SrcFolder>\n"
    "RenFilename=\n"
    "Rename=0\n"
    "AskOverwrite=1\n"
    "KeepDateTime=1\n"
    "OutputAction=0\n"
    "[ImageProc]\n"
    "Rotate=0\n"
    "Rotateidx=0\n"
    "BC=0\n"
    "BCidx=1\n"
    "Color=0\n"
    "Coloridx=2\n"
    "Text=0\n"
    "Textidx=3\n"
    "WaterMark=0\n"
    "WaterMarkidx=4\n"
    "Resize=1\n"
    "Resizeidx=5\n"
    "Canvas=0\n"
    "Canvasidx=6\n"
    "Crop=0\n"
    "Cropidx=7\n"
    "Shadow=0\n"
    "Shadowidx=8\n"
    "Filter=0\n"
    "Filteridx=9\n"
    "[PRM_Resize]\n"
    "Width=1024\n"
    "Height=768\n"
    "KeepRatio=True\n"
    "AutoCrop=False\n"
    "Filter=5\n";

TEST(Processor, Defaults) {
  const TProcessor p;
  EXPECT_EQ(p.Description, "");
  EXPECT_EQ(p.SaveFormat, 0);
  EXPECT_EQ(p.OutFolder, "<SrcFolder>");
  EXPECT_EQ(p.RenFilename, "");
  EXPECT_FALSE(p.Rename);
  EXPECT_TRUE(p.AskOverwrite);
  EXPECT_TRUE(p.KeepDateTime);
  EXPECT_EQ(p.OutputAction, 0);
  EXPECT_FALSE(p.Stopped);
  EXPECT_TRUE(p.Errors.empty());
  // One sum covers all ten bags: a count is not negative, so a total of 0 means each of them is
  // empty.
  EXPECT_EQ(p.JPEGSettings.Count() + p.JP2KSettings.Count() + p.GIFSettings.Count() +
                p.TIFSettings.Count() + p.PNGSettings.Count() + p.BMPSettings.Count() +
                p.PCXSettings.Count() + p.WebPSettings.Count() + p.AVIFSettings.Count() +
                p.JXLSettings.Count(),
            0);
  EXPECT_EQ(p.ImageProcs, TImageProcs());
}

TEST(Processor, WritesResizeExampleExactly) {
  TempDir dir;
  TProcessor p;
  p.SetResize(1024, 768, true, false);
  p.SaveToFile(dir.File("resize.dat"));
  // Comparing the whole text pins what a key lookup would miss: the order of sections and keys, 1
  // and 0 for the switches in [General] and [ImageProc] but True and False in [PRM_Resize], and no
  // section at all for an empty bag.
  EXPECT_EQ(ReadFile(dir.File("resize.dat")), kResizeExample);
}

TEST(Processor, SettingsSectionsInWritingOrder) {
  TempDir dir;
  TProcessor p;
  // Filled in another order than the file's.
  p.GIFSettings.SetStr("ColorBit", "8");
  p.PCXSettings.SetStr("ColorBit", "24");
  p.PNGSettings.SetStr("Compression", "7");
  p.BMPSettings.SetStr("ColorBit", "24");
  p.TIFSettings.SetStr("Compression", "LZW");
  p.JP2KSettings.SetStr("Rate", "1");
  p.JPEGSettings.SetStr("Quality", "90");
  p.JPEGSettings.SetStr("Progressive", "True");
  p.SaveToFile(dir.File("a.dat"));
  // General and ImageProc appear although nothing in them was set, while bags without values,
  // WebPSettings for one, leave no section. The rest follow a fixed order, whatever order they
  // were filled in.
  EXPECT_EQ(IniFile(dir.File("a.dat")).Sections(),
            (std::vector<std::string>{"General", "ImageProc", "JPEGSettings", "JP2KSettings",
                                      "TIFSettings", "BMPSettings", "PNGSettings", "PCXSettings",
                                      "GIFSettings"}));
  const std::string text = ReadFile(dir.File("a.dat"));
  // The searched text runs across a section border, so it also proves that Quality stays before
  // Progressive, as they were set, and that no blank line parts the sections.
  EXPECT_NE(text.find("[JPEGSettings]\nQuality=90\nProgressive=True\n[JP2KSettings]"),
            std::string::npos);
}

// A processor with every field away from its default.
TProcessor FullProcessor() {
  TProcessor p;
  p.Description = "My box";
  p.SaveFormat = 3;
  p.OutFolder = "<SrcFolder>\\out/sub";
  p.RenFilename = "<Name>_#";
  p.Rename = true;
  p.AskOverwrite = false;
  p.KeepDateTime = false;
  p.OutputAction = 1;
  for (int i = 0; i < 10; ++i) {
    // As 9 is odd, 9 - i never equals i, so no item gets its own index as its order: item 0 gets 9
    // and item 9 gets 0. Items 0, 3, 6 and 9 are enabled.
    p.ImageProcs.Items[i].Order = 9 - i;
    p.ImageProcs.Items[i].Enabled = i % 3 == 0;
  }
  // Must come after the loop, because SetResize also enables Resize and the loop would overwrite
  // that flag.
  p.SetResize(640, 480, false, true);
  // The quotes and commas here belong to the values. A reader or writer that stripped an outer
  // pair of quotes would make the round trip fail.
  p.ImageProcs.SetStr("Text", "Text", "\"Hello World\"");
  p.ImageProcs.SetStr("Text", "Lines", "\"a, b\",c,\"\"");
  p.ImageProcs.SetFloat("Canvas", "Width", 2.5);
  p.ImageProcs.SetStr("Shadow", "Color", "16777215");
  p.JPEGSettings.SetInt("Quality", 95);
  p.JP2KSettings.SetStr("Rate", "x");
  p.TIFSettings.SetStr("Compression", "JPEG");
  p.BMPSettings.SetInt("ColorBit", 8);
  p.PNGSettings.SetInt("BckCol", 255);
  p.PCXSettings.SetInt("Compression", 1);
  p.GIFSettings.SetBool("Interlaced", true);
  return p;
}

TEST(Processor, RoundTripGivesEqualProcessor) {
  TempDir dir;
  for (const TProcessor& original : {TProcessor(), FullProcessor()}) {
    original.SaveToFile(dir.File("p.dat"));
    TProcessor loaded;
    loaded.LoadFromFile(dir.File("p.dat"));
    EXPECT_EQ(loaded, original);
    // Needed because a save keeps keys already in the file. Without the removal, the second
    // processor would be merged into the first one's file and could load back values it never had.
    std::filesystem::remove(dir.File("p.dat"));
  }
}

TEST(Processor, SavingTwiceChangesNothing) {
  TempDir dir;
  const TProcessor p = FullProcessor();
  p.SaveToFile(dir.File("p.dat"));
  const std::string first = ReadFile(dir.File("p.dat"));
  // This save meets an existing file and so takes the merging path. Equal bytes mean that values
  // are replaced where they stand, with nothing appended or reordered.
  p.SaveToFile(dir.File("p.dat"));
  EXPECT_EQ(ReadFile(dir.File("p.dat")), first);
}

TEST(Processor, ValueBlanksDroppedQuotesKept) {
  TempDir dir;
  TProcessor p;
  p.ImageProcs.SetStr("Text", "Padded", " two words ");
  p.ImageProcs.SetStr("Text", "Text", "\"Hello World\"");
  p.SaveToFile(dir.File("p.dat"));
  TProcessor loaded;
  loaded.LoadFromFile(dir.File("p.dat"));
  // Only the outer blanks go, the one between the words stays. The test sees the result of save
  // and load together, not which of the two drops them.
  EXPECT_EQ(loaded.ImageProcs.GetStr("Text", "Padded", ""), "two words");
  EXPECT_EQ(loaded.ImageProcs.GetStr("Text", "Text", ""), "\"Hello World\"");
}

TEST(Processor, SaveKeepsKeysTheProcessorLacks) {
  TempDir dir;
  const std::string path = dir.File("p.dat");
  // Holds one key the processor lacks, one it will overwrite and one section it knows nothing
  // about.
  WriteFile(path, "[PRM_Text]\nExtra=kept\nFont=Old\n[Mine]\nX=1\n");
  TProcessor p;
  p.ImageProcs.SetStr("Text", "Font", "Arial");
  p.SaveToFile(path);
  const IniFile ini(path);
  EXPECT_EQ(ini.ReadString("PRM_Text", "Extra", ""), "kept");
  EXPECT_EQ(ini.ReadString("PRM_Text", "Font", ""), "Arial");
  EXPECT_EQ(ini.ReadString("Mine", "X", ""), "1");
  TProcessor loaded;
  loaded.LoadFromFile(path);
  // The loaded bag takes its order from the file: Extra stood before Font there, and saving
  // changed Font's value without moving it.
  EXPECT_EQ(loaded.ImageProcs.Find("Text")->Params.Items,
            (std::vector<TEffParam>{{"Extra", "kept"}, {"Font", "Arial"}}));
}

TEST(Processor, LoadMergesIntoCurrentValues) {
  TempDir dir;
  const std::string path = dir.File("p.dat");
  WriteFile(path,
            "[General]\nOutFolder=C:\\x\n"
            "[ImageProc]\nResize=1\nCropidx=3\n"
            "[PRM_Resize]\nheight=10\nNew=n\n"
            "[PNGSettings]\nFilter=2\n");
  TProcessor p = FullProcessor();
  p.LoadFromFile(path);
  // Absent keys are treated in three ways: Description becomes empty, the procedures' enabled
  // flags go off, and everything else, such as SaveFormat, RenFilename and the orders, keeps its
  // current value.
  TProcessor expected = FullProcessor();
  expected.Description = "";  // absent: cleared
  expected.OutFolder = "C:\\x";
  // Only Resize=1 is in the file, so the items that FullProcessor had enabled must end up off.
  for (TImageProc& proc : expected.ImageProcs.Items) proc.Enabled = proc.Name == "Resize";
  expected.ImageProcs.Find("Crop")->Order = 3;
  expected.ImageProcs.SetStr("Resize", "Height", "10");  // keeps the spelling "Height"
  expected.ImageProcs.SetStr("Resize", "New", "n");
  // Filter joins the BckCol value already in the bag; loading a section does not empty the bag
  // first.
  expected.PNGSettings.SetStr("Filter", "2");
  EXPECT_EQ(p, expected);
}

TEST(Processor, FileWithoutImageProcDisablesAllKeepsOrders) {
  TempDir dir;
  WriteFile(dir.File("p.dat"), "[General]\nDescription=d\n");
  TProcessor p = FullProcessor();
  p.LoadFromFile(dir.File("p.dat"));
  for (int i = 0; i < 10; ++i) {
    EXPECT_FALSE(p.ImageProcs.Items[i].Enabled);
    EXPECT_EQ(p.ImageProcs.Items[i].Order, 9 - i);
  }
  EXPECT_EQ(p.Description, "d");
  EXPECT_EQ(p.SaveFormat, 3);
}

TEST(Processor, GeneralValuesParsedOrKept) {
  // Each case loads one key over FullProcessor, which has Rename true, AskOverwrite and
  // KeepDateTime false, SaveFormat 3 and OutputAction 1. So "2" and "0x10" must turn a switch on,
  // "0x5" is read as hexadecimal 5, and "1.5" is no whole number and leaves SaveFormat at 3.
  struct Case {
    const char* key;
    const char* text;
    std::function<bool(const TProcessor&)> check;  // against FullProcessor()
  } cases[] = {
      {"Rename", "yes", [](const TProcessor& p) { return p.Rename; }},
      {"Rename", "0", [](const TProcessor& p) { return !p.Rename; }},
      {"AskOverwrite", "2", [](const TProcessor& p) { return p.AskOverwrite; }},
      {"KeepDateTime", "0x10", [](const TProcessor& p) { return p.KeepDateTime; }},
      {"SaveFormat", "0x5", [](const TProcessor& p) { return p.SaveFormat == 5; }},
      {"SaveFormat", "1.5", [](const TProcessor& p) { return p.SaveFormat == 3; }},
      // 7 to 9 are WebP, AVIF and JPEG XL; 10 names no format.
      {"SaveFormat", "7", [](const TProcessor& p) { return p.SaveFormat == 7; }},
      {"SaveFormat", "9", [](const TProcessor& p) { return p.SaveFormat == 9; }},
      {"SaveFormat", "10", [](const TProcessor& p) { return p.SaveFormat == 3; }},
      {"SaveFormat", "-1", [](const TProcessor& p) { return p.SaveFormat == 3; }},
      // Read whole: 257 is not 1 in a byte, and only 1 deletes sources.
      {"OutputAction", "257", [](const TProcessor& p) { return p.OutputAction == 257; }},
      {"OutputAction", "-1", [](const TProcessor& p) { return p.OutputAction == -1; }},
      {"OutputAction", "x", [](const TProcessor& p) { return p.OutputAction == 1; }},
      {"Description", "  d  ", [](const TProcessor& p) { return p.Description == "d"; }},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteFile(dir.File("p.dat"), std::string("[General]\n") + c.key + "=" + c.text + "\n");
    TProcessor p = FullProcessor();
    p.LoadFromFile(dir.File("p.dat"));
    EXPECT_TRUE(c.check(p)) << c.key << "=" << c.text;
  }
}

TEST(Processor, MissingFileOrFolderChangesNothing) {
  TempDir dir;
  TProcessor p = FullProcessor();
  p.LoadFromFile(dir.File("none.dat"));
  // A folder's path is treated like a missing file: no exception, and no field cleared, unlike a
  // readable file without a Description.
  p.LoadFromFile(dir.Path().string());
  EXPECT_EQ(p, FullProcessor());
}

TEST(Processor, MalformedFilesGiveDefaults) {
  // The entry with \0 needs its s suffix: converted from a plain literal, the string would end at
  // the first zero byte, right after "[General]".
  const std::string files[] = {
      "",
      "garbage without structure",
      "[General\nDescription=x\n[ImageProc\nResize=1\n",
      "[General]\nSaveFormat\n==\n=1\n[]\n[ImageProc]\nResize\nResizeidx=\n",
      "[General]\0\xff\xfe\n[PRM_Text]\nA\0=\x01\n"s,
      "[PRM_Crop]\n" + std::string(5000, '=') + "\n",
  };
  TempDir dir;
  for (const std::string& content : files) {
    WriteFile(dir.File("p.dat"), content);
    TProcessor p;
    ASSERT_NO_THROW(p.LoadFromFile(dir.File("p.dat")));
    // No entry holds a usable value under a well-formed header. "Resize=1" in the third one
    // follows "[ImageProc" without its bracket and must not enable anything.
    EXPECT_EQ(p.SaveFormat, 0);
    EXPECT_EQ(p.OutFolder, "<SrcFolder>");
    EXPECT_TRUE(p.AskOverwrite);
    for (const TImageProc& proc : p.ImageProcs.Items) EXPECT_FALSE(proc.Enabled);
    // Whatever was read can be written back.
    ASSERT_NO_THROW(p.SaveToFile(dir.File("p.dat")));
  }
}

TEST(Processor, RandomBytesNeverCrash) {
  // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing round
  // fails again with the same bytes.
  std::mt19937 random(12345);
  // About three characters in four come from this set, so that headers, keys and numbers do turn
  // up; evenly random bytes would seldom get past the search for a section.
  const std::string alphabet = "[]=\n\r \tAbc01x$-\"";
  TempDir dir;
  for (int round = 0; round < 300; ++round) {
    std::string content;
    const int length = static_cast<int>(random() % 400);
    for (int i = 0; i < length; ++i)
      content += random() % 4 == 0 ? static_cast<char>(random() % 256)
                                   : alphabet[random() % alphabet.size()];
    WriteFile(dir.File("p.dat"), content);
    TProcessor p;
    ASSERT_NO_THROW(p.LoadFromFile(dir.File("p.dat")));
    if (round % 20 != 0) continue;  // each save waits for the disk
    // Saves over the same random file it was loaded from, so merging into malformed content is
    // covered as well.
    ASSERT_NO_THROW(p.SaveToFile(dir.File("p.dat")));
    TProcessor again;
    again.LoadFromFile(dir.File("p.dat"));
    // Loading what was saved gives the same bags and flags.
    EXPECT_EQ(again.ImageProcs, p.ImageProcs) << "round " << round;
  }
}

TEST(Processor, SaveToReadOnlyFileFails) {
  TempDir dir;
  const std::string path = dir.File("ro.dat");
  WriteFile(path, "[General]\nDescription=old\n");
  ::chmod(path.c_str(), 0444);
  TProcessor p;
  p.Description = "new";
  try {
    p.SaveToFile(path);
    // Reached only if the save did not throw. FAIL records the failure and returns from the test,
    // so the catch below cannot swallow it.
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
  }
  // The old content must survive whole: a failed save may not leave the file emptied or half
  // written.
  EXPECT_EQ(ReadFile(path), "[General]\nDescription=old\n");
}

TEST(Processor, SaveIntoMissingFolderFails) {
  TempDir dir;
  const std::string path = dir.File("missing/p.dat");
  // Saving does not create the parent folder. Only the error's type is checked here, not its text.
  EXPECT_THROW(TProcessor().SaveToFile(path), Error);
}

TEST(Processor, SetResizeWritesItsKeys) {
  TempDir dir;
  TProcessor p;
  p.SetResize(640, 480, false, true);
  p.SaveToFile(dir.File("p.dat"));
  const IniFile ini(dir.File("p.dat"));
  EXPECT_EQ(ini.Keys("PRM_Resize"),
            (std::vector<std::string>{"Width", "Height", "KeepRatio", "AutoCrop", "Filter"}));
  // The last text, 5, matches none of the four arguments: SetResize writes Filter by itself.
  const char* texts[] = {"640", "480", "False", "True", "5"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(ini.ReadString("PRM_Resize", ini.Keys("PRM_Resize")[i], ""), texts[i]);
  EXPECT_EQ(ini.ReadString("ImageProc", "Resize", ""), "1");
}

TEST(Processor, BoxSetters) {
  struct Case {
    const char* name;
    std::function<void(TProcessor&)> set;
    const char* proc;
    std::vector<TEffParam> bag;
    // A new processor has this true. The rotate, flip and automatic setters turn it off, while
    // those for colour balance, HSL and brightness with contrast leave it on.
    bool askOverwrite;
  } cases[] = {
      {"ColorBalance",
       [](TProcessor& p) { p.SetColorBalance(-10, 0, 25); },
       "Color",
       {{"Red", "-10"}, {"Green", "0"}, {"Blue", "25"}},
       true},
      {"HSL",
       [](TProcessor& p) { p.SetHSL(180, -50, 5); },
       "Color",
       {{"Hue", "180"}, {"Saturation", "-50"}, {"Lightness", "5"}},
       true},
      {"BC",
       [](TProcessor& p) { p.SetBC(-20, 30); },
       "BC",
       {{"Brightness", "-20"}, {"Contrast", "30"}},
       true},
      {"Rotate",
       [](TProcessor& p) { p.SetRotate(90); },
       "Rotate",
       {{"Rotate", "True"}, {"Angle", "90"}},
       false},
      {"Flip",
       [](TProcessor& p) { p.SetFlip(true, false); },
       "Rotate",
       {{"HFlip", "True"}, {"VFlip", "False"}},
       false},
      {"AutoLevel", [](TProcessor& p) { p.SetAutoLevel(); }, "BC", {{"AutoLevel", "True"}}, false},
      {"AutoContrast",
       [](TProcessor& p) { p.SetAutoContrast(); },
       "BC",
       {{"AutoContrast", "True"}},
       false},
  };
  for (const Case& c : cases) {
    // Each case needs a new processor: ColorBalance and HSL fill the same "Color" bag, and setters
    // leave other keys in place, so a reused one would show both sets.
    TProcessor p;
    c.set(p);
    // Checks all the procedures, so a setter that enabled a second one would fail too.
    for (const TImageProc& proc : p.ImageProcs.Items)
      EXPECT_EQ(proc.Enabled, proc.Name == c.proc) << c.name << " " << proc.Name;
    EXPECT_EQ(p.ImageProcs.Find(c.proc)->Params.Items, c.bag) << c.name;
    EXPECT_EQ(p.AskOverwrite, c.askOverwrite) << c.name;
  }
}

TEST(Processor, SetterReplacesValuesOfLoadedBox) {
  TempDir dir;
  WriteFile(dir.File("bc.dat"), "[PRM_BC]\ncontrast=1\nAutoLevel=True\n");
  TProcessor p;
  p.LoadFromFile(dir.File("bc.dat"));
  p.SetBC(5, 6);
  // Names match without regard to case, so "contrast" keeps its spelling and place and goes from 1
  // to 6. Brightness is new and lands at the end, and AutoLevel stays because SetBC touches only
  // its own two keys.
  EXPECT_EQ(
      p.ImageProcs.Find("BC")->Params.Items,
      (std::vector<TEffParam>{{"contrast", "6"}, {"AutoLevel", "True"}, {"Brightness", "5"}}));
}

}  // namespace
}  // namespace pictavo
