// SPDX-License-Identifier: GPL-3.0-or-later
// The window settings in "Pictavo.ini", the program's folders, and the
// start-with-the-session switch.
#include "shell/settings.h"

#include <unistd.h>

#include <climits>

#include "platform/autostart.h"
#include "platform/data_folder.h"
#include "platform/ini_file.h"
#include "shell/ini_values.h"

namespace pictavo {

namespace {

// Keeps the window settings as text in an ini file, with one read and write pair for each key. The
// pairs pass through four small helpers that fix the section and the format, except for the string
// values and the memory limit, which go to the file directly. The start-with-the-session switch is
// not in the ini file at all: it is read from and written to the autostart entry.
constexpr const char* kSection = "Window";
// ReadInt and WriteInt are bound to "Window", so the accessors of this section name it themselves.
constexpr const char* kProcessingSection = "Processing";

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length. A failure
  // returns -1 and gives an empty path.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

std::string SettingsFolder() { return DataFolder() + "Settings/"; }
std::string TempFolder() {
  std::string folder = CacheFolder();
  // Drops the last character whatever it is: CacheFolder() must not be empty and must end in "/".
  folder.pop_back();
  return folder;
}

// Does not touch the file. The function is kept and called later by ReadTop, so whatever it
// captures must live as long as the settings.
TSettings::TSettings(std::string iniPath, std::function<int()> workAreaHeight)
    : path_(std::move(iniPath)), workAreaHeight_(std::move(workAreaHeight)) {}

// Each access opens the file anew: the settings cache nothing.
bool TSettings::ReadBool(const char* key, bool def) const {
  return ReadIniBool(IniFile(path_), kSection, key, def);
}
void TSettings::WriteBool(const char* key, bool value) {
  // Switches are stored as "1" and "0", numbers in decimal.
  IniFile(path_).WriteString(kSection, key, value ? "1" : "0");
}
int TSettings::ReadInt(const char* key, int def) const {
  return ReadIniInt(IniFile(path_), kSection, key, def);
}
void TSettings::WriteInt(const char* key, int value) {
  IniFile(path_).WriteString(kSection, key, std::to_string(value));
}

// The switches read through ReadBool all default to true, so with no stored values each of them is
// on.
bool TSettings::ReadAlwaysOnTop() const { return ReadBool("AlwaysOnTop", true); }
void TSettings::WriteAlwaysOnTop(bool value) { WriteBool("AlwaysOnTop", value); }
bool TSettings::ReadAutoHide() const { return ReadBool("AutoHide", true); }
void TSettings::WriteAutoHide(bool value) { WriteBool("AutoHide", value); }
bool TSettings::ReadAutoResize() const { return ReadBool("AutoResize", true); }
void TSettings::WriteAutoResize(bool value) { WriteBool("AutoResize", value); }
bool TSettings::ReadBalloonHint() const { return ReadBool("BalloonHint", true); }
void TSettings::WriteBalloonHint(bool value) { WriteBool("BalloonHint", value); }
// Stays true from one start to the next until WriteFirstTime(false) has been called.
bool TSettings::ReadFirstTime() const { return ReadBool("FirstTime", true); }
void TSettings::WriteFirstTime(bool value) { WriteBool("FirstTime", value); }
int TSettings::ReadHeight() const { return ReadInt("Height", 300); }
void TSettings::WriteHeight(int value) { WriteInt("Height", value); }
int TSettings::ReadLeft() const { return ReadInt("Left", -100); }
void TSettings::WriteLeft(int value) { WriteInt("Left", value); }
std::string TSettings::ReadLanguage() const {
  return IniFile(path_).ReadString(kSection, "Language", "auto");
}
void TSettings::WriteLanguage(const std::string& value) {
  IniFile(path_).WriteString(kSection, "Language", value);
}
bool TSettings::ReadKeepOriginals() const { return ReadBool("KeepOriginals", true); }
void TSettings::WriteKeepOriginals(bool value) { WriteBool("KeepOriginals", value); }
bool TSettings::ReadSearchDroppedFolders() const { return ReadBool("SearchDroppedFolders", true); }
void TSettings::WriteSearchDroppedFolders(bool value) { WriteBool("SearchDroppedFolders", value); }
bool TSettings::ReadMinimizeNotification() const { return ReadBool("MinimizeNotification", true); }
void TSettings::WriteMinimizeNotification(bool value) { WriteBool("MinimizeNotification", value); }
int TSettings::ReadOpacity() const { return ReadInt("Opacity", 100); }
void TSettings::WriteOpacity(int value) { WriteInt("Opacity", value); }
std::string TSettings::ReadSkin() const {
  return IniFile(path_).ReadString(kSection, "Skin", "Athen");
}
void TSettings::WriteSkin(const std::string& value) {
  IniFile(path_).WriteString(kSection, "Skin", value);
}
// The default puts a window of the default height 300 at the bottom of the work area: a height of
// 1040 gives 740. It does not follow a stored "Height". The work area is asked for even when "Top"
// is stored, as the default is worked out before the read.
int TSettings::ReadTop() const { return ReadInt("Top", workAreaHeight_() - 300); }
void TSettings::WriteTop(int value) { WriteInt("Top", value); }

int TSettings::ReadMemoryMB() const {
  return ReadIniInt(IniFile(path_), kProcessingSection, "MemoryMB", 0);
}
void TSettings::WriteMemoryMB(int value) {
  IniFile(path_).WriteString(kProcessingSection, "MemoryMB", std::to_string(value));
}

bool TSettings::ReadRunAtStartup() const { return ReadAutostart(); }
// The path is looked up at each write, so switching on again after the program has moved stores
// the new place.
void TSettings::WriteRunAtStartup(bool value) { WriteAutostart(value, ExecutablePath()); }

}  // namespace pictavo
