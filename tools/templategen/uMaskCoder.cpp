#include "uMaskCoder.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxRun = 64;       // pixels per keep, rim or alpha code
constexpr int kMaxClear = 63;     // cursor advance of one transparent code
constexpr uint8_t kSubKeep = 0;   // after a count byte 1..64
constexpr uint8_t kSubRim = 209;

void PutClear(std::vector<uint8_t>& out, int advance) {
  while (advance > 0) {
    const int n = std::min(advance, kMaxClear);
    out.push_back(uint8_t(192 + n));
    advance -= n;
  }
}

void PutAlphas(std::vector<uint8_t>& out, const TMaskPixel* p, int count, TMaskOp op) {
  while (count > 0) {
    const int n = std::min(count, kMaxRun);
    switch (op) {
      case TMaskOp::Shade: out.push_back(uint8_t(128 + n)); break;
      case TMaskOp::Light: out.push_back(uint8_t(64 + n)); break;
      default: out.push_back(uint8_t(n)); out.push_back(kSubRim); break;
    }
    for (int i = 0; i < n; ++i) out.push_back(p[i].Alpha);
    p += n;
    count -= n;
  }
}

bool IsClear(const TMaskPixel& p) {
  return p.Op == TMaskOp::Clear || (p.Op == TMaskOp::Rim && p.Alpha == 0);
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

TBevelStyle BevelForCell(int cellWidth) {
  if (cellWidth > 100) return {4, 0, 170};
  if (cellWidth >= 50) return {3, 50, 170};
  return {2, 30, 170};
}

void AppendMaskRow(std::vector<uint8_t>& out, const TMaskPixel* row, int32_t width) {
  int32_t x = 0;
  while (x < width) {
    int32_t e = x + 1;
    if (IsClear(row[x])) {
      while (e < width && IsClear(row[e])) ++e;
      const int m = e - x;
      if (e < width && row[e].Op == TMaskOp::Rim) {
        // The extra pixel the last run sets lands on the rim pixel, which the rim code rewrites.
        PutClear(out, m);
      } else {
        // Nothing after the run may be cleared: the picture there is kept, or the row ends and
        // the next pixel belongs to a neighbouring strip.
        PutClear(out, m - 1);
        const TMaskPixel zero{TMaskOp::Rim, 0};
        PutAlphas(out, &zero, 1, TMaskOp::Rim);
      }
    } else {
      const TMaskOp op = row[x].Op;
      while (e < width && row[e].Op == op && !IsClear(row[e])) ++e;
      if (op == TMaskOp::Keep) {
        for (int left = e - x; left > 0; left -= kMaxRun) {
          out.push_back(uint8_t(std::min(left, kMaxRun)));
          out.push_back(kSubKeep);
        }
      } else {
        PutAlphas(out, row + x, e - x, op);
      }
    }
    x = e;
  }
}

TMaskPixel MaskPixel(const TEdgeField& f, int32_t x, int32_t y, bool sideA, const TBevelStyle& bevel) {
  const size_t i = f.Index(x, y);
  const double d = f.Distance[i];
  const bool own = (f.SideA[i] != 0) == sideA;
  if (!own) {
    // Coverage of the pixel by this piece is about 0.5 - d for a centre d outside; the rim is
    // the outline's own colour at that coverage, so a lone piece gets a smooth dark silhouette.
    const double cov = Clamp01(0.5 - d);
    const int a = int(std::lround(bevel.Outline * 2 * cov));
    return {TMaskOp::Rim, uint8_t(std::min(a, 250))};
  }
  if (d >= kFarDistance) return {TMaskOp::Keep, 0};

  // Outward normal of this piece: towards side B for side A and the other way round.
  const double sign = sideA ? 1.0 : -1.0;
  const double nx = f.NormalX[i] * sign, ny = f.NormalY[i] * sign;
  // Light from the upper left: full on slopes facing up or left, full shade facing down or
  // right, as the flat border bevels are.
  const double light = std::clamp(-(nx + ny), -1.0, 1.0);

  // Row k inside the outline (k = d - 0.5 on a straight edge) gets the border bevel's alpha.
  const int n = bevel.Lines;
  const double k = d - 0.5;
  double profile = 0;
  if (k <= 1) profile = bevel.BaseAlpha + 28.0 * n;
  else if (k <= n) profile = bevel.BaseAlpha + 28.0 * (n + 1 - k);
  else if (k <= n + 1) profile = (bevel.BaseAlpha + 28.0) * (n + 1 - k);
  const double bev = light * profile;
  const double outline = bevel.Outline * Clamp01(1.5 - d);

  if (bev < 0 || outline >= bev) {
    const double shade = std::max(0.0, -bev);
    const double a = outline + shade * (255 - outline) / 255;
    const int ai = int(std::lround(a));
    if (ai <= 0) return {TMaskOp::Keep, 0};
    return {TMaskOp::Shade, uint8_t(std::min(ai, 255))};
  }
  const int ai = int(std::lround(bev));
  if (ai <= 0) return {TMaskOp::Keep, 0};
  return {TMaskOp::Light, uint8_t(std::min(ai, 255))};
}

std::vector<uint8_t> EncodeMask(const TEdgeField& f, bool sideA, const TBevelStyle& bevel) {
  std::vector<uint8_t> out;
  std::vector<TMaskPixel> row(size_t(f.Width));
  for (int32_t y = 0; y < f.Height; ++y) {
    for (int32_t x = 0; x < f.Width; ++x) row[size_t(x)] = MaskPixel(f, x, y, sideA, bevel);
    AppendMaskRow(out, row.data(), f.Width);
  }
  return out;
}
