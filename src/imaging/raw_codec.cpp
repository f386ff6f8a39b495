// SPDX-License-Identifier: GPL-3.0-or-later
// Camera RAW files through LibRaw (its reentrant library): read only.
//
// A RAW is developed as a straight conversion a photographer can predict:
// the white balance the camera recorded, the camera's colour matrix to
// sRGB, the sRGB tone curve, 8 bits a channel, highlights clipped, and the
// sensor's white point as white: no automatic brightening, which would
// brighten each picture of a series by another amount. LibRaw turns the
// pixels as the camera recorded it held them, so they come upright and the
// EXIF orientation carried along is 1. EXIF, XMP and the maker's data come
// through exiv2, as for the other formats it reads.
#include <libraw/libraw.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "imaging/codec.h"
#include "imaging/file_bytes.h"
#include "imaging/metadata.h"
#include "imaging/orientation.h"
#include "imaging/raw_file.h"
#include "imaging/turned_image.h"
#include "platform/error.h"
#include "platform/memory_budget.h"

namespace pictavo {
namespace {

// LibRaw's flip (bit 4 transposes, bit 2 mirrors top to bottom, bit 1 left
// to right) as the EXIF orientation tag of the same turn.
PixelTransform FlipTransform(int flip) {
  static constexpr int kTagOfFlip[8] = {1, 2, 4, 3, 5, 8, 6, 7};
  return PixelTransform::FromTag(flip >= 0 ? kTagOfFlip[flip & 7] : 1);
}

// LibRaw on one file, set for the straight development above.
class RawFile {
 public:
  explicit RawFile(const std::string& path) : raw_(std::make_unique<LibRaw>()) {
    libraw_output_params_t& p = raw_->imgdata.params;
    p.use_camera_wb = 1;
    p.use_camera_matrix = 1;
    p.output_color = 1;  // sRGB
    p.output_bps = 8;
    p.gamm[0] = 1 / 2.4;  // the sRGB curve: power 2.4, linear slope 12.92
    p.gamm[1] = 12.92;
    p.no_auto_bright = 1;
    p.highlight = 0;
    // LibRaw's own buffers stay within the memory the pictures may use.
    const uint64_t budgetMb = MemoryBudget::Limit() >> 20;
    p.max_raw_memory_mb =
        static_cast<unsigned>(std::clamp<uint64_t>(budgetMb / 2, 16, LIBRAW_MAX_ALLOC_MB_DEFAULT));
    // Damaged data is counted here (LibRaw otherwise prints it and goes on).
    raw_->set_dataerror_handler(
        [](void* data, const char*, const int) { ++*static_cast<int*>(data); }, &dataErrors_);
    Check(raw_->open_file(path.c_str()));
    std::error_code ec;
    fileSize_ = static_cast<int64_t>(std::filesystem::file_size(path, ec));
    if (ec) fileSize_ = 0;
  }

  LibRaw& operator*() const { return *raw_; }
  int64_t FileSize() const { return fileSize_; }
  LibRaw* operator->() const { return raw_.get(); }

  // The maker and model as LibRaw names them ("Canon EOS 550D").
  std::string Camera() const {
    const libraw_iparams_t& id = raw_->imgdata.idata;
    std::string camera = id.make;
    if (id.model[0]) camera += (camera.empty() ? "" : " ") + std::string(id.model);
    return camera;
  }

  // Develops each 2x2 block of the mosaic into one pixel (a quarter of the
  // work, no demosaicing) when that still gives minWidth x minHeight after
  // the turn; minimum 0 x 0: the whole picture. Checks the size it will give.
  void ChooseSize(int minWidth, int minHeight) {
    const libraw_image_sizes_t& s = raw_->imgdata.sizes;
    const bool swaps = (s.flip & 4) != 0;
    const int width = swaps ? s.height : s.width, height = swaps ? s.width : s.height;
    const bool half =
        (minWidth > 0 || minHeight > 0) && width / 2 >= minWidth && height / 2 >= minHeight;
    raw_->imgdata.params.half_size = half ? 1 : 0;
    const int shrink = half ? 1 : 0;
    CheckPictureSize((width + shrink) >> shrink, (height + shrink) >> shrink);
    // No camera codes a photosite in less than half a bit: a header that
    // claims more is forged or the file cut short, and is refused before
    // LibRaw allocates the mosaic.
    CheckCodedSize(int64_t{s.raw_width} * s.raw_height, fileSize_, 16, "RAW");
    // While it develops, LibRaw holds the mosaic (2 bytes a photosite) and
    // a picture of four 16-bit channels (8 bytes a pixel), besides our
    // picture and a result of its size (CheckPictureSize's 8 bytes).
    const uint64_t pixels = static_cast<uint64_t>((width + shrink) >> shrink) *
                            static_cast<uint64_t>((height + shrink) >> shrink);
    MemoryBudget::Need(uint64_t{s.raw_width} * s.raw_height * 2 + pixels * 16);
  }

  // The mosaic read; its damage is the file's error.
  void Unpack() {
    const int code = raw_->unpack();
    // LibRaw's "Input/output error" here is the end of the file met early.
    if (code == LIBRAW_IO_ERROR || code == LIBRAW_DATA_ERROR) ++dataErrors_;
    CheckData();
    Check(code);
  }

  void Check(int code) const {
    if (code != LIBRAW_SUCCESS) throw Error(std::string("RAW: ") + libraw_strerror(code));
  }
  void CheckData() const {
    if (dataErrors_ > 0) throw Error("RAW: the file is damaged or cut short");
  }

 private:
  std::unique_ptr<LibRaw> raw_;
  int64_t fileSize_ = 0;
  int dataErrors_ = 0;
};

// LibRaw keeps C++ exceptions inside; a failed allocation of our own or a
// library exception that escapes still becomes the file's error.
template <class Work>
auto Guarded(Work work) {
  try {
    return work();
  } catch (const Error&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    throw Error(std::string("RAW: ") + e.what());
  }
}

void ReadRawMetadata(const std::string& path, const RawFile& file, ImageFileInfo& info) {
  info.camera = file.Camera();
  info.metadata = ReadMetadataWithExiv2(path);
  info.metadata.exif = PhotoExifOfRaw(info.metadata.exif);
}

// The developed picture, at least minWidth x minHeight (see ChooseSize).
Image Develop(const std::string& path, ImageFileInfo& info, int minWidth, int minHeight) {
  return Guarded([&] {
    RawFile file(path);
    file.ChooseSize(minWidth, minHeight);
    file.Unpack();
    file.Check(file->dcraw_process());
    file.CheckData();
    int width = 0, height = 0, colors = 0, bits = 0;
    file->get_mem_image_format(&width, &height, &colors, &bits);
    if (bits != 8 || (colors != 3 && colors != 1))
      throw Error("RAW: unexpected developed picture (" + std::to_string(colors) + " colours of " +
                  std::to_string(bits) + " bits)");
    Image image(width, height);
    if (colors == 3) {
      file.Check(file->copy_mem_image(image.Pixels().data(), static_cast<int>(image.Stride()), 1));
    } else {
      // A monochrome sensor: one grey byte a pixel, spread to three.
      std::vector<uint8_t> grey(static_cast<std::size_t>(width) * height);
      file.Check(file->copy_mem_image(grey.data(), width, 0));
      uint8_t* out = image.Pixels().data();
      for (const uint8_t g : grey) {
        out[0] = out[1] = out[2] = g;
        out += 3;
      }
    }
    ReadRawMetadata(path, file, info);
    return image;
  });
}

}  // namespace

bool IsRawFile(const std::string& path) {
  try {
    const MemoryBudget::Uncounted uncounted;
    RawFile file(path);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

Image ReadRaw(const std::string& path, ImageFileInfo& info) { return Develop(path, info, 0, 0); }

Image ReadReducedRaw(const std::string& path, ImageFileInfo& info, int minWidth, int minHeight) {
  return Develop(path, info, std::max(minWidth, 1), std::max(minHeight, 1));
}

PictureHeader ProbeRaw(const std::string& path, ImageFileInfo& info) {
  return Guarded([&] {
    RawFile file(path);
    // The size LibRaw will develop, after the turn (and a Fuji sensor's
    // diagonal, pixels that are not square), without unpacking the mosaic.
    file.Check(file->adjust_sizes_info_only());
    const libraw_image_sizes_t& s = file->imgdata.sizes;
    const PictureHeader header{s.iwidth, s.iheight, false};
    CheckPictureSize(header.width, header.height);
    ReadRawMetadata(path, file, info);
    return header;
  });
}

struct RawPreview::State {
  std::string path;
  std::unique_ptr<RawFile> file;
  PictureHeader developed;
};

RawPreview::RawPreview(const std::string& path) : state_(std::make_unique<State>()) {
  Guarded([&] {
    state_->path = path;
    state_->file = std::make_unique<RawFile>(path);
    RawFile& file = *state_->file;
    file.Check(file->adjust_sizes_info_only());
    const libraw_image_sizes_t& s = file->imgdata.sizes;
    state_->developed = PictureHeader{s.iwidth, s.iheight, false};
    const MemoryBudget::Uncounted uncounted;  // the picture is not developed here
    CheckPictureSize(s.iwidth, s.iheight);
  });
}

RawPreview::~RawPreview() = default;

PictureHeader RawPreview::Developed() const { return state_->developed; }

Image RawPreview::Read(int minWidth, int minHeight, ImageFileInfo& info) {
  return Guarded([&] {
    RawFile& file = *state_->file;
    const libraw_image_sizes_t& s = file->imgdata.sizes;
    // A preview longer than the file is a forged header: nothing to allocate for it.
    if (int64_t{file->imgdata.thumbnail.tlength} > file.FileSize()) return Image();
    if (file->unpack_thumb() != LIBRAW_SUCCESS) return Image();
    const libraw_thumbnail_t& thumb = file->imgdata.thumbnail;
    if (thumb.tformat != LIBRAW_THUMBNAIL_JPEG || !thumb.thumb || thumb.tlength == 0 ||
        thumb.theight == 0)
      return Image();
    // The preview shows the sensor as stored, as cameras write it, so it
    // turns as the mosaic does; one of another shape (a cut or letterboxed
    // preview) would give another picture.
    const bool swaps = (s.flip & 4) != 0;
    const int width = swaps ? thumb.theight : thumb.twidth;
    const int height = swaps ? thumb.twidth : thumb.theight;
    const double developedRatio =
        static_cast<double>(state_->developed.width) / state_->developed.height;
    if (std::abs(static_cast<double>(width) / height / developedRatio - 1) > 0.01) return Image();
    if (width < minWidth || height < minHeight) return Image();
    const std::string bytes(thumb.thumb, thumb.tlength);
    Image preview = TurnedImage(
        ReadReducedJpegBytes(bytes, swaps ? minHeight : minWidth, swaps ? minWidth : minHeight),
        FlipTransform(s.flip));
    ReadRawMetadata(state_->path, file, info);
    return preview;
  });
}

Image ReadRawPreview(const std::string& path, ImageFileInfo& info, int minWidth, int minHeight) {
  return RawPreview(path).Read(minWidth, minHeight, info);
}

}  // namespace pictavo
