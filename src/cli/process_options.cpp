// SPDX-License-Identifier: GPL-3.0-or-later
// The option table of pictavo-cli process.
#include "cli/process_options.h"

#include <getopt.h>

#include <stdexcept>
#include <vector>

#include "cli/auto_shard.h"
#include "cli/file_list.h"

namespace pictavo::cli {

namespace {

// Long options without a short form get codes above the characters.
enum : int {
  // One above the largest character code, with the others counting up from it. A new long option
  // needs a name here, a row in kOptions and a case in Take.
  kMemory = 256,
  kOverwrite,
  kFilesFrom,
  kShard,
  kKeepOriginals,
  kReport,
  kFullPaths,
  kSkipExisting,
  kRelativeTo,
  kJournal,
  kRecursive,
};

// With a null flag pointer getopt_long returns the last field of the row as its code. It also
// accepts a shortened name while it fits a single option, so a new row can make a prefix ambiguous
// that worked before. The row of zeros ends the table.
const option kOptions[] = {
    {"jobs", required_argument, nullptr, 'j'},
    {"memory", required_argument, nullptr, kMemory},
    {"overwrite", required_argument, nullptr, kOverwrite},
    {"files-from", required_argument, nullptr, kFilesFrom},
    {"shard", required_argument, nullptr, kShard},
    {"keep-originals", required_argument, nullptr, kKeepOriginals},
    {"report", required_argument, nullptr, kReport},
    {"full-paths", no_argument, nullptr, kFullPaths},
    {"skip-existing", no_argument, nullptr, kSkipExisting},
    {"relative-to", required_argument, nullptr, kRelativeTo},
    {"journal", required_argument, nullptr, kJournal},
    {"recursive", no_argument, nullptr, kRecursive},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// "-" first: non-options come back in order (as code 1), whatever
// POSIXLY_CORRECT says; ":" next: a missing value is told apart.
constexpr const char* kShortOptions = "-:j:0h";

// The first character must be a digit because stoull itself skips blanks and accepts a sign, and
// would turn "-1" into a huge number. `end` catches trailing text: "12x" stops at 2 of 3
// characters and is refused.
std::optional<unsigned long long> WholeNumber(const std::string& text, unsigned long long max) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  try {
    std::size_t end = 0;
    const unsigned long long value = std::stoull(text, &end);
    if (end != text.size() || value > max) return std::nullopt;
    return value;
  } catch (const std::logic_error&) {  // out of range
    return std::nullopt;
  }
}

// The option as the user wrote it, for messages.
std::string Spelled(int code) {
  // Looks for a long name first, so 'j' is spelled "--jobs" even if the user typed -j; '0' has no
  // row and becomes "-0".
  for (const option& o : kOptions)
    if (o.name && o.val == code) return std::string("--") + o.name;
  return std::string("-") + static_cast<char>(code);
}

// One option's value into `options`; "" when it is right, else the problem.
std::string Take(int code, const std::string& value, ProcessOptions& options) {
  switch (code) {
    case 'j':
      // WholeNumber checks just the upper limit, so 0 has to be refused here.
      if (const auto jobs = WholeNumber(value, 256); jobs && *jobs >= 1) {
        options.jobs = static_cast<unsigned>(*jobs);
        return "";
      }
      return "--jobs takes a number from 1 to 256";
    case kMemory:
      // The limit of 2^40 megabytes keeps the shift below within 64 bits: it yields 2^60 at most.
      // As an example, 512 becomes 536,870,912 bytes.
      if (const auto megabytes = WholeNumber(value, 1ull << 40); megabytes && *megabytes >= 1) {
        options.memoryBytes = *megabytes << 20;
        return "";
      }
      return "--memory takes a number of megabytes from 1 on";
    case kOverwrite:
      if (value == "ask")
        options.policy = OverwritePolicy::Ask;
      else if (value == "yes")
        options.policy = OverwritePolicy::Yes;
      else if (value == "no")
        options.policy = OverwritePolicy::No;
      else
        return "--overwrite takes ask, yes or no";
      return "";
    case kFilesFrom:
      options.listFile = value;
      return "";
    case kShard: {
      Shard shard;
      // Checked here but stored as text, since the auto forms get their numbers from the
      // environment later, in RunProcess.
      if (!ParseShard(value, shard) && !IsAutoShard(value))
        return "--shard takes K/N with 1 <= K <= N, auto or auto/N";
      options.shard = value;
      return "";
    }
    case kKeepOriginals:
      if (value != "yes" && value != "no") return "--keep-originals takes yes or no";
      options.keepOriginals = value == "yes";
      return "";
    case kReport:
      if (value.empty()) return "--report takes a file name, or - for standard output";
      options.report = value;
      return "";
    case kFullPaths:
      options.fullPaths = true;
      return "";
    case kSkipExisting:
      options.skipExisting = true;
      return "";
    case kRelativeTo:
      if (value.empty()) return "--relative-to takes a folder";
      options.relativeTo = value;
      return "";
    case kJournal:
      if (value.empty()) return "--journal takes a folder";
      options.journalFolder = value;
      return "";
    case kRecursive:
      options.recursive = true;
      return "";
    case '0':
      options.nulSeparated = true;
      return "";
    default:
      return "unknown option " + Spelled(code);
  }
}

}  // namespace

// Fills `options` while it reads, so after a false return they may be partly set and should not be
// used. An option given twice keeps its last value.
bool ParseProcessOptions(const Args& args, ProcessOptions& options, std::string& problem) {
  // getopt_long wants writable char pointers, so the arguments are copied. argv points into these
  // strings: storage must not change once the pointers are taken. "process" fills the place of the
  // program name, which getopt skips.
  std::vector<std::string> storage;
  storage.reserve(args.size() + 1);
  storage.push_back("process");
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());

  std::vector<std::string> positional;
  optind = 0;  // a full restart of getopt's own state
  // Silences getopt's own messages; the caller prints `problem` instead.
  opterr = 0;
  for (;;) {
    const int code = getopt_long(argc, argv.data(), kShortOptions, kOptions, nullptr);
    if (code == -1) break;
    if (code == 1) {
      positional.emplace_back(optarg);
    } else if (code == '?') {
      // An unknown short option leaves its character in optopt. An unknown long one leaves 0
      // there, and its text is the argument that getopt has just passed.
      problem = "unknown option " + (optopt ? std::string("-") + static_cast<char>(optopt)
                                            : std::string(argv[optind - 1]));
      return false;
    } else if (code == ':') {
      problem = (optopt ? Spelled(optopt) : std::string(argv[optind - 1])) + " needs a value";
      return false;
    } else if (code != 'h') {
      // optarg is null for an option that takes no value, and a std::string must not be built from
      // null.
      problem = Take(code, optarg ? optarg : "", options);
      if (!problem.empty()) return false;
    }
  }
  // After "--" every argument is a name, even one that starts with "-".
  for (int i = optind; i < argc; ++i) positional.emplace_back(argv[i]);

  // A processor file alone is enough when a list supplies the names; otherwise a file must follow
  // it.
  if (positional.empty() || (positional.size() < 2 && options.listFile.empty())) {
    problem = "give a PROCESSOR_FILE and at least one FILE";
    return false;
  }
  // The separator matters just for reading a list, so -0 without one points to a forgotten option.
  if (options.nulSeparated && options.listFile.empty()) {
    problem = "-0 goes with --files-from";
    return false;
  }
  options.processorFile = positional[0];
  options.files.assign(positional.begin() + 1, positional.end());
  return true;
}

}  // namespace pictavo::cli
