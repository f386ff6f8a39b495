// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file only by a complete one.
#include "platform/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <utility>

#include "platform/error.h"

namespace pictavo {
namespace {

namespace fs = std::filesystem;

std::string Failure(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

// The file that a write must replace: a symbolic link is followed, so that
// the link stays and its target gets the new content.
std::string WriteTarget(const std::string& path) {
  std::error_code ec;
  if (!fs::is_symlink(path, ec)) return path;
  fs::path target = fs::canonical(path, ec);
  if (!ec) return target.string();
  target = fs::read_symlink(path, ec);  // dangling: create what it names
  if (ec) return path;
  if (target.is_relative()) target = fs::path(path).parent_path() / target;
  return target.string();
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

constexpr std::string_view kTempPrefix = ".pictavo-";
constexpr std::string_view kTempSuffix = ".tmp";

// The process that made a temporary file of ours, from its name
// ".pictavo-PID-RANDOM.tmp"; 0 for any other name.
long TempFileOwner(std::string_view name) {
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) return 0;
  name.remove_prefix(kTempPrefix.size());
  long pid = 0;
  std::size_t digits = 0;
  for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9' && digits < 10;
       ++digits)
    pid = pid * 10 + (name[digits] - '0');
  if (digits == 0 || digits >= name.size() || name[digits] != '-') return 0;
  return pid;
}

// The temporary files this process is writing, so that a process told to
// end at once can remove them (AbandonTempFiles).
struct OpenTempFiles {
  std::mutex mutex;
  std::set<std::string> paths;
};

OpenTempFiles& TheOpenTempFiles() {
  // Never destroyed: writes may still go on while the program leaves main().
  static auto* files = new OpenTempFiles;
  return *files;
}

void Forget(const std::string& path) {
  OpenTempFiles& open = TheOpenTempFiles();
  std::lock_guard lock(open.mutex);
  open.paths.erase(path);
}

// A new file with a random name in `folder` that carries our process id, so
// that one left by a killed process can be told from one still being written;
// O_EXCL makes the name ours, and mode 0666 lets the umask decide the
// permissions as for any new file.
int CreateTempFile(const std::string& folder, std::string& path) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  OpenTempFiles& open = TheOpenTempFiles();
  std::lock_guard lock(open.mutex);  // made and recorded as one step
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[96];
    std::snprintf(name, sizeof name, "/%.*s%ld-%016llx%.*s", int(kTempPrefix.size()),
                  kTempPrefix.data(), static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(random()), int(kTempSuffix.size()),
                  kTempSuffix.data());
    path = folder + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      open.paths.insert(path);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  throw Error(Failure("Unable to create a temporary file in", folder, errno));
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The temporary file beside the target, removed on every way out unless it
// was renamed over the target.
class TempFile {
 public:
  TempFile(const std::string& destination, AtLink atLink) : destination_(destination) {
    target_ = atLink == AtLink::Follow ? WriteTarget(destination) : destination;
    struct stat link;
    replacingLink_ =
        atLink == AtLink::Replace && ::lstat(target_.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    replacing_ = !replacingLink_ && ::stat(target_.c_str(), &existing_) == 0;
    if (replacing_) {
      // Without write permission a file is read-only, even for the superuser
      // (as writing into it in place would fail for anyone else).
      if (!S_ISREG(existing_.st_mode)) Fail(EINVAL);
      if ((existing_.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0) Fail(EACCES);
    }
    fd_ = CreateTempFile(FolderOf(target_), path_);
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(path_.c_str());
    Forget(path_);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& Path() const { return path_; }
  int Descriptor() const { return fd_; }

  void Commit() {
    if (replacing_) {
      if (::fchmod(fd_, existing_.st_mode & 07777) != 0) Fail(errno);
      [[maybe_unused]] const int owned = ::fchown(fd_, existing_.st_uid, existing_.st_gid);
      // What the rename replaces must not be lost to a crash: the new data
      // is on disk first.
      if (::fsync(fd_) != 0) Fail(errno);
    } else if (replacingLink_ && ::fsync(fd_) != 0) {
      Fail(errno);
    }
    const int closed = ::close(std::exchange(fd_, -1));
    if (closed != 0) Fail(errno);
    if (replacing_ || replacingLink_) {
      if (::rename(path_.c_str(), target_.c_str()) != 0) Fail(errno);
    } else {
      CreateTarget();
    }
    committed_ = true;
  }

  // Rethrows a writer's failure the way the user can act on it: with the
  // destination's name, never the hidden temporary one, and with the reason
  // when the disk is full (the codec libraries say only "write error").
  [[noreturn]] void Explain(std::string message) const {
    for (std::size_t at = message.find(path_); at != std::string::npos;
         at = message.find(path_, at + destination_.size()))
      message.replace(at, path_.size(), destination_);
    if (DiskFull()) message = Failure("Unable to write", destination_, ENOSPC);
    throw Error(message);
  }

  [[noreturn]] void Fail(int error) const {
    throw Error(Failure("Unable to write", destination_, error));
  }

 private:
  // A new file takes its name only when no other process took it
  // meanwhile (two runs writing one shared folder): the temporary file is
  // linked to the name, which fails when the name exists. File systems
  // without hard links get a rename that refuses to replace, and those
  // without that the plain rename.
  void CreateTarget() {
    if (::link(path_.c_str(), target_.c_str()) == 0) {
      ::unlink(path_.c_str());
      return;
    }
    if (errno != EEXIST &&
        ::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0)
      return;
    if (errno == EEXIST)
      throw Error("Unable to write " + destination_ +
                  ": another process created it meanwhile; not replaced");
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) Fail(errno);
    if (::rename(path_.c_str(), target_.c_str()) != 0) Fail(errno);
  }

  bool DiskFull() const {
    struct statvfs fs;
    if (fd_ < 0 || ::fstatvfs(fd_, &fs) != 0) return false;
    // The superuser may still fill the blocks kept back from others.
    return (::geteuid() == 0 ? fs.f_bfree : fs.f_bavail) == 0;
  }

  std::string destination_, target_, path_;
  struct stat existing_ {};
  bool replacing_ = false;      // a file whose permissions the new one keeps
  bool replacingLink_ = false;  // a link, whose target is left alone
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace

void WriteFileAtomically(const std::string& destination,
                         const std::function<void(const std::string& tempPath)>& write,
                         AtLink atLink) {
  TempFile temp(destination, atLink);
  try {
    write(temp.Path());
  } catch (const Error& e) {
    temp.Explain(e.what());
  }
  temp.Commit();
}

void WriteFileAtomically(const std::string& destination, std::string_view content, AtLink atLink) {
  TempFile temp(destination, atLink);
  if (!WriteAll(temp.Descriptor(), content)) temp.Fail(errno);
  temp.Commit();
}

int RemoveStaleTempFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const long owner = TempFileOwner(entry->d_name);
    if (owner <= 0 || owner == ::getpid()) continue;
    // A process that no longer exists will never finish its file.
    if (::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH) continue;
    if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

void AbandonTempFiles() {
  OpenTempFiles& open = TheOpenTempFiles();
  // Held for good: the process ends without making another.
  open.mutex.lock();
  for (const std::string& path : open.paths) ::unlink(path.c_str());
}

void SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Error(Failure("Unable to open", path, errno));
  const bool synced = ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  if (!synced) throw Error(Failure("Unable to write", path, error));
}

}  // namespace pictavo
