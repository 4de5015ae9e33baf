// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/fakes/fake_host.h"
#include "engine/puzzle_board.h"
#include "pieces/piece_cutter.h"
#include "platform/core/bitmap32.h"

// ---- cuts ----

// Flat-edged pieces of CellW x CellH on a Cols x Rows grid, each with its own colours, a
// transparent notch at its top-left corner and a half-transparent right column. Every piece
// starts at its home, rotation 0, loose; tests place them.
struct SyntheticCut {
  TPieces Pieces;
  int32_t Cols = 0;
  int32_t Rows = 0;
  int32_t CellW = 0;
  int32_t CellH = 0;
  TBitmap32 Solution;
  bool NoPieceRotation = false;
  bool NoPieceShadow = false;
  TSpriteDrawSource Source() const;
};
SyntheticCut MakeSyntheticCut(int32_t Cols, int32_t Rows, int32_t CellW = 40, int32_t CellH = 30,
                              bool NoPieceRotation = false);
// The notch: pixels (x, y) with x + y < kNotch are transparent in the unturned image.
constexpr int32_t kNotch = 4;
TBitmap32 SyntheticPieceImage(int32_t W, int32_t H, uint32_t Seed);

// A real cut of a photo-like picture with the plain template library: 280 x 200 gives 7 x 5
// pieces at level 1.
std::unique_ptr<TJigsawSpriteCreator> MakeRealCut(uint32_t Seed, int32_t PicW = 280, int32_t PicH = 200,
                                                  int32_t BoardW = 800, int32_t BoardH = 600,
                                                  bool NoPieceRotation = false, TRect Scatter = {});
TBitmap32 PhotoLikePicture(int32_t W, int32_t H, uint32_t Seed);

// ---- reference drawing: every sprite decoded into a scratch bitmap and drawn, every time ----

// The background with the resting pieces, as a rebuild from the engine's present state makes it.
TBitmap32 ReferenceLayer(const TSpriteDraw& E);
// The frame composed over Layer from the engine's present state.
TBitmap32 ReferenceFrame(const TSpriteDraw& E, TBitmap32 Layer);
// A rubber-band frame: the snapshot with the band outlined.
TBitmap32 ReferenceBand(const TBitmap32& Snapshot, const TRect& Band);
// The piece a plain hit test finds at (X, Y), by decoding sprites; (-1, -1) for none.
TPoint ReferenceHit(const TSpriteDraw& E, int32_t X, int32_t Y);
// The first pixel that differs, as text, or "" when the bitmaps are equal.
std::string FirstDifference(const TBitmap32& A, const TBitmap32& B);

// ---- a host, an engine and a log of its events ----

class EngineRig {
 public:
  EngineRig(const TSpriteDrawSource& Source, int32_t BoardW = 800, int32_t BoardH = 600,
            const TSpriteDrawParam& Param = {});
  EngineRig(const TJigsawSpriteCreator& Creator, int32_t BoardW = 800, int32_t BoardH = 600,
            const TSpriteDrawParam& Param = {});

  FakeHost Host;
  std::unique_ptr<TSpriteDraw> Engine;
  std::vector<std::string> Events;  // "click 1 2", "rotate ...", "drag c r x y", "place c r", "win", "lose", "tick n"
  std::vector<std::string> HostEvents;  // the host's own mouse handlers: "move x y", "up x y"

  TSpriteDraw& E() { return *Engine; }
  // Mouse-down through the host's path; returns the (col, row) the engine reported.
  TPoint Press(int32_t X, int32_t Y, TMouseButton Button = mbLeft, TShiftState Shift = 0);
  void Move(int32_t X, int32_t Y);
  void Release(int32_t X, int32_t Y, TMouseButton Button = mbLeft);
  // Press at From, move in Steps to To (an idle frame after each move), release at To.
  void Drag(TPoint From, TPoint To, int32_t Steps = 3);
  // A point of the piece that the hit test gives to that piece; fails the test if there is none.
  TPoint VisiblePoint(int32_t Col, int32_t Row) const;
  void RunIdle() { Host.App.RunIdle(); }
  std::string LastEvent() const { return Events.empty() ? "" : Events.back(); }

 private:
  void WireHost();
  void WireEngine();
};
