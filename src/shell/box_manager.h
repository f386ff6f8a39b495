// SPDX-License-Identifier: GPL-3.0-or-later
// The user's boxes (every box of the column but the quick box) and the box
// file "box.dat" of the settings folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ini_file.h"

namespace pictavo {

// Box kinds as stored in the box file.
enum TBoxType : int { btResize = 0, btColorBalance = 1, btHSL = 2, btBC = 3, btCustom = 4 };

struct TBox {
  int DockPos = 0;          // vertical position in the column, pixels from the top
  std::string SettingFile;  // full path of the box's processor file
  bool Visible = true;
  int BoxType = btResize;  // kept as read: a kind we do not know is saved back unchanged
  std::string BoxName;     // "box" + number; also the name of the box's window
};

class TBoxManager {
 public:
  // Opens `settingsFolder` + "box.dat"; the file need not exist.
  explicit TBoxManager(std::string settingsFolder);

  // Replaces the records with those of the box file.
  void LoadBoxes();
  // Writes the records; every section whose name starts with "box" in any
  // case goes first, "Counter" stays. Throws pictavo::Error when the file
  // cannot be written.
  void SaveBoxes();

  // Appends a record of `kind` with a new name, its processor file beside
  // the box file, position 0 and hidden.
  TBox& AddBox(int kind);
  // Deletes the box's processor file and its record (the last record of
  // that name); an unknown name removes nothing, and an invalid one
  // removes the record but deletes no file.
  void RemoveBox(const std::string& name);
  // The last record named exactly `name`, or null.
  TBox* FindBox(const std::string& name);
  // "box" + the next number; the number is written to the file at once.
  std::string NewBoxName();

  int Count() const { return static_cast<int>(Boxes.size()); }

  // A name that can stand for a file in the settings folder: not empty, no
  // folder separator, not "." or "..". A hand-edited box file may hold
  // others; such boxes get no window and their names delete no file.
  static bool IsValidBoxName(const std::string& name);
  const std::string& SettingsFolder() const { return folder_; }

  std::vector<std::unique_ptr<TBox>> Boxes;  // in file order

 private:
  std::string folder_;
  IniFile file_;
};

}  // namespace pictavo
