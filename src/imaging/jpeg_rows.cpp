// SPDX-License-Identifier: GPL-3.0-or-later
// The JPEG row reader: libjpeg's scanlines handed out band by band.
#include "imaging/jpeg_rows.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "imaging/jpeg_library.h"
#include "imaging/stdio_file.h"
#include "platform/error.h"

namespace pictavo {

// Decodes a JPEG a few rows at a time, keeping the open file, the decompressor and the error state
// together between calls. The constructor opens the file and starts the decode, ReadRows continues
// from the row where the last call stopped, and Finish ends the decode and records damage. The
// calls into libjpeg that can longjmp sit in functions returning false, and their callers turn
// that into an Error.
struct JpegRowReader::State {
  State(const std::string& path, ImageFileInfo& info) : file(path, "rb"), info(info) {}
  ~State() {
    // Runs before the members are destroyed, so the file is still open here.
    if (created) jpeg_destroy_decompress(&cinfo);
  }
  StdioFile file;
  // Written again by Finish, so the caller's object must live until then.
  ImageFileInfo& info;  // gets the damage found
  libjpeg::ErrorManager err;
  jpeg_decompress_struct cinfo{};
  bool created = false;
  bool cmyk = false;
  std::vector<uint8_t> cmykRow;
};

namespace {

constexpr int kRowsPerCall = 16;

// Returns false after a libjpeg error, with its message in `err`.
bool ReadScanlines(jpeg_decompress_struct& cinfo, libjpeg::ErrorManager& err, bool cmyk,
                   std::vector<uint8_t>& cmykRow, uint8_t* const* rows, int count) {
  // An error in any call below lands here a second time; rows already delivered stay written.
  if (setjmp(err.jump)) return false;
  const int width = static_cast<int>(cinfo.output_width);
  for (int done = 0; done < count;) {
    if (cmyk) {
      JSAMPROW row = cmykRow.data();
      jpeg_read_scanlines(&cinfo, &row, 1);
      libjpeg::CmykRowToBgr(cmykRow.data(), rows[done], width, cinfo.saw_Adobe_marker);
      ++done;
    } else {
      JSAMPROW batch[kRowsPerCall];
      const int n = std::min(kRowsPerCall, count - done);
      for (int i = 0; i < n; ++i) batch[i] = rows[done + i];
      // libjpeg may return fewer rows than asked, so only its count advances `done`; 40 rows need
      // at least three calls (16, 16, 8).
      done += static_cast<int>(jpeg_read_scanlines(&cinfo, batch, static_cast<JDIMENSION>(n)));
    }
  }
  return true;
}

bool FinishDecode(jpeg_decompress_struct& cinfo, libjpeg::ErrorManager& err) {
  if (setjmp(err.jump)) return false;
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

JpegRowReader::JpegRowReader(const std::string& path, ImageFileInfo& info)
    : state_(std::make_unique<State>(path, info)) {
  State& s = *state_;
  if (!s.file.get()) throw Error("Unable to open " + path + ": " + std::strerror(errno));
  libjpeg::InitErrorManager(s.err);
  s.cinfo.err = &s.err.pub;
  s.created = true;  // jpeg_destroy_decompress accepts a decompressor never created
  // A throw here still destroys `state_`, which releases the decompressor and the file.
  if (!libjpeg::StartDecode(s.cinfo, s.err, s.file.get(), FileSize(s.file.get()), info, s.cmyk))
    throw Error(std::string("JPEG: ") + s.err.message);
  // Four bytes per pixel, so 100 pixels need 400; output_width is known only once the decode has
  // started.
  if (s.cmyk) s.cmykRow.resize(static_cast<std::size_t>(Width()) * 4);
}

JpegRowReader::~JpegRowReader() = default;

int JpegRowReader::Width() const { return static_cast<int>(state_->cinfo.output_width); }

int JpegRowReader::Height() const { return static_cast<int>(state_->cinfo.output_height); }

void JpegRowReader::ReadRows(uint8_t* const* rows, int count) {
  State& s = *state_;
  if (!ReadScanlines(s.cinfo, s.err, s.cmyk, s.cmykRow, rows, count))
    throw Error(std::string("JPEG: ") + s.err.message);
}

void JpegRowReader::Finish() {
  State& s = *state_;
  // libjpeg raises an error here if rows are still unread.
  if (!FinishDecode(s.cinfo, s.err)) throw Error(std::string("JPEG: ") + s.err.message);
  s.info.damage = libjpeg::Damage(s.err);
}

}  // namespace pictavo
