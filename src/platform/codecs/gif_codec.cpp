// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/codecs/gif_codec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/codecs/codecs_layer.h"
#include "platform/codecs/picture_decoder.h"

namespace jig::codecs {

namespace {

// Decodes the first frame of an in-memory GIF, at its own size or resampled while reading, and can
// report the size alone. The entry points at the end wrap the caller's bytes in a GifSource and
// let openFirstFrame walk the records to the first image descriptor; then decodeFrame pulls the
// pixel lines, or readGifSize stops at the layout. giflib keeps a pointer to the GifSource, so it
// must outlive the handle, which is why it is declared first. Its truncated flag carries a short
// read from readGif to gifFail, which turns giflib's failures into PictureDecodeError.
struct GifSource {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  bool truncated = false;  // a read asked for more than was left
};

int readGif(GifFileType* gif, GifByteType* buf, int len) {
  auto* s = static_cast<GifSource*>(gif->UserData);
  if (len <= 0) return 0;
  // pos never passes size, so the subtraction cannot wrap. With 3 bytes left and 10 asked for, 3
  // are copied and the short count makes giflib fail.
  const size_t n = std::min(size_t(len), s->size - s->pos);
  if (n < size_t(len)) s->truncated = true;
  if (n) std::memcpy(buf, s->data + s->pos, n);
  s->pos += n;
  return int(n);
}

struct GifCloser {
  void operator()(GifFileType* g) const {
    int error = 0;
    DGifCloseFile(g, &error);
  }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

[[noreturn]] void gifFail(const GifSource& src, int code) {
  // Tested before the code, because giflib reports a short read under various codes, depending on
  // what it was reading.
  if (src.truncated) throw PictureDecodeError("GIF data truncated");
  if (code == D_GIF_ERR_NOT_GIF_FILE) throw PictureDecodeError("GIF signature missing");
  const char* text = GifErrorString(code);
  throw PictureDecodeError(std::string("Invalid GIF: ") + (text ? text : "unknown error"));
}

// Where the first frame lands: the picture's size and the frame's offset in it.
struct GifLayout {
  int64_t width, height, left, top;
};

GifLayout layoutOf(const GifFileType* g, int64_t maxPixels) {
  const GifImageDesc& d = g->Image;
  const int64_t fw = d.Width;
  const int64_t fh = d.Height;
  // The frame is limited apart from the screen: its width sizes the line buffer and all its rows
  // are decoded, even those off the screen.
  if (fw > kMaxBitmapSide || fh > kMaxBitmapSide || fw * fh > maxPixels) throw PictureDecodeError("GIF frame too large");
  GifLayout l{g->SWidth, g->SHeight, d.Left, d.Top};
  if (l.width <= 0 || l.height <= 0) l = {fw, fh, 0, 0};
  checkPictureSize(l.width, l.height, maxPixels, "GIF");
  return l;
}

// The frame on its picture, or (Target not 0 x 0) that picture resampled to Target exactly as
// Bitmap32::stretchFrom would, keeping only the rows and columns it samples.
Bitmap32 decodeFrame(GifFileType* g, const GifSource& src, int transparent, int64_t maxPixels,
                      PictureSize target = {}) {
  const GifImageDesc& d = g->Image;
  const int64_t fw = d.Width;
  const int64_t fh = d.Height;
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : g->SColorMap;
  if (!map || !map->Colors) throw PictureDecodeError("GIF image has no colour map");
  const GifLayout l = layoutOf(g, maxPixels);
  const int64_t ow = l.width, oh = l.height, ox = l.left, oy = l.top;

  Argb32 pal[256];
  // Pixels are bytes, so 256 entries cover every index a line can hold; those past the colour map
  // stay black.
  std::fill(std::begin(pal), std::end(pal), kBlack32);
  const int colors = std::min(map->ColorCount, 256);
  for (int i = 0; i < colors; ++i)
    pal[i] = color32(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
  // Comes after the map is copied, so that it replaces the colour stored there. The index is one
  // byte, so it fits pal.
  if (transparent >= 0) pal[transparent] = kTransparent32;

  const bool resample = target.width > 0 && target.height > 0 && (target.width != ow || target.height != oh);
  const int64_t tw = resample ? target.width : ow, th = resample ? target.height : oh;
  Bitmap32 out(static_cast<int32_t>(tw), static_cast<int32_t>(th));
  // An empty frame on a valid screen leaves the picture as created, without asking giflib for a
  // line.
  if (fw == 0 || fh == 0) return out;
  std::vector<GifPixelType> line(static_cast<size_t>(fw));
  // Picture columns the frame covers, end exclusive. A 20 wide frame at 90 on a 100 wide screen
  // gives 90 to 100, so only line[0] to line[9] are shown.
  const int64_t x0 = std::clamp<int64_t>(ox, 0, ow);
  const int64_t x1 = std::clamp<int64_t>(ox + fw, 0, ow);
  // stretchDraw's sampling: output column x shows picture column ((2x + 1) * ow) / (2 * tw).
  std::vector<int64_t> sxs, sys;
  // Columns are sampled at their centres: 10 shrunk to 4 picks 1, 3, 6 and 8. The results stay
  // below ow and never decrease, which the search in readRow relies on.
  if (resample) {
    for (int64_t x = 0; x < tw; ++x) sxs.push_back(((x * 2 + 1) * ow) / (tw * 2));
    for (int64_t y = 0; y < th; ++y) sys.push_back(((y * 2 + 1) * oh) / (th * 2));
  }
  auto readRow = [&](int64_t fy) {
    // Read even when the row is off the screen or not sampled: the compressed lines come in
    // sequence, and skipping one would shift all that follow.
    if (DGifGetLine(g, line.data(), int(fw)) == GIF_ERROR) gifFail(src, g->Error);
    const int64_t y = oy + fy;
    if (y < 0 || y >= oh) return;
    if (!resample) {
      Argb32* dst = out.scanLine(int32_t(y));
      for (int64_t x = x0; x < x1; ++x) dst[x] = pal[line[size_t(x - ox)]];
      return;
    }
    // Finds all output rows that show picture row y. Growing 4 rows to 8 gives sys 0 0 1 1 2 2 3
    // 3, so y = 1 fills rows 2 and 3; when shrinking, the range is often empty.
    const auto rows = std::equal_range(sys.begin(), sys.end(), y);
    for (auto r = rows.first; r != rows.second; ++r) {
      Argb32* dst = out.scanLine(int32_t(r - sys.begin()));
      for (int64_t x = 0; x < tw; ++x)
        if (sxs[size_t(x)] >= x0 && sxs[size_t(x)] < x1) dst[x] = pal[line[size_t(sxs[size_t(x)] - ox)]];
    }
  };
  // Interlaced lines are stored in four passes. For 10 rows the order is 0 8, 4, 2 6, then 1 3 5 7
  // 9; readRow takes the real row number, so it works in either order.
  if (d.Interlace) {
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int64_t fy = kStart[pass]; fy < fh; fy += kStep[pass]) readRow(fy);
  } else {
    for (int64_t fy = 0; fy < fh; ++fy) readRow(fy);
  }
  return out;
}

// Opens the file and reads on to the first frame's descriptor; Transparent is the index of the
// last graphic control extension before it, or -1.
GifPtr openFirstFrame(GifSource& src, int& transparent) {
  int error = 0;
  GifPtr gif(DGifOpen(&src, readGif, &error));
  if (!gif) gifFail(src, error);
  GifFileType* g = gif.get();
  transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(g, &type) == GIF_ERROR) gifFail(src, g->Error);
    switch (type) {
      case EXTENSION_RECORD_TYPE: {
        int code = 0;
        GifByteType* ext = nullptr;
        if (DGifGetExtension(g, &code, &ext) == GIF_ERROR) gifFail(src, g->Error);
        // ext[0] is the block's length, so the test keeps ext[4] inside it. A later control block
        // with the flag bit clear resets the index to -1.
        if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) transparent = (ext[1] & 1) ? ext[4] : -1;
        // The remaining sub-blocks must be consumed up to the null that ends them, or the next
        // record type would be read from extension data.
        while (ext)
          if (DGifGetExtensionNext(g, &ext) == GIF_ERROR) gifFail(src, g->Error);
        break;
      }
      case IMAGE_DESC_RECORD_TYPE:
        if (DGifGetImageDesc(g) == GIF_ERROR) gifFail(src, g->Error);
        // giflib now stands at the frame's pixel data, just where decodeFrame starts reading
        // lines.
        return gif;
      case TERMINATE_RECORD_TYPE:
        throw PictureDecodeError("GIF has no image");
      default:
        throw PictureDecodeError("Invalid GIF: unknown record");
    }
  }
}

}  // namespace

Bitmap32 decodeGif(const uint8_t* data, size_t size, int64_t maxPixels) {
  // Null data becomes an empty source, so the first read falls short and the error is the
  // truncation one.
  GifSource src{data, data ? size : 0};
  int transparent = -1;
  GifPtr gif = openFirstFrame(src, transparent);
  return decodeFrame(gif.get(), src, transparent, maxPixels);
}

Bitmap32 decodeGifStretched(const uint8_t* data, size_t size, PictureSize target, int64_t maxPixels) {
  GifSource src{data, data ? size : 0};
  int transparent = -1;
  GifPtr gif = openFirstFrame(src, transparent);
  return decodeFrame(gif.get(), src, transparent, maxPixels, target);
}

PictureSize readGifSize(const uint8_t* data, size_t size, int64_t maxPixels) {
  GifSource src{data, data ? size : 0};
  int transparent = -1;
  GifPtr gif = openFirstFrame(src, transparent);
  const GifFileType* g = gif.get();
  const GifImageDesc& d = g->Image;
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : g->SColorMap;
  // The same check as in decodeFrame, so that a file without colours fails here too. Damaged pixel
  // data goes unnoticed, since no line is read.
  if (!map || !map->Colors) throw PictureDecodeError("GIF image has no colour map");
  const GifLayout l = layoutOf(g, maxPixels);
  return {int32_t(l.width), int32_t(l.height)};
}

}  // namespace jig::codecs
