// SPDX-License-Identifier: GPL-3.0-or-later
// pictavo-cli: the processing engine without a window.
#include <cstdio>
#include <exception>
#include <string>

#include "cli/commands.h"
#include "imaging/version_text.h"
#include "platform/huge_pages.h"

namespace pictavo::cli {

namespace {

// Dispatches the command line to one of the sub-commands. main compares the first argument with
// the names in this table and hands the rest to the matching run function, whose return value
// becomes the exit status. Help and version requests are answered in main, before a command sees
// its arguments. Wrong usage ends with 2, through the two helpers that the commands call or in
// main itself.
const Command kCommands[] = {
    {"apply", "run one effect over one picture", kApplyUsage, RunApply},
    {"info", "describe a picture", kInfoUsage, RunInfo},
    {"process", "run a processor file over pictures as a box does", kProcessUsage, RunProcess},
    {"redeye", "remove red eyes in a picture or an ellipse of it", kRedEyeUsage, RunRedEye},
    {"undo", "take back the last run of 'process'", kUndoUsage, RunUndo},
};

void PrintHelp(std::FILE* out) {
  std::fputs("usage: pictavo-cli COMMAND [ARGS]...\n\nCommands:\n", out);
  for (const Command& c : kCommands) std::fprintf(out, "  %-8s %s\n", c.name, c.summary);
  std::fputs(
      "\nRun 'pictavo-cli COMMAND --help' for the options of a command;\n"
      "'pictavo-cli --version' prints the version and the libraries' versions.\n",
      out);
}

int PrintVersion() {
  std::fputs(pictavo::VersionText("pictavo-cli").c_str(), stdout);
  return 0;
}

}  // namespace

// Hands back the exit status as well, so a command can end with `return UsageError(...)`. An empty
// problem prints the usage text alone.
int UsageError(const char* usage, const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "pictavo-cli: %s\n", problem.c_str());
  std::fputs(usage, stderr);
  return 2;
}

// The one-line form, for a command whose usage text is so long that it would push the problem off
// the screen.
int UsageLine(const char* command, const std::string& problem) {
  std::fprintf(stderr, "pictavo-cli %s: %s (see 'pictavo-cli %s --help')\n", command,
               problem.c_str(), command);
  return 2;
}

}  // namespace pictavo::cli

int main(int argc, char** argv) {
  using namespace pictavo::cli;
  pictavo::RestartWithHugePages(argv);
  if (argc < 2) {
    PrintHelp(stderr);
    return 2;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintHelp(stdout);
    return 0;
  }
  if (name == "--version") return PrintVersion();
  for (const Command& c : kCommands) {
    if (name != c.name) continue;
    Args args(argv + 2, argv + argc);
    // A request for help or the version counts wherever it stands before "--", also after other
    // options and file names.
    for (const std::string& a : args) {
      if (a == "--") break;  // file names follow, whatever they look like
      if (a == "--help" || a == "-h") {
        std::fputs(c.usage, stdout);
        return 0;
      }
      if (a == "--version") return PrintVersion();
    }
    // An exception that leaves a command becomes status 1, which keeps a failed job apart from
    // wrong usage with its 2.
    try {
      return c.run(args);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  }
  std::fprintf(stderr, "pictavo-cli: unknown command '%s'\n", name.c_str());
  PrintHelp(stderr);
  return 2;
}
