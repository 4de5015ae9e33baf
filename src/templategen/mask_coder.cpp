// SPDX-License-Identifier: GPL-2.0-or-later
#include "mask_coder.h"

#include <algorithm>
#include <cmath>
#include "templategen_layer.h"

namespace jig::templategen {

namespace {

constexpr int kMaxRun = 64;       // pixels per keep, rim or alpha code
constexpr int kMaxClear = 63;     // cursor advance of one transparent code
constexpr uint8_t kSubKeep = 0;   // after a count byte 1..64
constexpr uint8_t kSubRim = 209;
constexpr int kFaint = 4;         // alphas below this change a pixel by at most 3 of 255 levels

void putClear(std::vector<uint8_t>& out, int advance) {
  while (advance > 0) {
    const int n = std::min(advance, kMaxClear);
    out.push_back(uint8_t(192 + n));
    advance -= n;
  }
}

void putAlphas(std::vector<uint8_t>& out, const MaskPixel* p, int count, MaskOp op) {
  while (count > 0) {
    const int n = std::min(count, kMaxRun);
    switch (op) {
      case MaskOp::Shade: out.push_back(uint8_t(128 + n)); break;
      case MaskOp::Light: out.push_back(uint8_t(64 + n)); break;
      default: out.push_back(uint8_t(n)); out.push_back(kSubRim); break;
    }
    for (int i = 0; i < n; ++i) out.push_back(p[i].alpha);
    p += n;
    count -= n;
  }
}

bool isClear(const MaskPixel& p) {
  return p.op == MaskOp::Clear || (p.op == MaskOp::Rim && p.alpha == 0);
}

}  // namespace

BevelStyle bevelForCell(int cellWidth) {
  if (cellWidth > 100) return {4, 0, 170};
  if (cellWidth >= 50) return {3, 50, 170};
  return {2, 30, 170};
}

double bevelProfile(const BevelStyle& bevel, double k) {
  const int n = bevel.lines;
  if (k <= 1) return bevel.baseAlpha + 28.0 * n;
  if (k <= n) return bevel.baseAlpha + 28.0 * (n + 1 - k);
  if (k <= n + 1) return (bevel.baseAlpha + 28.0) * (n + 1 - k);
  return 0;
}

void appendMaskRow(std::vector<uint8_t>& out, const MaskPixel* row, int32_t width) {
  int32_t x = 0;
  while (x < width) {
    int32_t e = x + 1;
    if (isClear(row[x])) {
      while (e < width && isClear(row[e])) ++e;
      const int m = e - x;
      if (e < width && row[e].op == MaskOp::Rim) {
        // The extra pixel the last run sets lands on the rim pixel, which the rim code rewrites.
        putClear(out, m);
      } else {
        // Nothing after the run may be cleared: the picture there is kept, or the row ends and
        // the next pixel belongs to a neighbouring strip.
        putClear(out, m - 1);
        const MaskPixel zero{MaskOp::Rim, 0};
        putAlphas(out, &zero, 1, MaskOp::Rim);
      }
    } else {
      const MaskOp op = row[x].op;
      while (e < width && row[e].op == op && !isClear(row[e])) ++e;
      if (op == MaskOp::Keep) {
        for (int left = e - x; left > 0; left -= kMaxRun) {
          out.push_back(uint8_t(std::min(left, kMaxRun)));
          out.push_back(kSubKeep);
        }
      } else {
        putAlphas(out, row + x, e - x, op);
      }
    }
    x = e;
  }
}

MaskPixel maskPixel(const EdgeField& f, int32_t x, int32_t y, bool sideA, const BevelStyle& bevel) {
  const size_t i = f.index(x, y);
  const double d = f.distance[i];
  if (d >= kFarDistance) return {(f.sideA[i] != 0) == sideA ? MaskOp::Keep : MaskOp::Clear, 0};
  const bool own = (f.sideA[i] != 0) == sideA;
  // Outward normal of this piece: towards side B for side A and the other way round; s is the
  // signed distance of the pixel centre, positive inside this piece.
  const double sign = sideA ? 1.0 : -1.0;
  const double nx = f.normalX[i] * sign, ny = f.normalY[i] * sign;
  const double s = own ? d : -d;
  const double outline = bevel.outline / 255.0;

  if (!own) {
    // The piece's own pixels are opaque however little of them the outline covers, so the
    // silhouette is drawn as the outline grown by half a pixel: the rim is the area of this
    // pixel inside that grown outline. Its edge then moves as smoothly as the outline does,
    // and a rim pixel whose centre lies on the outline is as dark as the piece's edge.
    const int a = int(std::lround(255 * outline * f.grown[sideA ? 0 : 1][i]));
    // A rim fainter than kFaint cannot be told from the background; left out, it costs the
    // cut nothing.
    return {MaskOp::Rim, uint8_t(a < kFaint ? 0 : std::min(a, 250))};
  }

  // The dark line: the part of the pixel within a pixel of the (grown) outline.
  const double line = outline * (1 - f.inset[sideA ? 0 : 1][i]);
  // Light from the upper left: full on slopes facing up or left, full shade facing down or
  // right, as the flat border bevels are. Row k inside the outline (k = s - 0.5 on a straight
  // edge) gets the border bevel's alpha.
  const double light = std::clamp(-(nx + ny), -1.0, 1.0);
  const double bev = light * bevelProfile(bevel, s - 0.5) / 255;

  // The line lies over the bevel. Black over shade is shade; black over light has no single
  // code, so it becomes the code that gives the same grey on a mid-grey picture, which changes
  // from light to shade without a jump as the line fades in.
  double shade = 0, lit = 0;
  if (bev <= 0) {
    shade = 1 - (1 - line) * (1 + bev);
  } else {
    const double grey = (1 - line) * (1 + bev);  // twice the result on mid-grey
    if (grey >= 1) lit = grey - 1;
    else shade = 1 - grey;
  }
  if (lit > 0) {
    const int a = int(std::lround(255 * lit));
    return a >= kFaint ? MaskPixel{MaskOp::Light, uint8_t(std::min(a, 255))} : MaskPixel{MaskOp::Keep, 0};
  }
  const int a = int(std::lround(255 * shade));
  return a >= kFaint ? MaskPixel{MaskOp::Shade, uint8_t(std::min(a, 255))} : MaskPixel{MaskOp::Keep, 0};
}

std::vector<uint8_t> encodeMask(const EdgeField& f, bool sideA, const BevelStyle& bevel) {
  return encodeMaskRows(f.width, f.height, [&](int32_t x, int32_t y) { return maskPixel(f, x, y, sideA, bevel); });
}

}  // namespace jig::templategen
