// SPDX-License-Identifier: GPL-2.0-or-later
#include "pieces/template_library.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "pieces/parallel_for.h"
#include "pieces/pieces_layer.h"
#include "platform/core/translation.h"
#include "platform/core/random.h"
#include "platform/core/rounding.h"
#include "platform/core/stream_io.h"
#include "templategen/template_generator.h"

namespace jig::pieces {

namespace {
const char* const kNoSize = JIG_TRANSLATE_NOOP("TemplateLibrary", "The piece library has no size for this difficulty level.");
const char* const kNoHorizontal = JIG_TRANSLATE_NOOP("TemplateLibrary", "The piece library has no horizontal templates for the chosen size.");
const char* const kNoVertical = JIG_TRANSLATE_NOOP("TemplateLibrary", "The piece library has no vertical templates for the chosen size.");

// Opaque, with each colour channel one step above pure black.
constexpr Argb32 kEdgeLine = 0xFF010101;

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
uint16_t round16(double v) { return uint16_t(roundHalfEven(v)); }
}  // namespace

// The first value is the number of shaded lines buildPieceBitmap draws inside a flat side. The
// bounds put 50 and 100 both in the middle case.
FlatEdgeBevel bevelForCellWidth(int32_t cellWidth) {
  if (cellWidth > 100) return {4, 0};
  if (cellWidth >= 50) return {3, 50};
  return {2, 30};
}

// Both ends are inclusive in choose(), so 25 pieces satisfy level 0 as well as level 1. An unknown
// level gets {0, 0}, which admits only a count of zero.
PieceCountRange countRangeForLevel(uint8_t level) {
  switch (level) {
    case 0: return {5, 25};
    case 1: return {25, 50};
    case 2: return {50, 100};
    case 3: return {100, 150};
    case 4: return {150, 200};
    case 5: return {200, 65535};
    case 6: return {400, 600};
    case 7: return {800, 1200};
    case 8: return {1600, 2400};
    case 9: return {4000, 6000};
    default: return {0, 0};
  }
}

// ---- library stream ----

void TemplateLibrary::readFrom(ByteStream& stream) {
  // A large level may have put its drawn templates in place of the loaded library. The loaded one
  // has to come back first, or the new templates would join the drawn ones and be dropped at the
  // next unshelve().
  unshelve();
  const uint32_t packedSize = readU32(stream);
  MemoryStream packed;
  packed.copyFrom(stream, packedSize);  // refused before allocating when the stream is shorter
  MemoryStream data;
  inflateStream(packed, data);
  // A library always holds at least its size count, so nothing inflated means a damaged stream.
  if (data.size() == 0) throw ReadError("The piece library's compressed data is damaged.");

  std::vector<CellSize> sizes(readU8(data));
  const std::vector<uint8_t> sizeBytes = readBytes(data, int64_t(sizes.size()) * 2);
  for (size_t i = 0; i < sizes.size(); ++i) sizes[i] = {sizeBytes[2 * i], sizeBytes[2 * i + 1]};

  // The 7 bytes are width, height, two 16-bit mask lengths and the attribute byte: 1 + 1 + 2 + 2 +
  // 1 with both masks empty. A count of 10 therefore needs at least 70 bytes left.
  const uint16_t count = readU16(data);
  // Every template takes at least 7 bytes, so the count is checked before reserving.
  if (int64_t(count) * 7 > data.remaining()) throw ReadError();
  // Sizes and templates are parsed into locals and moved into the members only at the end, so a
  // damaged stream throws without leaving half a library behind.
  std::vector<EdgeTemplate> templates(count);
  for (EdgeTemplate& t : templates) {
    t.width = readU8(data);
    t.height = readU8(data);
    for (auto& mask : t.masks) {
      const uint16_t len = readU16(data);
      mask = readBytes(data, len);
    }
    // The top bit is the orientation and the low seven bits are the size index: 0x83 is a vertical
    // template for size 3.
    const uint8_t attr = readU8(data);
    t.vertical = (attr & 0x80) != 0;
    t.sizeIndex = attr & 0x7F;
    if (t.width == 0 || t.height == 0) throw PieceTemplateError(translate("TemplateLibrary", "The piece library has a template of no size."));
    if (t.sizeIndex >= sizes.size())
      throw PieceTemplateError(translate("TemplateLibrary", "The piece library has a template for a size it does not list."));
  }

  m_sizes = std::move(sizes);
  m_templates.insert(m_templates.end(), std::make_move_iterator(templates.begin()),
                    std::make_move_iterator(templates.end()));
}

void TemplateLibrary::loadFromFile(const std::string& fileName) {
  FileStream f(fileName, FileMode::OpenRead);
  readFrom(f);
}

// The format puts the packed length before the packed data, so everything is built and deflated in
// memory first. The size checks therefore throw before a byte reaches the caller's stream.
void TemplateLibrary::writeTo(ByteStream& stream) const {
  if (m_sizes.size() > 255) throw WriteError("A piece library holds at most 255 sizes.");
  if (m_templates.size() > 65535) throw WriteError("A piece library holds at most 65535 templates.");
  MemoryStream data;
  writeU8(data, uint8_t(m_sizes.size()));
  for (const CellSize& s : m_sizes) {
    writeU8(data, s.cellWidth);
    writeU8(data, s.cellHeight);
  }
  writeU16(data, uint16_t(m_templates.size()));
  for (const EdgeTemplate& t : m_templates) {
    // Width and height are stored in one byte each. The size index has only seven bits, because
    // the eighth carries the orientation.
    if (t.width == 0 || t.width > 255 || t.height == 0 || t.height > 255 || t.sizeIndex > 127)
      throw WriteError("A piece template does not fit the library format.");
    writeU8(data, uint8_t(t.width));
    writeU8(data, uint8_t(t.height));
    for (const auto& mask : t.masks) {
      if (mask.size() > 65535) throw WriteError("A piece template's mask is too long for the library format.");
      writeU16(data, uint16_t(mask.size()));
      data.writeExactly(mask.data(), int64_t(mask.size()));
    }
    writeU8(data, uint8_t((t.vertical ? 0x80 : 0) | t.sizeIndex));
  }
  MemoryStream packed;
  deflateStream(data, packed);
  writeU32(stream, uint32_t(packed.size()));
  stream.writeExactly(packed.memory(), packed.size());
}

// ---- grid ----

uint16_t TemplateLibrary::width() const { return m_chosenSize < 0 ? 0 : uint16_t(m_gridWidth); }
uint16_t TemplateLibrary::height() const { return m_chosenSize < 0 ? 0 : uint16_t(m_gridHeight); }

// For ordinary levels choose() makes the grid a whole number of cells, so the division gives back
// the exact count: a 640 pixel grid of 40 pixel cells has 16 columns.
uint16_t TemplateLibrary::cols() const {
  if (m_chosenSize < 0) return 0;
  return round16(double(width()) / m_sizes[size_t(m_chosenSize)].cellWidth);
}

uint16_t TemplateLibrary::rows() const {
  if (m_chosenSize < 0) return 0;
  return round16(double(height()) / m_sizes[size_t(m_chosenSize)].cellHeight);
}

// dealShapes() asks this before any drawing, because drawTemplate() loops until it finds a match.
bool TemplateLibrary::hasTemplates(bool vertical, int32_t sizeIndex) const {
  return std::any_of(m_templates.begin(), m_templates.end(),
                     [&](const EdgeTemplate& t) { return t.vertical == vertical && t.sizeIndex == sizeIndex; });
}

void TemplateLibrary::chooseSize() { chooseSizeFrom(m_picture, m_picture.width(), m_picture.height()); }

// The grid is worked out for width x height, while the pixels come from source, whose own size may
// differ. After choose() has settled the grid, the work picture is filled to suit it, or left
// empty when source can be cut directly or no size was chosen.
void TemplateLibrary::chooseSizeFrom(const Bitmap32& source, int32_t width, int32_t height) {
  choose(width, height);
  if (isLargeLevel(m_level) && m_chosenSize >= 0) {
    // The photo at its own size is cut where it lies; a scaled one is stretched once, whole, and
    // the grid taken from its middle as from the photo's.
    m_workFromSource = m_largeGrid.scale == 1.0 && source.width() == width && source.height() == height;
    if (m_workFromSource) {
      m_workPicture.setSize(0, 0);
    } else {
      // Rounding may land below the grid, so the grid size is the floor: 1001 at scale 0.5 rounds
      // to 500, and a grid of 501 wins. Otherwise the offset below could turn negative.
      const auto side = [](int32_t v, double scale, int32_t grid) {
        return std::max(int32_t(roundHalfEven(v * scale)), grid);
      };
      m_workPicture.stretchFrom(source, side(width, m_largeGrid.scale, m_gridWidth),
                                side(height, m_largeGrid.scale, m_gridHeight));
    }
    const int32_t fullW = m_workFromSource ? width : m_workPicture.width();
    const int32_t fullH = m_workFromSource ? height : m_workPicture.height();
    // Centres the grid; an odd remainder leaves the extra pixel on the right or bottom. A width of
    // 1003 with a grid of 1000 gives an offset of 1.
    m_workOffset = {(fullW - m_gridWidth) / 2, (fullH - m_gridHeight) / 2};
  } else if (m_chosenSize < 0) {
    m_workPicture.setSize(0, 0);
  } else if (m_chosenExact && source.width() == m_gridWidth && source.height() == m_gridHeight) {
    // The grid covers the picture exactly, so the pixels are taken over without resampling. The
    // size of source is tested too, since m_chosenExact speaks only of the dimensions passed in.
    m_workPicture = source;
  } else {
    m_workPicture.stretchFrom(source, m_gridWidth, m_gridHeight);
  }
}

// Settles the grid from dimensions alone. There are no pixels to prepare, so the work picture is
// emptied rather than left from an earlier choice.
void TemplateLibrary::chooseSizeFor(int32_t pictureWidth, int32_t pictureHeight) {
  choose(pictureWidth, pictureHeight);
  m_workPicture.setSize(0, 0);
}

// Brings back the library that chooseLarge() set aside and drops the drawn templates. Resetting
// the shelf makes a repeated call do nothing.
void TemplateLibrary::unshelve() {
  if (!m_shelf.holds) return;
  m_sizes = std::move(m_shelf.sizes);
  m_templates = std::move(m_shelf.templates);
  m_shelf = Shelf();
}

void TemplateLibrary::chooseLarge(int32_t pictureWidth, int32_t pictureHeight) {
  const LargeGrid g = largeGridFor(m_level, pictureWidth, pictureHeight);
  // Without a grid the choice stays empty, as choose() has just reset it.
  if (g.cols == 0) return;
  const CellSize cell{uint8_t(g.cellWidth), uint8_t(g.cellHeight)};
  // The templates of the last large choice serve again when the cell and the seed are the same.
  const bool same = m_shelf.holds && m_sizes.size() == 1 && m_sizes[0] == cell && m_largeGrid.cols > 0 &&
                    m_shelvedSeed == m_largeSeed;
  if (!same) {
    // Only the first large choice shelves. When another cell or seed follows, the members hold
    // drawn templates, and shelving those would overwrite the loaded library.
    if (!m_shelf.holds) m_shelf = {true, std::move(m_sizes), std::move(m_templates)};
    // The thread count is clamped before the cast, as a negative value would turn into a huge
    // unsigned one.
    const templategen::GeneratedLibrary drawn =
        templategen::generateTemplatesForCell(cell.cellWidth, cell.cellHeight, kLargeTemplatesPerOrientation, m_largeSeed,
                                                unsigned(std::max(m_drawingThreads, 0)));
    // The drawn library has this single size, hence index 0 in each template and in m_chosenSize.
    m_sizes = {cell};
    m_templates.clear();
    m_templates.reserve(drawn.templates.size());
    for (const templategen::GeneratedTemplate& t : drawn.templates) {
      EdgeTemplate e;
      e.width = t.width;
      e.height = t.height;
      e.masks = {t.mask0, t.mask1};
      e.vertical = t.vertical;
      e.sizeIndex = 0;
      m_templates.push_back(std::move(e));
    }
    m_shelvedSeed = m_largeSeed;
  }
  m_largeGrid = g;
  m_chosenSize = 0;
  m_gridWidth = g.workWidth();
  m_gridHeight = g.workHeight();
}

// Everything about the previous choice is reset first, so an early return or an exception leaves
// "no size chosen" rather than a stale grid. Large levels take their grid from largeGridFor(); the
// others search m_sizes for a cell that gives a permitted number of pieces.
void TemplateLibrary::choose(int32_t pictureWidth, int32_t pictureHeight) {
  m_chosenSize = -1;
  m_chosenExact = false;
  m_gridWidth = m_gridHeight = 0;
  m_workFromSource = false;
  m_workOffset = {0, 0};
  if (isLargeLevel(m_level)) {
    chooseLarge(pictureWidth, pictureHeight);
    return;
  }
  m_largeGrid = LargeGrid();
  // The search below runs over m_sizes, which must be the loaded library's again and not the
  // single cell of a large level.
  unshelve();

  // Shrinks both sides by 2.5 percent at a time until the picture fits the limits: 1000 becomes
  // 975, then 951.
  uint16_t w = uint16_t(pictureWidth), h = uint16_t(pictureHeight);
  while (w > m_maxWidth || h > m_maxHeight) {
    w = round16(w * 0.975);
    h = round16(h * 0.975);
  }
  const PieceCountRange range = countRangeForLevel(m_level);
  // An empty picture is no error; it simply leaves no size chosen.
  if (w + h == 0) return;

  int32_t chosen = -1, bestW = 0, bestH = 0;
  uint16_t best = 0;
  // The fallback below (640 x 480, else doubling) can cycle for ever; a repeated size, or a
  // doubling that would leave four times the largest picture, ends the search.
  std::set<std::pair<uint16_t, uint16_t>> tried;
  for (;;) {
    best = 65535;
    // The scale first walks down from 1.0 in steps of 0.025 to about a quarter, then starts again
    // at 1.0 and walks up towards 2.0. A best of 0 ends the walk early. For example, 640 x 480 at
    // level 4 with 40 x 40 cells gives 16 x 12 = 192 pieces at scale 1.0, within 150 to 200, and
    // the area matches at once.
    float scale = 1.0f, step = -0.025f;
    const int64_t area = int64_t(w) * h;
    while (scale < 2.0f && best > 0) {
      const uint16_t tw = round16(double(w) * scale), th = round16(double(h) * scale);
      for (size_t i = 0; i < m_sizes.size(); ++i) {
        const CellSize s = m_sizes[i];
        // Sizes are read from the stream without a check for zero, and both sides are divisors
        // below.
        if (s.cellWidth == 0 || s.cellHeight == 0) continue;
        const uint16_t c = round16(double(tw) / s.cellWidth), r = round16(double(th) / s.cellHeight);
        const auto n = uint16_t(uint32_t(c) * r);
        if (n < range.minCount || n > range.maxCount) continue;
        if (c == 0 || r == 0) continue;  // a grid without pieces is never a choice
        const int64_t d = std::llabs(int64_t(tw) * th - area);
        if (d < best) {
          chosen = int32_t(i);
          // The grid is snapped to whole cells: a scaled width of 640 with 30 pixel cells rounds
          // to 21 columns and a grid of 630.
          bestW = c * s.cellWidth;
          bestH = r * s.cellHeight;
          best = uint16_t(std::llabs(int64_t(bestW) * bestH - area) & 0xFFFF);
        }
      }
      scale = scale + step;
      // Marks the turn from shrinking to growing. The test on step keeps it from firing again on
      // the way up.
      if (roundHalfEven(double(scale) * 10) < 3 && step < 0) {
        step = 0.025f;
        scale = 1.0f;
      }
    }
    if (chosen >= 0) break;

    // With limits that allow it, 1000 x 700 falls back to 640 x 480, doubles to 1280 x 960 and
    // would then fall back to 640 x 480 again. That size is already in the set, so the search ends
    // with kNoSize.
    tried.insert({w, h});
    if (w > 640 && h > 480) {
      w = 640;
      h = 480;
    } else {
      if (int32_t(w) * 2 > 4 * m_maxWidth || int32_t(h) * 2 > 4 * m_maxHeight) throw PieceTemplateError(translate("TemplateLibrary", kNoSize));
      w = uint16_t(w * 2);
      h = uint16_t(h * 2);
    }
    if (tried.count({w, h})) throw PieceTemplateError(translate("TemplateLibrary", kNoSize));
  }

  m_chosenSize = chosen;
  m_gridWidth = bestW;
  m_gridHeight = bestH;
  // Compared with the dimensions passed in, not with w and h, so a picture that had to be shrunk
  // to the limits does not count as exact.
  m_chosenExact = best == 0 && bestW == pictureWidth && bestH == pictureHeight;
}

// ---- dealing ----

const EdgeTemplate* TemplateLibrary::edgeTemplate(int32_t index) const {
  // -1 stands for a flat side and yields null. It has to be tested before the range check, which
  // rejects other negative values. The pointer returned below lasts only while m_templates is
  // unchanged.
  if (index == -1) return nullptr;
  if (index < 0 || index >= templateCount()) throw PieceTemplateError(translate("TemplateLibrary", "The piece template index is out of range."));
  return &m_templates[size_t(index)];
}

// Draws from the whole list and rejects what does not fit: if 10 of 40 templates match, that takes
// four draws on average. With no match it would never return.
int32_t TemplateLibrary::drawTemplate(bool vertical) {
  // Uniform among the matching templates; the caller has made sure there is one.
  for (;;) {
    const int32_t t = randomBelow(templateCount());
    const EdgeTemplate& tpl = m_templates[size_t(t)];
    if (tpl.vertical == vertical && tpl.sizeIndex == m_chosenSize) return t;
  }
}

void TemplateLibrary::dealShapes() {
  if (m_chosenSize < 0) throw PieceTemplateError(translate("TemplateLibrary", "No piece size has been chosen for the picture."));
  const int32_t columnCount = cols(), rowCount = rows();
  // A grid of one row has no inner horizontal edges, so it can do without such templates; the same
  // holds for one column and vertical ones.
  if (rowCount > 1 && !hasTemplates(false, m_chosenSize)) throw PieceTemplateError(translate("TemplateLibrary", kNoHorizontal));
  if (columnCount > 1 && !hasTemplates(true, m_chosenSize)) throw PieceTemplateError(translate("TemplateLibrary", kNoVertical));

  // Clearing before resizing gives fresh pieces. This matters for the top of the first row and the
  // left of the first column, which the loop never assigns and which would otherwise keep values
  // from an earlier deal.
  m_pieces.clear();
  m_pieces.resize(size_t(rowCount) * size_t(columnCount));
  const int32_t cw = width() / columnCount, ch = height() / rowCount;
  for (int32_t r = 0; r < rowCount; ++r) {
    int32_t x = 0;
    for (int32_t k = 0; k < columnCount; ++k) {
      const size_t i = size_t(r) * size_t(columnCount) + size_t(k);
      ComposedPiece& item = m_pieces[i];
      if (r == rowCount - 1) {
        item.bottomTemplate = -1;
      } else {
        item.bottomTemplate = drawTemplate(false);
        // Both pieces at an edge must carry the same template. Walking row by row from the left,
        // each piece finds its top and left already set by its neighbours when its position is
        // computed.
        m_pieces[i + size_t(columnCount)].topTemplate = item.bottomTemplate;
      }
      if (k == columnCount - 1) {
        item.rightTemplate = -1;
      } else {
        item.rightTemplate = drawTemplate(true);
        m_pieces[i + 1].leftTemplate = item.rightTemplate;
      }
      // The bitmap begins above the cell by half the top template's height: row 1 with cells 100
      // high and a template 40 high starts at 80.
      const int32_t y = ch * r - (item.topTemplate != -1 ? templateAt(item.topTemplate).height / 2 : 0);
      item.x = x;
      item.y = y;
      // Advances to the next bitmap's left edge, not the next cell's. With cells 100 wide and
      // templates 40 wide, the first piece is at 0, the next at 0 + 100 - 20 = 80, and the one
      // after at 80 + 100 + 20 - 20 = 180. Adding the 20 pixel left strip puts their cells at 100
      // and 200.
      x += cw + (item.leftTemplate != -1 ? templateAt(item.leftTemplate).width / 2 : 0) -
           (item.rightTemplate != -1 ? templateAt(item.rightTemplate).width / 2 : 0);
    }
  }
}

void TemplateLibrary::assignShapes(int32_t threads) {
  // Dealing runs on its own before the parallel part, because each piece writes into its
  // neighbours. After it, a worker changes only its own piece's bitmap.
  dealShapes();
  parallelFor(pieceCount(), threads, [this](int32_t i) {
    ComposedPiece& item = m_pieces[size_t(i)];
    buildPieceBitmap(m_workPicture, item.bitmap, item.topTemplate, item.rightTemplate, item.bottomTemplate,
                     item.leftTemplate, item.x, item.y);
  });
}

// ---- composing ----

Point TemplateLibrary::pieceSize(int32_t topIndex, int32_t rightIndex, int32_t bottomIndex, int32_t leftIndex) const {
  if (m_chosenSize < 0 || cols() == 0 || rows() == 0) return {0, 0};
  const EdgeTemplate *top = edgeTemplate(topIndex), *right = edgeTemplate(rightIndex), *bottom = edgeTemplate(bottomIndex),
                         *left = edgeTemplate(leftIndex);
  const int32_t cw = width() / cols(), ch = height() / rows();
  // Must stay in step with pw and ph in buildPieceBitmap(). A cell 100 wide with a left template
  // 40 wide and a flat right side gives 120.
  return {cw + (left ? left->width / 2 : 0) + (right ? right->width / 2 : 0),
          ch + (top ? top->height / 2 : 0) + (bottom ? bottom->height / 2 : 0)};
}

namespace {
// Copies src's rectangle at (x, y) of dest's size into dest at (0, 0); parts outside src stay.
void copyFrom(Bitmap32& dest, const Bitmap32& src, int32_t x, int32_t y) {
  // Clips in 64 bits so that x plus the width cannot overflow. With x = -20 and dest 120 wide on a
  // wide source, columns 0 to 99 of src land in columns 20 to 119 of dest.
  const int64_t sl = std::max<int64_t>(x, 0), st = std::max<int64_t>(y, 0);
  const int64_t sr = std::min<int64_t>(int64_t(x) + dest.width(), src.width());
  const int64_t sb = std::min<int64_t>(int64_t(y) + dest.height(), src.height());
  if (sl >= sr || st >= sb) return;
  for (int64_t sy = st; sy < sb; ++sy)
    std::memcpy(dest.scanLine(int32_t(sy - y)) + (sl - x), src.scanLine(int32_t(sy)) + sl,
                size_t(sr - sl) * sizeof(Argb32));
}
}  // namespace

void TemplateLibrary::buildPieceBitmap(const Bitmap32& source, Bitmap32& dest, int32_t topIndex,
                                                int32_t rightIndex, int32_t bottomIndex, int32_t leftIndex, int32_t x,
                                                int32_t y) const {
  try {
    if (m_chosenSize < 0 || cols() == 0 || rows() == 0)
      throw PieceTemplateError(translate("TemplateLibrary", "No piece size has been chosen for the picture."));
    const EdgeTemplate *top = edgeTemplate(topIndex), *right = edgeTemplate(rightIndex), *bottom = edgeTemplate(bottomIndex),
                           *left = edgeTemplate(leftIndex);
    const int32_t cw = width() / cols(), ch = height() / rows();
    const FlatEdgeBevel bevel = bevelForCellWidth(m_sizes[size_t(m_chosenSize)].cellWidth);
    const int32_t n = bevel.lines;

    // A template straddles the cell border, so half of it adds to the bitmap on each shaped side.
    // With a cell 100 wide, a left template of 40 and a right one of 30, l is 20, rw is 15, pw is
    // 135 and cr is 120; the right mask then starts at 105.
    const int32_t l = left ? left->width / 2 : 0, t = top ? top->height / 2 : 0;
    const int32_t rw = right ? right->width / 2 : 0, b = bottom ? bottom->height / 2 : 0;
    const int32_t pw = cw + l + rw, ph = ch + t + b;
    const int32_t cr = cw + l, cb = ch + t;  // first coordinates past the cell

    dest.setSize(pw, ph);
    dest.setDrawMode(DrawMode::Blend);
    dest.setCombineMode(CombineMode::Blend);
    copyFrom(dest, source, x, y);

    // Keeps the colour and swaps in the bevel's alpha for line i: white with alpha 0x40 becomes
    // 0x40FFFFFF.
    auto shade = [&](Argb32 rgb, int32_t i) { return (Argb32(bevel.alpha(i)) << 24) | (rgb & 0xFFFFFF); };
    // topIndex, right, bottom, left; a flat side gets an edge line and its bevel, merged.
    if (top) {
      top->drawMask(l, 0, dest, 0);
    } else {
      // Each flat side switches to Merge for its lines and back to Blend afterwards, since the
      // next side's drawMask() expects the mode set at the start.
      dest.setCombineMode(CombineMode::Merge);
      dest.horzLineT(l, t, cr, kEdgeLine);
      // Each line lies one pixel further in and is shorter at both ends, so neighbouring bevels
      // meet on a diagonal. Top and left are lightened, right and bottom darkened.
      for (int32_t i = 1; i <= n; ++i) dest.horzLineT(l + i, t + i, cr - i, shade(kWhite32, i));
      dest.setCombineMode(CombineMode::Blend);
    }
    if (right) {
      right->drawMask(cr - rw, t, dest, 1);
    } else {
      dest.setCombineMode(CombineMode::Merge);
      dest.vertLineT(cr - 1, t, cb, kEdgeLine);
      for (int32_t i = 1; i <= n; ++i) dest.vertLineT(cr - 1 - i, t + i, cb - i, shade(kBlack32, i));
      dest.setCombineMode(CombineMode::Blend);
    }
    if (bottom) {
      bottom->drawMask(l, cb - b, dest, 2);
    } else {
      dest.setCombineMode(CombineMode::Merge);
      // The edge line stops at the cell's last column: one pixel further lies in the right-hand
      // strip, already drawn, and would give that pixel to both neighbours.
      dest.horzLineT(l, cb - 1, cr - 1, kEdgeLine);
      for (int32_t i = 1; i <= n; ++i) dest.horzLineT(l + i, cb - 1 - i, cr - i, shade(kBlack32, i));
      dest.setCombineMode(CombineMode::Blend);
    }
    if (left) {
      left->drawMask(0, t, dest, 3);
    } else {
      dest.setCombineMode(CombineMode::Merge);
      dest.vertLineT(l, t, cb - 1, kEdgeLine);
      for (int32_t i = 1; i <= n; ++i) dest.vertLineT(l + i, t + i, cb - 1 - i, shade(kWhite32, i));
      dest.setCombineMode(CombineMode::Blend);
    }

    // Corners outside both neighbouring strips.
    if (top && left) dest.fillRect(0, 0, l, t, kTransparent32);
    // copyFrom() filled the whole rectangle, corners included, so these are cleared last. When
    // either side is flat its strip has no depth and there is no corner to clear.
    if (top && right) dest.fillRect(cr, 0, pw, t, kTransparent32);
    if (bottom && left) dest.fillRect(0, cb, l, ph, kTransparent32);
    if (bottom && right) dest.fillRect(cr, cb, pw, ph, kTransparent32);
  } catch (const Error&) {
    // The new message holds just the four template indices, such as "-1 12 7 -1", to identify the
    // piece. Four ints of up to 11 characters with spaces and the terminator take 48, so 64 is
    // enough.
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d", int(topIndex), int(rightIndex), int(bottomIndex), int(leftIndex));
    throw PieceTemplateError(text);
  }
}

}  // namespace jig::pieces
