// SPDX-License-Identifier: GPL-3.0-or-later
// Lossless JPEG rotations and mirrorings: libjpeg's coefficients moved block
// by block as the encoder asks for them, TurboJPEG's tjTransform for the rare
// layouts that path does not take.
#include "imaging/jpeg_transform.h"

#include <fcntl.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

// clang-format off: jerror.h needs jpeglib.h (from jpeg_library.h) before it.
#include <jerror.h>

#include "imaging/jpeg_library.h"
// clang-format on

#include "imaging/codec.h"
#include "imaging/metadata.h"
#include "imaging/orientation.h"
#include "platform/atomic_write.h"
#include "platform/error.h"
#include "platform/read_file.h"

namespace pictavo {
namespace {

int OperationOf(JpegTransform transform) {
  switch (transform) {
    case JpegTransform::Rotate90:
      return TJXOP_ROT90;
    case JpegTransform::Rotate180:
      return TJXOP_ROT180;
    case JpegTransform::Rotate270:
      return TJXOP_ROT270;
    case JpegTransform::FlipHorizontal:
      return TJXOP_HFLIP;
    case JpegTransform::FlipVertical:
      return TJXOP_VFLIP;
  }
  return TJXOP_NONE;
}

bool Transposes(JpegTransform transform) {
  return transform == JpegTransform::Rotate90 || transform == JpegTransform::Rotate270;
}

PixelTransform PixelTransformOf(JpegTransform transform) {
  switch (transform) {
    case JpegTransform::Rotate90:
      return PixelTransform::TurnClockwise(1);
    case JpegTransform::Rotate180:
      return PixelTransform::TurnClockwise(2);
    case JpegTransform::Rotate270:
      return PixelTransform::TurnClockwise(3);
    case JpegTransform::FlipHorizontal:
      return PixelTransform::MirrorLeftRight();
    case JpegTransform::FlipVertical:
      return PixelTransform::MirrorTopBottom();
  }
  return PixelTransform::Identity();
}

// TurboJPEG's output buffers are freed with tjFree.
struct TurboFree {
  void operator()(unsigned char* data) const { tjFree(data); }
};

// A JPEG file in memory, as read or as a transform made it; either way the
// bytes are handed on, never copied.
class JpegData {
 public:
  JpegData() = default;
  explicit JpegData(std::vector<uint8_t> bytes)
      : vector_(std::move(bytes)), data_(vector_.data()), size_(vector_.size()) {}
  JpegData(unsigned char* turbo, std::size_t size) : turbo_(turbo), data_(turbo), size_(size) {}

  const unsigned char* Data() const { return data_; }
  std::size_t Size() const { return size_; }

 private:
  std::vector<uint8_t> vector_;
  std::unique_ptr<unsigned char, TurboFree> turbo_;
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

class Transformer {
 public:
  Transformer() : handle_(tjInitTransform()) {
    if (!handle_) throw Error(std::string("JPEG: ") + tjGetErrorStr2(nullptr));
  }
  ~Transformer() { tjDestroy(handle_); }
  Transformer(const Transformer&) = delete;
  Transformer& operator=(const Transformer&) = delete;

  // Refuses what is not a JPEG file, or a picture too large to hold: the
  // transform holds every coefficient of the picture in memory.
  void CheckHeader(const JpegData& jpeg) {
    // TurboJPEG gives an empty file no message of its own ("No error").
    if (jpeg.Size() == 0) throw Error("JPEG: not a JPEG file (the file is empty)");
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle_, jpeg.Data(), jpeg.Size(), &width, &height, &subsampling,
                            &colorspace) != 0)
      Fail("not a JPEG file");
    CheckPictureSize(width, height);
  }

  // The transformed file. Warnings (data that libjpeg works around, such as
  // a truncated scan) do not stop it, as they do not stop the reader.
  JpegData Run(const JpegData& jpeg, JpegTransform transform) {
    tjtransform xform{};
    xform.op = OperationOf(transform);
    xform.options = TJXOPT_TRIM;  // markers are copied unless TJXOPT_COPYNONE
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const int status = tjTransform(handle_, jpeg.Data(), jpeg.Size(), 1, &out, &outSize, &xform,
                                   TJFLAG_LIMITSCANS);
    JpegData result(out, outSize);
    if (status != 0 && (tjGetErrorCode(handle_) != TJERR_WARNING || !out || outSize == 0))
      Fail("transform failed");
    return result;
  }

 private:
  [[noreturn]] void Fail(const char* fallback) {
    const char* message = tjGetErrorStr2(handle_);
    throw Error(std::string("JPEG: ") + (message && *message ? message : fallback));
  }

  tjhandle handle_;
};

// ---------------------------------------------------------------------------
// The block path. tjTransform (libjpeg-turbo's transupp.c) fills a second
// full set of coefficient arrays with the transformed picture before the
// encoder reads them. Here the encoder's memory manager hands out each iMCU
// row of the destination when the encoder asks for it, made then from the
// source blocks: one set of arrays, and the same bytes, since the encoder is
// set up exactly as tjTransform sets it up and every block moves as
// transupp.c moves it.

// How an 8x8 block of coefficients moves: transposed or not, and the sign of
// the odd rows and/or odd columns (of the source block) flipped, which
// mirrors the block's pixels.
struct BlockMove {
  bool transpose = false;
  int oddRows = 0, oddColumns = 0;
};

void MoveBlock(const JCOEF* from, JCOEF* to, BlockMove move) {
  for (int i = 0; i < DCTSIZE; ++i)
    for (int j = 0; j < DCTSIZE; ++j) {
      const JCOEF c = from[i * DCTSIZE + j];
      const bool negate = ((move.oddRows & i) ^ (move.oddColumns & j)) & 1;
      to[move.transpose ? j * DCTSIZE + i : i * DCTSIZE + j] = negate ? static_cast<JCOEF>(-c) : c;
    }
}

struct SourceBlock {
  JDIMENSION row, column;
  BlockMove move;
};

// The source block of destination block (x, y) of a component. Only the
// blocks of whole iMCUs, `mirrorWidth` x `mirrorHeight` of the destination,
// can be mirrored; the partial edge ones beyond (kept when they are not
// trimmed) only move along, as in transupp.c.
SourceBlock SourceOf(JpegTransform transform, JDIMENSION x, JDIMENSION y, JDIMENSION mirrorWidth,
                     JDIMENSION mirrorHeight) {
  const bool inWidth = x < mirrorWidth, inHeight = y < mirrorHeight;
  const JDIMENSION mirroredX = inWidth ? mirrorWidth - 1 - x : x;
  const JDIMENSION mirroredY = inHeight ? mirrorHeight - 1 - y : y;
  switch (transform) {
    case JpegTransform::FlipHorizontal:
      return {y, mirroredX, {false, 0, inWidth}};
    case JpegTransform::FlipVertical:
      return {mirroredY, x, {false, inHeight, 0}};
    case JpegTransform::Rotate180:
      return {mirroredY, mirroredX, {false, inHeight, inWidth}};
    case JpegTransform::Rotate90:
      return {mirroredX, y, {true, inWidth, 0}};
    case JpegTransform::Rotate270:
      return {x, mirroredY, {true, 0, inHeight}};
  }
  return {y, x, {}};
}

using AccessBlocks = JBLOCKARRAY (*)(j_common_ptr, jvirt_barray_ptr, JDIMENSION, JDIMENSION,
                                     boolean);

// The encoder's output: a file descriptor, or memory for a file that another
// transform takes next.
struct Output {
  jpeg_destination_mgr pub;
  int fd;
  std::vector<uint8_t>* memory;
  int error;  // errno of a failed write
  bool outOfMemory;
  JOCTET buffer[65536];
};

// Everything libjpeg works on, plain data: the functions that call libjpeg
// longjmp out of it on errors and hold no C++ object.
struct BlockJob {
  JpegTransform transform;
  libjpeg::ErrorManager err;
  jpeg_decompress_struct src;
  jpeg_compress_struct dst;
  bool srcCreated, dstCreated;
  jvirt_barray_ptr* sourceArrays;
  // The size of the result, trimmed of partial iMCUs that cannot move.
  JDIMENSION width, height;
  // The first saved marker when it is an EXIF one (transupp.c looks there).
  bool exifFirst;
  // The first EXIF segment written in its place, when set.
  const jpeg_marker_struct* exifMarker;
  const JOCTET* exifData;
  unsigned exifLength;
  // Per component: the source rows of blocks, all in memory; the mirrorable
  // part of the destination; the iMCU row of the destination last asked for.
  JBLOCKROW* sourceRows[MAX_COMPONENTS];
  JDIMENSION sourceHeight[MAX_COMPONENTS], sourceWidth[MAX_COMPONENTS];
  JDIMENSION mirrorWidth[MAX_COMPONENTS], mirrorHeight[MAX_COMPONENTS];
  JBLOCKARRAY rows[MAX_COMPONENTS];
  // The destination arrays the encoder is given: their addresses only name
  // the components, the memory manager's hook makes their rows.
  char names[MAX_COMPONENTS];
  jvirt_barray_ptr arrays[MAX_COMPONENTS];
  AccessBlocks libraryAccess;
  Output out;
};

// tjTransform's limit with TJFLAG_LIMITSCANS, and its message.
constexpr int kMaxScans = 500;

void LimitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= kMaxScans) return;
  auto* err = reinterpret_cast<libjpeg::ErrorManager*>(cinfo->err);
  std::snprintf(err->message, sizeof err->message, "Progressive JPEG image has more than %d scans",
                kMaxScans);
  std::longjmp(err->jump, 1);
}

JBLOCKARRAY DestinationRows(j_common_ptr cinfo, jvirt_barray_ptr array, JDIMENSION start,
                            JDIMENSION count, boolean writable) {
  auto* job = static_cast<BlockJob*>(cinfo->client_data);
  int ci = 0;
  while (ci < job->dst.num_components && array != job->arrays[ci]) ++ci;
  if (ci == job->dst.num_components)
    return job->libraryAccess(cinfo, array, start, count, writable);
  const jpeg_component_info& comp = job->dst.comp_info[ci];
  // The encoder reads one iMCU row at a time and writes none.
  if (writable || count > static_cast<JDIMENSION>(comp.v_samp_factor))
    ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
  for (JDIMENSION r = 0; r < count; ++r) {
    const JDIMENSION y = start + r;
    JBLOCKROW row = job->rows[ci][r];
    for (JDIMENSION x = 0; x < comp.width_in_blocks; ++x) {
      const SourceBlock from =
          SourceOf(job->transform, x, y, job->mirrorWidth[ci], job->mirrorHeight[ci]);
      if (y >= comp.height_in_blocks || from.row >= job->sourceHeight[ci] ||
          from.column >= job->sourceWidth[ci])
        std::memset(row[x], 0, sizeof(JBLOCK));  // padding the encoder does not read
      else
        MoveBlock(job->sourceRows[ci][from.row][from.column], row[x], from.move);
    }
  }
  return job->rows[ci];
}

bool Flush(Output& out, std::size_t size) {
  if (out.memory) {
    try {
      out.memory->insert(out.memory->end(), out.buffer, out.buffer + size);
    } catch (const std::bad_alloc&) {
      out.outOfMemory = true;
      return false;
    }
    return true;
  }
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(out.fd, out.buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.error = errno;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void InitOutput(j_compress_ptr cinfo) {
  auto* out = reinterpret_cast<Output*>(cinfo->dest);
  out->pub.next_output_byte = out->buffer;
  out->pub.free_in_buffer = sizeof out->buffer;
}

boolean EmptyOutput(j_compress_ptr cinfo) {
  auto* out = reinterpret_cast<Output*>(cinfo->dest);
  if (!Flush(*out, sizeof out->buffer)) ERREXIT(cinfo, JERR_FILE_WRITE);
  InitOutput(cinfo);
  return TRUE;
}

void TermOutput(j_compress_ptr cinfo) {
  auto* out = reinterpret_cast<Output*>(cinfo->dest);
  if (!Flush(*out, sizeof out->buffer - out->pub.free_in_buffer)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

JDIMENSION RoundUp(JDIMENSION value, int multiple) {
  return (value + multiple - 1) / multiple * multiple;
}

// The layouts whose every detail this path matches with tjTransform's:
// greyscale, three components with full-size colour and the first at 1 or 2
// samples across and down (4:4:4, 4:2:2, 4:4:0, 4:2:0), four at full size.
bool BlockPathTakes(const jpeg_decompress_struct& src) {
  const jpeg_component_info* comp = src.comp_info;
  const auto full = [](const jpeg_component_info& c) {
    return c.h_samp_factor == 1 && c.v_samp_factor == 1;
  };
  if (src.data_precision != 8) return false;
  switch (src.num_components) {
    case 1:
      return full(comp[0]);
    case 3:
      return comp[0].h_samp_factor <= 2 && comp[0].v_samp_factor <= 2 && full(comp[1]) &&
             full(comp[2]);
    case 4:
      return full(comp[0]) && full(comp[1]) && full(comp[2]) && full(comp[3]);
    default:
      return false;
  }
}

// ExifImageWidth and ExifImageHeight made those of the result, in place, as
// transupp.c's adjust_exif_parameters does when the size changes: the
// first two directories only, each value rewritten as one LONG.
void AdjustExifSize(JOCTET* data, unsigned length, JDIMENSION width, JDIMENSION height) {
  if (length < 12) return;
  bool motorola;
  if (data[0] == 0x49 && data[1] == 0x49)
    motorola = false;
  else if (data[0] == 0x4D && data[1] == 0x4D)
    motorola = true;
  else
    return;
  const auto u16 = [&](unsigned at) -> unsigned {
    return motorola ? (data[at] << 8) | data[at + 1] : (data[at + 1] << 8) | data[at];
  };
  if (u16(2) != 0x2A) return;
  // The offset of IFD0 must fit in 16 bits.
  if (motorola ? (data[4] | data[5]) != 0 : (data[6] | data[7]) != 0) return;
  unsigned at = motorola ? u16(6) : u16(4);
  if (at > length - 2) return;
  unsigned tags = u16(at);
  if (tags == 0) return;
  at += 2;
  for (;;) {
    if (at > length - 12) return;
    if (u16(at) == 0x8769) break;  // the Exif sub-directory
    if (--tags == 0) return;
    at += 12;
  }
  if (motorola ? (data[at + 8] | data[at + 9]) != 0 : (data[at + 10] | data[at + 11]) != 0) return;
  unsigned offset = motorola ? u16(at + 10) : u16(at + 8);
  if (offset > length - 2) return;
  tags = u16(offset);
  if (tags < 2) return;
  offset += 2;
  do {
    if (offset > length - 12) return;
    const unsigned tag = u16(offset);
    if (tag == 0xA002 || tag == 0xA003) {
      const JDIMENSION value = tag == 0xA002 ? width : height;
      const JOCTET high = (value >> 8) & 0xFF, low = value & 0xFF;
      const JOCTET big[10] = {0, 4, 0, 0, 0, 1, 0, 0, high, low};
      const JOCTET little[10] = {4, 0, 1, 0, 0, 0, low, high, 0, 0};
      std::memcpy(data + offset + 2, motorola ? big : little, 10);
    }
    offset += 12;
  } while (--tags);
}

bool IsExif(const jpeg_marker_struct& marker) {
  return marker.marker == JPEG_APP0 + 1 && marker.data_length >= 6 &&
         std::memcmp(marker.data, "Exif\0\0", 6) == 0;
}

// Reads the header and every coefficient of the source. Returns 1 when done,
// 0 when the layout goes to tjTransform, -1 after a libjpeg error (message
// in job.err).
int ReadSource(BlockJob& job, const unsigned char* data, std::size_t size) {
  jpeg_decompress_struct& src = job.src;
  if (setjmp(job.err.jump)) return -1;
  src.err = &job.err.pub;
  job.srcCreated = true;
  jpeg_create_decompress(&src);
  src.progress = &job.err.progress;
  jpeg_mem_src(&src, data, static_cast<unsigned long>(size));
  // As tjTransform: every COM and APPn kept whole, to be copied.
  jpeg_save_markers(&src, JPEG_COM, 0xFFFF);
  for (int m = 0; m < 16; ++m) jpeg_save_markers(&src, JPEG_APP0 + m, 0xFFFF);
  jpeg_read_header(&src, TRUE);
  if (!BlockPathTakes(src)) return 0;

  // The size of the result: trimmed of the partial iMCU row or column that
  // would reach the top or left edge, as transupp.c's trim does.
  const JpegTransform t = job.transform;
  const bool turned = Transposes(t);
  const bool grey = src.num_components == 1;
  const int imcuWidth = (grey ? 1 : turned ? src.max_v_samp_factor : src.max_h_samp_factor) * 8;
  const int imcuHeight = (grey ? 1 : turned ? src.max_h_samp_factor : src.max_v_samp_factor) * 8;
  job.width = turned ? src.image_height : src.image_width;
  job.height = turned ? src.image_width : src.image_height;
  const bool trimRight = t == JpegTransform::FlipHorizontal || t == JpegTransform::Rotate90 ||
                         t == JpegTransform::Rotate180;
  const bool trimBottom = t == JpegTransform::FlipVertical || t == JpegTransform::Rotate270 ||
                          t == JpegTransform::Rotate180;
  if (trimRight && job.width >= static_cast<JDIMENSION>(imcuWidth))
    job.width -= job.width % imcuWidth;
  if (trimBottom && job.height >= static_cast<JDIMENSION>(imcuHeight))
    job.height -= job.height % imcuHeight;

  job.sourceArrays = jpeg_read_coefficients(&src);
  for (int ci = 0; ci < src.num_components; ++ci) {
    const jpeg_component_info& comp = src.comp_info[ci];
    // The decoder's arrays are padded to whole iMCUs, and held in memory
    // whole (libjpeg-turbo has no backing store), so the row pointers last.
    const JDIMENSION rows = RoundUp(comp.height_in_blocks, comp.v_samp_factor);
    job.sourceHeight[ci] = rows;
    job.sourceWidth[ci] = RoundUp(comp.width_in_blocks, comp.h_samp_factor);
    job.sourceRows[ci] = static_cast<JBLOCKROW*>(src.mem->alloc_large(
        reinterpret_cast<j_common_ptr>(&src), JPOOL_IMAGE, sizeof(JBLOCKROW) * rows));
    for (JDIMENSION r = 0; r < rows; ++r)
      job.sourceRows[ci][r] = src.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&src),
                                                          job.sourceArrays[ci], r, 1, FALSE)[0];
  }

  job.exifFirst = src.marker_list && IsExif(*src.marker_list);
  if (job.exifFirst && (job.width != src.image_width || job.height != src.image_height))
    AdjustExifSize(src.marker_list->data + 6, src.marker_list->data_length - 6, job.width,
                   job.height);
  return 1;
}

// Writes the transformed file to job.out. Returns 0, or -1 after an error
// (the message in job.err, or a failed write in job.out).
int WriteResult(BlockJob& job) {
  jpeg_decompress_struct& src = job.src;
  jpeg_compress_struct& dst = job.dst;
  if (setjmp(job.err.jump)) return -1;
  dst.err = &job.err.pub;
  job.dstCreated = true;
  jpeg_create_compress(&dst);
  dst.client_data = &job;
  job.libraryAccess = dst.mem->access_virt_barray;
  dst.mem->access_virt_barray = DestinationRows;
  job.out.pub.init_destination = InitOutput;
  job.out.pub.empty_output_buffer = EmptyOutput;
  job.out.pub.term_destination = TermOutput;
  dst.dest = &job.out.pub;

  // tjTransform's settings: the critical parameters, then transupp.c's
  // adjustments for the transform; baseline, standard Huffman tables.
  jpeg_copy_critical_parameters(&src, &dst);
  if (dst.num_components == 1) {
    dst.comp_info[0].h_samp_factor = 1;
    dst.comp_info[0].v_samp_factor = 1;
  }
  dst.image_width = job.width;
  dst.image_height = job.height;
  if (Transposes(job.transform)) {
    for (int ci = 0; ci < dst.num_components; ++ci)
      std::swap(dst.comp_info[ci].h_samp_factor, dst.comp_info[ci].v_samp_factor);
    for (JQUANT_TBL* table : dst.quant_tbl_ptrs)
      if (table)
        for (int i = 0; i < DCTSIZE; ++i)
          for (int j = 0; j < i; ++j)
            std::swap(table->quantval[i * DCTSIZE + j], table->quantval[j * DCTSIZE + i]);
  }
  if (job.exifFirst) dst.write_JFIF_header = FALSE;
  for (int ci = 0; ci < dst.num_components; ++ci) {
    job.names[ci] = 0;
    job.arrays[ci] = reinterpret_cast<jvirt_barray_ptr>(&job.names[ci]);
  }
  jpeg_write_coefficients(&dst, job.arrays);

  // The markers, as jcopy_markers_execute copies them: without a second JFIF
  // or Adobe segment when the encoder wrote its own.
  for (jpeg_saved_marker_ptr m = src.marker_list; m; m = m->next) {
    if (dst.write_JFIF_header && m->marker == JPEG_APP0 && m->data_length >= 5 &&
        std::memcmp(m->data, "JFIF", 5) == 0)
      continue;
    if (dst.write_Adobe_marker && m->marker == JPEG_APP0 + 14 && m->data_length >= 5 &&
        std::memcmp(m->data, "Adobe", 5) == 0)
      continue;
    if (m == job.exifMarker && job.exifData)
      jpeg_write_marker(&dst, m->marker, job.exifData, job.exifLength);
    else
      jpeg_write_marker(&dst, m->marker, m->data, m->data_length);
  }

  const JDIMENSION acrossBlocks = (Transposes(job.transform) ? src.image_height : src.image_width) /
                                  (dst.max_h_samp_factor * DCTSIZE);
  const JDIMENSION downBlocks = (Transposes(job.transform) ? src.image_width : src.image_height) /
                                (dst.max_v_samp_factor * DCTSIZE);
  for (int ci = 0; ci < dst.num_components; ++ci) {
    const jpeg_component_info& comp = dst.comp_info[ci];
    job.mirrorWidth[ci] = acrossBlocks * comp.h_samp_factor;
    job.mirrorHeight[ci] = downBlocks * comp.v_samp_factor;
    job.rows[ci] =
        dst.mem->alloc_barray(reinterpret_cast<j_common_ptr>(&dst), JPOOL_IMAGE,
                              std::max<JDIMENSION>(comp.width_in_blocks, 1), comp.v_samp_factor);
  }
  jpeg_finish_compress(&dst);
  return 0;
}

// One transform through the block path.
class BlockTransform {
 public:
  explicit BlockTransform(JpegTransform transform) : job_(std::make_unique<BlockJob>()) {
    std::memset(static_cast<void*>(job_.get()), 0, sizeof(BlockJob));
    job_->transform = transform;
    libjpeg::InitErrorManager(job_->err);
    job_->err.progress.progress_monitor = LimitScans;
  }
  ~BlockTransform() {
    if (job_->dstCreated) jpeg_destroy_compress(&job_->dst);
    if (job_->srcCreated) jpeg_destroy_decompress(&job_->src);
  }
  BlockTransform(const BlockTransform&) = delete;
  BlockTransform& operator=(const BlockTransform&) = delete;

  // Reads the coefficients of `jpeg`, which is not needed afterwards. False
  // when the file's layout is left to tjTransform.
  bool Read(const JpegData& jpeg) {
    const int status = ReadSource(*job_, jpeg.Data(), jpeg.Size());
    if (status < 0) Fail();
    return status > 0;
  }

  // The first EXIF segment written made true of the picture after `applied`
  // (the transforms up to and including this one), as UpdatedExif makes it.
  void UpdateExif(PixelTransform applied) {
    for (jpeg_saved_marker_ptr m = job_->src.marker_list; m; m = m->next) {
      if (!IsExif(*m)) continue;
      const std::string exif(reinterpret_cast<const char*>(m->data) + 6, m->data_length - 6);
      exif_ =
          UpdatedExif(exif, applied, static_cast<int>(job_->width), static_cast<int>(job_->height));
      if (exif_.empty() || exif_.size() + 8 > 0xFFFF) return;
      exif_.insert(0, "Exif\0\0", 6);
      job_->exifMarker = m;
      job_->exifData = reinterpret_cast<const JOCTET*>(exif_.data());
      job_->exifLength = static_cast<unsigned>(exif_.size());
      return;
    }
  }

  void WriteFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) throw Error("Unable to write " + path + ": " + std::strerror(errno));
    job_->out.fd = fd;
    const int status = WriteResult(*job_);
    const int closed = ::close(fd);
    if (status < 0) Fail(path);
    if (closed != 0) throw Error("Unable to write " + path + ": " + std::strerror(errno));
  }

  JpegData WriteMemory(std::size_t expectedSize) {
    std::vector<uint8_t> bytes;
    bytes.reserve(expectedSize);
    job_->out.memory = &bytes;
    if (WriteResult(*job_) < 0) Fail();
    return JpegData(std::move(bytes));
  }

 private:
  [[noreturn]] void Fail(const std::string& path = {}) {
    if (job_->out.outOfMemory) throw std::bad_alloc();
    if (job_->out.error)
      throw Error("Unable to write " + path + ": " + std::strerror(job_->out.error));
    throw Error(std::string("JPEG: ") + job_->err.message);
  }

  std::unique_ptr<BlockJob> job_;
  std::string exif_;
};

// ---------------------------------------------------------------------------

// Bytes [at, at + length) of a file replaced by `segment`.
struct SegmentEdit {
  std::size_t at = 0, length = 0;
  std::string segment;
};

// The first APP1 EXIF segment before the scan rewritten for the
// transformed picture; none for a file without one, or when the new one
// would outgrow its segment.
std::optional<SegmentEdit> ExifEdit(const JpegData& jpeg, PixelTransform applied) {
  tjhandle handle = tjInitDecompress();
  if (!handle) return std::nullopt;
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  const int header = tjDecompressHeader3(handle, jpeg.Data(), jpeg.Size(), &width, &height,
                                         &subsampling, &colorspace);
  tjDestroy(handle);
  if (header != 0) return std::nullopt;
  const std::string_view bytes(reinterpret_cast<const char*>(jpeg.Data()), jpeg.Size());
  std::size_t at = 2;  // after SOI
  while (at + 4 <= bytes.size() && static_cast<uint8_t>(bytes[at]) == 0xFF) {
    const int marker = static_cast<uint8_t>(bytes[at + 1]);
    const std::size_t length = (std::size_t{static_cast<uint8_t>(bytes[at + 2])} << 8) |
                               static_cast<uint8_t>(bytes[at + 3]);
    if (marker == 0xDA || length < 2 || at + 2 + length > bytes.size()) return std::nullopt;
    if (marker == 0xE1 && bytes.substr(at + 4, 6) == std::string_view("Exif\0\0", 6)) {
      const std::string exif(bytes.substr(at + 10, length - 8));
      const std::string updated = UpdatedExif(exif, applied, width, height);
      const std::size_t newLength = updated.size() + 8;
      if (updated.empty() || newLength > 0xFFFF) return std::nullopt;
      SegmentEdit edit{at, 2 + length, "\xFF\xE1"};
      edit.segment += static_cast<char>(newLength >> 8);
      edit.segment += static_cast<char>(newLength & 0xFF);
      edit.segment += std::string("Exif\0\0", 6) + updated;
      return edit;
    }
    at += 2 + length;
  }
  return std::nullopt;
}

void WriteAll(int fd, const std::string& path, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Error("Unable to write " + path + ": " + std::strerror(errno));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The file written straight from its buffer, with the edit in its place.
void WriteJpeg(const std::string& path, const JpegData& jpeg,
               const std::optional<SegmentEdit>& edit) {
  const std::string_view bytes(reinterpret_cast<const char*>(jpeg.Data()), jpeg.Size());
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) throw Error("Unable to write " + path + ": " + std::strerror(errno));
  try {
    if (edit) {
      WriteAll(fd, path, bytes.substr(0, edit->at));
      WriteAll(fd, path, edit->segment);
      WriteAll(fd, path, bytes.substr(edit->at + edit->length));
    } else {
      WriteAll(fd, path, bytes);
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) throw Error("Unable to write " + path + ": " + std::strerror(errno));
}

}  // namespace

void TransformJpeg(const std::string& source, const std::string& destination,
                   std::span<const JpegTransform> transforms, bool updateExif) {
  if (transforms.empty()) return;
  try {
    // Every transform in turn, in memory, so that the file is written once;
    // each file of the chain is freed once the next one has its blocks.
    JpegData jpeg(ReadWholeFile(source));
    Transformer turbo;
    PixelTransform applied = PixelTransform::Identity();
    for (std::size_t i = 0; i < transforms.size(); ++i) {
      const JpegTransform transform = transforms[i];
      applied = applied.Then(PixelTransformOf(transform));
      const bool last = i + 1 == transforms.size();
      turbo.CheckHeader(jpeg);
      BlockTransform blocks(transform);
      if (blocks.Read(jpeg)) {
        const std::size_t size = jpeg.Size();
        jpeg = JpegData();
        if (!last) {
          jpeg = blocks.WriteMemory(size + size / 8);
          continue;
        }
        if (updateExif) blocks.UpdateExif(applied);
        // The picture goes to a temporary file beside `destination`, reaches
        // the disk and is renamed over it: in place, the original never
        // leaves its name, so a crash at any moment leaves it or its
        // transformed version there, whole.
        WriteFileAtomically(
            destination, [&](const std::string& temp) { blocks.WriteFile(temp); }, AtLink::Replace);
        return;
      }
      jpeg = turbo.Run(jpeg, transform);
    }
    const std::optional<SegmentEdit> edit = updateExif ? ExifEdit(jpeg, applied) : std::nullopt;
    WriteFileAtomically(
        destination, [&](const std::string& temp) { WriteJpeg(temp, jpeg, edit); },
        AtLink::Replace);
  } catch (const std::bad_alloc&) {
    throw Error("Not enough memory to transform " + source);
  }
}

void TransformJpeg(const std::string& source, const std::string& destination,
                   JpegTransform transform) {
  TransformJpeg(source, destination, std::span<const JpegTransform>(&transform, 1));
}

bool TransformJpegFile(const std::string& src, const std::string& dst, JpegTransform transform) {
  try {
    TransformJpeg(src, dst, transform);
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace pictavo
