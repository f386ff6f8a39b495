// SPDX-License-Identifier: GPL-3.0-or-later
// Runs that keep their originals: a replace, a delete and a lossless
// in-place rotate put the previous file in the trash with its ".trashinfo",
// the journal records the run, and an undo brings every original back byte
// for byte, also beside an output edited since; a volume's own trash, the
// copy into the home trash, and a run with no trash at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/scratch_volume.h"
#include "../support/temp_dir.h"
#include "../support/trash_date.h"
#include "engine/processor.h"
#include "engine/processor_thread.h"
#include "engine/run_journal.h"
#include "engine/run_undo.h"
#include "engine_fixtures.h"
#include "imaging/image_file.h"
#include "platform/error.h"
#include "platform/trash.h"
#include "platform/trash_info.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedEnv;
using testing::ScratchVolume;
using testing::TempDir;
using testing::WriteFile;
using testing::WritePicture;

constexpr const char* kBox = "box7";

class UndoTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedEnv data{"XDG_DATA_HOME", dir / "data"};
  ScopedEnv home{"PICTAVO_HOME", dir / "home"};
  // A folder name that needs escaping in a ".trashinfo".
  std::string pics = dir / "my pics 100%";

  void SetUp() override { fs::create_directories(pics); }

  std::string Pic(const std::string& name) const { return pics + "/" + name; }
  std::string Trash() const { return dir / "data/Trash"; }

  std::string Jpeg(const std::string& name) const {
    const std::string path = Pic(name);
    fs::copy_file(std::string(PICTAVO_TESTDATA) + "/imaging/jpeg/Reagan.jpg", path);
    return path;
  }

  // A drop on box kBox: the run journaled, without questions.
  static std::vector<std::string> Run(std::unique_ptr<TProcessor> processor,
                                      std::vector<std::string> files,
                                      const std::string& box = kBox) {
    processor->AskOverwrite = false;
    auto errors = std::make_shared<ErrorLines>();
    InPlaceRunHost host;
    RunOptions options;
    options.journalBox = box;
    TProcessorThread::Start("", std::move(files), std::move(processor), nullptr, errors, host,
                            nullptr, options)
        ->Wait();
    return errors->lines;
  }

  static std::unique_ptr<TProcessor> Rotator(int angle = 90) {
    auto p = std::make_unique<TProcessor>();
    p->SetRotate(angle);
    return p;
  }

  // The trash's entries for `original`, checking each ".trashinfo".
  std::vector<TrashedFile> InTrash(const std::string& original) const {
    std::vector<TrashedFile> found;
    if (!fs::exists(Trash() + "/info")) return found;
    for (const auto& entry : fs::directory_iterator(Trash() + "/info")) {
      const std::string text = ReadFile(entry.path().string());
      const auto info = ParseTrashInfo(text);
      EXPECT_TRUE(info) << text;
      if (!info || info->path != original) continue;
      EXPECT_NE(text.find("Path=" + PercentEncodePath(original) + "\n"), std::string::npos);
      EXPECT_TRUE(pictavo::testing::LooksLikeTrashDate(info->deletionDate)) << text;
      std::string name = entry.path().filename().string();
      name.resize(name.size() - std::string(".trashinfo").size());
      TrashedFile t;
      t.original = original;
      t.file = Trash() + "/files/" + name;
      t.info = entry.path().string();
      found.push_back(t);
    }
    return found;
  }

  struct ErrorLines : IErrorList {
    void Clear() override { lines.clear(); }
    void Append(const std::vector<std::string>& more) override {
      lines.insert(lines.end(), more.begin(), more.end());
    }
    std::vector<std::string> lines;
  };
};

UndoResult UndoLast(const std::string& box = kBox) {
  const auto plan = PlanUndo(box);
  EXPECT_TRUE(plan) << "no run of " << box;
  return plan ? CarryOutUndo(*plan) : UndoResult{};
}

TEST_F(UndoTest, ReplacedOutputGoesToTheTrashAndComesBack) {
  WritePicture(Pic("a.png"));
  fs::create_directories(Pic("out"));
  WriteFile(Pic("out/a.png"), "an older output");
  auto p = Rotator();
  p->OutFolder = "<SrcFolder>out";
  EXPECT_EQ(Run(std::move(p), {Pic("a.png")}), std::vector<std::string>{});
  const auto trashed = InTrash(Pic("out/a.png"));
  ASSERT_EQ(trashed.size(), 1u);
  EXPECT_EQ(ReadFile(trashed[0].file), "an older output");
  EXPECT_EQ(LoadImageFile(Pic("out/a.png")).Width(), 2);

  const UndoResult result = UndoLast();
  EXPECT_TRUE(result.Complete());
  EXPECT_EQ(ReadFile(Pic("out/a.png")), "an older output");
  // The output the undo took away is in the trash, the original out of it.
  const auto undone = InTrash(Pic("out/a.png"));
  ASSERT_EQ(undone.size(), 1u);
  EXPECT_EQ(LoadImageFile(undone[0].file).Width(), 2);
  EXPECT_EQ(std::distance(fs::directory_iterator(Trash() + "/files"), {}), 1);
  EXPECT_FALSE(LastRunOf(kBox));
}

TEST_F(UndoTest, DeletedSourceGoesToTheTrashAndTheOutputIsRemoved) {
  WritePicture(Pic("a.png"));
  const std::string original = ReadFile(Pic("a.png"));
  auto p = Rotator();
  p->OutputAction = 1;
  p->OutFolder = "<SrcFolder>sub";
  EXPECT_EQ(Run(std::move(p), {Pic("a.png")}), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(Pic("a.png")));
  ASSERT_EQ(InTrash(Pic("a.png")).size(), 1u);
  EXPECT_EQ(ReadFile(InTrash(Pic("a.png"))[0].file), original);

  const auto plan = PlanUndo(kBox);
  ASSERT_TRUE(plan);
  ASSERT_EQ(plan->steps.size(), 2u);
  EXPECT_EQ(plan->steps[0].action, UndoAction::RemoveOutput);
  EXPECT_EQ(plan->steps[0].path, Pic("sub/a.png"));
  EXPECT_EQ(plan->steps[1].action, UndoAction::Restore);
  EXPECT_EQ(plan->steps[1].path, Pic("a.png"));
  EXPECT_TRUE(CarryOutUndo(*plan).errors.empty());
  EXPECT_EQ(ReadFile(Pic("a.png")), original);
  EXPECT_FALSE(fs::exists(Pic("sub/a.png")));
}

TEST_F(UndoTest, LosslessInPlaceRotateIsUndoneByteForByte) {
  const std::string a = Jpeg("a.jpg"), b = Jpeg("b.jpg");
  const std::string original = ReadFile(a);
  EXPECT_EQ(Run(Rotator(270), {a, b}), std::vector<std::string>{});
  EXPECT_NE(ReadFile(a), original);
  ASSERT_EQ(InTrash(a).size(), 1u);
  EXPECT_EQ(ReadFile(InTrash(a)[0].file), original);
  EXPECT_EQ(ReadFile(InTrash(b)[0].file), original);

  EXPECT_TRUE(UndoLast().errors.empty());
  EXPECT_EQ(ReadFile(a), original);
  EXPECT_EQ(ReadFile(b), original);
  EXPECT_EQ(std::distance(fs::directory_iterator(pics), {}), 2);  // nothing beside them
}

TEST_F(UndoTest, AnEditedOutputStaysAndTheOriginalComesBackBesideIt) {
  const std::string a = Jpeg("a.jpg"), b = Jpeg("b.jpg");
  const std::string original = ReadFile(a);
  Run(Rotator(), {a, b});
  WriteFile(a, "edited by the user");
  const auto plan = PlanUndo(kBox);
  ASSERT_TRUE(plan);
  std::vector<std::pair<UndoAction, std::string>> steps;
  for (const UndoStep& s : plan->steps) steps.emplace_back(s.action, s.path);
  EXPECT_EQ(steps, (std::vector<std::pair<UndoAction, std::string>>{
                       {UndoAction::KeepChangedOutput, a},
                       {UndoAction::RemoveOutput, b},
                       {UndoAction::RestoreBeside, Pic("a (1).jpg")},
                       {UndoAction::Restore, b}}));
  WriteFile(Pic("a (1).jpg"), "taken meanwhile");  // the name is chosen again
  EXPECT_TRUE(CarryOutUndo(*plan).errors.empty());
  EXPECT_EQ(ReadFile(a), "edited by the user");
  EXPECT_EQ(ReadFile(Pic("a (1).jpg")), "taken meanwhile");
  EXPECT_EQ(ReadFile(Pic("a (2).jpg")), original);
  EXPECT_EQ(ReadFile(b), original);
}

// Paths through a linked folder, or relative to the folder the run started
// in, name the same places as the trash's absolute ones.
TEST_F(UndoTest, LinkedAndRelativePathsAreUndoneInPlace) {
  const std::string a = Jpeg("a.jpg"), b = Jpeg("b.jpg");
  const std::string original = ReadFile(a);
  fs::create_directory_symlink(pics, dir / "link");
  const fs::path before = fs::current_path();
  fs::current_path(dir.Path());
  Run(Rotator(), {"link/a.jpg", pics + "/../" + fs::path(pics).filename().string() + "/b.jpg"});
  fs::current_path("/");
  EXPECT_TRUE(UndoLast().errors.empty());
  fs::current_path(before);
  EXPECT_EQ(ReadFile(a), original);
  EXPECT_EQ(ReadFile(b), original);
  EXPECT_EQ(std::distance(fs::directory_iterator(pics), {}), 2);  // nothing beside them
}

TEST_F(UndoTest, UndoTakesTheLastRunOfItsBoxOnly) {
  const std::string a = Jpeg("a.jpg"), b = Jpeg("b.jpg");
  const std::string original = ReadFile(a);
  Run(Rotator(), {a}, "box1");
  Run(Rotator(), {b}, "box2");
  const std::string rotatedB = ReadFile(b);
  EXPECT_TRUE(UndoLast("box1").errors.empty());
  EXPECT_EQ(ReadFile(a), original);
  EXPECT_EQ(ReadFile(b), rotatedB);
  EXPECT_FALSE(PlanUndo("box1"));
  EXPECT_TRUE(PlanUndo("box2"));
}

TEST_F(UndoTest, KeepOriginalsOffTrashesAndJournalsNothing) {
  const std::string a = Jpeg("a.jpg");
  WritePicture(Pic("b.png"));
  auto p = Rotator();
  p->KeepOriginals = false;
  p->OutputAction = 1;
  p->OutFolder = "<SrcFolder>sub";
  auto inPlace = Rotator();
  inPlace->KeepOriginals = false;
  EXPECT_EQ(Run(std::move(p), {Pic("b.png")}), std::vector<std::string>{});
  EXPECT_EQ(Run(std::move(inPlace), {a}), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(Pic("b.png")));
  EXPECT_FALSE(fs::exists(Trash()));
  EXPECT_TRUE(ReadJournal().empty());
}

TEST_F(UndoTest, TheJournalKeepsTheLastTwentyRunsAndNewFilesTrashNothing) {
  WritePicture(Pic("a.png"));
  for (int i = 0; i < kJournalRuns + 2; ++i) {
    auto p = Rotator();
    p->OutFolder = "<SrcFolder>" + std::to_string(i);
    Run(std::move(p), {Pic("a.png")}, "box" + std::to_string(i));
  }
  const std::vector<JournalRun> runs = ReadJournal();
  ASSERT_EQ(runs.size(), static_cast<std::size_t>(kJournalRuns));
  EXPECT_EQ(runs.front().box, "box2");
  EXPECT_EQ(runs.back().box, "box21");
  EXPECT_EQ(runs.back().outputs.size(), 1u);
  EXPECT_TRUE(runs.back().trashed.empty());
  EXPECT_TRUE(!fs::exists(Trash() + "/files") || fs::is_empty(Trash() + "/files"));
  // Undoing a run that only made files removes them.
  EXPECT_TRUE(UndoLast("box21").errors.empty());
  EXPECT_FALSE(fs::exists(Pic("21/a.png")));
  EXPECT_TRUE(fs::exists(Pic("a.png")));
}

// On another file system the original goes to that volume's trash; where the
// volume has none, a copy goes to the home trash; with no trash at all the
// file is not processed and its error line says why.
TEST_F(UndoTest, OtherFileSystemsTheirTrashTheCopyAndNoTrash) {
  ScratchVolume volume;
  if (!volume.Mounted()) GTEST_SKIP() << volume.Problem();
  const std::string uid = std::to_string(::getuid());
  WritePicture(volume / "v.png");
  const std::string original = ReadFile(volume / "v.png");
  EXPECT_EQ(Run(Rotator(), {volume / "v.png"}), std::vector<std::string>{});
  EXPECT_TRUE(fs::exists(volume / (".Trash-" + uid + "/files/v.png")));
  EXPECT_EQ(ParseTrashInfo(ReadFile(volume / (".Trash-" + uid + "/info/v.png.trashinfo")))->path,
            "v.png");
  EXPECT_TRUE(UndoLast().errors.empty());
  EXPECT_EQ(ReadFile(volume / "v.png"), original);

  fs::remove_all(volume / (".Trash-" + uid));
  WriteFile(volume / (".Trash-" + uid), "not a folder");
  EXPECT_EQ(Run(Rotator(), {volume / "v.png"}), std::vector<std::string>{});
  ASSERT_EQ(InTrash(volume / "v.png").size(), 1u);  // the copy, in the home trash
  EXPECT_EQ(ReadFile(InTrash(volume / "v.png")[0].file), original);
  EXPECT_TRUE(UndoLast().errors.empty());
  EXPECT_EQ(ReadFile(volume / "v.png"), original);

  WriteFile(dir / "blocker", "where the data folder should be");
  ScopedEnv noHome("XDG_DATA_HOME", dir / "blocker/data");
  const std::vector<std::string> errors = Run(Rotator(), {volume / "v.png"});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind(
                "Processing v.png : Unable to put " + volume / "v.png" + " in the trash: ", 0),
            0u)
      << errors[0];
  EXPECT_EQ(ReadFile(volume / "v.png"), original);
}

// Once the trash lost an original (emptied, or the file restored from it by
// the file manager), the output that replaced it is the only copy of the
// picture: the undo keeps it, says so and reports the undo incomplete. Runs
// that rotate in place and runs that move their sources alike.
TEST_F(UndoTest, AnOutputWhoseOriginalTheTrashLostIsNeverRemoved) {
  struct Case {
    const char* name;
    bool movesSource;
    bool restoredByTheUser;  // else the trash was emptied
  } cases[] = {{"in place, trash emptied", false, false},
               {"in place, restored elsewhere", false, true},
               {"source moved, trash emptied", true, false},
               {"source moved, restored elsewhere", true, true}};
  for (const Case& c : cases) {
    fs::remove_all(pics);
    fs::remove_all(Trash());
    fs::create_directories(pics);
    WritePicture(Pic("a.png"));
    auto p = Rotator();
    if (c.movesSource) {
      p->OutputAction = 1;
      p->OutFolder = "<SrcFolder>out";
    }
    EXPECT_EQ(Run(std::move(p), {Pic("a.png")}), std::vector<std::string>{}) << c.name;
    const std::string output = c.movesSource ? Pic("out/a.png") : Pic("a.png");
    const std::string rotated = ReadFile(output);
    if (c.restoredByTheUser) {
      const auto t = InTrash(Pic("a.png"));
      ASSERT_EQ(t.size(), 1u) << c.name;
      fs::rename(t[0].file, Pic("restored.png"));
      fs::remove(t[0].info);
    } else {
      fs::remove_all(Trash());
    }
    const auto plan = PlanUndo(kBox);
    ASSERT_TRUE(plan) << c.name;
    ASSERT_EQ(plan->steps.size(), 2u) << c.name;
    EXPECT_EQ(plan->steps[0].action, UndoAction::KeepOutputWithoutOriginal) << c.name;
    EXPECT_EQ(plan->steps[0].path, output) << c.name;
    EXPECT_EQ(plan->steps[1].action, UndoAction::MissingFromTrash) << c.name;
    const UndoResult result = CarryOutUndo(*plan);
    EXPECT_FALSE(result.Complete()) << c.name;
    EXPECT_EQ(result.impossible.size(), 2u) << c.name;
    EXPECT_EQ(ReadFile(output), rotated) << c.name;
  }
}

// After the trash was emptied, another "a.png" from elsewhere went to the
// trash under the same name: it is not the run's, and stays where it is.
TEST_F(UndoTest, OnlyTheFileTheRunTrashedIsEverRestored) {
  WritePicture(Pic("a.png"));
  auto p = Rotator();
  p->OutputAction = 1;
  p->OutFolder = "<SrcFolder>out";
  Run(std::move(p), {Pic("a.png")});
  const auto trashed = InTrash(Pic("a.png"));
  ASSERT_EQ(trashed.size(), 1u);
  fs::remove_all(Trash());
  fs::create_directories(dir / "elsewhere");
  WriteFile(dir / "elsewhere/a.png", "someone else's picture");
  TrashEntry other(dir / "elsewhere/a.png");
  other.Move();
  ASSERT_EQ(other.Commit().file, trashed[0].file);  // the very name the run's had

  const UndoResult result = UndoLast();
  EXPECT_FALSE(result.Complete());
  EXPECT_FALSE(fs::exists(Pic("a.png")));
  EXPECT_EQ(ReadFile(trashed[0].file), "someone else's picture");
  EXPECT_TRUE(fs::exists(Pic("out/a.png")));  // the only copy of the run's picture
}

// An undo while the run is still going on would miss what the run does
// next: it is refused, and allowed once the run has ended or was killed
// (its process gone: nothing holds the journal any more).
TEST_F(UndoTest, ARunStillGoingOnIsNotUndone) {
  WritePicture(Pic("a.png"));
  for (const bool killed : {false, true}) {
    auto journal = std::make_unique<RunJournal>();
    journal->Start(kBox);
    journal->Output(Pic("a.png"), Pic("a.png"));
    const auto plan = PlanUndo(kBox);
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->run.running);
    EXPECT_THROW(CarryOutUndo(*plan), Error);
    EXPECT_TRUE(fs::exists(Pic("a.png")));
    if (killed)
      journal.reset();  // its file let go without an end, as by a killed process
    else
      journal->Finish();
    const auto after = PlanUndo(kBox);
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->run.running);
    EXPECT_EQ(after->run.ended, !killed);
    if (!killed) ForgetRun(after->run.id);
  }
  EXPECT_TRUE(UndoLast().Complete());
  EXPECT_FALSE(fs::exists(Pic("a.png")));
}

// A run's file cut short (a record without its newline) is read as far as
// it is whole, says so, and hides no other run.
TEST_F(UndoTest, ADamagedJournalIsReadAsFarAsItIsWhole) {
  const std::string a = Jpeg("a.jpg"), b = Jpeg("b.jpg");
  const std::string original = ReadFile(a);
  Run(Rotator(), {a, b}, "box1");
  std::vector<JournalRun> runs = ReadJournal();
  ASSERT_EQ(runs.size(), 1u);
  // Cut inside the last "trash" record: what b was is lost, a's records stay.
  std::string text = ReadFile(runs[0].file);
  const std::size_t lastTrash = text.rfind("trash\t");
  ASSERT_NE(lastTrash, std::string::npos);
  text.resize(lastTrash + 20);
  WriteFile(runs[0].file, text);
  Run(Rotator(), {Jpeg("c.jpg")}, "box2");

  runs = ReadJournal();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].box, "box2");
  EXPECT_TRUE(runs[1].damage.empty());
  EXPECT_NE(runs[0].damage.find("cut short"), std::string::npos) << runs[0].damage;
  EXPECT_FALSE(runs[0].ended);
  EXPECT_TRUE(UndoLast("box1").errors.empty());
  EXPECT_EQ(ReadFile(a), original);
  EXPECT_TRUE(PlanUndo("box2"));
}

// A journal that cannot be written stops the run before any file is
// touched, with one line that says why.
TEST_F(UndoTest, AJournalThatCannotBeWrittenStopsTheRunFirst) {
  const std::string a = Jpeg("a.jpg"), b = Jpeg("b.jpg");
  const std::string original = ReadFile(a);
  WriteFile(dir / "blocker", "a file where the data folder should be");
  ScopedEnv blocked("PICTAVO_HOME", dir / "blocker/home");
  const std::vector<std::string> errors = Run(Rotator(), {a, b});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Processing a.jpg : Unable to write the run journal ", 0), 0u)
      << errors[0];
  EXPECT_EQ(ReadFile(a), original);
  EXPECT_EQ(ReadFile(b), original);
  EXPECT_TRUE(!fs::exists(Trash() + "/files") || fs::is_empty(Trash() + "/files"));
}

// A name too long for "NAME.trashinfo" still goes to the trash, under a
// shorter name, with its whole path in the entry, and comes back.
TEST_F(UndoTest, ALongNameGoesToTheTrashShortened) {
  const std::string name = std::string(200, 'x') + "\xe8\x93\x9d" + std::string(40, 'y') + ".png";
  ASSERT_EQ(name.size(), 247u);
  WritePicture(Pic(name));
  const std::string original = ReadFile(Pic(name));
  EXPECT_EQ(Run(Rotator(), {Pic(name)}), std::vector<std::string>{});
  const auto trashed = InTrash(Pic(name));
  ASSERT_EQ(trashed.size(), 1u);
  EXPECT_LE(fs::path(trashed[0].info).filename().string().size(), 255u);
  EXPECT_TRUE(fs::path(trashed[0].file).filename().string().ends_with(".png"));
  EXPECT_TRUE(UndoLast().Complete());
  EXPECT_EQ(ReadFile(Pic(name)), original);
}

// A link at an output name is replaced like any existing output: the file
// it names is not touched, and undo puts the link back.
TEST_F(UndoTest, ALinkAtTheOutputNameIsReplacedAndComesBack) {
  WritePicture(Pic("a.png"));
  fs::create_directories(dir / "elsewhere");
  WriteFile(dir / "elsewhere/victim.png", "not the run's");
  fs::create_directories(Pic("out"));
  fs::create_symlink(dir / "elsewhere/victim.png", Pic("out/a.png"));
  auto p = Rotator();
  p->OutFolder = "<SrcFolder>out";
  EXPECT_EQ(Run(std::move(p), {Pic("a.png")}), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(dir / "elsewhere/victim.png"), "not the run's");
  EXPECT_FALSE(fs::is_symlink(Pic("out/a.png")));
  EXPECT_EQ(LoadImageFile(Pic("out/a.png")).Width(), 2);
  EXPECT_TRUE(UndoLast().Complete());
  EXPECT_TRUE(fs::is_symlink(Pic("out/a.png")));
  EXPECT_EQ(fs::read_symlink(Pic("out/a.png")), dir / "elsewhere/victim.png");
}

TEST(FreeNameBeside, NumbersBeforeTheExtension) {
  TempDir dir;
  WriteFile(dir / "a (1).jpg", "");
  EXPECT_EQ(FreeNameBeside(dir / "a.jpg"), dir / "a (2).jpg");
  EXPECT_EQ(FreeNameBeside(dir / "a.jpg", {dir / "a (2).jpg"}), dir / "a (3).jpg");
  EXPECT_EQ(FreeNameBeside(dir / "README"), dir / "README (1)");
  EXPECT_EQ(FreeNameBeside(dir / ".hidden"), dir / ".hidden (1)");
}

}  // namespace
}  // namespace pictavo
