// SPDX-License-Identifier: GPL-3.0-or-later
// pictavo-cli process: a processor file over pictures, as a drop on a box.
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "cli/commands.h"
#include "cli/file_list.h"
#include "effects/parallel.h"
#include "engine/folder_listing.h"
#include "engine/output_naming.h"
#include "engine/processor.h"
#include "engine/processor_thread.h"
#include "platform/ini_file.h"
#include "platform/memory_budget.h"

namespace pictavo::cli {

const char* const kProcessUsage =
    "usage: pictavo-cli process [--jobs N] [--memory MB] [--overwrite ask|yes|no]\n"
    "                           [--files-from LIST [-0]] [--shard K/N]\n"
    "                           [--keep-originals yes|no] [--recursive]\n"
    "                           PROCESSOR_FILE [FILE...]\n"
    "\n"
    "Loads PROCESSOR_FILE (a box's .dat file or a .bps preset) and processes\n"
    "every FILE as a drop on a box would. Prints the error line of every file\n"
    "that failed, in the order of the files, and at the end on stderr how many\n"
    "existing outputs were kept because the answer was No (\"3 files not replaced\").\n"
    "  --jobs N          files processed at once (default: the number of cores)\n"
    "  --memory MB       memory for the pictures of the files processed at once\n"
    "                    (default: half of the physical memory); a file that does\n"
    "                    not fit waits for others, one that never fits fails\n"
    "  --overwrite ask   ask before replacing an existing output (default; the\n"
    "                    answer is No when standard input is not a terminal):\n"
    "                    y yes, n no, a yes to all, N no to all\n"
    "  --overwrite yes   replace existing outputs without asking\n"
    "  --overwrite no    never replace an existing output\n"
    "  --files-from LIST also every file named in LIST, one a line (- reads\n"
    "                    standard input); with -0 the names end with a NUL byte\n"
    "  --shard K/N       only the files of shard K of N (1 <= K <= N): each file\n"
    "                    falls in one shard by its path as given, so N machines\n"
    "                    or jobs given the same files share them out\n"
    "  --keep-originals yes  a file that the run replaces or deletes goes to the\n"
    "                    desktop's trash first, and 'pictavo-cli undo' takes the\n"
    "                    run back (default: the processor's [General] KeepOriginals,\n"
    "                    True when it has none)\n"
    "  --keep-originals no   replace and delete files for good\n"
    "  --recursive       a FILE that is a folder stands for the pictures in it and\n"
    "                    its sub-folders (extensions a processor takes, in name\n"
    "                    order; hidden files and links to folders skipped)\n"
    "Exit 0 when no file failed (outputs not replaced included), 1 when any file\n"
    "failed, 2 for wrong usage or a processor file that is missing, unreadable or\n"
    "no processor file (without a [General] section).\n";

namespace {

enum class Policy { Ask, Yes, No };

// Answers the overwrite question for every file of the run; one question
// at a time, and "all" answers hold for the rest of the run.
class TerminalPrompt : public IOverwritePrompt {
 public:
  explicit TerminalPrompt(Policy policy) : policy_(policy) {}

  // The existing outputs kept because the answer was No.
  int NotReplaced() {
    std::lock_guard lock(mutex_);
    return notReplaced_;
  }

  OverwriteAnswer Ask(const std::string& path) override {
    std::lock_guard lock(mutex_);
    if (yesToAll_) return OverwriteAnswer::Yes;
    if (noToAll_ || policy_ == Policy::No || !isatty(STDIN_FILENO))
      return Answer(OverwriteAnswer::No);
    for (;;) {
      std::fprintf(stderr, "\nFile %s already exists. Do you want to replace it? [y/n/a/N] ",
                   path.c_str());
      std::string line;
      if (!std::getline(std::cin, line)) return Answer(OverwriteAnswer::No);
      if (line == "y" || line == "Y") return Answer(OverwriteAnswer::Yes);
      if (line == "n" || line.empty()) return Answer(OverwriteAnswer::No);
      if (line == "a" || line == "A") return Answer(OverwriteAnswer::YesToAll);
      if (line == "N") return Answer(OverwriteAnswer::NoToAll);
    }
  }

 private:
  OverwriteAnswer Answer(OverwriteAnswer answer) {
    if (answer == OverwriteAnswer::YesToAll) yesToAll_ = true;
    if (answer == OverwriteAnswer::NoToAll) noToAll_ = true;
    if (answer == OverwriteAnswer::No || answer == OverwriteAnswer::NoToAll) ++notReplaced_;
    return answer;
  }

  Policy policy_;
  std::mutex mutex_;
  bool yesToAll_ = false;
  bool noToAll_ = false;
  int notReplaced_ = 0;
};

// Why `path` cannot serve as a processor file, or "" when it can: a typo
// must not run the defaults over the user's pictures.
std::string ProcessorFileProblem(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::strerror(ENOENT);
  if (std::filesystem::is_directory(path, ec)) return std::strerror(EISDIR);
  if (!std::ifstream(path)) return std::strerror(EACCES);
  if (!IniFile(path, IniFile::Writes::Deferred).SectionExists("General"))
    return "it is no processor file (it has no [General] section)";
  return "";
}

// The file count and the current name on stderr, when that is a terminal.
class ProgressLine {
 public:
  explicit ProgressLine(std::size_t total) : total_(total), shown_(isatty(STDERR_FILENO)) {}
  ~ProgressLine() {
    if (shown_ && started_) std::fputs("\r\033[K", stderr);
  }
  void Started(const std::string& path) {
    if (!shown_) return;
    std::lock_guard lock(mutex_);
    ++started_;
    const int width = 30;
    const int filled = static_cast<int>(width * started_ / total_);
    std::fprintf(stderr, "\r\033[K[%.*s%*s] %zu/%zu %s", filled, "##############################",
                 width - filled, "", started_, total_, ExtractFileName(path).c_str());
    std::fflush(stderr);
  }

 private:
  std::size_t total_;
  bool shown_;
  std::mutex mutex_;
  std::size_t started_ = 0;
};

// Prints the error lines of each file as soon as it and every file before
// it are done, and the progress line as files start.
class PrintingObserver : public IRunObserver {
 public:
  explicit PrintingObserver(ProgressLine& progress) : progress_(progress) {}

  void FileStarted(const std::string& path) override { progress_.Started(path); }
  void FileDone(std::size_t, const std::vector<std::string>& errorLines) override {
    for (const std::string& line : errorLines) {
      std::fprintf(stdout, "%s\n", line.c_str());
      failed_ = true;
    }
    std::fflush(stdout);
  }
  bool Failed() const { return failed_; }

 private:
  ProgressLine& progress_;
  bool failed_ = false;
};

// The cores this process may run on (fewer than the machine's when it is
// pinned with taskset).
unsigned UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

bool ParseJobs(const std::string& text, unsigned& jobs) {
  try {
    std::size_t end = 0;
    const long value = std::stol(text, &end);
    if (end != text.size() || value < 1 || value > 256) return false;
    jobs = static_cast<unsigned>(value);
    return true;
  } catch (const std::logic_error&) {  // no number, or out of range
    return false;
  }
}

bool ParseMegabytes(const std::string& text, unsigned long long& megabytes) {
  try {
    std::size_t end = 0;
    const unsigned long long value = std::stoull(text, &end);
    if (end != text.size() || value < 1 || value > (1ull << 40) || text[0] == '-') return false;
    megabytes = value;
    return true;
  } catch (const std::logic_error&) {  // no number, or out of range
    return false;
  }
}

}  // namespace

int RunProcess(const Args& args) {
  const unsigned cores = UsableCores();
  unsigned jobs = cores;
  Policy policy = Policy::Ask;
  std::optional<bool> keepOriginals;
  std::vector<std::string> rest;
  std::string listFile;
  bool nulSeparated = false;
  bool recursive = false;
  Shard shard;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-0") {
      nulSeparated = true;
    } else if (a == "--recursive") {
      recursive = true;
    } else if (a == "--jobs" || a == "--overwrite" || a == "--memory" || a == "--files-from" ||
               a == "--shard" || a == "--keep-originals") {
      if (i + 1 >= args.size()) return UsageError(kProcessUsage, a + " needs a value");
      const std::string& value = args[++i];
      if (a == "--jobs" && !ParseJobs(value, jobs))
        return UsageError(kProcessUsage, "--jobs takes a number from 1 to 256");
      if (a == "--memory") {
        unsigned long long megabytes = 0;
        if (!ParseMegabytes(value, megabytes))
          return UsageError(kProcessUsage, "--memory takes a number of megabytes from 1 on");
        MemoryBudget::SetLimit(megabytes << 20);
      }
      if (a == "--files-from") listFile = value;
      if (a == "--shard" && !ParseShard(value, shard))
        return UsageError(kProcessUsage, "--shard takes K/N with 1 <= K <= N");
      if (a == "--keep-originals") {
        if (value != "yes" && value != "no")
          return UsageError(kProcessUsage, "--keep-originals takes yes or no");
        keepOriginals = value == "yes";
      }
      if (a == "--overwrite") {
        if (value == "ask")
          policy = Policy::Ask;
        else if (value == "yes")
          policy = Policy::Yes;
        else if (value == "no")
          policy = Policy::No;
        else
          return UsageError(kProcessUsage, "--overwrite takes ask, yes or no");
      }
    } else if (a == "--") {
      rest.insert(rest.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a.size() > 1 && a[0] == '-' && rest.empty()) {
      return UsageError(kProcessUsage, "unknown option " + a);
    } else {
      rest.push_back(a);
    }
  }
  if (rest.empty() || (rest.size() < 2 && listFile.empty()))
    return UsageError(kProcessUsage, "give a PROCESSOR_FILE and at least one FILE");
  if (nulSeparated && listFile.empty())
    return UsageError(kProcessUsage, "-0 goes with --files-from");

  const std::string& processorFile = rest[0];
  if (const std::string problem = ProcessorFileProblem(processorFile); !problem.empty()) {
    std::fprintf(stderr, "pictavo-cli: cannot read processor file %s: %s\n", processorFile.c_str(),
                 problem.c_str());
    return 2;
  }
  auto processor = std::make_unique<TProcessor>();
  processor->LoadFromFile(processorFile);
  if (policy == Policy::Yes) processor->AskOverwrite = false;
  if (keepOriginals) processor->KeepOriginals = *keepOriginals;
  TerminalPrompt prompt(policy);

  // A drop's run, with the files treated at once sharing the cores: each
  // file's own row bands get the rest. No user-interface thread: files that
  // ask are treated in place too.
  std::vector<std::string> files(rest.begin() + 1, rest.end());
  if (!listFile.empty()) {
    std::ifstream named;
    if (listFile != "-") {
      named.open(listFile, std::ios::binary);
      if (!named) {
        std::fprintf(stderr, "pictavo-cli: cannot read file list %s: %s\n", listFile.c_str(),
                     std::strerror(errno));
        return 2;
      }
    }
    std::vector<std::string> listed =
        ReadFileList(listFile == "-" ? std::cin : named, nulSeparated ? '\0' : '\n');
    files.insert(files.end(), std::make_move_iterator(listed.begin()),
                 std::make_move_iterator(listed.end()));
  }
  bool listingFailed = false;
  if (recursive) {
    FolderListing listing = ListFolderPictures(files);
    for (const std::string& line : listing.errors) std::fprintf(stdout, "%s\n", line.c_str());
    listingFailed = !listing.errors.empty();
    files = std::move(listing.files);
  }
  std::erase_if(files, [&](const std::string& file) { return !InShard(file, shard); });
  if (files.empty()) return listingFailed ? 1 : 0;  // this shard has no file
  ProgressLine progress(files.size());
  PrintingObserver observer(progress);
  RunOptions options;
  options.jobs = jobs;
  options.threadsPerFile = static_cast<int>(std::max(1u, cores / std::max(1u, jobs)));
  options.observer = &observer;
  options.journalBox = kCliJournalBox;
  InPlaceRunHost host;
  TProcessorThread::Start(processorFile, files, std::move(processor), nullptr, nullptr, host,
                          &prompt, options)
      ->Wait();
  if (const int kept = prompt.NotReplaced(); kept > 0)
    std::fprintf(stderr, "%d file%s not replaced\n", kept, kept == 1 ? "" : "s");
  return observer.Failed() || listingFailed ? 1 : 0;
}

}  // namespace pictavo::cli
