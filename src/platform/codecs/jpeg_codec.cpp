// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/codecs/jpeg_codec.h"

// clang-format off
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/codecs/picture_decoder.h"

static_assert(std::endian::native == std::endian::little, "JCS_EXT_BGRA bytes are read as ARGB words");

// libjpeg reports errors through error_exit, which must not return. It longjmps back to the one
// function that called setjmp; that function keeps nothing with a destructor in its own frame (all
// state lives in a struct owned by the caller), so no C++ frame is skipped. The caller destroys the
// libjpeg object and raises EInvalidGraphic afterwards.

namespace {

constexpr int kMaxScans = 500;
constexpr int64_t kJpegMultiScanPixels = int64_t(16) << 20;

struct TJpegError {
  jpeg_error_mgr Pub;
  jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX + 32];
};

[[noreturn]] void Fail(j_common_ptr cinfo, const char* message) {
  auto* e = reinterpret_cast<TJpegError*>(cinfo->err);
  std::snprintf(e->Message, sizeof e->Message, "%s", message);
  std::longjmp(e->Jump, 1);
}

void ErrorExit(j_common_ptr cinfo) {
  if (cinfo->err->msg_code == JERR_INPUT_EOF) Fail(cinfo, "JPEG data truncated");
  if (cinfo->err->msg_code == JERR_NO_BACKING_STORE)
    Fail(cinfo, "JPEG image too large to decode: its scans need more memory than a puzzle may take");
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  char message[JMSG_LENGTH_MAX + 32];
  std::snprintf(message, sizeof message, "Invalid JPEG: %s", text);
  Fail(cinfo, message);
}

void OutputMessage(j_common_ptr) {}  // warnings about slightly corrupt data are not reported

void InitErrors(TJpegError& e) {
  jpeg_std_error(&e.Pub);
  e.Pub.error_exit = ErrorExit;
  e.Pub.output_message = OutputMessage;
  e.Message[0] = 0;
}

// A source that refuses to read past the buffer instead of inventing an end marker.
void InitSource(j_decompress_ptr) {}
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  ERREXIT(cinfo, JERR_INPUT_EOF);
  return FALSE;
}
void SkipInputData(j_decompress_ptr cinfo, long n) {
  if (n <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  if (size_t(n) > src->bytes_in_buffer) ERREXIT(cinfo, JERR_INPUT_EOF);
  src->next_input_byte += n;
  src->bytes_in_buffer -= size_t(n);
}
void TermSource(j_decompress_ptr) {}

// Progressive files can repeat scans without end; each costs a pass over the coefficients.
void ProgressMonitor(j_common_ptr cinfo) {
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
    Fail(cinfo, "JPEG has too many scans");
}

struct TJpegDecode {
  jpeg_decompress_struct Info{};
  TJpegError Err{};
  jpeg_source_mgr Src{};
  jpeg_progress_mgr Progress{};
  ~TJpegDecode() { jpeg_destroy_decompress(&Info); }  // safe before and after creation
};

void StartDecode(TJpegDecode& s, const uint8_t* data, size_t size, int64_t maxPixels) {
  jpeg_create_decompress(&s.Info);
  // Multi-scan files keep every coefficient in memory: 2 bytes per sample and component, 6 per
  // pixel at most. Past this libjpeg refuses (it has no backing store): a progressive picture of
  // more than 16 megapixels at full colour resolution costs more than a round ever needs.
  s.Info.mem->max_memory_to_use = long(64 << 20) + long(std::min<int64_t>(maxPixels, kJpegMultiScanPixels)) * 6;
  s.Src.next_input_byte = data;
  s.Src.bytes_in_buffer = size;
  s.Src.init_source = InitSource;
  s.Src.fill_input_buffer = FillInputBuffer;
  s.Src.skip_input_data = SkipInputData;
  s.Src.resync_to_restart = jpeg_resync_to_restart;
  s.Src.term_source = TermSource;
  s.Info.src = &s.Src;
  s.Progress.progress_monitor = ProgressMonitor;
  s.Info.progress = &s.Progress;

  jpeg_read_header(&s.Info, TRUE);
  CheckPictureSize(s.Info.image_width, s.Info.image_height, maxPixels, "JPEG");
}

bool SizeSteps(TJpegDecode& s, const uint8_t* data, size_t size, int64_t maxPixels, TPictureSize& out) {
  if (setjmp(s.Err.Jump)) return false;
  StartDecode(s, data, size, maxPixels);
  out = {int32_t(s.Info.image_width), int32_t(s.Info.image_height)};
  return true;
}

// The smallest of libjpeg's scales M/8 that still gives need (each side capped at the picture's).
void ChooseScale(jpeg_decompress_struct& info, TPictureSize need) {
  const JDIMENSION w = std::min<JDIMENSION>(JDIMENSION(std::max(need.Width, 0)), info.image_width);
  const JDIMENSION h = std::min<JDIMENSION>(JDIMENSION(std::max(need.Height, 0)), info.image_height);
  info.scale_denom = 8;
  for (unsigned m = 1; m <= 8; ++m) {
    info.scale_num = m;
    jpeg_calc_output_dimensions(&info);
    if (info.output_width >= w && info.output_height >= h) return;
  }
}

bool DecodeSteps(TJpegDecode& s, const uint8_t* data, size_t size, int64_t maxPixels, TPictureSize need,
                 TBitmap32& out) {
  if (setjmp(s.Err.Jump)) return false;
  StartDecode(s, data, size, maxPixels);
  const bool cmyk = s.Info.jpeg_color_space == JCS_CMYK || s.Info.jpeg_color_space == JCS_YCCK;
  s.Info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  if (need.Width > 0 || need.Height > 0) ChooseScale(s.Info, need);
  jpeg_start_decompress(&s.Info);
  const JDIMENSION w = s.Info.output_width;
  const JDIMENSION h = s.Info.output_height;
  out.SetSize(int32_t(w), int32_t(h));
  JSAMPARRAY cmykRow =
      cmyk ? (*s.Info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&s.Info), JPOOL_IMAGE, w * 4, 1)
           : nullptr;
  while (s.Info.output_scanline < h) {
    TColor32* dst = out.ScanLine(int32_t(s.Info.output_scanline));
    JSAMPROW row = cmyk ? cmykRow[0] : reinterpret_cast<JSAMPROW>(dst);
    jpeg_read_scanlines(&s.Info, &row, 1);
    if (cmyk) {
      const uint8_t* p = row;
      for (JDIMENSION x = 0; x < w; ++x, p += 4)
        dst[x] = Color32(uint8_t(MulDiv255(p[0], p[3])), uint8_t(MulDiv255(p[1], p[3])),
                         uint8_t(MulDiv255(p[2], p[3])));
    }
  }
  // Reads on to the end-of-image marker, so that a file cut after its last scan is an error too.
  jpeg_finish_decompress(&s.Info);
  return true;
}

// A destination that grows a malloc'd buffer; a failing allocation is a libjpeg error, not a C++
// exception inside libjpeg's frames.
struct TJpegDest {
  jpeg_destination_mgr Pub{};
  uint8_t* Buf = nullptr;
  size_t Cap = 0;
  size_t Used = 0;
};

void InitDestination(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<TJpegDest*>(cinfo->dest);
  d->Cap = 64 * 1024;
  d->Buf = static_cast<uint8_t*>(std::malloc(d->Cap));
  if (!d->Buf) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  d->Pub.next_output_byte = d->Buf;
  d->Pub.free_in_buffer = d->Cap;
}
boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<TJpegDest*>(cinfo->dest);
  const size_t cap = d->Cap * 2;
  auto* p = static_cast<uint8_t*>(std::realloc(d->Buf, cap));
  if (!p) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
  d->Buf = p;
  d->Pub.next_output_byte = p + d->Cap;  // the whole old buffer counts as written
  d->Pub.free_in_buffer = cap - d->Cap;
  d->Cap = cap;
  return TRUE;
}
void TermDestination(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<TJpegDest*>(cinfo->dest);
  d->Used = d->Cap - d->Pub.free_in_buffer;
}

struct TJpegEncode {
  jpeg_compress_struct Info{};
  TJpegError Err{};
  TJpegDest Dest{};
  ~TJpegEncode() {
    jpeg_destroy_compress(&Info);
    std::free(Dest.Buf);
  }
};

bool EncodeSteps(TJpegEncode& s, const TBitmap32& bmp, int quality) {
  if (setjmp(s.Err.Jump)) return false;
  jpeg_create_compress(&s.Info);
  s.Dest.Pub.init_destination = InitDestination;
  s.Dest.Pub.empty_output_buffer = EmptyOutputBuffer;
  s.Dest.Pub.term_destination = TermDestination;
  s.Info.dest = &s.Dest.Pub;
  s.Info.image_width = JDIMENSION(bmp.Width());
  s.Info.image_height = JDIMENSION(bmp.Height());
  s.Info.input_components = 4;
  s.Info.in_color_space = JCS_EXT_BGRA;
  jpeg_set_defaults(&s.Info);
  jpeg_set_quality(&s.Info, quality, TRUE);
  jpeg_start_compress(&s.Info, TRUE);
  while (s.Info.next_scanline < s.Info.image_height) {
    // libjpeg only reads the row; its prototype is not const.
    JSAMPROW row =
        reinterpret_cast<JSAMPROW>(const_cast<TColor32*>(bmp.ScanLine(int32_t(s.Info.next_scanline))));
    jpeg_write_scanlines(&s.Info, &row, 1);
  }
  jpeg_finish_compress(&s.Info);
  return true;
}

}  // namespace

TBitmap32 DecodeJpeg(const uint8_t* data, size_t size, int64_t maxPixels) {
  return DecodeJpegScaled(data, size, {0, 0}, maxPixels);
}

TBitmap32 DecodeJpegScaled(const uint8_t* data, size_t size, TPictureSize need, int64_t maxPixels) {
  if (!data || size == 0) throw EInvalidGraphic("JPEG data truncated");
  TJpegDecode s;
  s.Info.err = &s.Err.Pub;
  InitErrors(s.Err);
  TBitmap32 out;
  if (!DecodeSteps(s, data, size, maxPixels, need, out)) throw EInvalidGraphic(s.Err.Message);
  return out;
}

TPictureSize ReadJpegSize(const uint8_t* data, size_t size, int64_t maxPixels) {
  if (!data || size == 0) throw EInvalidGraphic("JPEG data truncated");
  TJpegDecode s;
  s.Info.err = &s.Err.Pub;
  InitErrors(s.Err);
  TPictureSize out;
  if (!SizeSteps(s, data, size, maxPixels, out)) throw EInvalidGraphic(s.Err.Message);
  return out;
}

std::vector<uint8_t> EncodeJpeg(const TBitmap32& bmp, int quality) {
  if (bmp.Empty()) throw EInvalidGraphic("JPEG cannot hold an empty picture");
  if (bmp.Width() > JPEG_MAX_DIMENSION || bmp.Height() > JPEG_MAX_DIMENSION)
    throw EInvalidGraphic("JPEG image too large");
  TJpegEncode s;
  s.Info.err = &s.Err.Pub;
  InitErrors(s.Err);
  if (!EncodeSteps(s, bmp, std::clamp(quality, 1, 100))) throw EInvalidGraphic(s.Err.Message);
  return std::vector<uint8_t>(s.Dest.Buf, s.Dest.Buf + s.Dest.Used);
}
