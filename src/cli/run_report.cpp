// SPDX-License-Identifier: GPL-3.0-or-later
// The report and the summary line of pictavo-cli process.
#include "cli/run_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/output_naming.h"
#include "platform/error.h"

namespace pictavo::cli {

namespace {

// Counts how the files of a run went and writes it as JSON lines and a summary sentence. Open
// picks the descriptor and takes no lock, so it belongs before the run; Record adds one file;
// Finish freezes the counts, writes the totals and returns the summary. Record and Finish hold
// mutex_ while they call Append, which takes no lock of its own. Without Open the counts are still
// kept and just the writing is left out.
const char* StatusName(FileStatus status) {
  switch (status) {
    case FileStatus::Written:
      return "written";
    case FileStatus::Failed:
      return "failed";
    case FileStatus::Skipped:
      return "skipped";
    case FileStatus::NotReplaced:
      return "not replaced";
  }
  return "failed";
}

// The length of the UTF-8 sequence at the start of `text`, or 0 when it is
// none (overlong forms, surrogates and values past U+10FFFF included).
std::size_t Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Reads the first byte unchecked, so `text` must not be empty; JsonString calls this only inside
  // its loop.
  const unsigned char lead = byte(0);
  std::size_t length;
  uint32_t value;
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could start nothing but overlong forms, and leads above F4
  // would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: C3 A9 starts with 3 and becomes 3 << 6 | 0x29 = 0xE9.
    value = value << 6 | (byte(i) & 0x3F);
  }
  // Indexed by the length: the smallest value that needs that many bytes. E0 80 80 decodes to 0,
  // below 0x800, and is refused as overlong.
  const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  return length;
}

// The engine's error line without its "Processing NAME : " lead.
std::string Message(const std::string& line, const std::string& source) {
  // For a.jpg, "Processing a.jpg : reason" gives "reason". A line without this lead, or with no
  // known separator after it, is kept whole, so no text is lost.
  const std::string lead = "Processing " + ExtractFileName(source);
  if (!line.starts_with(lead)) return line;
  std::string_view rest = std::string_view(line).substr(lead.size());
  for (std::string_view separator : {" : ", ": "})
    if (rest.starts_with(separator)) return std::string(rest.substr(separator.size()));
  return line;
}

std::string Field(const char* name, const std::string& jsonValue) {
  return std::string("\"") + name + "\":" + jsonValue;
}

std::string Number(uint64_t value) { return std::to_string(value); }

std::string Plural(std::size_t count, const char* one, const char* many) {
  return GroupedNumber(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Room for a backslash, u, four hex digits and the closing NUL, which makes seven.
    char escaped[8];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else if (const std::size_t length = Utf8Length(std::string_view(text).substr(i))) {
      out.append(text, i, length);
      // Steps over the whole sequence; `continue` skips the single step at the end of the loop.
      i += length;
      continue;
    } else {
      std::snprintf(escaped, sizeof escaped, "\\udc%02x", c);
      out += escaped;
    }
    ++i;
  }
  return out + "\"";
}

std::string GroupedNumber(uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left: in 12000 that is at i = 2,
    // giving 12,000.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string Duration(std::chrono::milliseconds time) {
  const long long ms = time.count();
  char text[48];
  // The unit grows with the time: 1,500 ms is "1.5 s", 200,000 is "3 min 20 s" and 5,400,000 is "1
  // h 30 min". From ten seconds on the rest is cut off, not rounded.
  if (ms < 10'000)
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000);
  else if (ms < 60'000)
    std::snprintf(text, sizeof text, "%lld s", ms / 1000);
  else if (ms < 3'600'000)
    std::snprintf(text, sizeof text, "%lld min %lld s", ms / 60'000, ms / 1000 % 60);
  else
    std::snprintf(text, sizeof text, "%lld h %lld min", ms / 3'600'000, ms / 60'000 % 60);
  return text;
}

RunReport::RunReport(std::size_t files, std::string shard)
    : files_(files), shard_(std::move(shard)) {}

RunReport::~RunReport() {
  // Standard output is not owned and stays open for the rest of the program.
  if (ownFd_) ::close(fd_);
}

void RunReport::Open(const std::string& path) {
  path_ = path;
  if (path == "-") {
    fd_ = STDOUT_FILENO;
    return;
  }
  // Appends without truncating, so several shards or reruns can share one report.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd_ < 0) throw Error("cannot write the report " + path + ": " + std::strerror(errno));
  ownFd_ = true;
}

void RunReport::Append(const std::string& line) {
  if (fd_ < 0) return;
  // Each line goes in one write, at the end of the file, under a record
  // lock: other processes' lines never land inside it, also over NFS,
  // where appending alone does not keep them apart.
  flock lock{};
  // Start and length stay 0, which for a record lock means the whole file, however far it grows.
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // Waits until other processes let go. If locking fails, the line is still written, without the
  // lock.
  const bool locked = ownFd_ && ::fcntl(fd_, F_SETLKW, &lock) == 0;
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    // A signal may interrupt the write before any byte is out; it is then tried again. After a
    // partial write the loop goes on with the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The message appears once per run, while later lines are still attempted. The flag stays
      // set and makes the exit status 1.
      if (!writeFailed_)
        std::fprintf(stderr, "pictavo-cli: cannot write the report %s: %s\n", path_.c_str(),
                     std::strerror(errno));
      writeFailed_ = true;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  if (locked) {
    lock.l_type = F_UNLCK;
    ::fcntl(fd_, F_SETLK, &lock);
  }
}

void RunReport::Record(const std::string& source, const FileResult& result) {
  std::lock_guard lock(mutex_);
  // Files given up after a stop signal may still report. Dropping them keeps the totals as this
  // run's last line and in step with the summary.
  if (finished_) return;
  switch (result.status) {
    case FileStatus::Written:
      ++written_;
      break;
    case FileStatus::Failed:
      ++failed_;
      break;
    case FileStatus::Skipped:
      ++skipped_;
      break;
    case FileStatus::NotReplaced:
      ++notReplaced_;
      break;
  }
  bytesIn_ += result.bytesIn;
  bytesOut_ += result.bytesOut;
  // The counts above are needed for the summary even when no report was asked for.
  if (fd_ < 0) return;
  std::string error;
  // Several error lines are joined by line breaks, which JsonString escapes, so the record stays
  // on one line.
  for (const std::string& line : result.errorLines)
    error += (error.empty() ? "" : "\n") + Message(line, source);
  Append("{" + Field("source", JsonString(source)) + "," +
         Field("output", JsonString(result.output)) + "," +
         Field("status", JsonString(StatusName(result.status))) + "," +
         Field("error", JsonString(error)) + "," +
         Field("ms", Number(static_cast<uint64_t>(result.time.count()))) + "," +
         Field("bytes_in", Number(result.bytesIn)) + "," +
         Field("bytes_out", Number(result.bytesOut)) + "}\n");
}

std::string RunReport::Finish(const RunEnd& end) {
  std::lock_guard lock(mutex_);
  finished_ = true;
  // Files that a stop left without a result: of 100 with 60 written, 2 failed and 8 skipped, 30
  // remain. The subtraction is unsigned and relies on Record being called at most once a file.
  const std::size_t notDone = files_ - written_ - failed_ - skipped_ - notReplaced_;
  // Gives the name without its prefix, "INT" for SIGINT, hence the "SIG" added below. It is null
  // for an unknown signal, which the report then shows as null.
  const char* signal = end.signal ? sigabbrev_np(end.signal) : nullptr;
  Append("{" + Field("totals", "true") + "," + Field("files", Number(files_)) + "," +
         Field("written", Number(written_)) + "," + Field("failed", Number(failed_)) + "," +
         Field("skipped", Number(skipped_)) + "," + Field("not_replaced", Number(notReplaced_)) +
         "," + Field("not_done", Number(notDone)) + "," +
         Field("ms", Number(static_cast<uint64_t>(end.time.count()))) + "," +
         Field("bytes_in", Number(bytesIn_)) + "," + Field("bytes_out", Number(bytesOut_)) + "," +
         Field("shard", JsonString(shard_)) + "," +
         Field("stopped_by", signal ? JsonString(std::string("SIG") + signal) : "null") + "}\n");
  std::string summary = Plural(files_, "file", "files") + ": " + GroupedNumber(written_) +
                        " written, " + GroupedNumber(failed_) + " failed, " +
                        GroupedNumber(skipped_) + " skipped";
  if (notReplaced_) summary += ", " + GroupedNumber(notReplaced_) + " not replaced";
  if (notDone) summary += ", " + GroupedNumber(notDone) + " not done";
  summary += " in " + Duration(end.time);
  if (signal) summary += std::string(" (stopped by SIG") + signal + ")";
  return summary;
}

bool RunReport::WriteFailed() {
  std::lock_guard lock(mutex_);
  return writeFailed_;
}

}  // namespace pictavo::cli
