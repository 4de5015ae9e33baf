// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/all_layers.h"
#include "piece_test_lib.h"
#include "pieces/template_library.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"

namespace {
// Checks how an edge template's mask is drawn onto a bitmap, and how a library of such templates
// is written to and read from a stream. The mask tests run hand-made or generated codes through
// drawMask and compare the resulting pixels. The library tests build a payload of sizes and
// templates, pack it behind a four-byte length, and load it into a library that may already hold
// templates. Damaged input must raise one of two error kinds and leave that library unchanged.
constexpr Argb32 kG = 0xFF808080;  // opaque grey background
constexpr Argb32 kH = 0x80808080;  // half-transparent grey, to show the alpha being forced

// The alpha is forced afterwards because blending keeps the alpha of the pixel underneath: over kH
// the blend alone would stay at 0x80. An alpha of 0 thus keeps the grey but still makes it opaque.
Argb32 black(uint8_t a, Argb32 over) { return blendReg(Argb32(a) << 24, over) | 0xFF000000u; }
Argb32 white(uint8_t a, Argb32 over) { return blendReg((Argb32(a) << 24) | 0xFFFFFF, over) | 0xFF000000u; }

struct MaskCase {
  std::string name;
  int32_t targetW, targetH;
  Argb32 fill;
  uint16_t width, height;
  Bytes mask;
  int32_t x, y;
  int side;
  std::vector<Argb32> expected;  // the whole target, row-major
};

// A code is a base of 0, 64, 128 or 192 plus a count n. Base 192 clears, 128 shades black and 64
// white with one alpha byte per pixel, and base 0 takes a sub-code from the next byte. Rows are
// coded from top to bottom without an end mark: a row is over once the cursor reaches the
// template's width.
std::vector<MaskCase> maskCases() {
  const Argb32 m = mergeReg(0xE0000000, kG);
  // In the first case 194 is 192 + 2. Drawn at x 1, it clears target pixels 1 to 3 but moves the
  // cursor only to 2 of 3, so {1, 0} has to step over the last pixel to end the row. In the 209
  // case the alpha bytes 0 and 77 become whole pixels, 77 being 0x4D, and nothing of the grey
  // remains.
  return {
      {"transparent run clears n + 1 pixels, cursor moves n", 6, 1, kG, 3, 1, {194, 1, 0}, 1, 0, 0,
       {kG, 0, 0, 0, kG, kG}},
      {"black shading at per-pixel alphas forces alpha 255", 3, 1, kH, 2, 1, {130, 128, 0}, 0, 0, 0,
       {black(128, kH), 0xFF808080, kH}},
      {"white shading", 3, 1, kG, 3, 1, {67, 255, 64, 200}, 0, 0, 0, {0xFFFFFFFF, white(64, kG), white(200, kG)}},
      {"sub-code 0 leaves pixels, 209 replaces them by black alpha", 4, 1, kG, 4, 1, {2, 0, 2, 209, 0, 77}, 0, 0, 0,
       {kG, kG, 0x00000000, 0x4D000000}},
      {"sub-code 208 merges the outline over n + 1 pixels", 4, 1, kG, 2, 1, {1, 208, 1, 0}, 0, 0, 0, {m, m, kG, kG}},
      {"an unknown sub-code is read again as the next code", 3, 1, kG, 2, 1, {2, 66, 50, 60}, 0, 0, 0,
       {white(50, kG), white(60, kG), kG}},
      {"rows at or below the bottom are skipped", 3, 2, kG, 2, 3, {194, 2, 0, 194}, 0, 0, 0, {0, 0, 0, kG, kG, kG}},
      {"drawing low stops at the first row past the bottom", 3, 2, kG, 2, 3, {194, 194, 194}, 0, 1, 0,
       {kG, kG, kG, 0, 0, 0}},
      {"rows above the target consume their codes", 3, 2, kG, 2, 2, {194, 2, 209, 9, 9}, 0, -1, 0,
       {0x09000000, 0x09000000, kG, kG, kG, kG}},
      {"pixels past the right edge are not written", 4, 2, kG, 3, 1, {131, 255, 255, 255}, 2, 0, 0,
       {kG, kG, 0xFF000000, 0xFF000000, kG, kG, kG, kG}},
      {"pixels left of the target are not written", 3, 1, kG, 3, 1, {131, 255, 255, 255}, -2, 0, 0,
       {0xFF000000, kG, kG}},
      {"a run cut short by the mask's end stops the drawing", 3, 1, kG, 3, 1, {131, 255}, 0, 0, 0,
       {0xFF000000, kG, kG}},
      {"a sub-code missing at the mask's end stops the drawing", 3, 1, kG, 3, 1, {194, 1}, 1, 0, 0, {kG, 0, 0}},
      {"sides 2 and 3 use mask 1", 2, 1, kG, 2, 1, {/* mask 1 */ 130, 255, 255}, 0, 0, 2, {0xFF000000, 0xFF000000}},
      {"an empty mask draws nothing", 2, 1, kG, 2, 1, {}, 0, 0, 1, {kG, kG}},
  };
}
}  // namespace

TEST(PieceMask, CodeTable) {
  for (const MaskCase& c : maskCases()) {
    SCOPED_TRACE(c.name);
    EdgeTemplate t;
    t.width = c.width;
    t.height = c.height;
    t.masks[c.side < 2 ? 0 : 1] = c.mask;
    t.masks[c.side < 2 ? 1 : 0] = {194, 194, 194, 194};  // the other mask must not be used
    Bitmap32 target(c.targetW, c.targetH, c.fill);
    // The expected shades are blended, not merged, and over kH the two differ, so a mask drawn in
    // whatever mode the caller left would show up here.
    target.setCombineMode(CombineMode::Merge);
    t.drawMask(c.x, c.y, target, c.side);
    ASSERT_EQ(c.expected.size(), size_t(c.targetW * c.targetH));
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(target.pixels()[i], c.expected[i]) << "pixel " << i;
  }
}

TEST(PieceMask, OutlineLeavesTheTargetBlending) {
  EdgeTemplate t;
  t.width = 2;
  t.height = 1;
  t.masks[0] = {1, 208, 1, 0};
  Bitmap32 target(2, 1, kG);
  target.setCombineMode(CombineMode::Merge);
  // The outline sub-code needs merging, yet the caller's own Merge setting is not restored
  // afterwards. Code that draws on the same target later must set its mode again.
  t.drawMask(0, 0, target, 0);
  EXPECT_EQ(target.combineMode(), CombineMode::Blend);
}

TEST(PieceMask, SimpleMasksCoverEveryRowExactly) {
  // The coder of simple masks must end every row on the pixel where the next begins, for all
  // three run kinds and runs longer than one code holds.
  const std::vector<int> kinds = {0, 0, 1, 1, 1, 2, 0, 2, 2, 1};
  // Kind 0 clears a pixel, 1 leaves it and 2 shades it black at alpha 150. The second row is all
  // kind 0, so a first row that ended too early or too late would shift its codes and show there.
  Bytes mask = codeMask(int32_t(kinds.size()), 2, [&](int32_t x, int32_t row) { return row == 0 ? kinds[size_t(x)] : 0; });
  EdgeTemplate t;
  t.width = uint16_t(kinds.size());
  t.height = 2;
  t.masks[0] = mask;
  Bitmap32 target(int32_t(kinds.size()), 3, kG);
  t.drawMask(0, 0, target, 0);
  for (size_t x = 0; x < kinds.size(); ++x) {
    SCOPED_TRACE(x);
    const Argb32 want = kinds[x] == 0 ? 0 : kinds[x] == 1 ? kG : black(150, kG);
    EXPECT_EQ(target.pixel(int32_t(x), 0), want);
    EXPECT_EQ(target.pixel(int32_t(x), 1), 0u);
    EXPECT_EQ(target.pixel(int32_t(x), 2), kG);
  }
  // A count stays below 64, so 150 pixels need several codes in a row. As a clearing code reaches
  // one pixel beyond its count, pixel 151 shows whether the last one spills over.
  const Bytes longRun = codeMask(150, 1, [](int32_t, int32_t) { return 0; });
  t.width = 150;
  t.height = 1;
  t.masks[0] = longRun;
  Bitmap32 wide(152, 1, kG);
  t.drawMask(1, 0, wide, 0);
  EXPECT_EQ(wide.pixel(0, 0), kG);
  EXPECT_EQ(wide.pixel(1, 0), 0u);
  EXPECT_EQ(wide.pixel(150, 0), 0u);
  EXPECT_EQ(wide.pixel(151, 0), kG);
}

// ---- library stream ----

TEST(PieceLibrary, SaveAndLoadRoundTrip) {
  const TemplateLibrary lib = simpleLibrary({{40, 38}, {90, 90}}, 3);
  MemoryStream s;
  writeU8(s, 0xAB);  // reading starts at the stream's position
  lib.writeTo(s);
  writeU8(s, 0xCD);
  s.setPosition(1);
  TemplateLibrary back;
  back.readFrom(s);
  // The marker is still next in the stream, so readFrom consumes its own block and no byte more;
  // other data can follow a library.
  EXPECT_EQ(readU8(s), 0xCD);
  ASSERT_EQ(back.sizes(), lib.sizes());
  // Two sizes with the argument 3 give six templates each.
  ASSERT_EQ(back.templateCount(), 12);
  for (int32_t i = 0; i < lib.templateCount(); ++i) {
    SCOPED_TRACE(i);
    const EdgeTemplate &a = lib.templateAt(i), &b = back.templateAt(i);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.masks, b.masks);
    EXPECT_EQ(a.vertical, b.vertical);
    EXPECT_EQ(a.sizeIndex, b.sizeIndex);
  }
}

TEST(PieceLibrary, LayoutOfOneTemplate) {
  // The payload starts with the number of sizes and a width and height byte for each. Then come a
  // 16-bit template count and, per template, width, height, two masks each behind a 16-bit length,
  // and an attribute byte.
  Bytes payload = {1, 50, 40};  // one size 50 x 40
  putU16(payload, 1);
  putBytes(payload, {30, 40});  // width, height
  putU16(payload, 2);
  putBytes(payload, {1, 0});
  putU16(payload, 1);
  putBytes(payload, {193});
  // The top bit of the attribute marks a vertical template and the low bits index the sizes, so
  // 0x81 would be vertical with size 1.
  payload.push_back(0x80);  // vertical, size 0
  MemoryStream s(packedLibrary(payload));
  TemplateLibrary lib;
  lib.readFrom(s);
  ASSERT_EQ(lib.templateCount(), 1);
  EXPECT_EQ(lib.sizes()[0], (CellSize{50, 40}));
  const EdgeTemplate& t = lib.templateAt(0);
  EXPECT_EQ(t.width, 30);
  EXPECT_EQ(t.height, 40);
  EXPECT_EQ(t.masks[0], (Bytes{1, 0}));
  EXPECT_EQ(t.masks[1], (Bytes{193}));
  EXPECT_TRUE(t.vertical);
  EXPECT_EQ(t.sizeIndex, 0);
  // Written back, the same bytes come out inflated.
  MemoryStream out;
  lib.writeTo(out);
  out.setPosition(0);
  const uint32_t n = readU32(out);
  // The leading length counts the compressed bytes only, not its own four.
  EXPECT_EQ(int64_t(n), out.remaining());
  MemoryStream packed, raw;
  packed.copyFrom(out, n);
  inflateStream(packed, raw);
  EXPECT_EQ(raw.bytes(), payload);
}

TEST(PieceLibrary, LoadingAppendsTemplatesAndReplacesSizes) {
  TemplateLibrary lib = simpleLibrary({{40, 40}});
  MemoryStream s(simpleLibraryBytes({{60, 60}, {70, 70}}));
  // The four templates already there stay in front of the eight new ones, while the old size list
  // is gone.
  lib.readFrom(s);
  EXPECT_EQ(lib.sizes(), (std::vector<CellSize>{{60, 60}, {70, 70}}));
  EXPECT_EQ(lib.templateCount(), 4 + 8);
}

namespace {
struct StreamCase {
  const char* name;
  Bytes stream;
  bool templateError;  // PieceTemplateError rather than a stream error
};

// Joins the size part, the template count and the template bytes. The count is given apart from
// the bytes so that a case can promise more templates than it supplies.
Bytes payload(std::initializer_list<uint8_t> head, uint16_t count, const Bytes& rest) {
  Bytes p(head);
  putU16(p, count);
  putBytes(p, rest);
  return p;
}

std::vector<StreamCase> damagedLibraries() {
  Bytes goodTemplate = {10, 12, 1, 0, 1, 0, 0, 0};  // w h len0 (1) mask len1 (0) attr
  Bytes lie = packedLibrary(payload({1, 20, 20}, 1, goodTemplate));
  // Only the two low bytes of the length change, which makes it at least 65535.
  lie[0] = 0xFF;  // compressed length larger than the stream
  lie[1] = 0xFF;
  Bytes corrupt = packedLibrary(payload({1, 20, 20}, 1, goodTemplate));
  // Bytes 0 to 3 are the length and 4 and 5 the zlib header, so the damage lies in the deflated
  // data and both of those still read well.
  corrupt[8] ^= 0x5A;
  corrupt[9] ^= 0xA5;
  Bytes cutZlib = packedLibrary(payload({1, 20, 20}, 1, goodTemplate));
  cutZlib.resize(cutZlib.size() - 3);  // the checksum cut off, the length kept honest
  // The length is written again, low byte first, to match the shortened data. Otherwise the length
  // check would fail first and the cut zlib stream would never be reached.
  const auto packedLength = uint32_t(cutZlib.size() - 4);
  for (int i = 0; i < 4; ++i) cutZlib[size_t(i)] = uint8_t(packedLength >> (8 * i));
  // Data that ends too soon is a stream error. Data that is complete but makes no usable template,
  // such as a zero width or size index 1 with a single size, is a template error.
  return {
      {"empty stream", {}, false},
      {"short length", {1, 0}, false},
      {"length past the end", lie, false},
      {"corrupt zlib data", corrupt, false},
      {"zlib stream cut short", cutZlib, false},
      {"nothing inflated", packedLibrary({}), false},
      {"sizes cut short", packedLibrary({3, 20, 20, 30}), false},
      {"template count missing", packedLibrary({1, 20, 20}), false},
      {"more templates than bytes", packedLibrary(payload({1, 20, 20}, 65535, goodTemplate)), false},
      {"mask longer than the data", packedLibrary(payload({1, 20, 20}, 1, {10, 12, 0xFF, 0xFF, 1, 2, 3})), false},
      {"attribute byte missing", packedLibrary(payload({1, 20, 20}, 1, {10, 12, 1, 0, 1, 0, 0})), false},
      {"template of width 0", packedLibrary(payload({1, 20, 20}, 1, {0, 12, 1, 0, 1, 0, 0, 0})), true},
      {"template of height 0", packedLibrary(payload({1, 20, 20}, 1, {10, 0, 1, 0, 1, 0, 0, 0})), true},
      {"size index past the sizes", packedLibrary(payload({1, 20, 20}, 1, {10, 12, 1, 0, 1, 0, 0, 0x81})), true},
      {"no sizes at all", packedLibrary(payload({0}, 1, goodTemplate)), true},
  };
}
}  // namespace

TEST(PieceLibrary, DamagedStreamsFailCleanly) {
  for (const StreamCase& c : damagedLibraries()) {
    SCOPED_TRACE(c.name);
    // The library starts with contents of its own, so templates appended or sizes replaced before
    // the error would be noticed.
    TemplateLibrary lib = simpleLibrary({{40, 40}});
    MemoryStream s(c.stream);
    if (c.templateError) {
      EXPECT_THROW(lib.readFrom(s), PieceTemplateError);
    } else {
      EXPECT_THROW(lib.readFrom(s), StreamError);
    }
    // A failed load leaves the collection as it was.
    EXPECT_EQ(lib.templateCount(), 4);
    EXPECT_EQ(lib.sizes(), (std::vector<CellSize>{{40, 40}}));
  }
}

TEST(PieceLibrary, MissingFileIsAnOpenError) {
  TempDir dir;
  TemplateLibrary lib;
  EXPECT_THROW(lib.loadFromFile(dir.file("none.qvjc")), FileOpenError);
  writeFileBytes(dir.file("all.qvjc"), simpleLibraryBytes({{40, 40}}));
  lib.loadFromFile(dir.file("all.qvjc"));
  EXPECT_EQ(lib.templateCount(), 4);
}
