// SPDX-License-Identifier: GPL-3.0-or-later
// File dates through the modification time.
#include "platform/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace pictavo {

std::tm FileDateTime::Local() const {
  std::time_t seconds = static_cast<std::time_t>(nanoseconds / 1000000000);
  // Integer division rounds towards zero, so a time before 1970 with a fraction needs one second
  // less: -1500000000 gives -1, then -2. Whole seconds such as -2000000000 are already right.
  if (nanoseconds < 0 && nanoseconds % 1000000000 != 0) --seconds;
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

std::optional<FileDateTime> GetFileDateTime(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileDateTime{int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
}

void SetFileDateTime(const std::string& path, FileDateTime when) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // the access time is not touched
  int64_t seconds = when.nanoseconds / 1000000000;
  int64_t rest = when.nanoseconds % 1000000000;
  // utimensat takes nanoseconds from 0 to 999999999 only, so a negative rest borrows a second:
  // -1500000000 splits into -1 and -500000000, then becomes -2 and 500000000.
  if (rest < 0) {
    rest += 1000000000;
    --seconds;
  }
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = static_cast<long>(rest);
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace pictavo
