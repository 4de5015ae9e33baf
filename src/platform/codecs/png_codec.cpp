// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/codecs/png_codec.h"

#include <png.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/codecs/codecs_layer.h"
#include "platform/codecs/picture_decoder.h"

namespace jig::codecs {

static_assert(std::endian::native == std::endian::little, "BGRA bytes are read as ARGB words");

// libpng reports errors by longjmp to the setjmp in readSteps or writeSteps. Those functions keep
// nothing with a destructor in their own frame (the row pointers live in the caller's state), so
// no C++ frame is skipped; the caller owns the libpng objects and raises PictureDecodeError.

namespace {

// The info is freed before its png struct: it is declared after it, and png_destroy_info_struct
// needs the struct it came from. Together the two do what png_destroy_read_struct (or
// png_destroy_write_struct) does with both pointers.
struct PngReadDeleter {
  void operator()(png_structp png) const { png_destroy_read_struct(&png, nullptr, nullptr); }
};
struct PngWriteDeleter {
  void operator()(png_structp png) const { png_destroy_write_struct(&png, nullptr); }
};
struct PngInfoDeleter {
  png_structp png;
  void operator()(png_infop info) const { png_destroy_info_struct(png, &info); }
};
using PngReadPtr = std::unique_ptr<png_struct, PngReadDeleter>;
using PngWritePtr = std::unique_ptr<png_struct, PngWriteDeleter>;
using PngInfoPtr = std::unique_ptr<png_info, PngInfoDeleter>;

struct PngState {
  char message[256] = "";
  bool truncated = false;  // the reader ran out of bytes
  bool tooLarge = false;   // libpng refused the size against the user limits
  std::vector<png_bytep> rows;
  // reading
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  // writing
  uint8_t* buf = nullptr;
  size_t cap = 0;
  size_t used = 0;

  ~PngState() { std::free(buf); }
  std::string error(const char* prefix) const {
    if (truncated) return "PNG data truncated";
    if (tooLarge) return "PNG image too large";
    return std::string(prefix) + message;
  }
};

void pngError(png_structp png, png_const_charp message) {
  auto* s = static_cast<PngState*>(png_get_error_ptr(png));
  std::snprintf(s->message, sizeof s->message, "%s", message);
  png_longjmp(png, 1);
}

void pngWarning(png_structp png, png_const_charp message) {
  auto* s = static_cast<PngState*>(png_get_error_ptr(png));
  if (std::strstr(message, "exceeds user limit")) s->tooLarge = true;
}

void pngRead(png_structp png, png_bytep out, size_t n) {
  auto* s = static_cast<PngState*>(png_get_io_ptr(png));
  if (n > s->size - s->pos) {
    s->truncated = true;
    png_error(png, "data truncated");
  }
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
}

void pngWrite(png_structp png, png_bytep p, size_t n) {
  auto* s = static_cast<PngState*>(png_get_io_ptr(png));
  if (n > s->cap - s->used) {
    size_t cap = s->cap ? s->cap * 2 : 64 * 1024;
    while (cap - s->used < n) cap *= 2;
    auto* buf = static_cast<uint8_t*>(std::realloc(s->buf, cap));
    if (!buf) png_error(png, "out of memory");
    s->buf = buf;
    s->cap = cap;
  }
  std::memcpy(s->buf + s->used, p, n);
  s->used += n;
}

void pngFlush(png_structp) {}

bool readSteps(png_structp png, png_infop info, PngState& s, int64_t maxPixels, Bitmap32& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &s, pngRead);
  png_set_user_limits(png, kMaxBitmapSide, kMaxBitmapSide);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // Mutated chunks reach the decoder instead of failing their checksums.
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, color = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &color, nullptr, nullptr, nullptr);
  checkPictureSize(w, h, maxPixels, "PNG");
  const bool gray = color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA;
  if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (gray && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_scale_16(png);
  if (gray) png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // only where there is no alpha yet
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row layout");
  out.setSize(int32_t(w), int32_t(h));
  s.rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) s.rows[y] = reinterpret_cast<png_bytep>(out.scanLine(int32_t(y)));
  png_read_image(png, s.rows.data());
  png_read_end(png, nullptr);
  return true;
}

bool writeSteps(png_structp png, png_infop info, PngState& s, const Bitmap32& bmp, bool opaque) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &s, pngWrite, pngFlush);
  png_set_IHDR(png, info, png_uint_32(bmp.width()), png_uint_32(bmp.height()), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);  // drops the alpha byte of each pixel
  png_write_image(png, s.rows.data());
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

Bitmap32 decodePng(const uint8_t* data, size_t size, int64_t maxPixels) {
  PngState s;
  s.data = data;
  s.size = data ? size : 0;
  const PngReadPtr png(png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, pngError, pngWarning));
  if (!png) throw PictureDecodeError("PNG decoder could not start");
  const PngInfoPtr info(png_create_info_struct(png.get()), PngInfoDeleter{png.get()});
  if (!info) throw PictureDecodeError("PNG decoder could not start");
  Bitmap32 out;
  if (!readSteps(png.get(), info.get(), s, maxPixels, out)) throw PictureDecodeError(s.error("Invalid PNG: "));
  return out;
}

std::vector<uint8_t> encodePng(const Bitmap32& bmp) {
  if (bmp.empty()) throw PictureDecodeError("PNG cannot hold an empty picture");
  PngState s;
  s.rows.resize(size_t(bmp.height()));
  bool opaque = true;
  for (int32_t y = 0; y < bmp.height(); ++y) {
    const Argb32* row = bmp.scanLine(y);
    // libpng only reads the rows; its prototype is not const.
    s.rows[size_t(y)] = reinterpret_cast<png_bytep>(const_cast<Argb32*>(row));
    Argb32 all = 0xFF000000u;
    for (int32_t x = 0; x < bmp.width(); ++x) all &= row[x];
    opaque = opaque && (all >> 24) == 0xFF;
  }
  const PngWritePtr png(png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, pngError, pngWarning));
  if (!png) throw PictureDecodeError("PNG encoder could not start");
  const PngInfoPtr info(png_create_info_struct(png.get()), PngInfoDeleter{png.get()});
  if (!info) throw PictureDecodeError("PNG encoder could not start");
  if (!writeSteps(png.get(), info.get(), s, bmp, opaque))
    throw PictureDecodeError(s.error("PNG encoding failed: "));
  return std::vector<uint8_t>(s.buf, s.buf + s.used);
}

}  // namespace jig::codecs
