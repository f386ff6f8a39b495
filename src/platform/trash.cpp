// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's trash: choosing the trash of a file's volume, reserving a
// name by its ".trashinfo", moving or keeping the file, and restoring it.
#include "platform/trash.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/error.h"
#include "platform/read_file.h"
#include "platform/trash_info.h"

namespace pictavo {

namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// A folder of ours: a real folder (no link) owned by us.
bool OwnFolder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

// The trash folder with its "files" and "info" folders, made when missing;
// false when it cannot be used.
bool PrepareTrash(const std::string& trash) {
  ::mkdir(trash.c_str(), 0700);
  if (!OwnFolder(trash)) return false;
  for (const char* sub : {"/files", "/info"}) {
    const std::string folder = trash + sub;
    ::mkdir(folder.c_str(), 0700);
    if (!OwnFolder(folder) || ::access(folder.c_str(), W_OK | X_OK) != 0) return false;
  }
  return true;
}

// The highest folder above `folder` on the same file system: the volume's
// top folder.
std::string TopFolder(std::string folder, dev_t device) {
  while (folder != "/") {
    const std::string parent = ParentOf(folder);
    struct stat st;
    if (::stat(parent.c_str(), &st) != 0 || st.st_dev != device) break;
    folder = parent;
  }
  return folder;
}

// The volume's trash for us below `top`, or "" when there is none we may
// use: "$top/.Trash/UID" when "$top/.Trash" was set up by an administrator
// (a real folder with the sticky bit), else "$top/.Trash-UID".
std::string VolumeTrash(const std::string& top) {
  const std::string uid = std::to_string(::getuid());
  const std::string shared = Join(top, ".Trash");
  struct stat st;
  if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
    const std::string trash = shared + "/" + uid;
    if (PrepareTrash(trash)) return trash;
  }
  const std::string own = Join(top, ".Trash-" + uid);
  if (PrepareTrash(own)) return own;
  return "";
}

bool OnDevice(const std::string& path, dev_t device) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && st.st_dev == device;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A symbolic link is copied as a link: what it names is not ours to copy.
int CopyLink(const std::string& from, const std::string& to) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(from, ec);
  if (ec) return ec.value();
  return ::symlink(target.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Copies `from` into the new file `to` with its permission bits and times,
// and waits until the copy is on disk (the original may be replaced right
// after). Returns 0, or the error number; a failed copy is removed.
int CopyFile(const std::string& from, const std::string& to) {
  struct stat link;
  if (::lstat(from.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return CopyLink(from, to);
  const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return errno;
  struct stat st;
  if (::fstat(in, &st) != 0) {
    const int error = errno;
    ::close(in);
    return error;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(in);
    return EINVAL;  // a pipe or device would block or never end
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return error;
  }
  int error = 0;
  static constexpr std::size_t kChunk = 1 << 20;
  std::string buffer(kChunk, '\0');
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), kChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(n))) {
      error = errno;
      break;
    }
  }
  const timespec times[2] = {st.st_atim, st.st_mtim};
  if (!error) ::futimens(out, times);
  if (!error && ::fsync(out) != 0) error = errno;
  if (::close(out) != 0 && !error) error = errno;
  ::close(in);
  if (error) ::unlink(to.c_str());
  return error;
}

constexpr std::string_view kInfoSuffix = ".trashinfo";
// Room for the ".N" of NumberedName (N below 100000).
constexpr std::size_t kNumberRoom = 6;

int64_t Nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; }

// "name.N.ext" for the N-th name tried for `name` (the first is `name`).
std::string NumberedName(const std::string& name, int n) {
  if (n == 1) return name;
  const std::size_t dot = name.rfind('.');
  const bool hasExt = dot != std::string::npos && dot > 0;
  return (hasExt ? name.substr(0, dot) : name) + "." + std::to_string(n) +
         (hasExt ? name.substr(dot) : "");
}

}  // namespace

// So that ".." and symbolic links to folders do not end up in a
// ".trashinfo".
std::string ResolvedPath(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec).lexically_normal();
  fs::path folder = fs::canonical(absolute.parent_path(), ec);
  if (ec) folder = absolute.parent_path();
  return (folder / absolute.filename()).string();
}

std::string HomeTrash() {
  std::string data = Env("XDG_DATA_HOME");
  if (data.empty() || data.front() != '/') data = Join(HomeFolder(), ".local/share");
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  return Join(data, "Trash");
}

TrashEntry::TrashEntry(const std::string& path) {
  entry_.original = ResolvedPath(path);
  struct stat st;
  if (::lstat(entry_.original.c_str(), &st) != 0) Fail(std::strerror(errno));
  const std::string home = HomeTrash();
  std::error_code ignored;
  fs::create_directories(ParentOf(home), ignored);
  const bool homeUsable = PrepareTrash(home);
  std::string trash, top;
  if (homeUsable && OnDevice(home, st.st_dev)) {
    trash = home;
  } else {
    top = TopFolder(ParentOf(entry_.original), st.st_dev);
    trash = VolumeTrash(top);
    if (trash.empty() || !OnDevice(trash + "/files", st.st_dev)) {
      // No trash on the file's own volume: a copy in the home trash.
      if (!homeUsable) Fail("no trash folder can be used (" + home + ")");
      trash = home;
      top.clear();
      copied_ = true;
    }
  }
  // A volume's trash names its files relative to the volume's top folder,
  // so the entry stays right when the volume is mounted elsewhere.
  std::string recorded = entry_.original;
  if (!top.empty()) recorded = top == "/" ? recorded.substr(1) : recorded.substr(top.size() + 1);
  const std::time_t now = std::time(nullptr);
  const std::string text = TrashInfoText(recorded, now);
  entry_.infoPath = recorded;
  entry_.deletionDate = TrashDate(now);
  const std::string name = TrashName(entry_.original.substr(entry_.original.rfind('/') + 1));
  for (int n = 1; n < 100000; ++n) {
    const std::string candidate = NumberedName(name, n);
    const std::string info = trash + "/info/" + candidate + ".trashinfo";
    const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) Fail(std::strerror(errno));
    const std::string file = trash + "/files/" + candidate;
    struct stat taken;
    if (::lstat(file.c_str(), &taken) == 0) {  // left without its info: not ours to reuse
      ::close(fd);
      ::unlink(info.c_str());
      continue;
    }
    const bool written = WriteAll(fd, text.data(), text.size());
    const int error = errno;
    if (::close(fd) != 0 || !written) {
      ::unlink(info.c_str());
      Fail(std::strerror(written ? errno : error));
    }
    entry_.file = file;
    entry_.info = info;
    return;
  }
  Fail("no free name in " + trash);
}

TrashEntry::~TrashEntry() {
  if (committed_) return;
  if (filled_) ::unlink(entry_.file.c_str());
  ::unlink(entry_.info.c_str());
}

void TrashEntry::Fail(const std::string& reason) const {
  throw Error("Unable to put " + entry_.original + " in the trash: " + reason);
}

void TrashEntry::Keep() {
  // A hard link holds the present content: the replace that follows is a
  // rename, which gives the path a new file and leaves this one alone.
  if (!copied_ && ::link(entry_.original.c_str(), entry_.file.c_str()) == 0) {
    filled_ = true;
    return;
  }
  if (const int error = CopyFile(entry_.original, entry_.file)) Fail(std::strerror(error));
  filled_ = true;
}

void TrashEntry::Move() {
  if (!copied_ && ::rename(entry_.original.c_str(), entry_.file.c_str()) == 0) {
    filled_ = committed_ = true;  // the file is only there now: the entry stays
    return;
  }
  if (!copied_ && errno != EXDEV) Fail(std::strerror(errno));
  if (const int error = CopyFile(entry_.original, entry_.file)) Fail(std::strerror(error));
  filled_ = true;
  if (::unlink(entry_.original.c_str()) != 0) Fail(std::strerror(errno));
  committed_ = true;
}

void TrashEntry::Identify() {
  struct stat st;
  if (::lstat(entry_.file.c_str(), &st) != 0) return;
  entry_.device = st.st_dev;
  entry_.inode = st.st_ino;
  entry_.size = st.st_size;
  entry_.modified = Nanoseconds(st.st_mtim);
}

TrashedFile TrashEntry::Commit() {
  committed_ = true;
  Identify();
  return entry_;
}

std::string TrashName(const std::string& name) {
  const std::size_t limit = NAME_MAX - kInfoSuffix.size() - kNumberRoom;
  if (name.size() <= limit) return name;
  const std::size_t dot = name.rfind('.');
  // A long "extension" is part of the name, not a type to keep.
  const std::string ext = dot != std::string::npos && dot > 0 && name.size() - dot <= 16
                              ? name.substr(dot)
                              : std::string();
  std::size_t cut = limit - ext.size();
  // Not inside a UTF-8 character: back to the start of one.
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut) + ext;
}

void RestoreFromTrash(const TrashedFile& trashed, const std::string& destination) {
  const auto fail = [&](int error) {
    throw Error("Unable to restore " + destination + ": " + std::strerror(error));
  };
  if (!StillInTrash(trashed))
    throw Error("Unable to restore " + destination +
                ": the trash no longer holds the file put there (" + trashed.file + ")");
  std::error_code ignored;
  fs::create_directories(ParentOf(destination), ignored);
  // Never over a file that is there: a rename that refuses to replace, else
  // a link (which refuses too) and the trash's name removed.
  if (::renameat2(AT_FDCWD, trashed.file.c_str(), AT_FDCWD, destination.c_str(),
                  RENAME_NOREPLACE) != 0) {
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
      if (::link(trashed.file.c_str(), destination.c_str()) == 0) {
        ::unlink(trashed.file.c_str());
        error = 0;
      } else {
        error = errno == EPERM ? EXDEV : errno;
      }
    }
    if (error == EXDEV) {
      error = CopyFile(trashed.file, destination);
      if (!error) ::unlink(trashed.file.c_str());
    }
    if (error) fail(error);
  }
  ::unlink(trashed.info.c_str());
}

bool StillInTrash(const TrashedFile& trashed) {
  struct stat st;
  if (trashed.size < 0 || ::lstat(trashed.file.c_str(), &st) != 0) return false;
  if (st.st_dev != trashed.device || st.st_ino != trashed.inode || st.st_size != trashed.size ||
      Nanoseconds(st.st_mtim) != trashed.modified)
    return false;
  try {
    const std::optional<std::vector<uint8_t>> bytes = ReadWholeFileIfExists(trashed.info);
    if (!bytes) return false;
    const std::optional<TrashInfo> info = ParseTrashInfo(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    return info && info->path == trashed.infoPath && info->deletionDate == trashed.deletionDate;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace pictavo
