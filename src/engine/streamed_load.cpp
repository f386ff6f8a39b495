// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the first picture of a run, streamed into a first Resize.
#include "engine/streamed_load.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "effects/resample_stream.h"
#include "imaging/codecs.h"
#include "imaging/jpeg_rows.h"
#include "platform/error.h"

namespace pictavo {

bool LoadForProcedures(const std::string& path, const TImageProc* first, ImageView& view,
                       ImageFileInfo& info) {
  const bool streams = first && first->Enabled && first->Name == "Resize" &&
                       CodecForContent(path) == FindCodec("jpeg");
  if (!streams) {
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
