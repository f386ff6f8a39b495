// SPDX-License-Identifier: GPL-3.0-or-later
// The user's boxes and the box file "box.dat".
#include "shell/box_manager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/text_parse.h"
#include "shell/ini_values.h"

namespace pictavo {

namespace {

// Keeps the list of boxes in memory and moves it to and from numbered sections of an ini file.
// LoadBoxes replaces the list and SaveBoxes rewrites the sections, while AddBox and RemoveBox
// change only the list and the files beside it, so a change needs SaveBoxes to last. The name
// counter is the exception, as NewBoxName writes it itself.
constexpr const char* kGeneral = "General";

// The prefix must keep starting with "box" in some case, or SaveBoxes would no longer clear old
// sections.
std::string BoxSection(int index) { return "Box_" + std::to_string(index); }

}  // namespace

// The folder must end with a separator, because file names are simply appended. The member folder_
// is declared before file_ and so is ready when file_ uses it.
TBoxManager::TBoxManager(std::string settingsFolder)
    : folder_(std::move(settingsFolder)), file_(folder_ + "box.dat") {}

void TBoxManager::LoadBoxes() {
  // Destroys the records, so pointers and references from FindBox and AddBox end here.
  Boxes.clear();
  // A damaged count must not make millions of records: there can be no
  // more boxes than the file has sections.
  const int sections = static_cast<int>(file_.Sections().size());
  // A count of -3 becomes 0, and 1000 in a file with 6 sections becomes 6.
  const int count = std::clamp(ReadIniInt(file_, kGeneral, "BoxCount", 0), 0, sections);
  for (int i = 0; i < count; ++i) {
    const std::string section = BoxSection(i);
    auto box = std::make_unique<TBox>();
    box->DockPos = ReadIniInt(file_, section, "DockPos", 0);
    box->SettingFile = folder_ + file_.ReadString(section, "SettingFile", "");
    box->Visible = ReadIniBool(file_, section, "Visible", true);
    box->BoxType = ReadIniInt(file_, section, "BoxType", btResize);
    box->BoxName = file_.ReadString(section, "BoxName", "");
    Boxes.push_back(std::move(box));
  }
}

void TBoxManager::SaveBoxes() {
  // Clearing first matters when the list has shrunk: going from three boxes to two would otherwise
  // leave Box_2 behind.
  for (const std::string& section : file_.Sections()) {
    if (section.size() >= 3 && SameTextAscii(std::string_view(section).substr(0, 3), "box"))
      file_.EraseSection(section);
  }
  file_.WriteInteger(kGeneral, "BoxCount", Count());
  for (int i = 0; i < Count(); ++i) {
    const TBox& box = *Boxes[static_cast<std::size_t>(i)];
    // The number is only the position in the list. After the first box is removed, the former
    // Box_1 is saved as Box_0; BoxName carries the identity.
    const std::string section = BoxSection(i);
    file_.WriteInteger(section, "DockPos", box.DockPos);
    // Only the file name is stored, and LoadBoxes puts the current folder in front again, so the
    // settings folder can move.
    file_.WriteString(section, "SettingFile",
                      std::filesystem::path(box.SettingFile).filename().string());
    file_.WriteString(section, "Visible", box.Visible ? "1" : "0");
    file_.WriteInteger(section, "BoxType", box.BoxType);
    file_.WriteString(section, "BoxName", box.BoxName);
  }
}

TBox& TBoxManager::AddBox(int kind) {
  auto box = std::make_unique<TBox>();
  box->BoxName = NewBoxName();
  box->SettingFile = folder_ + box->BoxName + ".dat";
  box->DockPos = 0;
  box->Visible = false;
  box->BoxType = kind;
  Boxes.push_back(std::move(box));
  // The record lives on the heap, so the reference survives growth of the vector.
  return *Boxes.back();
}

void TBoxManager::RemoveBox(const std::string& name) {
  auto it = std::find_if(Boxes.rbegin(), Boxes.rend(),
                         [&](const auto& box) { return box->BoxName == name; });
  if (it == Boxes.rend()) return;
  if (IsValidBoxName(name)) {
    std::error_code ec;
    // The error code overload does not throw, so a file that is already missing does not keep the
    // record from being erased.
    std::filesystem::remove(folder_ + name + ".dat", ec);
  }
  // A reverse iterator's base lies one element further on. For a match at index 1, it.base() is
  // index 2 and next(it).base() is index 1, the one to erase.
  Boxes.erase(std::next(it).base());
}

TBox* TBoxManager::FindBox(const std::string& name) {
  auto it = std::find_if(Boxes.rbegin(), Boxes.rend(),
                         [&](const auto& box) { return box->BoxName == name; });
  return it == Boxes.rend() ? nullptr : it->get();
}

std::string TBoxManager::NewBoxName() {
  // Wide arithmetic: a hand-edited counter at the top of the int range
  // must not overflow.
  const long long counter = static_cast<long long>(ReadIniInt(file_, kGeneral, "Counter", 0)) + 1;
  file_.WriteString(kGeneral, "Counter", std::to_string(counter));
  return "box" + std::to_string(counter);
}

bool TBoxManager::IsValidBoxName(const std::string& name) {
  // The length 2 is needed to include the null character; without it the string would end after
  // the slash.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

}  // namespace pictavo
