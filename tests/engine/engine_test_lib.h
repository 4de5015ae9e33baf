// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "engine/puzzle_board.h"
#include "pieces/piece_cutter.h"
#include "platform/core/bitmap32.h"
#include "support/fakes/fake_host.h"
#include "support/photo_picture.h"

// ---- cuts ----

// Flat-edged pieces of CellW x CellH on a Cols x Rows grid, each with its own colours, a
// transparent notch at its top-left corner and a half-transparent right column. Every piece
// starts at its home, rotation 0, loose; tests place them.
struct SyntheticCut {
  PieceRows pieces;
  int32_t cols = 0;
  int32_t rows = 0;
  int32_t cellW = 0;
  int32_t cellH = 0;
  Bitmap32 solution;
  bool noPieceRotation = false;
  bool noPieceShadow = false;
  BoardInput source() const;
};
SyntheticCut makeSyntheticCut(int32_t cols, int32_t rows, int32_t cellW = 40, int32_t cellH = 30,
                              bool noPieceRotation = false);
// The notch: pixels (x, y) with x + y < kNotch are transparent in the unturned image.
constexpr int32_t kNotch = 4;
Bitmap32 syntheticPieceImage(int32_t w, int32_t h, uint32_t seed);

// A real cut of a photo-like picture with the plain template library: 280 x 200 gives 7 x 5
// pieces at level 1.
std::unique_ptr<PieceCutter> makeRealCut(uint32_t seed, int32_t picW = 280, int32_t picH = 200,
                                                  int32_t boardW = 800, int32_t boardH = 600,
                                                  bool noPieceRotation = false, Rect scatter = {});

// ---- reference drawing: every sprite decoded into a scratch bitmap and drawn, every time ----

// The background with the resting pieces, as a rebuild from the engine's present state makes it.
Bitmap32 referenceLayer(const PuzzleBoard& e);
// The frame composed over Layer from the engine's present state.
Bitmap32 referenceFrame(const PuzzleBoard& e, Bitmap32 layer);
// A rubber-band frame: the snapshot with the band outlined.
Bitmap32 referenceBand(const Bitmap32& snapshot, const Rect& band);
// The piece a plain hit test finds at (X, Y), by decoding sprites; (-1, -1) for none.
Point referenceHit(const PuzzleBoard& e, int32_t x, int32_t y);
// The first pixel that differs, as text, or "" when the bitmaps are equal.
std::string firstDifference(const Bitmap32& a, const Bitmap32& b);

// ---- a host, an engine and a log of its events ----

class EngineRig {
 public:
  EngineRig(const BoardInput& source, int32_t boardW = 800, int32_t boardH = 600,
            const BoardBackground& param = {});
  EngineRig(const PieceCutter& creator, int32_t boardW = 800, int32_t boardH = 600,
            const BoardBackground& param = {});

  FakeHost host;
  std::unique_ptr<PuzzleBoard> engine;
  std::vector<std::string> events;  // "click 1 2", "rotate ...", "drag c r x y", "place c r", "win", "lose", "tick n"
  std::vector<std::string> hostEvents;  // the host's own mouse handlers: "move x y", "up x y"

  PuzzleBoard& e() { return *engine; }
  // Mouse-down through the host's path; returns the (col, row) the engine reported.
  Point press(int32_t x, int32_t y, MouseButton button = MouseButton::Left, KeyModifiers shift = 0);
  void move(int32_t x, int32_t y);
  void release(int32_t x, int32_t y, MouseButton button = MouseButton::Left);
  // Press at From, move in Steps to To (an idle frame after each move), release at To.
  void drag(Point from, Point to, int32_t steps = 3);
  // A point of the piece that the hit test gives to that piece; fails the test if there is none.
  Point visiblePoint(int32_t col, int32_t row) const;
  void runIdle() { host.app.runIdle(); }
  std::string lastEvent() const { return events.empty() ? "" : events.back(); }

 private:
  void wireHost();
  void wireEngine();
};
