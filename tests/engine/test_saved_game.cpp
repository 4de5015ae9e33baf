// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine_test_lib.h"
#include "engine/saved_game.h"
#include "support/simple_templates.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/core/errors.h"
#include "support/test_files.h"

namespace {
TJigsawArrayData Record(int32_t k) {
  TJigsawArrayData d;
  d.LeftCode = uint8_t(k % 5);
  d.TopCode = uint8_t(k % 3);
  d.RightCode = uint8_t(k % 7);
  d.BottomCode = uint8_t(k % 2);
  d.X = 10 * k - 50;
  d.Y = -3 * k;
  d.HomeX = k * 40;
  d.HomeY = k * 30;
  d.StartX = k + 1;
  d.StartY = k + 2;
  d.Width = 50 + k % 9;
  d.Height = 44 + k % 4;
  d.Rotation = uint8_t(k % 4);
  d.StartRotation = uint8_t((k + 1) % 4);
  d.State = uint8_t(k % 2);
  return d;
}

uint32_t FloatBits(float f) {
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
  int32_t records = -1;  // -1: cols x rows
  Bytes tail;            // after the records
};

Bytes Build(const FileLayout& f) {
  Bytes b;
  PutU32(b, f.magic);
  PutU32(b, f.version);
  PutU32(b, uint32_t(f.cols));
  PutU32(b, uint32_t(f.rows));
  PutU32(b, FloatBits(f.scale));
  if (f.version >= 2) PutU32(b, uint32_t(f.ticks));
  if (f.version >= 3) PutStr(b, f.exe);
  if (f.version >= 4) PutU32(b, f.pictureId);
  if (f.version == 6) {
    b.push_back(f.level);
    PutU16(b, f.cheats);
  }
  const int32_t n = f.records >= 0 ? f.records : f.cols * f.rows;
  for (int32_t k = 0; k < n; ++k) {
    const TJigsawArrayBytes r = PackArrayData(Record(k));
    b.insert(b.end(), r.begin(), r.end());
  }
  PutBytes(b, f.tail);
  return b;
}

Bytes SmallBmp() {
  TBitmap32 pic(5, 3, Color32(10, 20, 30));
  pic.SetPixel(4, 2, Color32(200, 100, 50));
  const std::vector<uint8_t> bmp = EncodeBmp(pic, 24);
  return Bytes(bmp.begin(), bmp.end());
}

TJigsawFile Read(const Bytes& b) {
  TJigsawFile f;
  f.LoadFromBytes(b.data(), b.size());
  return f;
}

void ExpectRefused(const Bytes& b) {
  try {
    Read(b);
    ADD_FAILURE() << "read";
  } catch (const EJigsawFileError& e) {
    EXPECT_EQ(e.Message(), "Error");
  }
}
}  // namespace

TEST(JigsawFile, NineBySevenVersionSixIs2575Bytes) {
  TempDir dir;
  TJigsawFile f;
  f.PiecesX = 9;
  f.PiecesY = 7;
  f.Scale = 3.0f;
  f.Ticks = 345;
  f.ExeName = "/home/player/jigsaw1";  // 20 bytes
  ASSERT_EQ(f.ExeName.size(), 20u);
  f.PictureID = 0x00020001;
  f.Level = 2;
  f.CheatCount = 4;
  for (int32_t k = 0; k < 63; ++k) f.PieceData.push_back(Record(k));
  const std::string path = dir.File("game.jsw");
  f.SaveToFile(path);
  const Bytes bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 2575u);
  EXPECT_EQ(Hex(Bytes(bytes.begin(), bytes.begin() + 24)), "af390100060000000900000007000000000040405901" "0000");
  EXPECT_EQ(bytes[24], 20);
  EXPECT_EQ(Hex(Bytes(bytes.begin() + 48, bytes.begin() + 55)), "01000200020400");
  for (int32_t k = 0; k < 63; ++k) EXPECT_EQ(bytes[size_t(55 + 40 * k + 39)], 0) << k;

  TJigsawFile g;
  g.LoadFromFile(path);
  EXPECT_EQ(g.Version, 6);
  EXPECT_EQ(g.PiecesX, 9);
  EXPECT_EQ(g.PiecesY, 7);
  EXPECT_EQ(g.Scale, 3.0f);
  EXPECT_EQ(g.Ticks, 345);
  EXPECT_EQ(g.ExeName, f.ExeName);
  EXPECT_EQ(g.PictureID, f.PictureID);
  EXPECT_EQ(g.Level, 2);
  EXPECT_EQ(g.CheatCount, 4);
  EXPECT_EQ(g.PieceData, f.PieceData);
  EXPECT_TRUE(g.Picture.Empty());
}

TEST(JigsawFile, EveryVersionReadsItsOwnFields) {
  struct Case {
    uint32_t version;
    bool picture;
  } cases[] = {{1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {5, false}, {6, false}, {6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + (c.picture ? " with a picture" : ""));
    FileLayout layout;
    layout.version = c.version;
    layout.cols = 3;
    layout.rows = 2;
    if (c.picture) layout.tail = SmallBmp();
    const TJigsawFile f = Read(Build(layout));
    EXPECT_EQ(f.Version, int32_t(c.version));
    EXPECT_EQ(f.PiecesX, 3);
    EXPECT_EQ(f.PiecesY, 2);
    EXPECT_EQ(f.Scale, 2.5f);
    // Fields a version lacks keep their defaults.
    EXPECT_EQ(f.Ticks, c.version >= 2 ? 77 : 0);
    EXPECT_EQ(f.ExeName, c.version >= 3 ? layout.exe : "");
    EXPECT_EQ(f.PictureID, c.version >= 4 ? 0x1234u : 0u);
    EXPECT_EQ(f.Level, c.version == 6 ? 4 : 3);
    EXPECT_EQ(f.CheatCount, c.version == 6 ? 3 : 0);
    ASSERT_EQ(f.PieceData.size(), 6u);
    for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(f.PieceData[size_t(k)], Record(k));
    if (c.picture) {
      ASSERT_EQ(f.Picture.Width(), 5);
      EXPECT_EQ(f.Picture.Pixel(4, 2), Color32(200, 100, 50));
    } else {
      EXPECT_TRUE(f.Picture.Empty());
    }
  }
}

TEST(JigsawFile, DamagedFilesFailCleanly) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  auto layout = [](auto change) {
    FileLayout s;
    change(s);
    return Build(s);
  };
  Bytes good = Build(FileLayout{});
  const Case cases[] = {
      {"empty", {}},
      {"header cut short", Bytes(good.begin(), good.begin() + 19)},
      {"wrong magic", layout([](FileLayout& s) { s.magic = 80304; })},
      {"version 0", layout([](FileLayout& s) { s.version = 0; })},
      {"version 7", layout([](FileLayout& s) { s.version = 7; })},
      {"version 2^32 - 1", layout([](FileLayout& s) { s.version = 0xFFFFFFFF; })},
      {"one record short", layout([](FileLayout& s) { s.records = 3; })},
      {"last record cut by a byte", Bytes(good.begin(), good.end() - 1)},
      {"negative columns", layout([](FileLayout& s) { s.cols = -2; })},
      {"negative rows, negative count", layout([](FileLayout& s) { s.cols = -4, s.rows = -4, s.records = 16; })},
      {"a grid of 2^31 records", layout([](FileLayout& s) { s.cols = 65536, s.rows = 32768, s.records = 0; })},
      {"a grid of 2^62 records", layout([](FileLayout& s) { s.cols = INT32_MAX, s.rows = INT32_MAX, s.records = 0; })},
      {"exe name longer than the file", [] {
         Bytes b = Build(FileLayout{});
         b[24] = 0xFF, b[25] = 0xFF, b[26] = 0xFF, b[27] = 0x7F;
         return b;
       }()},
      {"version 3 name cut short", Bytes(good.begin(), good.begin() + 30)},
      {"version 6 with bytes that are no picture", layout([](FileLayout& s) { s.tail = {1, 2, 3}; })},
      {"version 4 with a broken picture", layout([](FileLayout& s) {
         s.version = 4;
         s.tail = SmallBmp();
         s.tail.resize(s.tail.size() - 4);
       })},
      {"level and cheat count missing", Bytes(good.begin(), good.begin() + 24 + 4 + 16 + 4 + 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(c.bytes);
  }
}

TEST(JigsawFile, AMissingFileFailsWithError) {
  TempDir dir;
  TJigsawFile f;
  try {
    f.LoadFromFile(dir.File("none.jsw"));
    ADD_FAILURE() << "read";
  } catch (const EJigsawFileError& e) {
    EXPECT_EQ(e.Message(), "Error");
  }
  EXPECT_THROW(f.LoadFromFile(dir.Path()), EJigsawFileError);  // a folder
}

TEST(JigsawFile, WritesTheEnginesPieces) {
  auto cut = MakeRealCut(41);
  EngineRig rig(*cut);
  TSpriteDraw& e = rig.E();
  TJigsawFile f;
  f.PiecesX = e.PiecesX();
  f.PiecesY = e.PiecesY();
  f.SetPieces(e.Pieces());
  const std::vector<uint8_t> bytes = f.SaveToBytes();
  EXPECT_EQ(bytes.size(), size_t(24 + 4 + 0 + 4 + 1 + 2 + 40 * e.PiecesTotal()));
  const TJigsawFile g = Read(Bytes(bytes.begin(), bytes.end()));
  ASSERT_EQ(g.PieceData.size(), size_t(e.PiecesTotal()));
  for (int32_t r = 0; r < e.PiecesY(); ++r)
    for (int32_t c = 0; c < e.PiecesX(); ++c)
      EXPECT_EQ(g.PieceData[size_t(r * e.PiecesX() + c)], e.Pieces()[size_t(r)][size_t(c)].ArrayData());
}

TEST(JigsawFile, PiecesThatDoNotFillTheGridAreNotWritten) {
  TJigsawFile f;
  f.PiecesX = 3;
  f.PiecesY = 2;
  f.PieceData.assign(5, TJigsawArrayData{});
  EXPECT_THROW(f.SaveToBytes(), EJigsawFileError);
  TPieces pieces(2, std::vector<TPieceRec>(2));
  f.SetPieces(pieces);
  EXPECT_THROW(f.SaveToBytes(), EJigsawFileError);
}

TEST(JigsawFile, AFailedSaveKeepsTheOlderGame) {
  TempDir dir;
  const std::string path = dir.File("game.jsw");
  WriteFileBytes(path, Bytes{1, 2, 3});
  TJigsawFile f;
  f.PiecesX = f.PiecesY = 1;
  f.PieceData.assign(1, Record(1));
  {
    // A disk that takes no more than 10 bytes of a file, even for root.
    TFileSizeLimit limit(10);
    EXPECT_THROW(f.SaveToFile(path), EStreamError);
  }
  EXPECT_EQ(ReadFileBytes(path), (Bytes{1, 2, 3}));
  // Pieces that do not fit fail before the file is touched.
  f.PiecesX = 2;
  EXPECT_THROW(f.SaveToFile(path), EJigsawFileError);
  EXPECT_EQ(ReadFileBytes(path), (Bytes{1, 2, 3}));
}

TEST(JigsawFile, ConversionToTheCuttersInput) {
  struct Case {
    const char* name;
    void (*change)(TJigsawFile&);
    bool ok;
  } cases[] = {
      {"as read", [](TJigsawFile&) {}, true},
      {"a record short", [](TJigsawFile& f) { f.PieceData.pop_back(); }, false},
      {"an empty grid", [](TJigsawFile& f) { f.PiecesX = 0, f.PieceData.clear(); }, false},
      {"a turn of 4", [](TJigsawFile& f) { f.PieceData[1].Rotation = 4; }, false},
      {"a start turn of 3", [](TJigsawFile& f) { f.PieceData[1].StartRotation = 3; }, true},
      {"a start turn of 4", [](TJigsawFile& f) { f.PieceData[1].StartRotation = 4; }, false},
      {"a start turn of 9", [](TJigsawFile& f) { f.PieceData[1].StartRotation = 9; }, false},
      {"a state of 2", [](TJigsawFile& f) { f.PieceData[0].State = 2; }, false},
      {"level 6", [](TJigsawFile& f) { f.Level = 6; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileLayout layout;
    layout.cols = 3;
    layout.rows = 2;
    TJigsawFile f = Read(Build(layout));
    f.Picture = TBitmap32(4, 4, clWhite32);
    c.change(f);
    if (!c.ok) {
      EXPECT_THROW(f.ToSavedCut(), EJigsawFileError);
      continue;
    }
    const TSavedCut cut = f.ToSavedCut();
    EXPECT_EQ(cut.Level, 4);
    EXPECT_EQ(cut.PiecesX, 3);
    EXPECT_EQ(cut.PiecesY, 2);
    EXPECT_EQ(cut.Pieces, f.PieceData);
    EXPECT_TRUE(cut.Picture == f.Picture);
  }
  FileLayout layout;
  layout.cols = 3;
  layout.rows = 2;
  const TJigsawFile f = Read(Build(layout));
  EXPECT_NO_THROW(f.CheckGrid(3, 2));
  EXPECT_THROW(f.CheckGrid(2, 3), EJigsawFileError);
  EXPECT_THROW(f.CheckGrid(3, 3), EJigsawFileError);
}

TEST(JigsawFile, ARestoredCutRebuildsTheSamePieces) {
  auto first = MakeRealCut(42);
  TJigsawFile f;
  f.PiecesX = first->Cols();
  f.PiecesY = first->Rows();
  f.Scale = first->Scale();
  f.Level = uint8_t(first->Level());
  f.SetPieces(first->Pieces());
  const std::vector<uint8_t> bytes = f.SaveToBytes();
  TJigsawFile g = Read(Bytes(bytes.begin(), bytes.end()));
  g.Picture = PhotoLikePicture(280, 200, 42);  // the host puts the package's picture in
  const TSavedCut saved = g.ToSavedCut();
  TJigsawSpriteCreator again(saved);
  TMemoryStream lib(SimpleLibraryBytes({{40, 40}}, 4));
  again.Templates().LoadFromStream(lib);
  again.SetBoardWidth(800);
  again.SetBoardHeight(600);
  again.SetBoardRect(Rect(0, 0, 800, 600));
  again.SetScale(g.Scale);
  again.SetThreadCount(1);
  again.Build();
  g.CheckGrid(again.Cols(), again.Rows());
  for (int32_t r = 0; r < first->Rows(); ++r)
    for (int32_t c = 0; c < first->Cols(); ++c) {
      const TPieceRec& a = first->Pieces()[size_t(r)][size_t(c)];
      const TPieceRec& b = again.Pieces()[size_t(r)][size_t(c)];
      EXPECT_EQ(a.ArrayData(), b.ArrayData());
      EXPECT_EQ(a.Sprites, b.Sprites);
    }
}

TEST(JigsawFile, LooksLikeSavedGame) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool want;
  } cases[] = {
      {"version 6", Build(FileLayout{}), true},
      {"version 1", [] {
         FileLayout s;
         s.version = 1;
         return Build(s);
       }(), true},
      {"version 7", [] {
         FileLayout s;
         s.version = 7;
         return Build(s);
       }(), false},
      {"other magic", [] {
         FileLayout s;
         s.magic = 1;
         return Build(s);
       }(), false},
      {"too short", Bytes{0xAF, 0x39, 0x01, 0x00, 0x06, 0, 0, 0}, false},
      {"empty", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LooksLikeSavedGame(c.bytes.data(), c.bytes.size()), c.want);
  }
}

TEST(JigsawFile, TheFuzzSeedsRead) {
  const std::string folder = SourceDir() + "/fuzz/corpus/fuzz_saved_game/";
  for (const char* name : {"v1-2x1-picture", "v2-1x1", "v3-1x2-picture", "v5-3x1", "v6-2x2", "v6-empty-grid"}) {
    SCOPED_TRACE(name);
    TJigsawFile f;
    EXPECT_NO_THROW(f.LoadFromFile(folder + name));
    EXPECT_EQ(int64_t(f.PieceData.size()), int64_t(f.PiecesX) * f.PiecesY);
  }
}
