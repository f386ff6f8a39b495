// SPDX-License-Identifier: GPL-3.0-or-later
// Processing one file: output path, the general and the lossless paths,
// the overwrite question, kept dates and the removal of replaced sources.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include "effects/geometry_params.h"
#include "engine/flatten.h"
#include "engine/output_formats.h"
#include "engine/output_naming.h"
#include "engine/path_lock.h"
#include "engine/processor.h"
#include "engine/rename_identifiers.h"
#include "engine/streamed_load.h"
#include "imaging/codecs.h"
#include "imaging/jpeg_transform.h"
#include "imaging/metadata.h"
#include "imaging/orientation.h"
#include "imaging/picture_size.h"
#include "platform/atomic_write.h"
#include "platform/error.h"
#include "platform/file_times.h"
#include "platform/memory_budget.h"
#include "platform/trash.h"

namespace pictavo {

namespace fs = std::filesystem;

namespace {

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::string TwoDigits(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", value);
  return buf;
}

bool FolderExists(const std::string& folder) {
  std::error_code ec;
  return fs::is_directory(folder, ec);
}

// The folder of `fileName` below `base` ("" for `base` itself), by the
// paths' text alone; throws when the file is not inside `base`.
std::string FolderBelow(const std::string& fileName, const std::string& base) {
  std::error_code ec;
  fs::path root = fs::absolute(base, ec).lexically_normal();
  if (!root.has_filename()) root = root.parent_path();  // "photos/" is "photos"
  const fs::path folder = fs::absolute(fileName, ec).lexically_normal().parent_path();
  const fs::path below = folder.lexically_relative(root);
  if (below.empty() || *below.begin() == "..") throw Error(fileName + " is not inside " + base);
  return below == "." ? "" : below.string() + "/";
}

// The output folder (OutputFolderOf) with the missing levels of a
// "<SrcFolder>" sub-path created; a fixed one gets the source's folder
// below `relativeTo` when that is set, created as needed.
std::string OutputFolder(const std::string& outFolder, const std::string& fileName,
                         const std::string& relativeTo) {
  std::string folder = OutputFolderOf(outFolder, fileName);
  bool create = outFolder.find("<SrcFolder>") != std::string::npos;
  if (!create && !outFolder.empty() && !relativeTo.empty()) {
    const std::string below = FolderBelow(fileName, relativeTo);
    folder += below;
    create = !below.empty();
  }
  if (create) {
    std::error_code ec;
    fs::create_directories(folder, ec);  // a failure shows as "doesn't exist" below
  }
  return folder;
}

bool SamePathIgnoringCase(const std::string& a, const std::string& b) {
  return LowerAscii(a) == LowerAscii(b);
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// Whether `output` already holds the result of `source`: it exists apart
// from the source and is not older (a kept date makes it as old as the
// source). Outputs are only ever written whole, so one that exists is
// complete.
bool OutputIsCurrent(const std::string& source, const std::string& output) {
  struct stat src {
  }, out{};
  if (::stat(output.c_str(), &out) != 0 || !S_ISREG(out.st_mode)) return false;
  if (::stat(source.c_str(), &src) != 0) return false;
  if (src.st_dev == out.st_dev && src.st_ino == out.st_ino) return false;
  return std::tie(out.st_mtim.tv_sec, out.st_mtim.tv_nsec) >=
         std::tie(src.st_mtim.tv_sec, src.st_mtim.tv_nsec);
}

// The turn and mirrors that the "Rotate" procedure gives the pixels, as the
// effect makes them: the turn (a whole number of quarter turns, the rest
// of an angle is a shear too small for the orientation to follow), then
// left to right, then top to bottom.
PixelTransform RotateProcTransform(const TImageProc& proc) {
  PixelTransform applied = PixelTransform::Identity();
  if (!proc.Enabled || proc.Order < 0 || proc.Order > 9) return applied;
  const TEffParams& params = proc.Params;
  if (RotateParams::Rotate.Bool(params)) {
    // As the effect rounds: an angle more than 45 degrees past a quarter
    // turn reaches the next.
    int rest = RotateParams::Angle.Int(params) % 360;
    int quarters = 0;
    while (rest > 45) {
      ++quarters;
      rest -= 90;
    }
    while (rest < -45) {
      --quarters;
      rest += 90;
    }
    applied = PixelTransform::TurnClockwise(quarters);
  }
  if (RotateParams::HFlip.Bool(params)) applied = applied.Then(PixelTransform::MirrorLeftRight());
  if (RotateParams::VFlip.Bool(params)) applied = applied.Then(PixelTransform::MirrorTopBottom());
  return applied;
}

}  // namespace

// A claim on an output for the time it is written; given up unless the
// file was written.
class TProcessor::OutputClaim {
 public:
  OutputClaim(TProcessor& processor, const std::string& output, const std::string& source,
              bool preview)
      : outputs_(preview ? nullptr : &processor.Outputs), output_(output) {
    if (outputs_) outputs_->Claim(output, source);
  }
  ~OutputClaim() {
    if (outputs_ && !kept_) outputs_->Release(output_);
  }
  OutputClaim(const OutputClaim&) = delete;
  OutputClaim& operator=(const OutputClaim&) = delete;
  void Keep() { kept_ = true; }

 private:
  RunOutputs* outputs_;
  std::string output_;
  bool kept_ = false;
};

// The file an output is about to replace, kept in the trash until the
// output is written (a hard link: the write's rename leaves it alone); taken
// out of the trash again when nothing was written. A symbolic link there is
// replaced, not followed: the link itself is kept. A file that cannot be
// kept stops the write with the reason.
class TProcessor::KeptOriginal {
 public:
  KeptOriginal(TProcessor& processor, const std::string& path, const std::string& source,
               bool preview)
      : journal_(processor.Journal), source_(source) {
    if (preview || !processor.KeepOriginals) return;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) return;
    entry_.emplace(path);
    entry_->Keep();
  }
  // The output replaced the file: its copy stays in the trash.
  void Written() {
    if (entry_) journal_.Trashed(entry_->Commit(), source_);
  }

 private:
  RunJournal& journal_;
  std::string source_;
  std::optional<TrashEntry> entry_;
};

bool TProcessor::IsImageExt(std::string_view ext) {
  return CodecForExtension(ext, ExtensionUse::Process) != nullptr;
}

std::string TProcessor::ExpandRenamePattern(const std::string& fileName) const {
  const std::tm when = GetFileDateTime(fileName).value_or(FileDateTime{}).Local();
  // The newer identifiers first: what they put in holds no "/", so the
  // older ones below meet only what was typed.
  RenameFacts facts;
  if (UsesCameraFacts(RenFilename)) facts = ReadCameraFacts(fileName, when);
  facts.number = RunNumber;
  std::string text = ExpandCameraIdentifiers(RenFilename, facts);
  ReplaceAll(text, "/F", ExtractBaseName(fileName));
  ReplaceAll(text, "/d", TwoDigits(when.tm_mday));
  ReplaceAll(text, "/m", TwoDigits(when.tm_mon + 1));
  ReplaceAll(text, "/y", std::to_string(when.tm_year + 1900));
  ReplaceAll(text, "/h", TwoDigits(when.tm_hour));
  ReplaceAll(text, "/n", TwoDigits(when.tm_min));
  ReplaceAll(text, "/s", TwoDigits(when.tm_sec));
  return text;
}

std::string TProcessor::OutputExtension(const std::string& fileName) const {
  const std::string ext = IsValidSaveFormat(SaveFormat) ? OutFormats[SaveFormat].Ext : "";
  return ext.empty() ? ExtractFileExt(fileName) : ext;
}

std::string TProcessor::OutputName(const std::string& fileName) const {
  return (Rename ? ExpandRenamePattern(fileName) : ExtractBaseName(fileName)) +
         OutputExtension(fileName);
}

void TProcessor::ProcessFile(const std::string& fileName) {
  const std::string name = ExtractFileName(fileName);
  const MemoryBudget::FileScope memory;  // this file's share, returned at its end
  Outcome = {};
  try {
    const std::string ext = OutputExtension(fileName);
    const bool converts =
        IsValidSaveFormat(SaveFormat) && !std::string_view(OutFormats[SaveFormat].Ext).empty();
    if (!IsImageExt(ext)) {
      Errors.push_back("Processing " + name + ": Unknown image format " + ext);
      return;
    }
    // A processor whose procedures were all lost (a damaged file, orders out
    // of range) would only re-encode the picture: said, and nothing done.
    if (!converts && !Rename && !StripGPS && !StripMetadata && !RunsAnyProcedure())
      throw Error(
          "Nothing to do: the processor has no procedure to run and keeps the source's format");
    const std::optional<FileDateTime> dateTime = GetFileDateTime(fileName);
    const std::string outName = OutputName(fileName);
    std::string folder = OutputFolder(OutFolder, fileName, RelativeTo);
    if (folder.back() != '/') folder += '/';
    if (!FolderExists(folder)) throw Error("Folder " + folder + " doesn't exist");
    if (Outputs.FirstVisit(folder)) RemoveStaleTempFiles(folder);
    Outcome.output = folder + outName;
    // A name that the picture's size completes is known only after decoding.
    const bool sizeInName = Rename && (outName.find("/W") != std::string::npos ||
                                       outName.find("/H") != std::string::npos);
    if (SkipExisting && !sizeInName && OutputIsCurrent(fileName, Outcome.output)) {
      Outcome.status = FileStatus::Skipped;
      return;
    }
    std::string written;
    if (WriteOutput(fileName, folder, outName, &written, false)) {
      Outcome = {FileStatus::Written, written};
      if (KeepDateTime && dateTime) SetFileDateTime(written, *dateTime);
      Journal.Output(written, fileName);  // as it stands now, to tell a later edit
    } else if (Outcome.status != FileStatus::NotReplaced) {
      Outcome.status = FileStatus::Skipped;  // a lossless path with nothing to do
    }
  } catch (const std::exception& e) {
    Errors.push_back("Processing " + name + " : " + e.what());
  } catch (...) {
    Errors.push_back("Processing " + name + " : unexpected error");
  }
}

bool TProcessor::RunsAnyProcedure() const {
  return std::any_of(ImageProcs.Items.begin(), ImageProcs.Items.end(), [](const TImageProc& proc) {
    return proc.Enabled && proc.Order >= 0 && proc.Order <= 9;
  });
}

bool TProcessor::TakesLosslessPath(const std::string& srcFile, const std::string& dstFile) const {
  // The lossless transform copies every marker as it is; leaving metadata
  // out takes the general path.
  if (!ImageProcs.Items[0].Enabled || Rename || StripGPS || StripMetadata) return false;
  for (int i = 1; i < ImageProcs.Count(); ++i)
    if (ImageProcs.Items[i].Enabled) return false;
  // A turn that is not a quarter turn cannot be done losslessly; it is
  // decoded and rotated instead of silently writing nothing.
  // Unlike the effect, this decision reads the switches in any case.
  const TEffParams& rotate = ImageProcs.Items[0].Params;
  const int angle = RotateParams::Angle.Int(rotate);
  if (RotateParams::Rotate.AnyCaseBool(rotate) && angle != 0 && angle != 90 && angle != 180 &&
      angle != 270)
    return false;
  return LowerAscii(ExtractFileExt(srcFile)) == ".jpg" &&
         LowerAscii(ExtractFileExt(dstFile)) == ".jpg";
}

bool TProcessor::ProcessImage(const std::string& srcFile, const std::string& dstFile,
                              std::string* writtenPath, bool preview) {
  return WriteOutput(srcFile, ExtractFilePath(dstFile), ExtractFileName(dstFile), writtenPath,
                     preview);
}

bool TProcessor::WriteOutput(const std::string& srcFile, const std::string& folder,
                             const std::string& name, std::string* writtenPath, bool preview) {
  Stopped = false;
  // A run whose journal failed touches nothing more: what it did could not
  // be taken back.
  if (!preview) Journal.ThrowIfBroken();
  std::string finalPath = folder + name;
  // A source that a run deletes goes to the trash; its place there is taken
  // before anything is written, so one that cannot go is not processed.
  std::optional<TrashEntry> trashedSource;
  if (!preview && KeepOriginals && OutputAction == 1 &&
      (Rename || !(SamePathIgnoringCase(srcFile, finalPath) || SameFile(srcFile, finalPath))))
    trashedSource.emplace(srcFile);
  const bool written = TakesLosslessPath(srcFile, finalPath)
                           ? TransformLosslessly(srcFile, finalPath, preview)
                           : ProcessGeneralPath(srcFile, folder, name, finalPath, preview);
  if (writtenPath) *writtenPath = finalPath;
  // A source is removed only once its replacement is complete, and never
  // when the output is the source itself.
  if (written && !preview && OutputAction == 1 && !SamePathIgnoringCase(srcFile, finalPath) &&
      !SameFile(srcFile, finalPath)) {
    SyncFile(finalPath);  // the output must survive a crash before its source goes
    if (trashedSource) {
      trashedSource->Move();
      Journal.Trashed(trashedSource->Commit(), srcFile);
    } else if (std::remove(srcFile.c_str()) != 0) {
      throw Error("Unable to delete " + srcFile + ": " + std::strerror(errno));
    }
  }
  return written;
}

bool TProcessor::ProcessGeneralPath(const std::string& srcFile, const std::string& folder,
                                    std::string name, std::string& dstFile, bool preview) {
  const TImageProc* first = nullptr;  // the first procedure that runs
  for (int pass = 0; pass <= 9 && !first; ++pass)
    for (const TImageProc& proc : ImageProcs.Items)
      if (proc.Order == pass && proc.Enabled && !first) first = &proc;
  // A source kept in a format we only read (a camera RAW, HEIC) fails
  // before it is decoded.
  CheckWritableExtension(name);
  // What the output's encoder will hold is counted with the first picture
  // read, so the file waits once for all the room it needs.
  WriterParams planned;
  SetSaveParams(planned, LowerAscii(ExtractFileExt(name)));
  const WriterFootprint writing(WriteMemoryFactor(name, planned));
  ImageView view;
  ImageFileInfo info;
  const bool firstDone = LoadForProcedures(srcFile, first, view, info);
  for (int pass = 0; pass <= 9; ++pass)
    for (const TImageProc& proc : ImageProcs.Items)
      if (proc.Order == pass && !(firstDone && &proc == first)) proc.Apply(view);
  FlattenAlpha(view.image, view.Background());
  WriterParams params;
  params.tiffCompression = info.tiffCompression;  // kept unless the settings name another
  SetSaveParams(params, LowerAscii(ExtractFileExt(name)));
  if (Rename) {
    // Only in the name: a folder may well be called "/Holiday".
    ReplaceAll(name, "/W", std::to_string(view.image.Width()));
    ReplaceAll(name, "/H", std::to_string(view.image.Height()));
  }
  // A name from the rename pattern stays in the output folder.
  if (name.find('/') != std::string::npos)
    throw Error("Output name " + name + " is not valid: it holds a \"/\"");
  dstFile = folder + name;
  OutputClaim claim(*this, dstFile, srcFile, preview);
  if (!ConfirmOverwrite(srcFile, dstFile)) return false;
  // The question is asked before the lock is taken: a modal question may
  // let the user-interface thread start another file meanwhile.
  PathLock lock(dstFile);
  KeptOriginal kept(*this, dstFile, srcFile, preview);
  // The EXIF says what is true of the picture written.
  info.metadata.exif = UpdatedExif(info.metadata.exif, RotateProcTransform(ImageProcs.Items[0]),
                                   view.image.Width(), view.image.Height());
  if (StripMetadata)
    info.metadata = OnlyWhatShows(info.metadata);
  else if (StripGPS)
    info.metadata = WithoutGps(info.metadata);
  std::vector<std::string> notes = SaveImageFile(dstFile, view.image, params, &info);
  kept.Written();
  claim.Keep();
  // A damaged source is still written (what survives may be all there is),
  // but never as a success.
  if (!info.damage.empty())
    notes.insert(notes.begin(), info.damage + ": the picture was written with what could be read");
  if (!preview)
    for (const std::string& note : notes)
      Errors.push_back("Processing " + ExtractFileName(srcFile) + " : " + note);
  return true;
}

bool TProcessor::ConfirmOverwrite(const std::string& srcFile, const std::string& dstFile) {
  std::error_code ec;
  if (!fs::exists(dstFile, ec)) return true;
  if (!AskOverwrite) {
    // Replaced without a question, but never a file that another program
    // or run wrote while this run went on (a source that is its own output
    // is only read, whoever wrote it).
    if (!SameFile(srcFile, dstFile)) Outputs.CheckUnchangedSinceStart(dstFile);
    return true;
  }
  switch (OverwritePrompt ? OverwritePrompt->Ask(dstFile) : OverwriteAnswer::No) {
    case OverwriteAnswer::Yes:
      return true;
    case OverwriteAnswer::YesToAll:
      AskOverwrite = false;
      return true;
    case OverwriteAnswer::NoToAll:
      Stopped = true;
      break;
    case OverwriteAnswer::No:
      break;
  }
  Outcome.status = FileStatus::NotReplaced;
  return false;
}

bool TProcessor::TransformLosslessly(const std::string& srcFile, const std::string& dstFile,
                                     bool preview) {
  const TEffParams& params = ImageProcs.Items[0].Params;
  std::vector<JpegTransform> transforms;
  if (RotateParams::Rotate.AnyCaseBool(params)) {
    switch (RotateParams::Angle.Int(params)) {
      case 90:
        transforms.push_back(JpegTransform::Rotate90);
        break;
      case 180:
        transforms.push_back(JpegTransform::Rotate180);
        break;
      case 270:
        transforms.push_back(JpegTransform::Rotate270);
        break;
      default:
        break;
    }
  }
  if (RotateParams::HFlip.AnyCaseBool(params)) transforms.push_back(JpegTransform::FlipHorizontal);
  if (RotateParams::VFlip.AnyCaseBool(params)) transforms.push_back(JpegTransform::FlipVertical);
  if (transforms.empty()) return false;
  OutputClaim claim(*this, dstFile, srcFile, preview);
  // Writing over another existing file is asked like in the general path.
  if (srcFile != dstFile && !ConfirmOverwrite(srcFile, dstFile)) return false;
  PathLock lock(dstFile);
  // All transforms are made in memory and written once; a failure leaves
  // the source and any earlier output whole, and is the file's error.
  KeptOriginal kept(*this, dstFile, srcFile, preview);
  TransformJpeg(srcFile, dstFile, transforms, /*updateExif=*/true);
  kept.Written();
  claim.Keep();
  return true;
}

}  // namespace pictavo
