// SPDX-License-Identifier: GPL-3.0-or-later
// Running pictavo-cli from the tests: a shell command line with its
// standard output, standard error and exit status.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "../support/temp_dir.h"

namespace pictavo::testing {

struct CliResult {
  int status;
  std::string out;  // standard output
  std::string err;  // standard error
};

inline std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A shell command line, its standard error kept in the folder.
inline CliResult Shell(const TempDir& dir, const std::string& commandLine) {
  const std::string errFile = dir.File("stderr.txt");
  const std::string command = "(" + commandLine + ") 2>" + Quote(errFile) + " </dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf;
  for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), pipe)) > 0;) out.append(buf.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, ReadFile(errFile)};
}

inline CliResult Cli(const TempDir& dir, const std::string& args) {
  return Shell(dir, std::string(PICTAVO_CLI) + " " + args);
}

}  // namespace pictavo::testing
