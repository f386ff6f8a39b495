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
