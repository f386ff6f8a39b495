// SPDX-License-Identifier: GPL-3.0-or-later
// The account of a pictavo-cli process run: the counts behind the summary
// line, and the report (JSON Lines: one object a file as it finishes, then
// one with the totals), appended a line at a time under a lock, so that
// the shards of a job can share one report file on a shared folder.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/processor.h"
#include "engine/processor_thread.h"

namespace pictavo::cli {

// How the run ended, for its totals.
struct RunEnd {
  int signal = 0;  // the signal that stopped it, or 0
  std::chrono::milliseconds time{0};
};

class RunReport {
 public:
  // `files`: the files of this run; `shard`: "K/N" or "" for the whole list.
  RunReport(std::size_t files, std::string shard);
  ~RunReport();
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;

  // Reports into `path` ("-" standard output); throws pictavo::Error when it
  // cannot be opened.
  void Open(const std::string& path);

  // One file finished (any thread).
  void Record(const std::string& source, const FileResult& result);
  // Writes the totals (once; later records are not written) and returns
  // the summary line ("12,000 files: 11,990 written, 4 failed, 6 skipped in
  // 3 min 20 s").
  std::string Finish(const RunEnd& end);
  // Whether a line could not be written to the report.
  bool WriteFailed();

 private:
  void Append(const std::string& line);

  std::mutex mutex_;
  std::size_t files_;
  std::string shard_;
  int fd_ = -1;
  bool ownFd_ = false;
  std::string path_;
  bool finished_ = false;
  bool writeFailed_ = false;
  std::size_t written_ = 0, failed_ = 0, skipped_ = 0, notReplaced_ = 0;
  uint64_t bytesIn_ = 0, bytesOut_ = 0;
};

// The text of a JSON string for `text`: valid UTF-8 as it is; a byte that
// is none (file names may hold any) as the lone surrogate U+DC00 + byte, the
// "surrogateescape" form that Python turns back into the same bytes.
std::string JsonString(const std::string& text);

// 12345 as "12,345".
std::string GroupedNumber(uint64_t value);

// "0.4 s", "12 s", "3 min 20 s", "2 h 5 min".
std::string Duration(std::chrono::milliseconds time);

}  // namespace pictavo::cli
