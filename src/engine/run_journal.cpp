// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of runs: a file "ID.run" a run, one line a record, fields
// percent-encoded and apart by tabs:
//   pictavo-run 1 / run BOX TIME / out PATH STAMP SOURCE /
//   trash ORIGINAL FILE INFO SOURCE DEVICE INODE SIZE MODIFIED INFOPATH DATE /
//   end
// A run appends to its own file only, so no run ever reads or rewrites
// another's; the ids sort as the runs started.
#include "engine/run_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include "platform/data_folder.h"
#include "platform/error.h"
#include "platform/trash_info.h"

namespace pictavo {

namespace {

constexpr std::string_view kExtension = ".run";

// Chosen once by a program before its runs (pictavo-cli --journal).
std::mutex journalFolderMutex;
std::string chosenJournalFolder;
constexpr const char* kHeader = "pictavo-run";
constexpr const char* kVersion = "1";

std::string WithSlash(std::string folder) {
  if (folder.empty()) folder = "./";
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(PercentDecode(line.substr(0, tab)));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return fields;
}

std::string Line(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& field : fields) {
    if (!line.empty()) line += '\t';
    line += PercentEncodePath(field);
  }
  return line + "\n";
}

bool ToNumber(const std::string& text, int64_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  value = parsed;
  return true;
}

// Reads one record into `run`; false when it is none we know.
bool ReadRecord(const std::vector<std::string>& f, JournalRun& run) {
  if (f[0] == "out" && f.size() == 4) {
    run.outputs.push_back(JournalOutput{f[1], f[2], f[3]});
    return true;
  }
  if (f[0] == "trash" && f.size() == 11) {
    TrashedFile t;
    t.original = f[1];
    t.file = f[2];
    t.info = f[3];
    int64_t device = 0, inode = 0;
    if (!ToNumber(f[5], device) || !ToNumber(f[6], inode) || !ToNumber(f[7], t.size) ||
        !ToNumber(f[8], t.modified))
      return false;
    t.device = static_cast<uint64_t>(device);
    t.inode = static_cast<uint64_t>(inode);
    t.infoPath = f[9];
    t.deletionDate = f[10];
    run.trashed.push_back(JournalTrashed{std::move(t), f[4]});
    return true;
  }
  if (f[0] == "end" && f.size() == 1) {
    run.ended = true;
    return true;
  }
  return false;
}

std::string ReadText(const std::string& path, std::size_t limit = std::string::npos) {
  std::ifstream in(path, std::ios::binary);
  if (limit == std::string::npos) return std::string(std::istreambuf_iterator<char>(in), {});
  std::string text(limit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(limit));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// The run of a journal file: its header, and with `records` everything it
// holds up to the first record that is not whole. nullopt for a file that
// is no run's.
std::optional<JournalRun> ReadRun(const std::string& folder, const std::string& name,
                                  bool records) {
  JournalRun run;
  run.id = name.substr(0, name.size() - kExtension.size());
  run.file = folder + name;
  // The header fits in the first lines; a record list can be long.
  const std::string text = ReadText(run.file, records ? std::string::npos : 65536);
  std::string_view rest = text;
  int number = 0;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) {
      if (records)
        run.damage = "its record " + std::to_string(number + 1) +
                     " was cut short (the run was stopped while writing it)";
      break;
    }
    const std::vector<std::string> f = Fields(rest.substr(0, end));
    rest.remove_prefix(end + 1);
    ++number;
    if (number == 1) {
      if (f.size() != 2 || f[0] != kHeader) return std::nullopt;
      continue;
    }
    if (number == 2) {
      if (f.size() != 3 || f[0] != "run") return std::nullopt;
      run.box = f[1];
      run.time = f[2];
      if (!records) break;
      continue;
    }
    if (!ReadRecord(f, run)) {
      run.damage = "its record " + std::to_string(number) + " cannot be read";
      break;
    }
  }
  if (number < 2) return std::nullopt;
  run.running = !run.ended && RunIsGoingOn(run.file);
  return run;
}

// The names of the run files in `folder`, oldest first.
std::vector<std::string> RunFileNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() > kExtension.size() && name.ends_with(kExtension) && name[0] != '.')
      names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string LocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Unique across the runs of all processes, and sorting as they started:
// the time in microseconds (fixed width), the process and a count.
std::string NewRunId() {
  static std::atomic<unsigned> counter = 0;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  char id[64];
  std::snprintf(
      id, sizeof id, "%020lld-%d-%u",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()),
      static_cast<int>(::getpid()), ++counter);
  return id;
}

[[noreturn]] void Unwritable(const std::string& path, int error) {
  throw Error("Unable to write the run journal " + path + ": " + std::strerror(error));
}

// The oldest runs go while there are more than kJournalRuns - 1 or their
// files together exceed kJournalBytes; a run going on stays.
void MakeRoom(const std::string& folder) {
  std::vector<std::string> names = RunFileNames(folder);
  std::vector<uint64_t> sizes;
  uint64_t total = 0;
  for (const std::string& name : names) {
    struct stat st;
    sizes.push_back(::stat((folder + name).c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size)
                                                              : 0);
    total += sizes.back();
  }
  std::size_t left = names.size();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (left < static_cast<std::size_t>(kJournalRuns) && total <= kJournalBytes) break;
    const std::string path = folder + names[i];
    if (RunIsGoingOn(path)) continue;
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
      --left;
      total -= sizes[i];
    }
  }
}

}  // namespace

std::string JournalFolder() {
  {
    std::lock_guard lock(journalFolderMutex);
    if (!chosenJournalFolder.empty()) return chosenJournalFolder;
  }
  return StateFolder() + "RunJournal/";
}

void SetJournalFolder(const std::string& folder) {
  std::lock_guard lock(journalFolderMutex);
  chosenJournalFolder = folder.empty() ? folder : WithSlash(folder);
}

std::string FileStamp(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return "";
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
         std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

bool RunIsGoingOn(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // The run holds its file locked while it goes on; the lock goes with its
  // process, also when that is killed.
  int locked;
  do {
    locked = ::flock(fd, LOCK_SH | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  const bool held = locked != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

std::vector<JournalRun> ReadJournal(const std::string& folder) {
  const std::string dir = WithSlash(folder);
  std::vector<JournalRun> runs;
  for (const std::string& name : RunFileNames(dir))
    if (std::optional<JournalRun> run = ReadRun(dir, name, true)) runs.push_back(std::move(*run));
  return runs;
}

std::unique_ptr<JournalRun> LastRunOf(const std::string& box, const std::string& folder) {
  const std::string dir = WithSlash(folder);
  const std::vector<std::string> names = RunFileNames(dir);
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    const std::optional<JournalRun> head = ReadRun(dir, *it, false);
    if (!head || head->box != box) continue;
    if (std::optional<JournalRun> run = ReadRun(dir, *it, true))
      return std::make_unique<JournalRun>(std::move(*run));
  }
  return nullptr;
}

void ForgetRun(const std::string& id, const std::string& folder) {
  const std::string path = WithSlash(folder) + id + std::string(kExtension);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    throw Error("Unable to write the run journal " + path + ": " + std::strerror(errno));
}

struct RunJournal::State {
  ~State() {
    if (fd >= 0) ::close(fd);
  }
  std::mutex mutex;
  std::string path;
  int fd = -1;
  bool failed = false;  // a record could not be written: no file is touched any more
  int error = 0;
  bool recorded = false;  // an output or an original is in it
};

void RunJournal::Start(const std::string& box, const std::string& folder) {
  const std::string dir = WithSlash(folder);
  auto state = std::make_shared<State>();
  state->path = dir + NewRunId() + std::string(kExtension);
  try {
    ForceFolder(dir);
  } catch (const Error& e) {
    throw Error("Unable to write the run journal " + state->path + ": " + e.what());
  }
  MakeRoom(dir);
  state->fd = ::open(state->path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
  if (state->fd < 0) Unwritable(state->path, errno);
  while (::flock(state->fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  state_ = state;
  try {
    Append({kHeader, kVersion});
    Append({"run", box, LocalTime(std::time(nullptr))});
    // The run's first record must survive a crash before its first file.
    if (::fsync(state->fd) != 0) Unwritable(state->path, errno);
  } catch (...) {
    ::unlink(state->path.c_str());
    state_.reset();
    throw;
  }
}

void RunJournal::Output(const std::string& path, const std::string& source) {
  if (!state_) return;
  // The file as the trash names what it replaced: absolute, whatever the
  // folder the run was started in.
  const std::string written = ResolvedPath(path);
  Append({"out", written, FileStamp(written), source.empty() ? source : ResolvedPath(source)});
}

void RunJournal::Trashed(const TrashedFile& t, const std::string& source) {
  if (!state_) return;
  const std::string from = source.empty() ? source : ResolvedPath(source);
  Append({"trash", t.original, t.file, t.info, from, std::to_string(t.device),
          std::to_string(t.inode), std::to_string(t.size), std::to_string(t.modified), t.infoPath,
          t.deletionDate});
}

void RunJournal::ThrowIfBroken() const {
  if (!state_) return;
  std::lock_guard guard(state_->mutex);
  if (state_->failed) Unwritable(state_->path, state_->error);
}

void RunJournal::Finish() {
  if (!state_) return;
  std::lock_guard guard(state_->mutex);
  if (state_->fd < 0) return;
  // A run that changed nothing leaves nothing to undo, and no entry that
  // would hide the run before it.
  if (state_->recorded)
    WriteLocked({"end"});
  else
    ::unlink(state_->path.c_str());
  ::close(state_->fd);
  state_->fd = -1;
}

void RunJournal::Append(const std::vector<std::string>& fields) {
  std::lock_guard guard(state_->mutex);
  WriteLocked(fields);
  if (fields[0] == "out" || fields[0] == "trash") state_->recorded = true;
}

void RunJournal::WriteLocked(const std::vector<std::string>& fields) {
  const std::string line = Line(fields);
  if (state_->failed) Unwritable(state_->path, state_->error);
  if (state_->fd < 0) return;  // finished
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t n = ::write(state_->fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      state_->failed = true;
      state_->error = n < 0 ? errno : ENOSPC;
      Unwritable(state_->path, state_->error);
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace pictavo
