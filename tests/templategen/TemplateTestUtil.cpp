/*
 * Gives the template tests a library made from a seed and two ways to examine its masks.
 * LoadGenerated passes the generated bytes through the loader, and DefaultLibrary keeps one such
 * result for the life of the program. OpaqueMap judges a mask by its effect, drawing it through
 * DrawOnCanvas on opaque grey and reading the alpha back, while LintMask reads the code bytes
 * themselves and stops at the first fault.
 */
#include "templategen/TemplateTestUtil.h"

#include "platform/uStreams.h"
#include "uTemplateGen.h"

TQVJigsawPieceCollection LoadGenerated(uint32_t seed) {
  TMemoryStream s(GenerateTemplateLibrary(seed));
  TQVJigsawPieceCollection c;
  c.LoadFromStream(s);
  return c;
}

const TQVJigsawPieceCollection& DefaultLibrary() {
  static const TQVJigsawPieceCollection c = LoadGenerated(kDefaultTemplateSeed);
  return c;
}

TBitmap32 DrawOnCanvas(const TQVPieceTemplate& t, int mask) {
  TBitmap32 canvas(t.Width + 2 * kCanvasBorder, t.Height + 2 * kCanvasBorder, kCanvasFill);
  // Any mask other than 0 is passed on as 2, so callers can number the pair 0 and 1.
  t.DrawMask(kCanvasBorder, kCanvasBorder, canvas, mask == 0 ? 0 : 2);
  return canvas;
}

std::vector<uint8_t> OpaqueMap(const TQVPieceTemplate& t, int mask) {
  const TBitmap32 canvas = DrawOnCanvas(t, mask);
  std::vector<uint8_t> map(size_t(t.Width) * t.Height);
  for (int32_t y = 0; y < t.Height; ++y)
    for (int32_t x = 0; x < t.Width; ++x)
      map[size_t(y) * t.Width + size_t(x)] = AlphaOf(canvas.Pixel(x + kCanvasBorder, y + kCanvasBorder)) == 255;
  return map;
}

std::string LintMask(const std::vector<uint8_t>& m, int32_t width, int32_t height) {
  size_t p = 0;
  auto where = [&](int32_t row, int64_t c) {
    return " (row " + std::to_string(row) + ", pixel " + std::to_string(c) + ", byte " + std::to_string(p) + ")";
  };
  for (int32_t row = 0; row < height; ++row) {
    int64_t c = 0;
    bool clearedAhead = false;  // the last code was a transparent run, which set pixel c too
    while (c < width) {
      if (p >= m.size()) return "mask ends early" + where(row, c);
      const uint8_t b = m[p++];
      // Only another transparent run or a rim code sets that pixel again.
      const bool rewrites = b >= 193 || (b >= 1 && b <= 64 && p < m.size() && m[p] == 209);
      if (clearedAhead && !rewrites) return "a transparent run clears a pixel of the piece" + where(row, c);
      clearedAhead = b >= 193;
      int64_t n = 0, last = 0;  // pixels advanced, last pixel written
      if (b >= 193) {
        n = b - 192;
        // With c = 0, byte 195 advances three pixels but writes pixels 0 to 3, so in a strip 3
        // wide it is a fault: last is 3.
        last = c + n;  // the transparent run sets one pixel more than it advances
      } else if (b >= 65) {
        n = b >= 129 ? b - 128 : b - 64;
        last = c + n - 1;
        p += size_t(n);
      } else {
        if (p >= m.size()) return "sub-code missing" + where(row, c);
        const uint8_t s = m[p++];
        n = b;
        if (n == 0) return "empty run" + where(row, c);
        if (s == 0) {
          last = -1;
        } else if (s == 209) {
          last = c + n - 1;
          p += size_t(n);
        } else if (s == 208) {
          last = c + n;
        } else {
          return "unknown sub-code " + std::to_string(s) + where(row, c);
        }
      }
      if (p > m.size()) return "alpha bytes run past the mask" + where(row, c);
      if (last >= width) return "writes past the strip" + where(row, c);
      c += n;
    }
    // A skip (sub-code 0) writes nothing and so passes the strip check above; one that overshoots
    // the row is caught here, with c beyond width.
    if (c != width) return "row covers " + std::to_string(c) + " pixels" + where(row, c);
  }
  if (p != m.size()) return std::to_string(m.size() - p) + " bytes left over";
  return "";
}
