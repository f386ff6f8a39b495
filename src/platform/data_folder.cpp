// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps its files: the data folder and the runtime folder.
#include "platform/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/error.h"

namespace pictavo {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

}  // namespace

std::string ConfigHome() {
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty()) config = WithSlash(HomeFolder()) + ".config";
  return WithSlash(config);
}

namespace {

// An XDG base folder: the variable when it holds an absolute path (the
// XDG base directory rules ignore a relative one), else `fallback` under home.
std::string XdgHome(const char* variable, const char* fallback) {
  const std::string value = Env(variable);
  if (!value.empty() && value[0] == '/') return WithSlash(value);
  return WithSlash(WithSlash(HomeFolder()) + fallback);
}

bool PictavoHomeSet() { return !Env("PICTAVO_HOME").empty(); }

}  // namespace

std::string CacheFolder() {
  if (PictavoHomeSet()) return DataFolder() + "Temp/";
  return XdgHome("XDG_CACHE_HOME", ".cache") + "pictavo/";
}

std::string StateFolder() {
  if (PictavoHomeSet()) return DataFolder();
  return XdgHome("XDG_STATE_HOME", ".local/state") + "pictavo/";
}

void MoveOnce(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_regular_file(from, ec) || fs::exists(to, ec)) return;
  fs::create_directories(fs::path(to).parent_path(), ec);
  fs::rename(from, to, ec);
  if (!ec) return;
  // Another file system: a copy under a temporary name, renamed when whole.
  const std::string part = to + ".moving";
  if (fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec) &&
      (fs::rename(part, to, ec), !ec)) {
    fs::remove(from, ec);
    return;
  }
  fs::remove(part, ec);
}

std::string DataFolder() {
  std::string home = Env("PICTAVO_HOME");
  if (!home.empty()) return WithSlash(home);
  return ConfigHome() + "pictavo/";
}

std::string RuntimeFolder() {
  std::string runtime = Env("XDG_RUNTIME_DIR");
  return runtime.empty() ? DataFolder() : WithSlash(runtime);
}

void ForceFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (!std::filesystem::is_directory(path, ec)) throw Error("Unable to create folder " + path);
}

}  // namespace pictavo
