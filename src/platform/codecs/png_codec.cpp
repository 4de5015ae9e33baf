// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/codecs/png_codec.h"

#include <png.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codecs/picture_decoder.h"

static_assert(std::endian::native == std::endian::little, "BGRA bytes are read as ARGB words");

// libpng reports errors by longjmp to the setjmp in ReadSteps or WriteSteps. Those functions keep
// nothing with a destructor in their own frame (the row pointers live in the caller's state), so
// no C++ frame is skipped; the caller destroys the libpng objects and raises EInvalidGraphic.

namespace {

struct TPngState {
  char Message[256] = "";
  bool Truncated = false;  // the reader ran out of bytes
  bool TooLarge = false;   // libpng refused the size against the user limits
  std::vector<png_bytep> Rows;
  // reading
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  size_t Pos = 0;
  // writing
  uint8_t* Buf = nullptr;
  size_t Cap = 0;
  size_t Used = 0;

  ~TPngState() { std::free(Buf); }
  std::string Error(const char* prefix) const {
    if (Truncated) return "PNG data truncated";
    if (TooLarge) return "PNG image too large";
    return std::string(prefix) + Message;
  }
};

void PngError(png_structp png, png_const_charp message) {
  auto* s = static_cast<TPngState*>(png_get_error_ptr(png));
  std::snprintf(s->Message, sizeof s->Message, "%s", message);
  png_longjmp(png, 1);
}

void PngWarning(png_structp png, png_const_charp message) {
  auto* s = static_cast<TPngState*>(png_get_error_ptr(png));
  if (std::strstr(message, "exceeds user limit")) s->TooLarge = true;
}

void PngRead(png_structp png, png_bytep out, size_t n) {
  auto* s = static_cast<TPngState*>(png_get_io_ptr(png));
  if (n > s->Size - s->Pos) {
    s->Truncated = true;
    png_error(png, "data truncated");
  }
  std::memcpy(out, s->Data + s->Pos, n);
  s->Pos += n;
}

void PngWrite(png_structp png, png_bytep p, size_t n) {
  auto* s = static_cast<TPngState*>(png_get_io_ptr(png));
  if (n > s->Cap - s->Used) {
    size_t cap = s->Cap ? s->Cap * 2 : 64 * 1024;
    while (cap - s->Used < n) cap *= 2;
    auto* buf = static_cast<uint8_t*>(std::realloc(s->Buf, cap));
    if (!buf) png_error(png, "out of memory");
    s->Buf = buf;
    s->Cap = cap;
  }
  std::memcpy(s->Buf + s->Used, p, n);
  s->Used += n;
}

void PngFlush(png_structp) {}

bool ReadSteps(png_structp png, png_infop info, TPngState& s, int64_t maxPixels, TBitmap32& out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &s, PngRead);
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
  CheckPictureSize(w, h, maxPixels, "PNG");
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
  out.SetSize(int32_t(w), int32_t(h));
  s.Rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) s.Rows[y] = reinterpret_cast<png_bytep>(out.ScanLine(int32_t(y)));
  png_read_image(png, s.Rows.data());
  png_read_end(png, nullptr);
  return true;
}

bool WriteSteps(png_structp png, png_infop info, TPngState& s, const TBitmap32& bmp, bool opaque) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &s, PngWrite, PngFlush);
  png_set_IHDR(png, info, png_uint_32(bmp.Width()), png_uint_32(bmp.Height()), 8,
               opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);  // drops the alpha byte of each pixel
  png_write_image(png, s.Rows.data());
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

TBitmap32 DecodePng(const uint8_t* data, size_t size, int64_t maxPixels) {
  TPngState s;
  s.Data = data;
  s.Size = data ? size : 0;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, PngError, PngWarning);
  if (!png) throw EInvalidGraphic("PNG decoder could not start");
  png_infop info = png_create_info_struct(png);
  struct TGuard {
    png_structp& P;
    png_infop& I;
    ~TGuard() { png_destroy_read_struct(&P, I ? &I : nullptr, nullptr); }
  } guard{png, info};
  if (!info) throw EInvalidGraphic("PNG decoder could not start");
  TBitmap32 out;
  if (!ReadSteps(png, info, s, maxPixels, out)) throw EInvalidGraphic(s.Error("Invalid PNG: "));
  return out;
}

std::vector<uint8_t> EncodePng(const TBitmap32& bmp) {
  if (bmp.Empty()) throw EInvalidGraphic("PNG cannot hold an empty picture");
  TPngState s;
  s.Rows.resize(size_t(bmp.Height()));
  bool opaque = true;
  for (int32_t y = 0; y < bmp.Height(); ++y) {
    const TColor32* row = bmp.ScanLine(y);
    // libpng only reads the rows; its prototype is not const.
    s.Rows[size_t(y)] = reinterpret_cast<png_bytep>(const_cast<TColor32*>(row));
    TColor32 all = 0xFF000000u;
    for (int32_t x = 0; x < bmp.Width(); ++x) all &= row[x];
    opaque = opaque && (all >> 24) == 0xFF;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, PngError, PngWarning);
  if (!png) throw EInvalidGraphic("PNG encoder could not start");
  png_infop info = png_create_info_struct(png);
  struct TGuard {
    png_structp& P;
    png_infop& I;
    ~TGuard() { png_destroy_write_struct(&P, I ? &I : nullptr); }
  } guard{png, info};
  if (!info) throw EInvalidGraphic("PNG encoder could not start");
  if (!WriteSteps(png, info, s, bmp, opaque)) throw EInvalidGraphic(s.Error("PNG encoding failed: "));
  return std::vector<uint8_t>(s.Buf, s.Buf + s.Used);
}
