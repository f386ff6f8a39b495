// SPDX-License-Identifier: GPL-3.0-or-later
// The processor: one box's complete processing definition (procedures,
// output rules, writer settings) and its INI file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "effects/eff_params.h"
#include "engine/file_outcome.h"
#include "engine/image_proc.h"
#include "engine/run_host.h"
#include "engine/run_journal.h"
#include "engine/run_outputs.h"
#include "imaging/image_file.h"

namespace pictavo {

class TProcessor {
 public:
  TImageProcs ImageProcs;
  std::string Description;  // the box's name as the user typed it
  int SaveFormat = 0;       // row of OutFormats; 0 keeps the source's format
  std::string OutFolder = "<SrcFolder>";
  std::string RenFilename;   // rename pattern
  bool Rename = false;       // name the output by RenFilename
  bool AskOverwrite = true;  // ask before replacing an existing output
  bool KeepDateTime = true;  // give the output the source's date
  // Writer settings per format.
  TEffParams JPEGSettings, JP2KSettings, GIFSettings, TIFSettings, PNGSettings, BMPSettings,
      PCXSettings;
  // Output formats 7 to 9, after the seven above.
  TEffParams WebPSettings, AVIFSettings, JXLSettings;
  std::vector<std::string> Errors;  // one line per input file that failed in a run
  int OutputAction = 0;             // 1 the source is deleted once replaced; else it stays
  bool Stopped = false;             // the user answered No to all: skip the rest of the run
  int RunNumber = 1;                // the file's place in its run, for "/c" in RenFilename
  // A file that a run replaces or deletes goes to the desktop's trash
  // first ([General] "KeepOriginals"; written to the file only when False
  // or already there).
  bool KeepOriginals = true;
  // Privacy of the outputs ([General] "StripGPS", "StripMetadata"; written
  // only when True or already there): no GPS position in EXIF or XMP; or
  // nothing but the colour profile and a needed orientation.
  bool StripGPS = false;
  bool StripMetadata = false;

  // Merges the processor file into this processor; a missing file changes
  // nothing. Keys the file lacks keep their values, except "Description"
  // (cleared) and the procedures' enabled flags (cleared).
  void LoadFromFile(const std::string& fileName);
  // Writes this processor into the file (created when missing) without
  // removing anything already there. The file is replaced in one piece;
  // throws "Unable to write to " + fileName when it cannot be.
  void SaveToFile(const std::string& fileName) const;

  // Setters of the fixed boxes and the quick box: each enables one
  // procedure and sets keys of its bag.
  // "OnlyShrink" is written only when on or already stored: files that lack
  // it stay as they are.
  void SetResize(int width, int height, bool keepRatio, bool autoCrop, bool onlyShrink = false);
  void SetColorBalance(int red, int green, int blue);
  void SetHSL(int hue, int saturation, int lightness);
  void SetBC(int brightness, int contrast);
  void SetRotate(int angle);
  void SetFlip(bool hFlip, bool vFlip);
  void SetAutoLevel();
  void SetAutoContrast();

  // Output formats (output_formats.cpp): the writer's parameters for the
  // lower-cased output extension `ext` (with its dot).
  void SetSaveParams(WriterParams& params, const std::string& ext) const;
  // The writer settings bag that a codec names ("JPEGSettings", ...);
  // nullptr for a name that is none of them.
  const TEffParams* SettingsBag(std::string_view name) const;

  bool operator==(const TProcessor&) const = default;

  // Processing (process_file.cpp). Answers the overwrite question; null
  // answers No. Not owned.
  IOverwritePrompt* OverwritePrompt = nullptr;
  // The outputs this run has written: a run never replaces its own results.
  RunOutputs Outputs;
  // Where the run records its outputs and the originals it trashed; a
  // journal not started records nothing.
  RunJournal Journal;
  // A file whose output exists and is not older than it is skipped before
  // it is read (unless the output is the file itself).
  bool SkipExisting = false;
  // When set, outputs in a fixed OutFolder mirror the sources' folders below
  // this one, so that files of the same name in different folders never
  // meet; a source outside it fails.
  std::string RelativeTo;
  // How the last ProcessFile went.
  FileOutcome Outcome;

  // The whole treatment of one input file; never throws: every failure
  // becomes a line of Errors.
  void ProcessFile(const std::string& fileName);
  // Loads, processes and saves one picture, or transforms a JPEG
  // losslessly; throws on failure. Returns whether a file was written and
  // puts its final path (after "/W" and "/H") into `writtenPath`. A preview
  // never deletes its source.
  bool ProcessImage(const std::string& srcFile, const std::string& dstFile,
                    std::string* writtenPath = nullptr, bool preview = false);
  // RenFilename with the name and date identifiers of `fileName` replaced;
  // "/W" and "/H" are left for ProcessImage.
  std::string ExpandRenamePattern(const std::string& fileName) const;
  // The extension of the output of `fileName` (SaveFormat's, else the source's).
  std::string OutputExtension(const std::string& fileName) const;
  // The name of the output of `fileName`: the expanded pattern or the base
  // name, and the extension ("/W" and "/H" still in it).
  std::string OutputName(const std::string& fileName) const;
  static bool IsImageExt(std::string_view ext);
  // Whether any procedure is enabled with an order that runs (0 to 9).
  bool RunsAnyProcedure() const;

 private:
  bool TakesLosslessPath(const std::string& srcFile, const std::string& dstFile) const;
  class OutputClaim;
  // ProcessImage with the output's folder and name apart; `writtenPath`
  // gets folder + name after "/W" and "/H".
  bool WriteOutput(const std::string& srcFile, const std::string& folder, const std::string& name,
                   std::string* writtenPath, bool preview);
  bool ProcessGeneralPath(const std::string& srcFile, const std::string& folder, std::string name,
                          std::string& dstFile, bool preview);
  bool TransformLosslessly(const std::string& srcFile, const std::string& dstFile, bool preview);
  // Asks before replacing an existing file; false when it must be kept.
  bool ConfirmOverwrite(const std::string& srcFile, const std::string& dstFile);
  class KeptOriginal;
};

}  // namespace pictavo
