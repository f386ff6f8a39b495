// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of runs: one line a record, fields percent-encoded and apart
// by tabs, each line led by its run's id:
//   ID run BOX TIME / ID out PATH STAMP / ID trash ORIGINAL FILE INFO
// Every change takes the lock file "RunJournal.lock" beside it.
#include "engine/run_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/atomic_write.h"
#include "platform/data_folder.h"
#include "platform/error.h"
#include "platform/trash_info.h"

namespace pictavo {

namespace {

std::string LockPath() { return JournalFolder() + "RunJournal.lock"; }

// Chosen once by a program before its runs (pictavo-cli --journal).
std::mutex journalFolderMutex;
std::string chosenJournalFolder;

// The journal's lock for one change or one reading, across threads and
// processes.
class JournalLock {
 public:
  JournalLock() {
    ForceFolder(JournalFolder());
    fd_ = ::open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
      throw Error("Unable to write the run journal " + JournalPath() + ": " + std::strerror(errno));
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~JournalLock() { ::close(fd_); }
  JournalLock(const JournalLock&) = delete;
  JournalLock& operator=(const JournalLock&) = delete;

 private:
  int fd_ = -1;
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(PercentDecode(line.substr(start, tab - start)));
    if (tab == std::string::npos) break;
    start = tab + 1;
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

std::string ReadText() {
  std::ifstream in(JournalPath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<JournalRun> Parse(const std::string& text) {
  std::vector<JournalRun> runs;
  auto runOf = [&](const std::string& id) -> JournalRun* {
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
      if (it->id == id) return &*it;
    return nullptr;
  };
  for (const std::string& line : Lines(text)) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() == 4 && f[1] == "run") {
      runs.push_back(JournalRun{f[0], f[2], f[3], {}, {}});
    } else if (JournalRun* run = runOf(f[0]); run && f.size() == 4 && f[1] == "out") {
      run->outputs.push_back(JournalOutput{f[2], f[3]});
    } else if (run && f.size() == 5 && f[1] == "trash") {
      run->trashed.push_back(TrashedFile{f[2], f[3], f[4]});
    }
  }
  return runs;
}

// Keeps the lines of the runs that `keep` accepts. The lock is held.
template <typename Keep>
void Rewrite(const Keep& keep) {
  const std::string text = ReadText();
  std::string kept;
  for (const std::string& line : Lines(text)) {
    const std::vector<std::string> f = Fields(line);
    if (keep(f[0])) kept += line + "\n";
  }
  if (kept.size() != text.size()) WriteFileAtomically(JournalPath(), std::string_view(kept));
}

void AppendLocked(const std::string& line) {
  const int fd = ::open(JournalPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  int error = errno;
  if (ok) {
    ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    error = errno;
    if (::close(fd) != 0 && ok) {
      ok = false;
      error = errno;
    }
  }
  if (!ok)
    throw Error("Unable to write the run journal " + JournalPath() + ": " + std::strerror(error));
}

std::string LocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Unique across the runs of all processes: the time, the process and a count.
std::string NewRunId() {
  static std::atomic<unsigned> counter = 0;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + "-" +
         std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

std::string JournalFolder() {
  {
    std::lock_guard lock(journalFolderMutex);
    if (!chosenJournalFolder.empty()) return chosenJournalFolder;
  }
  // Older versions kept the journal with the settings; it moves once (with
  // $PICTAVO_HOME both places are one).
  MoveOnce(DataFolder() + "RunJournal.txt", StateFolder() + "RunJournal.txt");
  return StateFolder();
}

void SetJournalFolder(const std::string& folder) {
  std::lock_guard lock(journalFolderMutex);
  chosenJournalFolder = folder;
  if (!folder.empty() && folder.back() != '/') chosenJournalFolder += '/';
}

std::string JournalPath() { return JournalFolder() + "RunJournal.txt"; }

std::string FileStamp(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return "";
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
         std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

std::vector<JournalRun> ReadJournal() {
  try {
    JournalLock lock;
    return Parse(ReadText());
  } catch (const Error&) {
    return {};
  }
}

std::unique_ptr<JournalRun> LastRunOf(const std::string& box) {
  std::vector<JournalRun> runs = ReadJournal();
  for (auto it = runs.rbegin(); it != runs.rend(); ++it)
    if (it->box == box) return std::make_unique<JournalRun>(std::move(*it));
  return nullptr;
}

void ForgetRun(const std::string& id) {
  JournalLock lock;
  Rewrite([&](const std::string& lineId) { return lineId != id; });
}

struct RunJournal::State {
  std::mutex mutex;
  std::string id, box, time;
  bool entered = false;  // the run's own line is in the journal
};

void RunJournal::Start(const std::string& box) {
  state_ = std::make_shared<State>();
  state_->id = NewRunId();
  state_->box = box;
  state_->time = LocalTime(std::time(nullptr));
}

void RunJournal::Output(const std::string& path) {
  if (!state_) return;
  // The file as the trash names what it replaced: absolute, whatever the
  // folder the run was started in, and a link's target (the file written).
  std::error_code ec;
  std::string written = std::filesystem::weakly_canonical(path, ec).string();
  if (ec || written.empty()) written = std::filesystem::absolute(path, ec).string();
  Append(Line({state_->id, "out", written, FileStamp(written)}));
}

void RunJournal::Trashed(const TrashedFile& trashed) {
  if (state_) Append(Line({state_->id, "trash", trashed.original, trashed.file, trashed.info}));
}

void RunJournal::Append(const std::string& line) {
  std::lock_guard guard(state_->mutex);
  JournalLock lock;
  if (!state_->entered) {
    // Room for this run: the oldest runs beyond the last kJournalRuns go.
    const std::vector<JournalRun> runs = Parse(ReadText());
    if (runs.size() >= static_cast<std::size_t>(kJournalRuns)) {
      std::set<std::string> dropped;
      for (std::size_t i = 0; i + kJournalRuns - 1 < runs.size(); ++i) dropped.insert(runs[i].id);
      Rewrite([&](const std::string& id) { return !dropped.contains(id); });
    }
    AppendLocked(Line({state_->id, "run", state_->box, state_->time}));
    state_->entered = true;
  }
  AppendLocked(line);
}

}  // namespace pictavo
