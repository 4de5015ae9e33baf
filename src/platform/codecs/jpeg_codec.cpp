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

#include "platform/codecs/codecs_layer.h"
#include "platform/codecs/picture_decoder.h"

namespace jig::codecs {

static_assert(std::endian::native == std::endian::little, "JCS_EXT_BGRA bytes are read as ARGB words");

// libjpeg reports errors through error_exit, which must not return. It longjmps back to the one
// function that called setjmp; that function keeps nothing with a destructor in its own frame (all
// state lives in a struct owned by the caller), so no C++ frame is skipped. The caller destroys the
// libjpeg object and raises PictureDecodeError afterwards.

namespace {

constexpr int kMaxScans = 500;
constexpr int64_t kJpegMultiScanPixels = int64_t(16) << 20;

struct JpegError {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX + 32];
};

[[noreturn]] void fail(j_common_ptr cinfo, const char* message) {
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  std::snprintf(e->message, sizeof e->message, "%s", message);
  std::longjmp(e->jump, 1);
}

void errorExit(j_common_ptr cinfo) {
  if (cinfo->err->msg_code == JERR_INPUT_EOF) fail(cinfo, "JPEG data truncated");
  if (cinfo->err->msg_code == JERR_NO_BACKING_STORE)
    fail(cinfo, "JPEG image too large to decode: its scans need more memory than a puzzle may take");
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  char message[JMSG_LENGTH_MAX + 32];
  std::snprintf(message, sizeof message, "Invalid JPEG: %s", text);
  fail(cinfo, message);
}

void outputMessage(j_common_ptr) {}  // warnings about slightly corrupt data are not reported

void initErrors(JpegError& e) {
  jpeg_std_error(&e.pub);
  e.pub.error_exit = errorExit;
  e.pub.output_message = outputMessage;
  e.message[0] = 0;
}

// A source that refuses to read past the buffer instead of inventing an end marker.
void initSource(j_decompress_ptr) {}
boolean fillInputBuffer(j_decompress_ptr cinfo) {
  ERREXIT(cinfo, JERR_INPUT_EOF);
  return FALSE;
}
void skipInputData(j_decompress_ptr cinfo, long n) {
  if (n <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  if (size_t(n) > src->bytes_in_buffer) ERREXIT(cinfo, JERR_INPUT_EOF);
  src->next_input_byte += n;
  src->bytes_in_buffer -= size_t(n);
}
void termSource(j_decompress_ptr) {}

// Progressive files can repeat scans without end; each costs a pass over the coefficients.
void progressMonitor(j_common_ptr cinfo) {
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
    fail(cinfo, "JPEG has too many scans");
}

struct JpegDecode {
  jpeg_decompress_struct info{};
  JpegError err{};
  jpeg_source_mgr src{};
  jpeg_progress_mgr progress{};
  ~JpegDecode() { jpeg_destroy_decompress(&info); }  // safe before and after creation
};

void startDecode(JpegDecode& s, const uint8_t* data, size_t size, int64_t maxPixels) {
  jpeg_create_decompress(&s.info);
  // Multi-scan files keep every coefficient in memory: 2 bytes per sample and component, 6 per
  // pixel at most. Past this libjpeg refuses (it has no backing store): a progressive picture of
  // more than 16 megapixels at full colour resolution costs more than a round ever needs.
  s.info.mem->max_memory_to_use = long(64 << 20) + long(std::min<int64_t>(maxPixels, kJpegMultiScanPixels)) * 6;
  s.src.next_input_byte = data;
  s.src.bytes_in_buffer = size;
  s.src.init_source = initSource;
  s.src.fill_input_buffer = fillInputBuffer;
  s.src.skip_input_data = skipInputData;
  s.src.resync_to_restart = jpeg_resync_to_restart;
  s.src.term_source = termSource;
  s.info.src = &s.src;
  s.progress.progress_monitor = progressMonitor;
  s.info.progress = &s.progress;

  jpeg_read_header(&s.info, TRUE);
  checkPictureSize(s.info.image_width, s.info.image_height, maxPixels, "JPEG");
}

bool sizeSteps(JpegDecode& s, const uint8_t* data, size_t size, int64_t maxPixels, PictureSize& out) {
  if (setjmp(s.err.jump)) return false;
  startDecode(s, data, size, maxPixels);
  out = {int32_t(s.info.image_width), int32_t(s.info.image_height)};
  return true;
}

// The smallest of libjpeg's scales M/8 that still gives need (each side capped at the picture's).
void chooseScale(jpeg_decompress_struct& info, PictureSize need) {
  const JDIMENSION w = std::min<JDIMENSION>(JDIMENSION(std::max(need.width, 0)), info.image_width);
  const JDIMENSION h = std::min<JDIMENSION>(JDIMENSION(std::max(need.height, 0)), info.image_height);
  info.scale_denom = 8;
  for (unsigned m = 1; m <= 8; ++m) {
    info.scale_num = m;
    jpeg_calc_output_dimensions(&info);
    if (info.output_width >= w && info.output_height >= h) return;
  }
}

bool decodeSteps(JpegDecode& s, const uint8_t* data, size_t size, int64_t maxPixels, PictureSize need,
                 Bitmap32& out) {
  if (setjmp(s.err.jump)) return false;
  startDecode(s, data, size, maxPixels);
  const bool cmyk = s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK;
  s.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  if (need.width > 0 || need.height > 0) chooseScale(s.info, need);
  jpeg_start_decompress(&s.info);
  const JDIMENSION w = s.info.output_width;
  const JDIMENSION h = s.info.output_height;
  out.setSize(int32_t(w), int32_t(h));
  JSAMPARRAY cmykRow =
      cmyk ? (*s.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&s.info), JPOOL_IMAGE, w * 4, 1)
           : nullptr;
  while (s.info.output_scanline < h) {
    Argb32* dst = out.scanLine(int32_t(s.info.output_scanline));
    JSAMPROW row = cmyk ? cmykRow[0] : reinterpret_cast<JSAMPROW>(dst);
    jpeg_read_scanlines(&s.info, &row, 1);
    if (cmyk) {
      const uint8_t* p = row;
      for (JDIMENSION x = 0; x < w; ++x, p += 4)
        dst[x] = color32(uint8_t(mulDiv255(p[0], p[3])), uint8_t(mulDiv255(p[1], p[3])),
                         uint8_t(mulDiv255(p[2], p[3])));
    }
  }
  // Reads on to the end-of-image marker, so that a file cut after its last scan is an error too.
  jpeg_finish_decompress(&s.info);
  return true;
}

// A destination that grows a malloc'd buffer; a failing allocation is a libjpeg error, not a C++
// exception inside libjpeg's frames.
struct JpegDest {
  jpeg_destination_mgr pub{};
  uint8_t* buf = nullptr;
  size_t cap = 0;
  size_t used = 0;
};

void initDestination(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<JpegDest*>(cinfo->dest);
  d->cap = 64 * 1024;
  d->buf = static_cast<uint8_t*>(std::malloc(d->cap));
  if (!d->buf) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  d->pub.next_output_byte = d->buf;
  d->pub.free_in_buffer = d->cap;
}
boolean emptyOutputBuffer(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<JpegDest*>(cinfo->dest);
  const size_t cap = d->cap * 2;
  auto* p = static_cast<uint8_t*>(std::realloc(d->buf, cap));
  if (!p) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
  d->buf = p;
  d->pub.next_output_byte = p + d->cap;  // the whole old buffer counts as written
  d->pub.free_in_buffer = cap - d->cap;
  d->cap = cap;
  return TRUE;
}
void termDestination(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<JpegDest*>(cinfo->dest);
  d->used = d->cap - d->pub.free_in_buffer;
}

struct JpegEncode {
  jpeg_compress_struct info{};
  JpegError err{};
  JpegDest dest{};
  ~JpegEncode() {
    jpeg_destroy_compress(&info);
    std::free(dest.buf);
  }
};

bool encodeSteps(JpegEncode& s, const Bitmap32& bmp, int quality) {
  if (setjmp(s.err.jump)) return false;
  jpeg_create_compress(&s.info);
  s.dest.pub.init_destination = initDestination;
  s.dest.pub.empty_output_buffer = emptyOutputBuffer;
  s.dest.pub.term_destination = termDestination;
  s.info.dest = &s.dest.pub;
  s.info.image_width = JDIMENSION(bmp.width());
  s.info.image_height = JDIMENSION(bmp.height());
  s.info.input_components = 4;
  s.info.in_color_space = JCS_EXT_BGRA;
  jpeg_set_defaults(&s.info);
  jpeg_set_quality(&s.info, quality, TRUE);
  jpeg_start_compress(&s.info, TRUE);
  while (s.info.next_scanline < s.info.image_height) {
    // libjpeg only reads the row; its prototype is not const.
    JSAMPROW row =
        reinterpret_cast<JSAMPROW>(const_cast<Argb32*>(bmp.scanLine(int32_t(s.info.next_scanline))));
    jpeg_write_scanlines(&s.info, &row, 1);
  }
  jpeg_finish_compress(&s.info);
  return true;
}

}  // namespace

Bitmap32 decodeJpeg(const uint8_t* data, size_t size, int64_t maxPixels) {
  return decodeJpegScaled(data, size, {0, 0}, maxPixels);
}

Bitmap32 decodeJpegScaled(const uint8_t* data, size_t size, PictureSize need, int64_t maxPixels) {
  if (!data || size == 0) throw PictureDecodeError("JPEG data truncated");
  JpegDecode s;
  s.info.err = &s.err.pub;
  initErrors(s.err);
  Bitmap32 out;
  if (!decodeSteps(s, data, size, maxPixels, need, out)) throw PictureDecodeError(s.err.message);
  return out;
}

PictureSize readJpegSize(const uint8_t* data, size_t size, int64_t maxPixels) {
  if (!data || size == 0) throw PictureDecodeError("JPEG data truncated");
  JpegDecode s;
  s.info.err = &s.err.pub;
  initErrors(s.err);
  PictureSize out;
  if (!sizeSteps(s, data, size, maxPixels, out)) throw PictureDecodeError(s.err.message);
  return out;
}

std::vector<uint8_t> encodeJpeg(const Bitmap32& bmp, int quality) {
  if (bmp.empty()) throw PictureDecodeError("JPEG cannot hold an empty picture");
  if (bmp.width() > JPEG_MAX_DIMENSION || bmp.height() > JPEG_MAX_DIMENSION)
    throw PictureDecodeError("JPEG image too large");
  JpegEncode s;
  s.info.err = &s.err.pub;
  initErrors(s.err);
  if (!encodeSteps(s, bmp, std::clamp(quality, 1, 100))) throw PictureDecodeError(s.err.message);
  return std::vector<uint8_t>(s.dest.buf, s.dest.buf + s.dest.used);
}

}  // namespace jig::codecs
