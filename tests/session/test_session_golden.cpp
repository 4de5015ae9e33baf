// SPDX-License-Identifier: GPL-2.0-or-later
// Pinned outputs: the demo package, a seeded round cut from it, the game saved from that round
// and the round restored from the save. Work on load speed and memory must leave every byte of
// them as it was; a change here is a change of behaviour, not a refactoring. Editing the demo's own
// manifest or assets changes the pins too: set them anew in that commit, and only then.

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/saved_game.h"
#include "platform/core/random.h"
#include "session/session_test_util.h"

namespace {

// FNV-1a, 64 bits: enough to tell any change apart, and the same on every build.
struct TFnv {
  uint64_t H = 1469598103934665603ull;
  void Add(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) H = (H ^ p[i]) * 1099511628211ull;
  }
  void Add32(uint32_t v) { Add(&v, sizeof v); }
  void AddBytes(const std::vector<uint8_t>& b) {
    Add32(uint32_t(b.size()));
    Add(b.data(), b.size());
  }
};

std::string HexOf(uint64_t h) {
  char s[17];
  std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(h));
  return s;
}

// Everything a round's pieces carry: the stored records, the coded sprites of every turn, and the
// shadows made so far. The turns a piece has not shown yet are made here as the engine makes them
// on first use, so they must come out as the bytes of coding every turn at the cut.
std::string PiecesHash(TPieces pieces) {
  TFnv f;
  for (auto& row : pieces)
    for (TPieceRec& p : row) {
      for (int32_t j = 0; j < 4; ++j) MakeMissingTurn(p, j);
      const TJigsawArrayBytes rec = PackArrayData(p);
      f.Add(rec.data(), rec.size());
      for (const auto& s : p.Sprites) f.AddBytes(s);
      for (int32_t s : p.SpriteSizes) f.Add32(uint32_t(s));
      for (const auto& s : p.Shadows) {
        f.Add32(uint32_t(s.size()));
        f.Add(s.data(), s.size() * sizeof(TColor32));
      }
      f.Add32(uint32_t(p.PixelCount));
      const uint8_t depths[4] = {p.TopDepth, p.RightDepth, p.BottomDepth, p.LeftDepth};
      f.Add(depths, 4);
    }
  return HexOf(f.H);
}

std::string BytesHash(const Bytes& b) {
  TFnv f;
  f.Add(b.data(), b.size());
  return HexOf(f.H);
}

std::string ShapesHash(const TJigsawProject2& p) {
  TFnv f;
  for (const TPictureShapesRec& s : p.FPictureShapes) {
    f.Add32(s.PictureID);
    f.Add32(uint32_t(s.Codes.size()));
    for (uint32_t c : s.Codes) f.Add32(c);
  }
  return HexOf(f.H);
}

}  // namespace

TEST(SessionGolden, DemoPackageRoundSaveAndRestoreKeepEveryByte) {
  const Bytes demo = ReadFileBytes(BinaryDir() + "/bin/demo.pkg");
  EXPECT_EQ(BytesHash(demo), "ae4749d9f836b405") << "demo.pkg";

  // Shapes are planned on load with the generator; the menu IDs after them reseed it.
  {
    TJigsawProject2 project;
    TMemoryStream stream(demo);
    SetRandSeed(20261221);
    project.LoadFromStream(stream);
    EXPECT_EQ(ShapesHash(project), "d043916e22114a80") << "shapes planned on load";
  }

  SessionRig rig;
  rig.WritePackageFile(demo);
  // The demo opens on its start page (closed here at once) and plays its pictures in random order.
  rig.WS.OnDialog(TDialogKind::dkHTML, [](TDialogLogic&) {});
  TfrmMain& main = rig.Start();
  ASSERT_NE(main.Engine(), nullptr) << (rig.WS.Messages.empty() ? "" : rig.WS.Messages[0].Text);
  // The start-up seeds from the clock; the pinned round is the next one, seeded.
  SetRandSeed(20261221);
  main.NewGame();
  ASSERT_NE(main.Engine(), nullptr) << (rig.WS.Messages.empty() ? "" : rig.WS.Messages[0].Text);
  EXPECT_EQ(PiecesHash(main.Engine()->Pieces()), "ac26780a6e34d6a6") << "the seeded round";

  // Saved through the game's own command; the executable's path is the test folder's, so it is
  // set to a fixed name before the bytes are compared.
  const std::string saved = rig.Dir.File("round.jsw");
  rig.WS.SaveAnswers.push_back({saved, 1});
  main.tbxSaveClick(nullptr);
  TJigsawFile file;
  file.LoadFromFile(saved);
  file.ExeName = "jigsaw-demo";
  EXPECT_EQ(BytesHash(file.SaveToBytes()), "edd6cabd5f9b1a8c") << "the saved game";

  rig.WS.OpenAnswers.push_back({saved, 1});
  main.tbxOpenFromProjectClick(nullptr);
  ASSERT_NE(main.Engine(), nullptr) << (rig.WS.Messages.empty() ? "" : rig.WS.Messages.back().Text);
  EXPECT_EQ(PiecesHash(main.Engine()->Pieces()), "ac26780a6e34d6a6") << "the restored round";
}
