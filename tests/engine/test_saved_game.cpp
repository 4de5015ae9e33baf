// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "engine/saved_game.h"
#include "engine_test_lib.h"
#include "platform/codecs/bmp_codec.h"
#include "pieces/piece_cutter.h"
#include "platform/core/errors.h"
#include "platform/core/random.h"
#include "support/simple_templates.h"
#include "support/test_files.h"

namespace {
// Checks the saved game format from both sides: what SavedGame writes, what it reads or refuses,
// and whether a game read back lets PieceCutter rebuild the same pieces. Reading tests mostly
// start from a FileLayout that build() turns into bytes without using the SavedGame writer, so a
// mistake shared by writer and reader would still show. Writing tests compare sizes and exact
// bytes, then read the result again. record(k) supplies the same piece for the same k, so expected
// values can be made afresh wherever they are needed.
StoredPieceRecord record(int32_t k) {
  StoredPieceRecord d;
  d.leftCode = uint8_t(k % 5);
  d.topCode = uint8_t(k % 3);
  d.rightCode = uint8_t(k % 7);
  d.bottomCode = uint8_t(k % 2);
  // x is negative for k below 5 (k = 1 gives -40) and y is never above zero, so the round trips
  // also cover signed coordinates.
  d.x = 10 * k - 50;
  d.y = -3 * k;
  d.homeX = k * 40;
  d.homeY = k * 30;
  d.startX = k + 1;
  d.startY = k + 2;
  d.width = 50 + k % 9;
  d.height = 44 + k % 4;
  // The two turns always differ (k = 3 gives 3 and 0), so a reader that swapped them would be
  // caught. Both stay within 0 to 3, the range toSavedCut() accepts.
  d.quarterTurns = uint8_t(k % 4);
  d.startRotation = uint8_t((k + 1) % 4);
  d.state = uint8_t(k % 2);
  return d;
}

// Copies the bit pattern rather than converting the number: 3.0f becomes 0x40400000, not 3. memcpy
// does this without breaking the aliasing rules.
uint32_t floatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// A file of any version, laid out by hand.
struct FileLayout {
  uint32_t magic = kJigsawFileMagic;
  uint32_t version = 6;
  int32_t cols = 2;
  int32_t rows = 2;
  float scale = 2.5f;
  int32_t ticks = 77;
  std::string exe = "/opt/game/puzzle";
  uint32_t pictureId = 0x1234;
  uint8_t level = 4;
  uint16_t cheats = 3;
  // Setting this apart from cols and rows produces a file whose header promises a different number
  // of records than it holds.
  int32_t records = -1;  // -1: cols x rows
  Bytes tail;            // after the records
};

// Appends the fields in file order, each behind the version that brought it in. The default layout
// comes to 24 bytes up to the ticks, 4 + 16 for the name, 4 for the picture id and 3 for level and
// cheat count, so 51, plus 4 records of 40 bytes: 211 in all.
Bytes build(const FileLayout& f) {
  Bytes b;
  putU32(b, f.magic);
  putU32(b, f.version);
  putU32(b, uint32_t(f.cols));
  putU32(b, uint32_t(f.rows));
  putU32(b, floatBits(f.scale));
  if (f.version >= 2) putU32(b, uint32_t(f.ticks));
  if (f.version >= 3) putStr(b, f.exe);
  if (f.version >= 4) putU32(b, f.pictureId);
  // Version 5 adds no field over version 4 here, so its readers must fall back on level 3 and
  // cheat count 0.
  if (f.version == 6) {
    b.push_back(f.level);
    putU16(b, f.cheats);
  }
  // The product is worked out only when no count is given. Layouts with enormous grids set records
  // to 0, which keeps this 32-bit multiplication from overflowing. A negative product, such as -2
  // * 2, writes no records.
  const int32_t n = f.records >= 0 ? f.records : f.cols * f.rows;
  for (int32_t k = 0; k < n; ++k) {
    const StoredPieceBytes r = packArrayData(record(k));
    b.insert(b.end(), r.begin(), r.end());
  }
  putBytes(b, f.tail);
  return b;
}

Bytes smallBmp() {
  Bitmap32 pic(5, 3, color32(10, 20, 30));
  // One corner pixel differs from the fill, so looking at (4, 2) also tells whether the picture
  // came back the right way up and the right way round.
  pic.setPixel(4, 2, color32(200, 100, 50));
  const std::vector<uint8_t> bmp = encodeBmp(pic, 24);
  return Bytes(bmp.begin(), bmp.end());
}

// Lets exceptions through, so it serves both the tests that expect a game and expectRefused().
SavedGame read(const Bytes& b) {
  SavedGame f;
  f.loadFromBytes(b.data(), b.size());
  return f;
}

// Passes only for a SavedGameError whose message is exactly "Error". A normal return reaches
// ADD_FAILURE, and any other exception type leaves the helper and fails the calling test.
void expectRefused(const Bytes& b) {
  try {
    read(b);
    ADD_FAILURE() << "read";
  } catch (const SavedGameError& e) {
    EXPECT_EQ(e.message(), "Error");
  }
}
}  // namespace

// The size is 24 bytes up to the ticks, 4 + 20 for the name, 4 for the picture id, 1 for the level
// and 2 for the cheat count, which makes 55, plus 63 records of 40 bytes, 2520.
TEST(SavedGameFile, NineBySevenVersionSixIs2575Bytes) {
  TempDir dir;
  SavedGame f;
  f.piecesX = 9;
  f.piecesY = 7;
  f.scale = 3.0f;
  f.ticks = 345;
  f.exeName = "/home/player/jigsaw1";  // 20 bytes
  // The offsets below depend on this length: the name fills bytes 28 to 47, so the picture id
  // starts at 48 and the records at 55.
  ASSERT_EQ(f.exeName.size(), 20u);
  f.pictureId = 0x00020001;
  f.level = 2;
  f.cheatCount = 4;
  for (int32_t k = 0; k < 63; ++k) f.pieceData.push_back(record(k));
  const std::string path = dir.file("game.jsw");
  f.saveToFile(path);
  const Bytes bytes = readFileBytes(path);
  ASSERT_EQ(bytes.size(), 2575u);
  // Numbers are little-endian: magic, version 6, 9 columns, 7 rows, 3.0f as 00 00 40 40, and 345
  // ticks, which is 0x159 and so 59 01 00 00.
  EXPECT_EQ(hex(Bytes(bytes.begin(), bytes.begin() + 24)), "af390100060000000900000007000000000040405901" "0000");
  EXPECT_EQ(bytes[24], 20);
  // These seven bytes are the picture id 0x00020001, the level 2 and the 16-bit cheat count 4.
  EXPECT_EQ(hex(Bytes(bytes.begin() + 48, bytes.begin() + 55)), "01000200020400");
  // The last byte of each 40-byte record must be zero whatever the piece holds.
  for (int32_t k = 0; k < 63; ++k) EXPECT_EQ(bytes[size_t(55 + 40 * k + 39)], 0) << k;

  SavedGame g;
  g.loadFromFile(path);
  EXPECT_EQ(g.version, 6);
  EXPECT_EQ(g.piecesX, 9);
  EXPECT_EQ(g.piecesY, 7);
  EXPECT_EQ(g.scale, 3.0f);
  EXPECT_EQ(g.ticks, 345);
  EXPECT_EQ(g.exeName, f.exeName);
  EXPECT_EQ(g.pictureId, f.pictureId);
  EXPECT_EQ(g.level, 2);
  EXPECT_EQ(g.cheatCount, 4);
  EXPECT_EQ(g.pieceData, f.pieceData);
  EXPECT_TRUE(g.picture.empty());
}

// Levels 6..9 write version 7: version 6 with the cell and the seed of their templates before the
// records, so 8 bytes more; every other level still writes version 6.
TEST(SavedGameFile, ALargeLevelIsVersionSevenWithItsCellAndSeed) {
  SavedGame f;
  f.piecesX = 9;
  f.piecesY = 7;
  f.scale = 3.0f;
  f.exeName = "/home/player/jigsaw1";
  f.pictureId = 0x00020001;
  f.level = 8;
  f.largeCut = {46, 45, 0x6A1C5E37u};
  for (int32_t k = 0; k < 63; ++k) f.pieceData.push_back(record(k));
  const Bytes bytes = f.saveToBytes();
  ASSERT_EQ(bytes.size(), 2575u + 8u);
  // Nothing above sets the version; the writer chooses 7 from the level.
  EXPECT_EQ(bytes[4], 7);
  // After picture id, level 8 and a zero cheat count come the cell, 46 and 45 as 16-bit 2e 00 and
  // 2d 00, and then the 32-bit seed, lowest byte first.
  EXPECT_EQ(hex(Bytes(bytes.begin() + 48, bytes.begin() + 63)), "01000200080000" "2e002d00375e1c6a");

  SavedGame g;
  g.loadFromBytes(bytes.data(), bytes.size());
  EXPECT_EQ(g.version, 7);
  EXPECT_EQ(g.level, 8);
  EXPECT_EQ(g.largeCut, f.largeCut);
  EXPECT_EQ(g.pieceData, f.pieceData);
  EXPECT_EQ(g.toSavedCut().largeCut, f.largeCut);

  // A level 0..5 game ignores the cell and stays version 6; a large one cannot be written without it.
  f.level = 5;
  // Saves a copy without the cell and compares the whole output, so a leftover cell cannot leak
  // into a small level's file.
  EXPECT_EQ(f.saveToBytes(), [&] {
    SavedGame plain = f;
    plain.largeCut = {};
    return plain.saveToBytes();
  }());
  f.level = 9;
  f.largeCut = {};
  EXPECT_THROW(f.saveToBytes(), SavedGameError);
}

TEST(SavedGameFile, EveryVersionReadsItsOwnFields) {
  struct Case {
    uint32_t version;
    // Says whether a picture follows the records. Versions 5 and 6 are tried both ways, since
    // reading must succeed with or without one.
    bool picture;
  } cases[] = {{1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {5, false}, {6, false}, {6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + (c.picture ? " with a picture" : ""));
    FileLayout layout;
    layout.version = c.version;
    layout.cols = 3;
    layout.rows = 2;
    if (c.picture) layout.tail = smallBmp();
    const SavedGame f = read(build(layout));
    EXPECT_EQ(f.version, int32_t(c.version));
    EXPECT_EQ(f.piecesX, 3);
    EXPECT_EQ(f.piecesY, 2);
    EXPECT_EQ(f.scale, 2.5f);
    // Fields a version lacks keep their defaults.
    EXPECT_EQ(f.ticks, c.version >= 2 ? 77 : 0);
    EXPECT_EQ(f.exeName, c.version >= 3 ? layout.exe : "");
    EXPECT_EQ(f.pictureId, c.version >= 4 ? 0x1234u : 0u);
    // The layout's level is 4 and the default is 3, so a level that was read can be told from one
    // that was left alone.
    EXPECT_EQ(f.level, c.version == 6 ? 4 : 3);
    EXPECT_EQ(f.cheatCount, c.version == 6 ? 3 : 0);
    ASSERT_EQ(f.pieceData.size(), 6u);
    for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(f.pieceData[size_t(k)], record(k));
    if (c.picture) {
      ASSERT_EQ(f.picture.width(), 5);
      EXPECT_EQ(f.picture.pixel(4, 2), color32(200, 100, 50));
    } else {
      EXPECT_TRUE(f.picture.empty());
    }
  }
}

TEST(SavedGameFile, DamagedFilesFailCleanly) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Applies one change to a fresh default layout, so a row's damage does not carry over to the
  // next.
  auto layout = [](auto change) {
    FileLayout s;
    change(s);
    return build(s);
  };
  Bytes good = build(FileLayout{});
  // The first cut keeps 19 bytes, one less than the five 32-bit fields that begin every version.
  // The negative grid of -4 by -4 has a product of 16 that matches its 16 records, so the signs
  // themselves must be checked. The huge grids overflow 32 bits when multiplied, and the larger
  // one overflows 64 bits once multiplied by the 40 bytes of a record.
  const Case cases[] = {
      {"empty", {}},
      {"header cut short", Bytes(good.begin(), good.begin() + 19)},
      {"wrong magic", layout([](FileLayout& s) { s.magic = 80304; })},
      {"version 0", layout([](FileLayout& s) { s.version = 0; })},
      {"version 8", layout([](FileLayout& s) { s.version = 8; })},
      // Version 7 is a large level's alone; a level 0..5 game in it is not one we wrote.
      {"version 7 of level 3", layout([](FileLayout& s) { s.version = 7; })},
      {"version 2^32 - 1", layout([](FileLayout& s) { s.version = 0xFFFFFFFF; })},
      {"one record short", layout([](FileLayout& s) { s.records = 3; })},
      {"last record cut by a byte", Bytes(good.begin(), good.end() - 1)},
      {"negative columns", layout([](FileLayout& s) { s.cols = -2; })},
      {"negative rows, negative count", layout([](FileLayout& s) { s.cols = -4, s.rows = -4, s.records = 16; })},
      {"a grid of 2^31 records", layout([](FileLayout& s) { s.cols = 65536, s.rows = 32768, s.records = 0; })},
      {"a grid of 2^62 records", layout([](FileLayout& s) { s.cols = INT32_MAX, s.rows = INT32_MAX, s.records = 0; })},
      {"exe name longer than the file", [] {
         Bytes b = build(FileLayout{});
         // Overwrites the name length with 0x7FFFFFFF, the largest positive signed 32-bit value. A
         // test for negative lengths would let it pass, so it has to be held against the bytes
         // that remain.
         b[24] = 0xFF, b[25] = 0xFF, b[26] = 0xFF, b[27] = 0x7F;
         return b;
       }()},
      {"version 3 name cut short", Bytes(good.begin(), good.begin() + 30)},
      {"version 6 with bytes that are no picture", layout([](FileLayout& s) { s.tail = {1, 2, 3}; })},
      {"version 4 with a broken picture", layout([](FileLayout& s) {
         s.version = 4;
         s.tail = smallBmp();
         // The bitmap's header still describes the full 5 by 3 picture while the last 4 bytes are
         // gone.
         s.tail.resize(s.tail.size() - 4);
       })},
      {"level and cheat count missing", Bytes(good.begin(), good.begin() + 24 + 4 + 16 + 4 + 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectRefused(c.bytes);
  }
}

TEST(SavedGameFile, AMissingFileFailsWithError) {
  TempDir dir;
  SavedGame f;
  try {
    f.loadFromFile(dir.file("none.jsw"));
    ADD_FAILURE() << "read";
  } catch (const SavedGameError& e) {
    EXPECT_EQ(e.message(), "Error");
  }
  // A path that exists but is no regular file has to end in the same exception type as a missing
  // one.
  EXPECT_THROW(f.loadFromFile(dir.path()), SavedGameError);  // a folder
}

TEST(SavedGameFile, WritesTheEnginesPieces) {
  auto cut = makeRealCut(41);
  EngineRig rig(*cut);
  PuzzleBoard& e = rig.e();
  SavedGame f;
  f.piecesX = e.piecesX();
  f.piecesY = e.piecesY();
  f.setPieces(e.pieces());
  const std::vector<uint8_t> bytes = f.saveToBytes();
  // The 0 stands for the executable name, which is left empty, so only its 4-byte length is
  // written.
  EXPECT_EQ(bytes.size(), size_t(24 + 4 + 0 + 4 + 1 + 2 + 40 * e.piecesTotal()));
  const SavedGame g = read(Bytes(bytes.begin(), bytes.end()));
  ASSERT_EQ(g.pieceData.size(), size_t(e.piecesTotal()));
  // Records are stored row by row: the piece at row r, column c is number r * piecesX + c.
  for (int32_t r = 0; r < e.piecesY(); ++r)
    for (int32_t c = 0; c < e.piecesX(); ++c)
      EXPECT_EQ(g.pieceData[size_t(r * e.piecesX() + c)], e.pieces()[size_t(r)][size_t(c)].arrayData());
}

TEST(SavedGameFile, PiecesThatDoNotFillTheGridAreNotWritten) {
  SavedGame f;
  f.piecesX = 3;
  f.piecesY = 2;
  // Five records are one short of the 3 by 2 grid.
  f.pieceData.assign(5, StoredPieceRecord{});
  EXPECT_THROW(f.saveToBytes(), SavedGameError);
  PieceRows pieces(2, std::vector<Piece>(2));
  // setPieces() takes the four pieces without changing piecesX or piecesY, so the mismatch with
  // the grid of six comes out only when saving.
  f.setPieces(pieces);
  EXPECT_THROW(f.saveToBytes(), SavedGameError);
}

TEST(SavedGameFile, AFailedSaveKeepsTheOlderGame) {
  TempDir dir;
  const std::string path = dir.file("game.jsw");
  // The older content need not be a real game, since only its bytes are compared afterwards.
  writeFileBytes(path, Bytes{1, 2, 3});
  SavedGame f;
  f.piecesX = f.piecesY = 1;
  f.pieceData.assign(1, record(1));
  {
    // A disk that takes no more than 10 bytes of a file, even for root.
    FileSizeLimit limit(10);
    // One piece and an empty name need 35 + 40 = 75 bytes, so the limit of 10 stops the write
    // partway. That is a StreamError, unlike the SavedGameError for a game that cannot be laid
    // out.
    EXPECT_THROW(f.saveToFile(path), StreamError);
  }
  EXPECT_EQ(readFileBytes(path), (Bytes{1, 2, 3}));
  // Pieces that do not fit fail before the file is touched.
  f.piecesX = 2;
  EXPECT_THROW(f.saveToFile(path), SavedGameError);
  EXPECT_EQ(readFileBytes(path), (Bytes{1, 2, 3}));
}

TEST(SavedGameFile, ConversionToTheCuttersInput) {
  struct Case {
    const char* name;
    // Runs on a game that has already been read, so conversion is tested with values the loader
    // might not produce.
    void (*change)(SavedGame&);
    // An empty grid is refused although its zero records match it. Turns may go up to 3 and a
    // state up to 1. Level 6 fails on a game read from version 6, which carries no cell or seed.
    bool ok;
  } cases[] = {
      {"as read", [](SavedGame&) {}, true},
      {"a record short", [](SavedGame& f) { f.pieceData.pop_back(); }, false},
      {"an empty grid", [](SavedGame& f) { f.piecesX = 0, f.pieceData.clear(); }, false},
      {"a turn of 4", [](SavedGame& f) { f.pieceData[1].quarterTurns = 4; }, false},
      {"a start turn of 3", [](SavedGame& f) { f.pieceData[1].startRotation = 3; }, true},
      {"a start turn of 4", [](SavedGame& f) { f.pieceData[1].startRotation = 4; }, false},
      {"a start turn of 9", [](SavedGame& f) { f.pieceData[1].startRotation = 9; }, false},
      {"a state of 2", [](SavedGame& f) { f.pieceData[0].state = 2; }, false},
      {"level 6", [](SavedGame& f) { f.level = 6; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileLayout layout;
    layout.cols = 3;
    layout.rows = 2;
    SavedGame f = read(build(layout));
    // The layout has no picture after its records, so one is put in here for the comparison of
    // cut.picture below.
    f.picture = Bitmap32(4, 4, kWhite32);
    c.change(f);
    if (!c.ok) {
      EXPECT_THROW(f.toSavedCut(), SavedGameError);
      continue;
    }
    const SavedCut cut = f.toSavedCut();
    EXPECT_EQ(cut.level, 4);
    EXPECT_EQ(cut.piecesX, 3);
    EXPECT_EQ(cut.piecesY, 2);
    EXPECT_EQ(cut.pieces, f.pieceData);
    EXPECT_TRUE(cut.picture == f.picture);
  }
  FileLayout layout;
  layout.cols = 3;
  layout.rows = 2;
  const SavedGame f = read(build(layout));
  EXPECT_NO_THROW(f.checkGrid(3, 2));
  // Swapping the sides still gives six pieces, so this fails only if columns and rows are compared
  // separately.
  EXPECT_THROW(f.checkGrid(2, 3), SavedGameError);
  EXPECT_THROW(f.checkGrid(3, 3), SavedGameError);
}

TEST(SavedGameFile, ARestoredCutRebuildsTheSamePieces) {
  auto first = makeRealCut(42);
  SavedGame f;
  f.piecesX = first->cols();
  f.piecesY = first->rows();
  f.scale = first->scale();
  f.level = uint8_t(first->level());
  f.setPieces(first->pieces());
  const std::vector<uint8_t> bytes = f.saveToBytes();
  SavedGame g = read(Bytes(bytes.begin(), bytes.end()));
  g.picture = photoPicture(280, 200, 42);  // the host puts the package's picture in
  const SavedCut saved = g.toSavedCut();
  PieceCutter again(saved);
  MemoryStream lib(simpleLibraryBytes({{40, 40}}, 4));
  // The saved game holds 40 bytes for each piece but no template shapes, so the library is read
  // into the cutter before build().
  again.templates().readFrom(lib);
  again.setBoardWidth(800);
  again.setBoardHeight(600);
  again.setBoardRect(Rect{0, 0, 800, 600});
  again.setScale(g.scale);
  again.setThreadCount(1);
  again.build();
  g.checkGrid(again.cols(), again.rows());
  for (int32_t r = 0; r < first->rows(); ++r)
    for (int32_t c = 0; c < first->cols(); ++c) {
      const Piece& a = first->pieces()[size_t(r)][size_t(c)];
      const Piece& b = again.pieces()[size_t(r)][size_t(c)];
      // Equal records show that positions and turns were restored; the sprites show that the
      // cutting itself came out the same.
      EXPECT_EQ(a.arrayData(), b.arrayData());
      EXPECT_EQ(a.sprites, b.sprites);
    }
}

TEST(SavedGameFile, LooksLikeSavedGame) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool want;
  } cases[] = {
      {"version 6", build(FileLayout{}), true},
      {"version 1", [] {
         FileLayout s;
         s.version = 1;
         return build(s);
       }(), true},
      {"version 7", [] {
         FileLayout s;
         s.version = 7;
         return build(s);
       }(), true},
      {"version 8", [] {
         FileLayout s;
         s.version = 8;
         return build(s);
       }(), false},
      {"other magic", [] {
         FileLayout s;
         s.magic = 1;
         return build(s);
       }(), false},
      {"too short", Bytes{0xAF, 0x39, 0x01, 0x00, 0x06, 0, 0, 0}, false},
      {"empty", {}, false},
  };
  // Recognition goes by the start of the file: the version 7 bytes have no level, cell or seed and
  // still count. Eight bytes with the right magic and version are too few.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(looksLikeSavedGame(c.bytes.data(), c.bytes.size()), c.want);
  }
}

TEST(SavedGameFile, TheFuzzSeedsRead) {
  const std::string folder = sourceDir() + "/fuzz/corpus/fuzz_saved_game/";
  for (const char* name : {"v1-2x1-picture", "v2-1x1", "v3-1x2-picture", "v5-3x1", "v6-2x2", "v6-empty-grid"}) {
    SCOPED_TRACE(name);
    SavedGame f;
    EXPECT_NO_THROW(f.loadFromFile(folder + name));
    // Widening before the multiplication keeps a large grid from overflowing. The empty grid
    // passes with 0 records, so loading accepts what toSavedCut() refuses.
    EXPECT_EQ(int64_t(f.pieceData.size()), int64_t(f.piecesX) * f.piecesY);
  }
}

// A round of level 8 (about 2000 pieces) saved and opened again: the same picture, level, cell
// and seed rebuild every piece byte for byte, and a file whose cell does not fit the picture is
// refused.
TEST(SavedGameFile, ALevelEightRoundOpensAgainWithTheSamePieces) {
  const Bitmap32 photo = photoPicture(2100, 1600, 11);
  PieceCutter cut(photo);
  cut.setBoardWidth(1600);
  cut.setBoardHeight(1000);
  cut.setBoardRect(Rect{0, 0, 1600, 1000});
  cut.setLevel(8);
  // Seeding just before build() makes the cut the same on every run.
  setRandomSeed(3);
  cut.build();
  ASSERT_GE(cut.cols() * cut.rows(), 1600);
  // The player has moved on: a few pieces turned, one joined.
  PieceRows played = cut.pieces();
  // played is a copy, so cut keeps its untouched pieces for the pixel comparison below.
  played[0][0].x = 77;
  // The mask wraps the turn, so 3 goes to 0 and stays in the range a saved game may hold.
  played[3][5].quarterTurns = uint8_t((played[3][5].quarterTurns + 1) & 3);
  played[4][4].state = 1;

  SavedGame file;
  file.piecesX = cut.cols();
  file.piecesY = cut.rows();
  file.scale = cut.scale();
  file.level = 8;
  // Read after build(), when the templates hold the cell and seed of this cut; without them a
  // level 8 game cannot be saved.
  file.largeCut = cut.templates().largeCut();
  file.setPieces(played);
  const std::vector<uint8_t> bytes = file.saveToBytes();

  SavedGame back;
  back.loadFromBytes(bytes.data(), bytes.size());
  EXPECT_EQ(back.version, kLargeLevelFileVersion);
  SavedCut saved = back.toSavedCut();
  // The file carries no picture, so the same photo must be supplied before the cutter is made.
  saved.picture = photo;
  PieceCutter restored(saved);
  restored.build();
  ASSERT_EQ(restored.cols(), cut.cols());
  ASSERT_EQ(restored.rows(), cut.rows());
  for (int32_t r = 0; r < cut.rows(); ++r)
    for (int32_t k = 0; k < cut.cols(); ++k) {
      const Piece& a = played[size_t(r)][size_t(k)];
      const Piece& b = restored.pieces()[size_t(r)][size_t(k)];
      ASSERT_EQ(b.arrayData(), a.arrayData()) << r << "," << k;
      const int32_t shown = b.quarterTurns & 3;
      std::vector<Argb32> want, got;
      // Both sides are asked for the turn the restored piece now has, so the piece turned by the
      // player is compared with the original cut in the same position.
      ASSERT_TRUE(turnPixelsOf(cut.pieces()[size_t(r)][size_t(k)], shown, want));
      ASSERT_TRUE(turnPixelsOf(b, shown, got));
      ASSERT_EQ(got, want) << r << "," << k;
    }

  // Another cell (a file edited, or a picture replaced by one of another size) is refused.
  SavedCut other = back.toSavedCut();
  // The width drops from 2100 to 2000 while level, cell and seed stay as saved. The mismatch
  // surfaces in build(), as a PieceTemplateError.
  other.picture = photoPicture(2000, 1600, 11);
  PieceCutter wrong(other);
  EXPECT_THROW(wrong.build(), PieceTemplateError);
}
