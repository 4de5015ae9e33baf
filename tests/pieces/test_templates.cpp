// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "piece_test_lib.h"
#include "pieces/template_library.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"

namespace {
constexpr TColor32 G = 0xFF808080;  // opaque grey background
constexpr TColor32 H = 0x80808080;  // half-transparent grey, to show the alpha being forced

TColor32 Black(uint8_t a, TColor32 over) { return BlendReg(TColor32(a) << 24, over) | 0xFF000000u; }
TColor32 White(uint8_t a, TColor32 over) { return BlendReg((TColor32(a) << 24) | 0xFFFFFF, over) | 0xFF000000u; }

struct MaskCase {
  std::string name;
  int32_t targetW, targetH;
  TColor32 fill;
  uint16_t width, height;
  Bytes mask;
  int32_t x, y;
  int side;
  std::vector<TColor32> expected;  // the whole target, row-major
};

std::vector<MaskCase> MaskCases() {
  const TColor32 M = MergeReg(0xE0000000, G);
  return {
      {"transparent run clears n + 1 pixels, cursor moves n", 6, 1, G, 3, 1, {194, 1, 0}, 1, 0, 0,
       {G, 0, 0, 0, G, G}},
      {"black shading at per-pixel alphas forces alpha 255", 3, 1, H, 2, 1, {130, 128, 0}, 0, 0, 0,
       {Black(128, H), 0xFF808080, H}},
      {"white shading", 3, 1, G, 3, 1, {67, 255, 64, 200}, 0, 0, 0, {0xFFFFFFFF, White(64, G), White(200, G)}},
      {"sub-code 0 leaves pixels, 209 replaces them by black alpha", 4, 1, G, 4, 1, {2, 0, 2, 209, 0, 77}, 0, 0, 0,
       {G, G, 0x00000000, 0x4D000000}},
      {"sub-code 208 merges the outline over n + 1 pixels", 4, 1, G, 2, 1, {1, 208, 1, 0}, 0, 0, 0, {M, M, G, G}},
      {"an unknown sub-code is read again as the next code", 3, 1, G, 2, 1, {2, 66, 50, 60}, 0, 0, 0,
       {White(50, G), White(60, G), G}},
      {"rows at or below the bottom are skipped", 3, 2, G, 2, 3, {194, 2, 0, 194}, 0, 0, 0, {0, 0, 0, G, G, G}},
      {"drawing low stops at the first row past the bottom", 3, 2, G, 2, 3, {194, 194, 194}, 0, 1, 0,
       {G, G, G, 0, 0, 0}},
      {"rows above the target consume their codes", 3, 2, G, 2, 2, {194, 2, 209, 9, 9}, 0, -1, 0,
       {0x09000000, 0x09000000, G, G, G, G}},
      {"pixels past the right edge are not written", 4, 2, G, 3, 1, {131, 255, 255, 255}, 2, 0, 0,
       {G, G, 0xFF000000, 0xFF000000, G, G, G, G}},
      {"pixels left of the target are not written", 3, 1, G, 3, 1, {131, 255, 255, 255}, -2, 0, 0,
       {0xFF000000, G, G}},
      {"a run cut short by the mask's end stops the drawing", 3, 1, G, 3, 1, {131, 255}, 0, 0, 0,
       {0xFF000000, G, G}},
      {"a sub-code missing at the mask's end stops the drawing", 3, 1, G, 3, 1, {194, 1}, 1, 0, 0, {G, 0, 0}},
      {"sides 2 and 3 use mask 1", 2, 1, G, 2, 1, {/* mask 1 */ 130, 255, 255}, 0, 0, 2, {0xFF000000, 0xFF000000}},
      {"an empty mask draws nothing", 2, 1, G, 2, 1, {}, 0, 0, 1, {G, G}},
  };
}
}  // namespace

TEST(PieceMask, CodeTable) {
  for (const MaskCase& c : MaskCases()) {
    SCOPED_TRACE(c.name);
    TQVPieceTemplate t;
    t.Width = c.width;
    t.Height = c.height;
    t.Masks[c.side < 2 ? 0 : 1] = c.mask;
    t.Masks[c.side < 2 ? 1 : 0] = {194, 194, 194, 194};  // the other mask must not be used
    TBitmap32 target(c.targetW, c.targetH, c.fill);
    target.SetCombineMode(cmMerge);
    t.DrawMask(c.x, c.y, target, c.side);
    ASSERT_EQ(c.expected.size(), size_t(c.targetW * c.targetH));
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(target.Bits()[i], c.expected[i]) << "pixel " << i;
  }
}

TEST(PieceMask, OutlineLeavesTheTargetBlending) {
  TQVPieceTemplate t;
  t.Width = 2;
  t.Height = 1;
  t.Masks[0] = {1, 208, 1, 0};
  TBitmap32 target(2, 1, G);
  target.SetCombineMode(cmMerge);
  t.DrawMask(0, 0, target, 0);
  EXPECT_EQ(target.CombineMode(), cmBlend);
}

TEST(PieceMask, SimpleMasksCoverEveryRowExactly) {
  // The coder of simple masks must end every row on the pixel where the next begins, for all
  // three run kinds and runs longer than one code holds.
  const std::vector<int> kinds = {0, 0, 1, 1, 1, 2, 0, 2, 2, 1};
  Bytes mask = CodeMask(int32_t(kinds.size()), 2, [&](int32_t x, int32_t row) { return row == 0 ? kinds[size_t(x)] : 0; });
  TQVPieceTemplate t;
  t.Width = uint16_t(kinds.size());
  t.Height = 2;
  t.Masks[0] = mask;
  TBitmap32 target(int32_t(kinds.size()), 3, G);
  t.DrawMask(0, 0, target, 0);
  for (size_t x = 0; x < kinds.size(); ++x) {
    SCOPED_TRACE(x);
    const TColor32 want = kinds[x] == 0 ? 0 : kinds[x] == 1 ? G : Black(150, G);
    EXPECT_EQ(target.Pixel(int32_t(x), 0), want);
    EXPECT_EQ(target.Pixel(int32_t(x), 1), 0u);
    EXPECT_EQ(target.Pixel(int32_t(x), 2), G);
  }
  const Bytes longRun = CodeMask(150, 1, [](int32_t, int32_t) { return 0; });
  t.Width = 150;
  t.Height = 1;
  t.Masks[0] = longRun;
  TBitmap32 wide(152, 1, G);
  t.DrawMask(1, 0, wide, 0);
  EXPECT_EQ(wide.Pixel(0, 0), G);
  EXPECT_EQ(wide.Pixel(1, 0), 0u);
  EXPECT_EQ(wide.Pixel(150, 0), 0u);
  EXPECT_EQ(wide.Pixel(151, 0), G);
}

// ---- library stream ----

TEST(PieceLibrary, SaveAndLoadRoundTrip) {
  const TQVJigsawPieceCollection lib = SimpleLibrary({{40, 38}, {90, 90}}, 3);
  TMemoryStream s;
  WriteByte(s, 0xAB);  // reading starts at the stream's position
  lib.SaveToStream(s);
  WriteByte(s, 0xCD);
  s.SetPosition(1);
  TQVJigsawPieceCollection back;
  back.LoadFromStream(s);
  EXPECT_EQ(ReadByte(s), 0xCD);
  ASSERT_EQ(back.Sizes(), lib.Sizes());
  ASSERT_EQ(back.TemplateCount(), 12);
  for (int32_t i = 0; i < lib.TemplateCount(); ++i) {
    SCOPED_TRACE(i);
    const TQVPieceTemplate &a = lib.Template(i), &b = back.Template(i);
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_EQ(a.Height, b.Height);
    EXPECT_EQ(a.Masks, b.Masks);
    EXPECT_EQ(a.Vertical, b.Vertical);
    EXPECT_EQ(a.SizeIndex, b.SizeIndex);
  }
}

TEST(PieceLibrary, LayoutOfOneTemplate) {
  Bytes payload = {1, 50, 40};  // one size 50 x 40
  PutU16(payload, 1);
  PutBytes(payload, {30, 40});  // width, height
  PutU16(payload, 2);
  PutBytes(payload, {1, 0});
  PutU16(payload, 1);
  PutBytes(payload, {193});
  payload.push_back(0x80);  // vertical, size 0
  TMemoryStream s(PackedLibrary(payload));
  TQVJigsawPieceCollection lib;
  lib.LoadFromStream(s);
  ASSERT_EQ(lib.TemplateCount(), 1);
  EXPECT_EQ(lib.Sizes()[0], (TQVCellSize{50, 40}));
  const TQVPieceTemplate& t = lib.Template(0);
  EXPECT_EQ(t.Width, 30);
  EXPECT_EQ(t.Height, 40);
  EXPECT_EQ(t.Masks[0], (Bytes{1, 0}));
  EXPECT_EQ(t.Masks[1], (Bytes{193}));
  EXPECT_TRUE(t.Vertical);
  EXPECT_EQ(t.SizeIndex, 0);
  // Written back, the same bytes come out inflated.
  TMemoryStream out;
  lib.SaveToStream(out);
  out.SetPosition(0);
  const uint32_t n = ReadDWord(out);
  EXPECT_EQ(int64_t(n), out.Remaining());
  TMemoryStream packed, raw;
  packed.CopyFrom(out, n);
  DecompressStream(packed, raw);
  EXPECT_EQ(raw.Bytes(), payload);
}

TEST(PieceLibrary, LoadingAppendsTemplatesAndReplacesSizes) {
  TQVJigsawPieceCollection lib = SimpleLibrary({{40, 40}});
  TMemoryStream s(SimpleLibraryBytes({{60, 60}, {70, 70}}));
  lib.LoadFromStream(s);
  EXPECT_EQ(lib.Sizes(), (std::vector<TQVCellSize>{{60, 60}, {70, 70}}));
  EXPECT_EQ(lib.TemplateCount(), 4 + 8);
}

namespace {
struct StreamCase {
  const char* name;
  Bytes stream;
  bool templateError;  // EPieceTemplateError rather than a stream error
};

Bytes Payload(std::initializer_list<uint8_t> head, uint16_t count, const Bytes& rest) {
  Bytes p(head);
  PutU16(p, count);
  PutBytes(p, rest);
  return p;
}

std::vector<StreamCase> DamagedLibraries() {
  Bytes goodTemplate = {10, 12, 1, 0, 1, 0, 0, 0};  // w h len0 (1) mask len1 (0) attr
  Bytes lie = PackedLibrary(Payload({1, 20, 20}, 1, goodTemplate));
  lie[0] = 0xFF;  // compressed length larger than the stream
  lie[1] = 0xFF;
  Bytes corrupt = PackedLibrary(Payload({1, 20, 20}, 1, goodTemplate));
  corrupt[8] ^= 0x5A;
  corrupt[9] ^= 0xA5;
  Bytes cutZlib = PackedLibrary(Payload({1, 20, 20}, 1, goodTemplate));
  cutZlib.resize(cutZlib.size() - 3);  // the checksum cut off, the length kept honest
  const auto packedLength = uint32_t(cutZlib.size() - 4);
  for (int i = 0; i < 4; ++i) cutZlib[size_t(i)] = uint8_t(packedLength >> (8 * i));
  return {
      {"empty stream", {}, false},
      {"short length", {1, 0}, false},
      {"length past the end", lie, false},
      {"corrupt zlib data", corrupt, false},
      {"zlib stream cut short", cutZlib, false},
      {"nothing inflated", PackedLibrary({}), false},
      {"sizes cut short", PackedLibrary({3, 20, 20, 30}), false},
      {"template count missing", PackedLibrary({1, 20, 20}), false},
      {"more templates than bytes", PackedLibrary(Payload({1, 20, 20}, 65535, goodTemplate)), false},
      {"mask longer than the data", PackedLibrary(Payload({1, 20, 20}, 1, {10, 12, 0xFF, 0xFF, 1, 2, 3})), false},
      {"attribute byte missing", PackedLibrary(Payload({1, 20, 20}, 1, {10, 12, 1, 0, 1, 0, 0})), false},
      {"template of width 0", PackedLibrary(Payload({1, 20, 20}, 1, {0, 12, 1, 0, 1, 0, 0, 0})), true},
      {"template of height 0", PackedLibrary(Payload({1, 20, 20}, 1, {10, 0, 1, 0, 1, 0, 0, 0})), true},
      {"size index past the sizes", PackedLibrary(Payload({1, 20, 20}, 1, {10, 12, 1, 0, 1, 0, 0, 0x81})), true},
      {"no sizes at all", PackedLibrary(Payload({0}, 1, goodTemplate)), true},
  };
}
}  // namespace

TEST(PieceLibrary, DamagedStreamsFailCleanly) {
  for (const StreamCase& c : DamagedLibraries()) {
    SCOPED_TRACE(c.name);
    TQVJigsawPieceCollection lib = SimpleLibrary({{40, 40}});
    TMemoryStream s(c.stream);
    if (c.templateError) {
      EXPECT_THROW(lib.LoadFromStream(s), EPieceTemplateError);
    } else {
      EXPECT_THROW(lib.LoadFromStream(s), EStreamError);
    }
    // A failed load leaves the collection as it was.
    EXPECT_EQ(lib.TemplateCount(), 4);
    EXPECT_EQ(lib.Sizes(), (std::vector<TQVCellSize>{{40, 40}}));
  }
}

TEST(PieceLibrary, MissingFileIsAnOpenError) {
  TempDir dir;
  TQVJigsawPieceCollection lib;
  EXPECT_THROW(lib.LoadFromFile(dir.File("none.qvjc")), EFOpenError);
  WriteFileBytes(dir.File("all.qvjc"), SimpleLibraryBytes({{40, 40}}));
  lib.LoadFromFile(dir.File("all.qvjc"));
  EXPECT_EQ(lib.TemplateCount(), 4);
}
