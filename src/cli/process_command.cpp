// SPDX-License-Identifier: GPL-3.0-or-later
// pictavo-cli process: a processor file over pictures, as a drop on a box.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "cli/auto_shard.h"
#include "cli/commands.h"
#include "cli/file_list.h"
#include "cli/process_options.h"
#include "cli/run_report.h"
#include "cli/stop_signals.h"
#include "effects/parallel.h"
#include "engine/folder_listing.h"
#include "engine/output_naming.h"
#include "engine/processor.h"
#include "engine/processor_thread.h"
#include "engine/run_journal.h"
#include "platform/atomic_write.h"
#include "platform/ini_file.h"
#include "platform/memory_budget.h"
#include "platform/usable_cores.h"

namespace pictavo::cli {

// Runs one processor file over many pictures and reports how each one went. RunProcess parses the
// options, checks and loads the processor, gathers the files, narrows them by shard, then starts a
// run and waits for it. The run calls back into two objects: TerminalPrompt settles overwrite
// questions, and PrintingObserver passes events on to the progress line, the error lines and the
// RunReport. The closing summary is reached either after the wait or from the signal watch when
// the files under way take too long.
const char* const kProcessUsage =
    "usage: pictavo-cli process [OPTION]... PROCESSOR_FILE [FILE]...\n"
    "\n"
    "Loads PROCESSOR_FILE (a box's .dat file or a .bps preset) and processes\n"
    "every FILE as a drop on a box would. Prints the error line of every file\n"
    "that failed, in the order of the files; at the end on stderr how many\n"
    "existing outputs were kept because the answer was No (\"3 files not\n"
    "replaced\"), and a summary (\"12,000 files: 11,990 written, 4 failed, 6\n"
    "skipped in 3 min 20 s\"). Options may come before or after the files;\n"
    "-- ends them.\n"
    "  -j, --jobs N      files processed at once (default: the number of cores)\n"
    "  --memory MB       memory for the pictures of the files processed at once\n"
    "                    (default: half of the physical memory, less under a\n"
    "                    smaller cgroup memory limit); a file that does not fit\n"
    "                    waits for others, one that never fits fails\n"
    "  --overwrite ask   ask before replacing an existing output (default; the\n"
    "                    answer is No when standard input is not a terminal):\n"
    "                    y yes, n no, a yes to all, N no to all\n"
    "  --overwrite yes   replace existing outputs without asking (never one that\n"
    "                    another process wrote during this run)\n"
    "  --overwrite no    never replace an existing output\n"
    "  --skip-existing   skip at once, before reading it, a file whose output\n"
    "                    exists and is not older than the file (a rerun only\n"
    "                    does what is left)\n"
    "  --relative-to DIR put each output below the processor's OutFolder at the\n"
    "                    file's folder relative to DIR (created as needed), so\n"
    "                    files of one name in different folders never meet\n"
    "  --files-from LIST also every file named in LIST, one a line (- reads\n"
    "                    standard input); with -0 the names end with a NUL byte\n"
    "  --shard K/N       only the files of shard K of N (1 <= K <= N): each file\n"
    "                    falls in one shard by its path as given, so N machines\n"
    "                    or jobs given the same files share them out\n"
    "  --shard auto      K and N from a Slurm job array (SLURM_ARRAY_TASK_ID, and\n"
    "                    SLURM_ARRAY_TASK_COUNT or _MIN and _MAX); task 0 is shard N\n"
    "  --shard auto/N    N given, K from SLURM_ARRAY_TASK_ID or from a Kubernetes\n"
    "                    indexed Job's JOB_COMPLETION_INDEX (0 is shard 1)\n"
    "  --report FILE     append one JSON line a file (source, output, status:\n"
    "                    written, failed, skipped or not replaced, error, ms,\n"
    "                    bytes_in, bytes_out) and one with the totals last; - is\n"
    "                    standard output (the error lines then go to stderr)\n"
    "  --full-paths      error lines name the file's path as given, not its name\n"
    "  --keep-originals yes  a file that the run replaces or deletes goes to the\n"
    "                    desktop's trash first, and 'pictavo-cli undo' takes the\n"
    "                    run back (default: the processor's [General] KeepOriginals,\n"
    "                    True when it has none)\n"
    "  --keep-originals no   replace and delete files for good; no journal\n"
    "  --journal DIR     keep the run's journal (for undo) in DIR\n"
    "  --recursive       a FILE that is a folder stands for the pictures in it and\n"
    "                    its sub-folders (extensions a processor takes, in name\n"
    "                    order; hidden files and links to folders skipped)\n"
    "SIGINT or SIGTERM: no new file is taken, the files under way have 10 s to\n"
    "finish (a second signal ends them at once), their temporary files are\n"
    "removed, the report gets its totals, and the exit status is 130 or 143.\n"
    "Exit 0 when no file failed (outputs not replaced included), 1 when any file\n"
    "failed, 2 for wrong usage or a processor file that is missing, unreadable or\n"
    "no processor file (without a [General] section).\n";

namespace {

// Answers the overwrite question for every file of the run; one question
// at a time, and "all" answers hold for the rest of the run.
class TerminalPrompt : public IOverwritePrompt {
 public:
  explicit TerminalPrompt(OverwritePolicy policy) : policy_(policy) {}

  // The existing outputs kept because the answer was No; never waits for
  // a question under way.
  int NotReplaced() const { return notReplaced_; }

  // The lock is held while the user thinks, so a second thread that wants to ask waits here. When
  // it gets in, it sees an "all" answer given in the meantime and asks nothing.
  OverwriteAnswer Ask(const std::string& path) override {
    std::lock_guard lock(mutex_);
    if (yesToAll_) return OverwriteAnswer::Yes;
    // Without a terminal on standard input nobody can answer, so the file is kept and a batch job
    // does not hang. Policy Yes has no branch here: RunProcess clears the processor's AskOverwrite
    // for it instead.
    if (noToAll_ || policy_ == OverwritePolicy::No || !isatty(STDIN_FILENO))
      return Answer(OverwriteAnswer::No);
    // Goes round again on an answer that is none of the known letters, so a typo neither replaces
    // nor skips a file.
    for (;;) {
      std::fprintf(stderr, "\nFile %s already exists. Do you want to replace it? [y/n/a/N] ",
                   path.c_str());
      std::string line;
      // End of input (Ctrl-D) counts as No for this file, without setting noToAll_.
      if (!std::getline(std::cin, line)) return Answer(OverwriteAnswer::No);
      if (line == "y" || line == "Y") return Answer(OverwriteAnswer::Yes);
      // Case matters for this letter: "n" or a bare Enter keeps one file, "N" below keeps this one
      // and the rest. For y and a both cases mean the same.
      if (line == "n" || line.empty()) return Answer(OverwriteAnswer::No);
      if (line == "a" || line == "A") return Answer(OverwriteAnswer::YesToAll);
      if (line == "N") return Answer(OverwriteAnswer::NoToAll);
    }
  }

 private:
  // Ask calls this with mutex_ held, which the two plain flags need.
  OverwriteAnswer Answer(OverwriteAnswer answer) {
    if (answer == OverwriteAnswer::YesToAll) yesToAll_ = true;
    if (answer == OverwriteAnswer::NoToAll) noToAll_ = true;
    // Counts kept files, not typed answers. With five questions answered y, y, N, the third counts
    // here as NoToAll; the fourth and fifth come through the noToAll_ branch of Ask as No, so the
    // count ends at 3.
    if (answer == OverwriteAnswer::No || answer == OverwriteAnswer::NoToAll) ++notReplaced_;
    return answer;
  }

  OverwritePolicy policy_;
  std::mutex mutex_;
  bool yesToAll_ = false;
  bool noToAll_ = false;
  // Atomic so that NotReplaced can read it without mutex_. Ask holds that mutex while a question
  // is open, and the summary after a stop signal would otherwise wait for an answer.
  std::atomic<int> notReplaced_ = 0;
};

// Why `path` cannot serve as a processor file, or "" when it can: a typo
// must not run the defaults over the user's pictures.
std::string ProcessorFileProblem(const std::string& path) {
  // Chooses the error_code overloads so that a failing check throws nothing; the code itself is
  // not looked at, and a path that cannot be examined is reported as not existing.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::strerror(ENOENT);
  // Tested before the open below, because opening a folder for reading can succeed on Linux and
  // would give a misleading reason later.
  if (std::filesystem::is_directory(path, ec)) return std::strerror(EISDIR);
  if (!std::ifstream(path)) return std::strerror(EACCES);
  // Catches a readable file of another kind, such as a picture named first by mistake, before
  // anything is processed.
  if (!IniFile(path, IniFile::Writes::Deferred).SectionExists("General"))
    return "it is no processor file (it has no [General] section)";
  return "";
}

// The file count and the current name on stderr, when that is a terminal.
class ProgressLine {
 public:
  // Whether to draw is settled once, here; a redirected stderr gets no bars or escape sequences.
  explicit ProgressLine(std::size_t total) : total_(total), shown_(isatty(STDERR_FILENO)) {}
  ~ProgressLine() { Clear(); }
  // Takes the line away, before the last lines of the run.
  void Clear() {
    // Turns the line off for good: a file that starts after this draws nothing over the last
    // lines. A second call, as from the destructor, does nothing more.
    std::lock_guard lock(mutex_);
    // Carriage return, then the terminal sequence that erases to the end of the line. It is sent
    // only if a bar was drawn.
    if (shown_ && started_) std::fputs("\r\033[K", stderr);
    shown_ = false;
  }
  void Started(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (!shown_) return;
    // Counts files begun, not files finished, so the bar is full as soon as the last file starts.
    ++started_;
    const int width = 30;
    // Whole-number division: the 5th of 12 files gives 30 * 5 / 12 = 12 marks and 18 blanks.
    // total_ must not be 0 here; RunProcess returns before the run when there are no files.
    const int filled = static_cast<int>(width * started_ / total_);
    // The precision cuts the string of marks to `filled`, and the field width pads an empty string
    // to the rest. `width` must therefore not exceed the length of that string.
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
// it are done, the progress line as files start, and tells the report how
// each file went as it finishes.
class PrintingObserver : public IRunObserver {
 public:
  // Keeps references to the files, the progress line and the report, so these must outlive the
  // observer. The indexes that the run passes in are looked up in `files`, which must stay in the
  // order given to the run.
  PrintingObserver(const std::vector<std::string>& files, ProgressLine& progress, RunReport& report,
                   std::FILE* errorLines, bool fullPaths)
      : files_(files),
        progress_(progress),
        report_(report),
        errorLines_(errorLines),
        fullPaths_(fullPaths) {}

  void FileStarted(const std::string& path) override { progress_.Started(path); }
  void FileFinished(std::size_t index, const FileResult& result) override {
    report_.Record(files_[index], result);
  }
  void FileDone(std::size_t index, const std::vector<std::string>& errorLines) override {
    for (const std::string& line : errorLines) {
      std::fprintf(errorLines_, "%s\n",
                   fullPaths_ ? WithPath(line, files_[index]).c_str() : line.c_str());
      // A printed error line is what makes the run count as failed; a file that was skipped or
      // kept without one leaves the exit status alone.
      failed_ = true;
    }
    // Flushed for each file, so that a reader behind a pipe sees the lines while the run goes on.
    std::fflush(errorLines_);
  }
  // Meant for after the run has ended: failed_ is a plain bool with no lock of its own.
  bool Failed() const { return failed_; }

 private:
  // The line with the file's path as given where it names the file.
  static std::string WithPath(const std::string& line, const std::string& path) {
    // For the file a/b.jpg, "Processing b.jpg : reason" becomes "Processing a/b.jpg : reason". A
    // line with another beginning is passed on as it is.
    const std::string lead = "Processing " + ExtractFileName(path);
    if (!line.starts_with(lead)) return line;
    return "Processing " + path + line.substr(lead.size());
  }

  const std::vector<std::string>& files_;
  ProgressLine& progress_;
  RunReport& report_;
  std::FILE* errorLines_;
  bool fullPaths_;
  bool failed_ = false;
};

// The files named on the command line and in the list, in that order;
// false when the list cannot be read.
bool GatherFiles(const ProcessOptions& options, std::vector<std::string>& files) {
  files = options.files;
  if (options.listFile.empty()) return true;
  std::ifstream named;
  // For "-" the stream stays unopened, and standard input is read in its place below.
  if (options.listFile != "-") {
    named.open(options.listFile, std::ios::binary);
    if (!named) {
      std::fprintf(stderr, "pictavo-cli: cannot read file list %s: %s\n", options.listFile.c_str(),
                   std::strerror(errno));
      return false;
    }
  }
  std::vector<std::string> listed =
      ReadFileList(options.listFile == "-" ? std::cin : named, options.nulSeparated ? '\0' : '\n');
  files.insert(files.end(), std::make_move_iterator(listed.begin()),
               std::make_move_iterator(listed.end()));
  return true;
}

// True when all outputs share one root, below which --relative-to can build sub-folders. "/out"
// qualifies; an empty OutFolder or "<SrcFolder>/small" does not, since the place then depends on
// the source file.
bool FixedOutFolder(const TProcessor& processor) {
  return !processor.OutFolder.empty() &&
         processor.OutFolder.find("<SrcFolder>") == std::string::npos;
}

std::string ShardText(const Shard& shard) {
  return std::to_string(shard.index) + "/" + std::to_string(shard.count);
}

}  // namespace

// The checks that return 2 all come before TProcessorThread::Start, so wrong usage, a bad
// processor file, an unreadable list or an unwritable report ends the command with the pictures
// untouched. Errors that belong to single files surface through the observer and give 1.
int RunProcess(const Args& args) {
  // Before any thread: the signals must reach the watch alone.
  StopSignals signals;
  // Taken this early so that the time in the summary includes loading the processor and listing
  // the folders.
  const auto started = std::chrono::steady_clock::now();
  ProcessOptions options;
  if (std::string problem; !ParseProcessOptions(args, options, problem))
    return UsageLine("process", problem);
  Shard shard;
  bool sharded = !options.shard.empty();
  // The auto forms take their numbers from the environment, and a missing or wrong variable is a
  // usage error. A plain K/N needs no check of the result here, because ParseProcessOptions has
  // already refused text that ParseShard cannot read.
  if (IsAutoShard(options.shard)) {
    std::string problem;
    if (!ShardFromEnvironment(options.shard, shard, problem, std::getenv))
      return UsageLine("process", problem);
  } else if (sharded) {
    ParseShard(options.shard, shard);
  }
  const unsigned cores = UsableCores();
  const unsigned jobs = options.jobs.value_or(cores);
  if (options.memoryBytes) MemoryBudget::SetLimit(*options.memoryBytes);

  const std::string& processorFile = options.processorFile;
  if (const std::string problem = ProcessorFileProblem(processorFile); !problem.empty()) {
    std::fprintf(stderr, "pictavo-cli: cannot read processor file %s: %s\n", processorFile.c_str(),
                 problem.c_str());
    return 2;
  }
  auto processor = std::make_unique<TProcessor>();
  processor->LoadFromFile(processorFile);
  // Yes is carried out by the processor, which then does not ask. Ask and No leave the loaded
  // setting alone and are settled in TerminalPrompt.
  if (options.policy == OverwritePolicy::Yes) processor->AskOverwrite = false;
  if (options.keepOriginals) processor->KeepOriginals = *options.keepOriginals;
  processor->SkipExisting = options.skipExisting;
  if (!options.relativeTo.empty()) {
    // Checked here and not with the other options, because the answer depends on the OutFolder of
    // the loaded processor.
    if (!FixedOutFolder(*processor))
      return UsageLine("process",
                       "--relative-to needs a processor file whose OutFolder is a fixed folder "
                       "(with <SrcFolder> the outputs are beside their files already)");
    processor->RelativeTo = options.relativeTo;
  }
  if (!options.journalFolder.empty()) SetJournalFolder(options.journalFolder);
  TerminalPrompt prompt(options.policy);

  std::vector<std::string> files;
  if (!GatherFiles(options, files)) return 2;
  // With the report on standard output, error lines there would break up the JSON lines for
  // whoever parses them.
  std::FILE* errorLines = options.report == "-" ? stderr : stdout;
  bool listingFailed = false;
  if (options.recursive) {
    FolderListing listing = ListFolderPictures(files);
    for (const std::string& line : listing.errors) std::fprintf(errorLines, "%s\n", line.c_str());
    // These errors belong to no file that the observer will see, so they are remembered separately
    // for the exit status.
    listingFailed = !listing.errors.empty();
    files = std::move(listing.files);
  }
  // Comes after the folder listing, so that pictures found in folders are shared out too, and
  // before the report is made, so that its file count is that of this shard.
  if (sharded) std::erase_if(files, [&](const std::string& file) { return !InShard(file, shard); });
  RunReport report(files.size(), sharded ? ShardText(shard) : "");
  if (!options.report.empty()) {
    // Opened before the run, so that a bad path shows up before hours of work. Caught here because
    // main would turn the exception into 1 instead of 2.
    try {
      report.Open(options.report);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "pictavo-cli: %s\n", e.what());
      return 2;
    }
  }
  // Shared by the three ends of the command: no files, a finished run and a forced stop. It closes
  // the counts in the report first, then prints the kept outputs and the summary.
  auto finish = [&](int signal) {
    const auto time = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    const std::string summary = report.Finish({signal, time});
    if (const int kept = prompt.NotReplaced(); kept > 0)
      std::fprintf(stderr, "%d file%s not replaced\n", kept, kept == 1 ? "" : "s");
    std::fprintf(stderr, "%s\n", summary.c_str());
  };
  // An empty shard is a normal result, for instance with more machines than files. The report
  // still gets its totals line.
  if (files.empty()) {  // this shard has no file
    finish(0);
    return listingFailed ? 1 : 0;
  }

  // A drop's run, with the files treated at once sharing the cores: each
  // file's own row bands get the rest. No user-interface thread: files that
  // ask are treated in place too.
  ProgressLine progress(files.size());
  PrintingObserver observer(files, progress, report, errorLines, options.fullPaths);
  // The observer goes in by address, as does the prompt in the call below; both live on this stack
  // frame, so the function must not return before the run has ended.
  RunOptions runOptions;
  runOptions.jobs = jobs;
  runOptions.threadsPerFile = static_cast<int>(CoresPerFile(cores, jobs, files.size()));
  runOptions.observer = &observer;
  runOptions.journalBox = kCliJournalBox;
  InPlaceRunHost host;
  // The processor is moved into the run, so `processor` must not be used after this call.
  const auto run = TProcessorThread::Start(processorFile, files, std::move(processor), nullptr,
                                           nullptr, host, &prompt, runOptions);
  signals.Watch(run, std::chrono::seconds(10), [&](int signal) {
    // The files under way did not finish in time: they are given up.
    AbandonTempFiles();
    // The bar is taken away before the summary is printed, or the summary would start at the end
    // of that line.
    progress.Clear();
    finish(signal);
    // _Exit neither flushes stdio nor runs destructors, so the buffered error lines have to be
    // pushed out here. A normal exit could destroy objects that the unfinished files still use.
    std::fflush(nullptr);
    std::_Exit(128 + signal);
  });
  run->Wait();
  // Nonzero when a signal stopped the run and the files under way still finished in time.
  const int signal = signals.RunEnded();
  progress.Clear();
  finish(signal);
  // The shell's convention for a stop by signal: SIGINT is 2 and gives 130, SIGTERM is 15 and
  // gives 143. It takes precedence over failed files.
  if (signal) return 128 + signal;
  // Three separate sources of failure: an error line of a file, a folder that could not be listed,
  // and a report line that could not be written.
  return observer.Failed() || listingFailed || report.WriteFailed() ? 1 : 0;
}

}  // namespace pictavo::cli
