// SPDX-License-Identifier: GPL-3.0-or-later
// The atomic writer's guarantees, for both of its forms, and the whole-file
// reader.
#include "platform/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "platform/error.h"
#include "platform/read_file.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Both forms of the writer: the content given whole, or written by a
// callback into the temporary file (checking that it lies beside the target).
enum class Form { Content, Callback };

void Write(Form form, const std::string& path, const std::string& content) {
  if (form == Form::Content) return WriteFileAtomically(path, content);
  WriteFileAtomically(path, [&](const std::string& temp) {
    EXPECT_TRUE(fs::equivalent(fs::path(temp).parent_path(), fs::path(path).parent_path()));
    WriteFile(temp, content);
  });
}

std::size_t EntriesIn(const fs::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

class AtomicWrite : public ::testing::TestWithParam<Form> {};

TEST_P(AtomicWrite, CreatesANewFile) {
  TempDir dir;
  Write(GetParam(), dir.File("new.bin"), std::string("a\0b", 3));
  EXPECT_EQ(ReadFile(dir.File("new.bin")), std::string("a\0b", 3));
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST_P(AtomicWrite, ReplacesKeepingThePermissions) {
  TempDir dir;
  const std::string path = dir.File("a.bin");
  WriteFile(path, "old");
  ::chmod(path.c_str(), 0640);
  Write(GetParam(), path, "new");
  EXPECT_EQ(ReadFile(path), "new");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST_P(AtomicWrite, RefusesAndKeepsWhatItMayNotReplace) {
  TempDir dir;
  const std::string readOnly = dir.File("read-only.bin");
  WriteFile(readOnly, "old");
  ::chmod(readOnly.c_str(), 0444);
  fs::create_directory(dir.File("folder.bin"));
  for (const std::string& path : {readOnly, dir.File("folder.bin"), dir.File("no/such.bin")}) {
    try {
      Write(GetParam(), path, "new");
      ADD_FAILURE() << "no error for " << path;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Unable to", 0), 0u) << e.what();
    }
  }
  EXPECT_EQ(ReadFile(readOnly), "old");
  EXPECT_TRUE(fs::is_directory(dir.File("folder.bin")));
  EXPECT_EQ(EntriesIn(dir.Path()), 2u);
}

TEST_P(AtomicWrite, KeepsASymbolicLinkAndWritesWhatItNames) {
  TempDir dir;
  WriteFile(dir.File("real.bin"), "old");
  fs::create_symlink("real.bin", dir.File("link.bin"));
  Write(GetParam(), dir.File("link.bin"), "new");
  EXPECT_TRUE(fs::is_symlink(dir.File("link.bin")));
  EXPECT_EQ(ReadFile(dir.File("real.bin")), "new");
  EXPECT_EQ(EntriesIn(dir.Path()), 2u);
}

// Pictures replace a link at their name: the file it names, or the place a
// dangling one points to, is never written, so a link planted in a shared
// folder cannot redirect a write.
TEST(AtomicWriteReplacingLinks, TheLinkGoesAndWhatItNamesIsUntouched) {
  TempDir dir;
  fs::create_directories(dir.File("shared"));
  fs::create_directories(dir.File("elsewhere"));
  WriteFile(dir.File("elsewhere/victim.bin"), "old");
  fs::create_symlink(dir.File("elsewhere/victim.bin"), dir.File("shared/link.bin"));
  fs::create_symlink(dir.File("elsewhere/new.bin"), dir.File("shared/dangling.bin"));
  for (const char* name : {"shared/link.bin", "shared/dangling.bin"}) {
    WriteFileAtomically(
        dir.File(name), [&](const std::string& temp) { WriteFile(temp, "new"); }, AtLink::Replace);
    EXPECT_FALSE(fs::is_symlink(dir.File(name))) << name;
    EXPECT_EQ(ReadFile(dir.File(name)), "new") << name;
  }
  EXPECT_EQ(ReadFile(dir.File("elsewhere/victim.bin")), "old");
  EXPECT_EQ(EntriesIn(dir.File("elsewhere")), 1u);
  EXPECT_EQ(EntriesIn(dir.File("shared")), 2u);
}

// A pipe nobody writes to is refused at once, where opening it to read
// would wait for ever.
TEST(ReadWholeFile, APipeIsRefusedWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  try {
    ReadWholeFile(dir.File("pipe"));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), NotRegularFile(dir.File("pipe")));
  }
  EXPECT_THROW(CheckOpensAsFile(dir.File("pipe")), Error);
  EXPECT_NO_THROW(CheckOpensAsFile(dir.Path()));
}

INSTANTIATE_TEST_SUITE_P(Forms, AtomicWrite, ::testing::Values(Form::Content, Form::Callback),
                         [](const auto& info) {
                           return info.param == Form::Content ? "Content" : "Callback";
                         });

TEST(AtomicWrite, AFailingWriterLeavesTheDestinationAndNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.File("a.bin");
  WriteFile(path, "old");
  EXPECT_THROW(WriteFileAtomically(path,
                                   [](const std::string& temp) {
                                     WriteFile(temp, "half");
                                     throw std::runtime_error("codec failed");
                                   }),
               std::runtime_error);
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// A new file whose name another process takes while it is written is not
// replaced: the write fails with the reason and leaves no temporary file.
TEST(AtomicWrite, ANewFileNeverReplacesOneMadeMeanwhile) {
  TempDir dir;
  const std::string path = dir.File("IMG_0001.JPG");
  try {
    WriteFileAtomically(path, [&](const std::string& temp) {
      WriteFile(temp, "mine");
      WriteFile(path, "theirs");  // the other process, between our check and our rename
    });
    ADD_FAILURE() << "the other process's file was replaced";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), ("Unable to write " + path +
                            ": another process created it meanwhile; not replaced")
                               .c_str());
  }
  EXPECT_EQ(ReadFile(path), "theirs");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// A process told to end at once removes the temporary files of its writes
// under way, and makes no new one.
TEST(AtomicWrite, AbandonedWritesLeaveNoTemporaryFile) {
  TempDir dir;
  const pid_t child = ::fork();
  if (child == 0) {
    WriteFileAtomically(dir.File("a.bin"), [](const std::string& temp) {
      WriteFile(temp, "half");
      AbandonTempFiles();
      ::_exit(0);
    });
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(EntriesIn(dir.Path()), 0u);
}

// A write killed before its rename leaves its temporary file; the next
// writer into the folder removes it, but never one a live process is writing.
TEST(AtomicWrite, TemporaryFilesOfEndedProcessesAreRemoved) {
  TempDir dir;
  const pid_t child = ::fork();
  if (child == 0) {
    WriteFileAtomically(dir.File("killed.bin"), [](const std::string&) { ::_exit(0); });
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(EntriesIn(dir.Path()), 1u);  // the dead writer's temporary file
  const std::string live = ".pictavo-" + std::to_string(::getppid()) + "-1.tmp";
  for (const char* name : {".pictavo-x.tmp", "photo.jpg", ".pictavo-12.tmp"})
    WriteFile(dir.File(name), "keep");
  WriteFile(dir.File(live), "keep");
  EXPECT_EQ(RemoveStaleTempFiles(dir.Path().string()), 1);
  EXPECT_EQ(EntriesIn(dir.Path()), 4u);
  EXPECT_TRUE(fs::exists(dir.File(live)));
}

TEST(ReadWholeFile, ReadsEveryByteAndRefusesWhatIsNoFile) {
  TempDir dir;
  WriteFile(dir.File("a.bin"), std::string("x\0\xFF", 3));
  EXPECT_EQ(ReadWholeFile(dir.File("a.bin")), (std::vector<uint8_t>{'x', 0, 0xFF}));
  EXPECT_EQ(ReadWholeFileIfExists(dir.File("a.bin")), (std::vector<uint8_t>{'x', 0, 0xFF}));
  EXPECT_THROW(ReadWholeFile(dir.File("missing.bin")), Error);
  EXPECT_EQ(ReadWholeFileIfExists(dir.File("missing.bin")), std::nullopt);
  EXPECT_EQ(ReadWholeFileIfExists(dir.File("missing/a.bin")), std::nullopt);
  EXPECT_THROW(ReadWholeFile(dir.Path().string()), Error);
  EXPECT_THROW(ReadWholeFileIfExists(dir.Path().string()), Error);
}

}  // namespace
}  // namespace pictavo
