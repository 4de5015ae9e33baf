// SPDX-License-Identifier: GPL-2.0-or-later
// Pinned outputs: the demo package, a seeded round cut from it, the game saved from that round
// and the round restored from the save. Work on load speed and memory must leave every byte of
// them as it was; a change here is a change of behaviour, not a refactoring. Editing the demo's own
// manifest or assets changes the pins too: set them anew in that commit, and only then.

#include <gtest/gtest.h>

#include <cstdio>

#include "app/all_layers.h"
#include "engine/saved_game.h"
#include "platform/core/random.h"
#include "session/session_test_util.h"

namespace {

// FNV-1a, 64 bits: enough to tell any change apart, and the same on every build.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void add(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  void add32(uint32_t v) { add(&v, sizeof v); }
  void addBytes(const std::vector<uint8_t>& b) {
    add32(uint32_t(b.size()));
    add(b.data(), b.size());
  }
};

std::string hexOf(uint64_t h) {
  char s[17];
  std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(h));
  return s;
}

// Everything a round's pieces carry: the stored records, the coded sprites of every turn, and the
// shadows made so far. The turns a piece has not shown yet are made here as the engine makes them
// on first use, so they must come out as the bytes of coding every turn at the cut.
std::string piecesHash(PieceRows pieces) {
  Fnv f;
  for (auto& row : pieces)
    for (Piece& p : row) {
      for (int32_t j = 0; j < 4; ++j) makeMissingTurn(p, j);
      const StoredPieceBytes rec = packArrayData(p);
      f.add(rec.data(), rec.size());
      for (const auto& s : p.sprites) f.addBytes(s);
      for (int32_t s : p.spriteSizes) f.add32(uint32_t(s));
      for (const auto& s : p.shadows) {
        f.add32(uint32_t(s.size()));
        f.add(s.data(), s.size() * sizeof(Argb32));
      }
      f.add32(uint32_t(p.pixelCount));
      const uint8_t depths[4] = {p.topDepth, p.rightDepth, p.bottomDepth, p.leftDepth};
      f.add(depths, 4);
    }
  return hexOf(f.h);
}

std::string bytesHash(const Bytes& b) {
  Fnv f;
  f.add(b.data(), b.size());
  return hexOf(f.h);
}

std::string shapesHash(const PuzzleProject& p) {
  Fnv f;
  for (const PictureEdgeCodes& s : p.pictureShapes) {
    f.add32(s.pictureId);
    f.add32(uint32_t(s.codes.size()));
    for (uint32_t c : s.codes) f.add32(c);
  }
  return hexOf(f.h);
}

}  // namespace

TEST(SessionGolden, DemoPackageRoundSaveAndRestoreKeepEveryByte) {
  const Bytes demo = readFileBytes(binaryDir() + "/bin/demo.jigpkg");
  EXPECT_EQ(bytesHash(demo), "3416c152301b1ca6") << "demo.jigpkg";

  // Shapes are planned on load with the generator; the menu IDs after them reseed it.
  {
    PuzzleProject project;
    MemoryStream stream(demo);
    setRandomSeed(20261221);
    project.readFrom(stream);
    EXPECT_EQ(shapesHash(project), "d043916e22114a80") << "shapes planned on load";
  }

  SessionRig rig;
  rig.writePackageFile(demo);
  // The demo opens on its start page (closed here at once) and plays its pictures in random order.
  rig.ws.onDialog(DialogKind::Html, [](DialogModel&) {});
  GameSession& main = rig.start();
  ASSERT_NE(main.board(), nullptr) << (rig.ws.messages.empty() ? "" : rig.ws.messages[0].text);
  // The start-up seeds from the clock; the pinned round is the next one, seeded.
  setRandomSeed(20261221);
  main.newGame();
  ASSERT_NE(main.board(), nullptr) << (rig.ws.messages.empty() ? "" : rig.ws.messages[0].text);
  EXPECT_EQ(piecesHash(main.board()->pieces()), "f67fc811e0ff0d92") << "the seeded round";

  // Saved through the game's own command; the executable's path is the test folder's, so it is
  // set to a fixed name before the bytes are compared.
  const std::string saved = rig.dir.file("round.jsw");
  rig.ws.saveAnswers.push_back({saved, 1});
  main.saveGame();
  SavedGame file;
  file.loadFromFile(saved);
  file.exeName = "jigsaw-demo";
  EXPECT_EQ(bytesHash(file.saveToBytes()), "3f122c5c0173ea38") << "the saved game";

  rig.ws.openAnswers.push_back({saved, 1});
  main.chooseAndOpenSavedGame();
  ASSERT_NE(main.board(), nullptr) << (rig.ws.messages.empty() ? "" : rig.ws.messages.back().text);
  EXPECT_EQ(piecesHash(main.board()->pieces()), "f67fc811e0ff0d92") << "the restored round";
}
