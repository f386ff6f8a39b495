// SPDX-License-Identifier: GPL-3.0-or-later
// The processor's defaults, its file and the setters of the fixed boxes.
#include "engine/processor.h"

#include <filesystem>
#include <string>
#include <unordered_map>

#include "effects/geometry_params.h"
#include "effects/resize_params.h"
#include "effects/tone_params.h"
#include "engine/output_formats.h"
#include "engine/output_naming.h"
#include "platform/ini_file.h"

namespace pictavo {

namespace {

constexpr const char* kGeneral = "General";
constexpr const char* kImageProc = "ImageProc";
// Joined with a procedure's name to form the section of its parameters: "Resize" is kept in
// [PRM_Resize].
constexpr const char* kParamsPrefix = "PRM_";

// Ties an INI section to the bag it fills, so loading, saving and SettingsBag share one table and
// cannot disagree on a name.
struct SettingsSection {
  const char* name;
  // A pointer to member, not to a bag: the constexpr table serves whichever processor applies it
  // with this->*.
  TEffParams TProcessor::*bag;
};

// In the order of writing. Reading goes through the same list: each section
// fills its own bag, so the order of reading cannot be told apart.
constexpr SettingsSection kSettingsSections[] = {
    {"JPEGSettings", &TProcessor::JPEGSettings}, {"JP2KSettings", &TProcessor::JP2KSettings},
    {"TIFSettings", &TProcessor::TIFSettings},   {"BMPSettings", &TProcessor::BMPSettings},
    {"PNGSettings", &TProcessor::PNGSettings},   {"PCXSettings", &TProcessor::PCXSettings},
    {"GIFSettings", &TProcessor::GIFSettings},   {"WebPSettings", &TProcessor::WebPSettings},
    {"AVIFSettings", &TProcessor::AVIFSettings}, {"JXLSettings", &TProcessor::JXLSettings},
};

// Every key of `section`, in file order, into `bag`: existing keys take the
// file's value, new ones are appended, the others stay.
void MergeSection(const IniFile& ini, const std::string& section, TEffParams& bag) {
  // The bag's names by their folded spelling: a file of many keys loads in
  // linear time.
  std::unordered_map<std::string, std::size_t> known;
  // Walked from the back so that the first of several names differing only in case wins: with
  // "Width" at 0 and "width" at 2, index 0 is stored last and stays.
  for (std::size_t i = bag.Items.size(); i-- > 0;) known[LowerAscii(bag.Items[i].Name)] = i;
  for (auto& [key, value] : ini.KeyValues(section)) {
    // The size passed here is the index that push_back is about to give a new key. The folded copy
    // is made before the key is moved from below.
    const auto [at, added] = known.try_emplace(LowerAscii(key), bag.Items.size());
    if (added)
      bag.Items.push_back({std::move(key), std::move(value)});
    else
      bag.Items[at->second].Value = std::move(value);
  }
}

// Sets keys and removes none, so an empty bag leaves its section in the file as it was.
void WriteSection(IniFile& ini, const std::string& section, const TEffParams& bag) {
  for (const TEffParam& param : bag.Items) ini.WriteString(section, param.Name, param.Value);
}

}  // namespace

// Compares the name exactly, case included, unlike the keys inside a bag. The pointer leads into
// this processor and must not outlive it.
const TEffParams* TProcessor::SettingsBag(std::string_view name) const {
  for (const SettingsSection& section : kSettingsSections)
    if (name == section.name) return &(this->*section.bag);
  return nullptr;
}

// The error_code overloads keep the two checks from throwing; a path that cannot be examined
// counts as missing. The current values serve as defaults, so a second file loaded on top
// overrides just what it names.
void TProcessor::LoadFromFile(const std::string& fileName) {
  std::error_code error;
  if (!std::filesystem::exists(fileName, error) || std::filesystem::is_directory(fileName, error))
    return;
  const IniFile ini(fileName, IniFile::Writes::Deferred);

  Description = ini.ReadString(kGeneral, "Description", "");
  // A row number outside the format table is as unreadable as text.
  if (const int format = ini.ReadInteger(kGeneral, "SaveFormat", SaveFormat);
      IsValidSaveFormat(format))
    SaveFormat = format;
  OutFolder = ini.ReadString(kGeneral, "OutFolder", OutFolder);
  RenFilename = ini.ReadString(kGeneral, "RenFilename", RenFilename);
  Rename = ini.ReadBool(kGeneral, "Rename", Rename);
  AskOverwrite = ini.ReadBool(kGeneral, "AskOverwrite", AskOverwrite);
  KeepDateTime = ini.ReadBool(kGeneral, "KeepDateTime", KeepDateTime);
  // Taken without a range check: WriteOutput compares with 1, so any other number leaves the
  // source in place.
  OutputAction = ini.ReadInteger(kGeneral, "OutputAction", OutputAction);
  KeepOriginals = ini.ReadBool(kGeneral, "KeepOriginals", KeepOriginals);
  StripGPS = ini.ReadBool(kGeneral, "StripGPS", StripGPS);
  StripMetadata = ini.ReadBool(kGeneral, "StripMetadata", StripMetadata);

  for (TImageProc& proc : ImageProcs.Items) {
    proc.Enabled = ini.ReadBool(kImageProc, proc.Name, false);
    // The order has its own key, such as "Resizeidx". A number outside 0 to 9 is kept as read, but
    // the processing passes never reach it.
    proc.Order = ini.ReadInteger(kImageProc, proc.Name + "idx", proc.Order);
    MergeSection(ini, kParamsPrefix + proc.Name, proc.Params);
  }
  for (const SettingsSection& section : kSettingsSections)
    MergeSection(ini, section.name, this->*section.bag);
}

void TProcessor::SaveToFile(const std::string& fileName) const {
  // Collected in memory and stored in one replacement, so a failure leaves
  // the previous file whole.
  IniFile ini(fileName, IniFile::Writes::Deferred);

  ini.WriteString(kGeneral, "Description", Description);
  ini.WriteInteger(kGeneral, "SaveFormat", SaveFormat);
  ini.WriteString(kGeneral, "OutFolder", OutFolder);
  ini.WriteString(kGeneral, "RenFilename", RenFilename);
  ini.WriteBool(kGeneral, "Rename", Rename);
  ini.WriteBool(kGeneral, "AskOverwrite", AskOverwrite);
  ini.WriteBool(kGeneral, "KeepDateTime", KeepDateTime);
  ini.WriteInteger(kGeneral, "OutputAction", OutputAction);
  // Files of the usual layout stay as they were while the default holds.
  if (!KeepOriginals || ini.ValueExists(kGeneral, "KeepOriginals"))
    ini.WriteBool(kGeneral, "KeepOriginals", KeepOriginals);
  // Testing the flag alone would leave an old True in the file after the option is switched off,
  // and the next load would bring it back.
  if (StripGPS || ini.ValueExists(kGeneral, "StripGPS"))
    ini.WriteBool(kGeneral, "StripGPS", StripGPS);
  if (StripMetadata || ini.ValueExists(kGeneral, "StripMetadata"))
    ini.WriteBool(kGeneral, "StripMetadata", StripMetadata);

  // Disabled procedures are written too, so their order and parameters survive until they are
  // enabled again.
  for (const TImageProc& proc : ImageProcs.Items) {
    ini.WriteBool(kImageProc, proc.Name, proc.Enabled);
    ini.WriteInteger(kImageProc, proc.Name + "idx", proc.Order);
    WriteSection(ini, kParamsPrefix + proc.Name, proc.Params);
  }
  for (const SettingsSection& section : kSettingsSections)
    WriteSection(ini, section.name, this->*section.bag);

  // Has to stay last: a value set after this call would miss the replacement.
  ini.UpdateFile();
}

// Find's result is dereferenced unchecked, here and in the setters below, so ImageProcs must hold
// the named procedure. Its Order is left alone.
void TProcessor::SetResize(int width, int height, bool keepRatio, bool autoCrop, bool onlyShrink) {
  ImageProcs.Find("Resize")->Enabled = true;
  ImageProcs.SetFloat("Resize", ResizeParams::Width.key, width);
  ImageProcs.SetFloat("Resize", ResizeParams::Height.key, height);
  ImageProcs.SetBool("Resize", ResizeParams::KeepRatio.key, keepRatio);
  ImageProcs.SetBool("Resize", ResizeParams::AutoCrop.key, autoCrop);
  ImageProcs.SetFloat("Resize", ResizeParams::Filter.key, kResizeBoxFilter);
  // The second test lets a call with false overwrite a stored True.
  if (onlyShrink || ImageProcs.Find("Resize")->Params.Has(ResizeParams::OnlyShrink.key))
    ImageProcs.SetBool("Resize", ResizeParams::OnlyShrink.key, onlyShrink);
}

// Shares the "Color" procedure with SetHSL. Neither clears the other's keys, so calling both
// leaves both adjustments set.
void TProcessor::SetColorBalance(int red, int green, int blue) {
  ImageProcs.Find("Color")->Enabled = true;
  ImageProcs.SetFloat("Color", ColorParams::Red.key, red);
  ImageProcs.SetFloat("Color", ColorParams::Green.key, green);
  ImageProcs.SetFloat("Color", ColorParams::Blue.key, blue);
}

void TProcessor::SetHSL(int hue, int saturation, int lightness) {
  ImageProcs.Find("Color")->Enabled = true;
  ImageProcs.SetFloat("Color", ColorParams::Hue.key, hue);
  ImageProcs.SetFloat("Color", ColorParams::Saturation.key, saturation);
  ImageProcs.SetFloat("Color", ColorParams::Lightness.key, lightness);
}

// Leaves the AutoLevel and AutoContrast switches of the same bag as they were.
void TProcessor::SetBC(int brightness, int contrast) {
  ImageProcs.Find("BC")->Enabled = true;
  ImageProcs.SetFloat("BC", BCParams::Brightness.key, brightness);
  ImageProcs.SetFloat("BC", BCParams::Contrast.key, contrast);
}

// The angle is stored as given. For a .jpg kept as .jpg with nothing else enabled, 90, 180 or 270
// can go through the lossless transform, while 45 or -90 is decoded and rotated.
void TProcessor::SetRotate(int angle) {
  ImageProcs.Find("Rotate")->Enabled = true;
  ImageProcs.SetBool("Rotate", RotateParams::Rotate.key, true);
  ImageProcs.SetFloat("Rotate", RotateParams::Angle.key, angle);
  // ConfirmOverwrite then replaces an existing output without a question. The change stays in this
  // processor, and SaveToFile would store it.
  AskOverwrite = false;
}

// Both switches are written, so false undoes an earlier flip. A turn set by SetRotate remains and
// is applied before the mirrors.
void TProcessor::SetFlip(bool hFlip, bool vFlip) {
  ImageProcs.Find("Rotate")->Enabled = true;
  ImageProcs.SetBool("Rotate", RotateParams::HFlip.key, hFlip);
  ImageProcs.SetBool("Rotate", RotateParams::VFlip.key, vFlip);
  AskOverwrite = false;
}

void TProcessor::SetAutoLevel() {
  ImageProcs.Find("BC")->Enabled = true;
  ImageProcs.SetBool("BC", BCParams::AutoLevel.key, true);
  AskOverwrite = false;
}

// Does not switch AutoLevel off: after both setters, both switches are on.
void TProcessor::SetAutoContrast() {
  ImageProcs.Find("BC")->Enabled = true;
  ImageProcs.SetBool("BC", BCParams::AutoContrast.key, true);
  AskOverwrite = false;
}

}  // namespace pictavo
