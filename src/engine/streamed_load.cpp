// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the first picture of a run, streamed into a first Resize, or
// reduced where the source holds or decodes a smaller picture cheaply.
#include "engine/streamed_load.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "effects/resample_stream.h"
#include "effects/resize_params.h"
#include "effects/resize_plan.h"
#include "imaging/codecs.h"
#include "imaging/jpeg_rows.h"
#include "imaging/raw_file.h"
#include "platform/error.h"

namespace pictavo {

namespace {

// A camera RAW under a first Resize: with FastDownscale, the camera's
// embedded preview when it is at least twice the target; else developed at
// half size when that still covers the target (LoadReducedImageFile), else
// whole. Resize then runs as planned for the whole picture.
void LoadRawForResize(const std::string& path, const TEffParams& params, ImageView& view,
                      ImageFileInfo& info) {
  PictureHeader full;
  Image reduced;
  if (ResizeParams::FastDownscale.Bool(params)) {
    RawPreview preview(path);  // the header read once for the size and the preview
    full = preview.Developed();
    const ResizeTarget target = ResizeResampledSize(full.width, full.height, params);
    if (target.width > 0 && target.height > 0) {
      try {
        reduced = preview.Read(2 * target.width, 2 * target.height, info);
        info.format = "raw";
      } catch (const Error&) {
        reduced = Image();  // a damaged preview: the mosaic is developed instead
      }
    }
  } else {
    full = ProbeImageFile(path);
  }
  if (reduced.Empty()) {
    const ResizeTarget target = ResizeResampledSize(full.width, full.height, params);
    reduced = target.width > 0 && target.height > 0
                  ? LoadReducedImageFile(path, target.width, target.height, &info)
                  : LoadImageFile(path, &info);
  }
  view.image = std::move(reduced);
  ResizeReducedPicture(view, full.width, full.height, params);
}

// A JPEG under a first Resize with FastDownscale: decoded at the smallest
// DCT scale still at least twice the target, then resized exactly from
// there. False when no scale below the whole picture would do.
bool LoadReducedJpegForResize(const std::string& path, const TEffParams& params, ImageView& view,
                              ImageFileInfo& info) {
  const PictureHeader full = ProbeImageFile(path);
  const ResizeTarget target = ResizeResampledSize(full.width, full.height, params);
  // libjpeg's largest reduced scale is 7/8.
  const bool reduces = target.width > 0 && target.height > 0 &&
                       int64_t{16} * target.width <= int64_t{7} * full.width &&
                       int64_t{16} * target.height <= int64_t{7} * full.height;
  if (!reduces) return false;
  view.image = LoadReducedImageFile(path, 2 * target.width, 2 * target.height, &info);
  ResizeReducedPicture(view, full.width, full.height, params);
  return true;
}

}  // namespace

bool LoadForProcedures(const std::string& path, const TImageProc* first, ImageView& view,
                       ImageFileInfo& info) {
  const bool resizeFirst = first && first->Enabled && first->Name == "Resize";
  const Codec* codec = resizeFirst ? CodecForContent(path) : nullptr;
  if (codec && codec == FindCodec("raw")) {
    LoadRawForResize(path, first->Params, view, info);
    return true;
  }
  const bool jpeg = codec && codec == FindCodec("jpeg");
  if (jpeg && ResizeParams::FastDownscale.Bool(first->Params) &&
      LoadReducedJpegForResize(path, first->Params, view, info))
    return true;
  if (!jpeg) {
    view.image = LoadImageFile(path, &info);
    return false;
  }
  // The content says JPEG: its reader's messages pass through, as they do
  // from LoadImageFile for a file whose signature names its reader.
  info = ImageFileInfo{};
  try {
    JpegRowReader reader(path, info);
    ResizeWhileReading(reader, view, first->Params);
    info.format = "jpeg";
    ReadFileMetadata(path, info);
  } catch (const std::bad_alloc&) {
    info = ImageFileInfo{};
    throw Error("Not enough memory to read " + path);
  } catch (...) {
    info = ImageFileInfo{};
    throw;
  }
  return true;
}

}  // namespace pictavo
