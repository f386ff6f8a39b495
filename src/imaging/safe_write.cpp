// Replacing a file only by a complete one.
#include "imaging/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/error.h"

namespace pictavo {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// Creates a new file with a random name in `folder`; O_EXCL makes the name
// ours, and mode 0666 lets the umask decide the permissions as for any file.
int CreateTempFile(const std::string& folder, std::string& path) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "/.pictavo-%016llx.tmp",
                  static_cast<unsigned long long>(random()));
    path = folder + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  throw Error(SystemError("Unable to create a temporary file in", folder));
}

// Removes the temporary file on every way out unless it was renamed.
class TempFile {
 public:
  explicit TempFile(const std::string& destination)
      : fd_(CreateTempFile(FolderOf(destination), path_)) {}
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& Path() const { return path_; }

  void Commit(const std::string& destination) {
    struct stat existing;
    const bool replacing = ::stat(destination.c_str(), &existing) == 0;
    if (replacing && S_ISREG(existing.st_mode)) {
      // A file the user made read-only is kept, as writing into it would.
      if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        errno = EACCES;
        throw Error(SystemError("Unable to write", destination));
      }
      ::fchmod(fd_, existing.st_mode & 07777);
    }
    // What the rename replaces must not be lost to a crash: the new data is
    // on disk first. A new file replaces nothing, so it is not waited for.
    if (replacing && ::fsync(fd_) != 0) throw Error(SystemError("Unable to write", destination));
    ::close(fd_);
    fd_ = -1;
    if (::rename(path_.c_str(), destination.c_str()) != 0)
      throw Error(SystemError("Unable to write", destination));
    committed_ = true;
  }

 private:
  std::string path_;
  int fd_;
  bool committed_ = false;
};

}  // namespace

void WriteFileSafely(const std::string& destination,
                     const std::function<void(const std::string& tempPath)>& write) {
  TempFile temp(destination);
  write(temp.Path());
  temp.Commit(destination);
}

void SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Error(SystemError("Unable to open", path));
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced) throw Error(SystemError("Unable to write", path));
}

void WriteBytes(const std::string& path, const void* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw Error(SystemError("Unable to write", path));
  const bool written = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) throw Error(SystemError("Unable to write", path));
}

std::string ReadBytes(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw Error(SystemError("Unable to open", path));
  std::string data;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.append(buffer, n);
  const bool failed = std::ferror(file);
  std::fclose(file);
  if (failed) throw Error(SystemError("Unable to read", path));
  return data;
}

}  // namespace pictavo
