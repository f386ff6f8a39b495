// SPDX-License-Identifier: GPL-3.0-or-later
// The window settings in "Pictavo.ini" of the data folder, the program's
// folders, and the start-with-the-session switch.
#pragma once

#include <functional>
#include <string>

namespace pictavo {

// DataFolder() + "Settings/": the box file and the boxes' processor files.
std::string SettingsFolder();
// CacheFolder() without its trailing "/": the editor's preview picture.
std::string TempFolder();

class TSettings {
 public:
  // `workAreaHeight` gives the height of the current work area; the
  // default of "Top" is computed from it at each read.
  TSettings(std::string iniPath, std::function<int()> workAreaHeight);

  const std::string& Path() const { return path_; }

  // Every read goes to the file and every write stores at once; a write
  // that fails throws pictavo::Error.
  bool ReadAlwaysOnTop() const;
  void WriteAlwaysOnTop(bool value);
  bool ReadAutoHide() const;
  void WriteAutoHide(bool value);
  bool ReadAutoResize() const;
  void WriteAutoResize(bool value);
  bool ReadBalloonHint() const;
  void WriteBalloonHint(bool value);
  bool ReadFirstTime() const;
  void WriteFirstTime(bool value);
  int ReadHeight() const;
  void WriteHeight(int value);
  int ReadLeft() const;  // -100: not placed yet
  void WriteLeft(int value);
  // "auto", "en" or "zh_CN"; read once at start.
  std::string ReadLanguage() const;
  void WriteLanguage(const std::string& value);
  // Originals that runs replace or delete go to the trash first (True by
  // default); False replaces and deletes them for good.
  bool ReadKeepOriginals() const;
  void WriteKeepOriginals(bool value);
  // A dropped folder stands for the pictures in it and its sub-folders
  // ("SearchDroppedFolders", on by default); off, a folder is handed to
  // the run as it is.
  bool ReadSearchDroppedFolders() const;
  void WriteSearchDroppedFolders(bool value);
  bool ReadMinimizeNotification() const;
  void WriteMinimizeNotification(bool value);
  int ReadOpacity() const;
  void WriteOpacity(int value);
  std::string ReadSkin() const;
  void WriteSkin(const std::string& value);
  int ReadTop() const;
  void WriteTop(int value);

  // Megabytes of memory for the pictures of the files that the desktop's
  // runs treat at once ("MemoryMB" of section "Processing"); 0 or absent:
  // half of the physical memory. Applied once at start.
  int ReadMemoryMB() const;
  void WriteMemoryMB(int value);

  // The autostart entry of the desktop session; true stores the path of
  // this program's executable.
  bool ReadRunAtStartup() const;
  void WriteRunAtStartup(bool value);

 private:
  bool ReadBool(const char* key, bool def) const;
  void WriteBool(const char* key, bool value);
  int ReadInt(const char* key, int def) const;
  void WriteInt(const char* key, int value);

  std::string path_;
  std::function<int()> workAreaHeight_;
};

}  // namespace pictavo
