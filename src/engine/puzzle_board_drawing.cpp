// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <limits>

#include "engine/engine_layer.h"
#include "engine/puzzle_board.h"
#include "engine/sprite_blit.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/file_contents.h"
#include "platform/core/stream_io.h"
#include "pieces/sprite_rle.h"

namespace jig::engine {

// Board drawing. The frame is always the layer with a list of draw operations over it (the
// carried and selected pieces, or the rubber band), and the layer is always the background with
// the resting pieces drawn in z-order. Both are kept from call to call together with what they
// were made of, so a change recomposes only the rectangles it touches.

namespace {
constexpr Argb32 kBandColor = 0xFF0000FF;  // opaque blue
constexpr uint8_t kSelectedAlpha = 127;
constexpr uint8_t kShadowAlpha = 220;
constexpr int32_t kShadowOffset = 4;
// A carried group of at least this many pieces is composed once when picked up, not blended
// piece by piece on every move. The result is the same except where the semi-transparent rims of
// two of its pieces overlap, which rounding may shift by a unit.
constexpr size_t kComposedGroupMin = 64;

// F over B, both straight alpha, F's alpha times Master.
Argb32 overPixel(Argb32 f, Argb32 b, uint32_t master) {
  // Straight alpha blend: both colours are weighted by what they contribute to the result, and oa
  // / 2 rounds the division. With fa 127 and bw 128, oa is 255 and a channel of 200 over 100 gives
  // (25400 + 12800 + 127) / 255 = 150. The early return for fa 0 also keeps oa above zero, so the
  // division below has a divisor.
  const uint32_t fa = mulDiv255Fast(f >> 24, master);
  if (fa == 0) return b;
  const uint32_t ba = b >> 24;
  if (fa == 255 || ba == 0) return (fa << 24) | (f & 0xFFFFFFu);
  const uint32_t bw = mulDiv255Fast(ba, 255 - fa), oa = fa + bw;
  auto mix = [&](int sh) { return (((f >> sh) & 0xFF) * fa + ((b >> sh) & 0xFF) * bw + oa / 2) / oa; };
  return (oa << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
}

// Reduces a list of dirty rectangles to a few. True when repainting everything is cheaper.
bool simplifyRects(std::vector<Rect>& rects, const Rect& board) {
  // Clips to the board and packs the survivors to the front of the same vector; kept never runs
  // ahead of the element being read.
  size_t kept = 0;
  for (const Rect& r : rects) {
    const Rect c = intersectRect(r, board);
    if (!c.isEmpty()) rects[kept++] = c;
  }
  rects.resize(kept);
  // No area test here: a single rectangle answers false even if it is the whole board, and the
  // caller then repaints just that rectangle.
  if (rects.size() <= 1) return false;
  Rect all;
  int64_t sum = 0;
  for (const Rect& r : rects) {
    all = unionRect(all, r);
    sum += rectArea(r);
  }
  // One common box is taken when it costs at most one and a half times the separate areas. Two
  // 10x10 rectangles 5 apart give a box of 250 against a sum of 200, and 500 <= 600 joins them; 20
  // apart the box is 400, and 800 > 600 leaves them to the pair search.
  if (rectArea(all) * 2 <= sum * 3) {
    rects.assign(1, all);
  } else if (rects.size() <= 64) {
    // Join pairs whose common box costs no more than the two apart.
    for (bool merged = true; merged;) {
      // A merge shifts the indices, so both loops stop and the search starts over. It ends because
      // a merge removes one rectangle from the list.
      merged = false;
      for (size_t i = 0; i < rects.size() && !merged; ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
          const Rect u = unionRect(rects[i], rects[j]);
          if (rectArea(u) <= rectArea(rects[i]) + rectArea(rects[j])) {
            rects[i] = u;
            rects.erase(rects.begin() + std::ptrdiff_t(j));
            merged = true;
            break;
          }
        }
    }
  } else {
    // Past 64 rectangles the repeated pair search would cost too much, so the common box is used
    // however loose it is.
    rects.assign(1, all);
  }
  sum = 0;
  for (const Rect& r : rects) sum += rectArea(r);
  // Repainting everything wins from three fifths of the board: on a 100x100 board that is a sum of
  // 6000. Rectangles that still overlap are counted twice in the sum.
  return sum * 5 >= rectArea(board) * 3;
}

Bitmap32 decodeJpegStream(ByteStream& s) {
  // The stream is rewound first, so the position the caller left it at does not matter, but the
  // picture has to begin at the start of the stream.
  s.setPosition(0);
  const std::vector<uint8_t> bytes = readBytes(s, s.remaining());
  return decodeJpeg(bytes.data(), bytes.size());
}
}  // namespace

// ---- background ----

void PuzzleBoard::setupBackground(const BoardBackground& param) {
  // Only records the colour, the picture and the places it goes to; the painting is left to
  // paintBoardBackground at the end. Without a stream the list of places stays empty and the board
  // gets the plain workspace colour.
  m_backgroundBehind = m_application.workspaceColor();
  m_backgroundPicture = Bitmap32();
  m_backgroundPlaces.clear();
  if (param.backgroundStream) {
    Bitmap32 pic = decodeJpegStream(*param.backgroundStream);
    pic.setDrawMode(DrawMode::Opaque);
    m_backgroundStyle = param.backgroundStyle;
    const int32_t bw = m_boardWidth, bh = m_boardHeight, pw = pic.width(), ph = pic.height();
    std::vector<Rect>& places = m_backgroundPlaces;
    if (pw >= bw && ph >= bh) {
      // A picture that covers the board is used as it is, from the top-left.
      places.push_back(Rect{0, 0, pw, ph});
    } else if (pw > 0 && ph > 0) {
      // Reached only when the picture is smaller than the board in at least one direction. An
      // unknown style adds no place, which leaves just the colour behind.
      switch (m_backgroundStyle) {
        case 0: places.push_back(Rect{0, 0, pw, ph}); break;
        // Centred. A 300 wide picture on an 800 wide board spans 250 to 550. Right and bottom are
        // derived from left and top, not halved separately, so an odd difference cannot change the
        // size and turn the plain draw into a stretch. A picture wider than the board gets a
        // negative left.
        case 1: places.push_back(Rect{(bw - pw) / 2, (bh - ph) / 2, (bw - pw) / 2 + pw, (bh - ph) / 2 + ph}); break;
        case 2: {
          // Tiled: the count is rounded up and one is added. For a board 1000 wide and a picture
          // 300 wide, 1299 / 300 + 1 = 5 columns, starting at 0, 300, 600, 900 and 1200.
          const int32_t cols = (bw + pw - 1) / pw + 1, rows = (bh + ph - 1) / ph + 1;
          for (int32_t j = 0; j < rows; ++j)
            for (int32_t i = 0; i < cols; ++i) places.push_back(Rect{i * pw, j * ph, i * pw + pw, j * ph + ph});
          break;
        }
        // Stretched: the one style whose place differs in size from the picture, which is what
        // sends paintBoardBackground to stretchDraw.
        case 3: places.push_back(Rect{0, 0, bw, bh}); break;
        default: break;
      }
    }
    m_backgroundPicture = std::move(pic);
    m_backgroundPicture.setDrawMode(DrawMode::Opaque);
  }
  paintBoardBackground();
}

void PuzzleBoard::loadBackgroundPicture(const Bitmap32& picture, Argb32 behind) {
  // The background keeps the board's size; the picture lies at the top-left at its own size.
  m_backgroundBehind = behind;
  m_backgroundPicture = picture;
  m_backgroundPicture.setDrawMode(DrawMode::Opaque);
  // Exactly one place of the picture's own size, so m_backgroundStyle plays no part here. An empty
  // picture gives an empty place, and only the colour behind remains.
  m_backgroundPlaces.assign(1, Rect{0, 0, picture.width(), picture.height()});
  paintBoardBackground();
}

void PuzzleBoard::paintBoardBackground() {
  // With m_ownArea set, m_background is left as it is; the scaled background and the flags below
  // are still renewed.
  if (!m_ownArea) {
    m_background.setSize(m_boardWidth, m_boardHeight);
    m_background.clear(m_backgroundBehind);
    for (const Rect& r : m_backgroundPlaces) {
      if (r.width() == m_backgroundPicture.width() && r.height() == m_backgroundPicture.height())
        m_background.draw(r.left, r.top, m_backgroundPicture);
      else
        m_background.stretchDraw(r, m_backgroundPicture);
    }
  }
  // The cached resampled picture is recognised by its size alone, so it has to be dropped here: a
  // new picture with the same shown size would otherwise appear as the old one.
  m_scaledBackground = ScaledImage();
  if (m_scaled) paintViewBackground(m_viewBackground, m_viewBackground.boundsRect());
  // updateLayer compares only pieces and cannot notice a new background. Clearing m_layerExact
  // forces its next call to repaint the whole layer, and m_backFull does the same for the next
  // frame.
  m_layerExact = false;
  m_backFull = true;
}

void PuzzleBoard::paintViewBackground(Bitmap32& target, const Rect& area) {
  // The area is in pixels of the target, while the places are in board coordinates and go through
  // shownBox first. The colour is laid down before the picture, so it shows wherever no place
  // reaches.
  const Rect r = intersectRect(area, target.boundsRect());
  if (r.isEmpty()) return;
  target.fillRect(r.left, r.top, r.right, r.bottom, m_backgroundBehind);
  const int32_t pw = m_backgroundPicture.width(), ph = m_backgroundPicture.height();
  if (pw <= 0 || ph <= 0) return;
  for (const Rect& place : m_backgroundPlaces) {
    const Rect box = m_view.shownBox(place);
    const Rect c = intersectRect(box, r);
    if (c.isEmpty()) continue;
    // Every place of one background has the same size, so one resampled picture serves all.
    if (m_scaledBackground.width != box.width() || m_scaledBackground.height != box.height()) {
      m_scaledBackground.width = box.width();
      m_scaledBackground.height = box.height();
      m_scaledBackground.pixels.assign(size_t(box.width()) * size_t(box.height()), 0);
      resamplePixels(m_backgroundPicture.pixels(), pw, ph, m_scaledBackground.pixels.data(), box.width(),
                     box.height());
    }
    for (int32_t y = c.top; y < c.bottom; ++y) {
      // The first source pixel of the clipped row: box may begin left of or above the clip, and
      // those columns and rows are skipped.
      const Argb32* from = m_scaledBackground.pixels.data() + size_t(y - box.top) * size_t(box.width()) +
                           size_t(c.left - box.left);
      Argb32* to = target.scanLine(y) + c.left;
      // The picture is opaque whatever its alpha says.
      for (int32_t x = 0; x < c.width(); ++x) to[x] = from[x] | 0xFF000000u;
    }
  }
}

void PuzzleBoard::copyBackground(Bitmap32& target, const Rect& r) const {
  // The rectangle is in the layer's own pixels: with scaling on, the layer shows the view, so its
  // background has to come from the view's copy.
  copyRect(target, m_scaled ? m_viewBackground : m_background, r);
}

void PuzzleBoard::setBackgroundName(const std::string& fileName) {
  const std::vector<uint8_t> bytes = readWholeFile(fileName);
  const Bitmap32 pic = decodePicture(bytes.data(), bytes.size());
  loadBackgroundPicture(pic, kBlack32);
  m_layer.clear(kBlack32);
  redraw(false);
}

void PuzzleBoard::setBackgroundStream(ByteStream* stream) {
  Bitmap32 pic;
  if (stream) pic = decodeJpegStream(*stream);
  loadBackgroundPicture(pic, kBlack32);
  m_layer.clear(kBlack32);
  // The layer has just been cleared, and redraw(false) rebuilds it only if m_needFullRedraw
  // happens to be set, so it is rebuilt here first.
  rebuildLayer();
  redraw(false);
}

void PuzzleBoard::layoutBoard(const BoardBackground& param, int32_t width, int32_t height) {
  // The size has to come first, since placing and painting the background read the board's width
  // and height.
  setBoardSize(width, height);
  loadBoardBackground(param);
}

void PuzzleBoard::loadBoardBackground(const BoardBackground& param) {
  // A file name takes precedence over a stream, and its picture goes to the top-left whatever the
  // style. The layer is left cleared to the workspace colour; the pieces return with the next
  // rebuildLayer.
  m_layer.clear(m_application.workspaceColor());
  if (!param.backgroundName.empty()) {
    const std::vector<uint8_t> bytes = readWholeFile(param.backgroundName);
    loadBackgroundPicture(decodePicture(bytes.data(), bytes.size()), m_application.workspaceColor());
  } else {
    setupBackground(param);
  }
}

Rect PuzzleBoard::boxOf(const Selection& list) const {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  // Starts inverted so that the first piece sets all four sides. An empty list returns this
  // inverted box, whose width and height mean nothing, so the list must hold at least one piece.
  Rect box{kMax, kMax, kMin, kMin};
  for (const SelectedPiece& e : list) {
    const Piece& p = m_pieces[size_t(e.row)][size_t(e.column)];
    const Rect b = spriteBox(p, p.quarterTurns & 3, p.x, p.y);
    box = Rect{std::min(box.left, b.left), std::min(box.top, b.top), std::max(box.right, b.right),
               std::max(box.bottom, b.bottom)};
  }
  return box;
}

Point PuzzleBoard::shiftOntoBoard(const Rect& box) const {
  // How far to shift [lo, hi) so that it lies inside [0, size), its low edge first.
  auto shift = [](int32_t lo, int32_t hi, int32_t size) {
    // With size 100, [90, 120) moves by -20 to [70, 100) and [-5, 30) by 5 to [0, 35). A box
    // longer than the board cannot fit: [10, 130) would move by -30 to -20, so the low edge wins
    // and the shift becomes -10, giving [0, 120).
    int32_t d = 0;
    if (hi > size) d = size - hi;
    if (lo + d < 0) d = -lo;
    return d;
  };
  return Point{shift(box.left, box.right, m_boardWidth), shift(box.top, box.bottom, m_boardHeight)};
}

bool PuzzleBoard::keepPiecesOnBoard() {
  // During a drag or a rubber band the positions belong to the mouse handling, so nothing is
  // shifted under it.
  if (m_draggingPiece || m_draggingGroup || m_bandActive || m_piecesTotal == 0) return false;
  std::vector<uint8_t> done(size_t(m_piecesTotal), 0);
  Selection group;
  bool moved = false;
  for (int32_t k = 0; k < m_piecesTotal; ++k) {
    if (done[size_t(k)]) continue;
    const int32_t row = k / m_piecesX, col = k % m_piecesX;
    // A piece with state 1 is taken together with its group and the group gets one common shift,
    // so joined pieces keep their places among themselves. Other pieces are handled alone.
    if (at(k).state == 1)
      collectGroup(col, row, true, true, group, 0, 0);
    else
      group.assign(1, SelectedPiece{row, col, 0, 0, 0});
    // Marks the whole group as handled, so that it is not collected again from its other members.
    for (const SelectedPiece& e : group) done[size_t(cellIndex(e.row, e.column))] = 1;
    const Point d = shiftOntoBoard(boxOf(group));
    const int32_t dx = d.x, dy = d.y;
    if (dx == 0 && dy == 0) continue;
    for (const SelectedPiece& e : group) {
      Piece& p = m_pieces[size_t(e.row)][size_t(e.column)];
      p.x += dx;
      p.y += dy;
    }
    moved = true;
  }
  // Nothing is drawn here: the flag makes the next refresh rebuild the layer with the new
  // positions.
  if (moved) m_needFullRedraw = true;
  return moved;
}

// ---- layer ----

void PuzzleBoard::rebuildLayer() { updateLayer(false); }

void PuzzleBoard::updateLayer(bool empty) {
  // What is left out of the layer must match what buildFrameOps draws over it: the selected
  // pieces, and either the carried group or, without one, the current piece. If the two disagree,
  // a piece is drawn twice or disappears.
  const bool excludeGroup = !m_group.empty();
  if (excludeGroup) {
    std::fill(m_groupMember.begin(), m_groupMember.end(), 0);
    for (const SelectedPiece& e : m_group) m_groupMember[size_t(cellIndex(e.row, e.column))] = 1;
  }
  const int32_t current = cellIndex(m_currentRow, m_currentCol);
  const Rect board = m_layer.boundsRect();
  std::vector<Rect> dirty;
  bool full = !m_layerExact;
  for (int32_t k = 0; k < m_piecesTotal; ++k) {
    Piece& p = at(k);
    const int32_t rot = p.quarterTurns & 3;
    // Has to come before the next line, which looks at the sprite for this turn to decide whether
    // the piece can be drawn at all.
    if (!empty && m_piecesVisible && !p.selected) makeShownTurn(p);
    bool want = !empty && m_piecesVisible && !p.selected && !p.sprites[size_t(rot)].empty();
    if (want) want = excludeGroup ? !m_groupMember[size_t(k)] : k != current;
    const Rect box = want ? spriteBox(p, rot, p.x, p.y) : Rect{};
    const bool was = m_layerIn[size_t(k)] != 0;
    if (was != want || (want && (box != m_layerBox[size_t(k)] || rot != m_layerRot[size_t(k)] || m_fzDirty[size_t(k)]))) {
      // A piece that moved dirties both the place it leaves and the place it goes to. On a full
      // repaint the rectangles are not needed, but the records below still are, because
      // repaintLayer draws from them and not from the pieces.
      if (!full) {
        if (was) dirty.push_back(shown(m_layerBox[size_t(k)]));
        if (want) dirty.push_back(shown(box));
      }
      m_layerIn[size_t(k)] = want;
      m_layerBox[size_t(k)] = box;
      m_layerRot[size_t(k)] = uint8_t(rot);
    }
    // Cleared for pieces outside the layer too: when one comes back, was and want differ, and that
    // alone gets it repainted.
    m_fzDirty[size_t(k)] = 0;
  }
  // Pieces moved out of view still move on the overview.
  if (m_overviewShown && (full || !dirty.empty())) updateOverview(true);
  if (!full) full = simplifyRects(dirty, board);
  if (full) {
    repaintLayer(board);
    m_layerExact = true;
    m_backFull = true;
    return;
  }
  for (const Rect& r : dirty) repaintLayer(r);
  // Appended, not assigned: the layer may be updated several times before composeOps brings the
  // frame up to date.
  m_backDirty.insert(m_backDirty.end(), dirty.begin(), dirty.end());
}

void PuzzleBoard::repaintLayer(const Rect& r) {
  // Restores the background inside r and redraws the pieces that touch it, clipped to r so that
  // nothing outside is blended a second time. The front of m_fzOrder is the topmost piece, hence
  // the reverse walk, which paints from the bottom up.
  copyBackground(m_layer, r);
  if (m_scaled) {
    std::vector<ScaledWant> wants;
    for (const StackEntry& z : m_fzOrder) {
      const int32_t k = cellIndex(z.row, z.column);
      if (m_layerIn[size_t(k)] && rectsOverlap(m_view.shownBox(m_layerBox[size_t(k)]), r))
        wants.push_back(ScaledWant{k, m_layerRot[size_t(k)]});
    }
    // Takes the whole list in one call, before the drawing loop fetches the images one at a time.
    // The order of the list does not matter here.
    prepareScaledSprites(wants);
    for (auto it = m_fzOrder.rbegin(); it != m_fzOrder.rend(); ++it) {
      const int32_t k = cellIndex(it->row, it->column);
      if (!m_layerIn[size_t(k)]) continue;
      const Rect b = m_view.shownBox(m_layerBox[size_t(k)]);
      if (!rectsOverlap(b, r)) continue;
      const ScaledImage& image = scaledSprite(k, m_layerRot[size_t(k)]);
      blendPixels(m_layer, image.pixels.data(), image.width, image.height, b.left, b.top, 255, r);
    }
    return;
  }
  for (auto it = m_fzOrder.rbegin(); it != m_fzOrder.rend(); ++it) {
    const int32_t k = cellIndex(it->row, it->column);
    if (!m_layerIn[size_t(k)] || !rectsOverlap(m_layerBox[size_t(k)], r)) continue;
    const Piece& p = at(k);
    const Rect& b = m_layerBox[size_t(k)];
    const std::vector<uint8_t>& sprite = p.sprites[m_layerRot[size_t(k)]];
    blendCodedSprite(m_layer, sprite.data(), sprite.size(), b.width(), b.height(), b.left, b.top, 255, r);
  }
}

void PuzzleBoard::snapshotLayer() {
  // Copies the frame back into the layer, carried pieces included. The records in m_layerIn know
  // nothing of those, so m_layerExact is cleared and the next updateLayer starts from a full
  // repaint.
  copyRect(m_layer, m_backBuffer, m_layer.boundsRect());
  m_layerExact = false;
  // The frame now is the layer exactly.
  m_frameOps.clear();
  m_backDirty.clear();
  m_backFull = false;
}

// ---- frame ----

void PuzzleBoard::buildFrameOps(std::vector<DrawOp>& ops) {
  // The order of the list is the order of drawing: selected pieces at half strength first, then
  // the shadows of the group, then its pieces or the single current piece on top.
  ops.clear();
  if (!m_piecesVisible) return;
  auto sprite = [&](int32_t k, uint8_t alpha) {
    Piece& p = at(k);
    makeShownTurn(p);
    const int32_t rot = p.quarterTurns & 3;
    if (p.sprites[size_t(rot)].empty()) return;
    ops.push_back(DrawOp{DrawOp::DrawOpKind::Sprite, uint8_t(rot), alpha, k, spriteBox(p, rot, p.x, p.y)});
  };
  auto shadow = [&](int32_t k) {
    Piece& p = at(k);
    const int32_t rot = p.quarterTurns & 3;
    makeMissingShadow(p, rot);  // a large level's cut leaves them to the first one cast
    const Rect box = spriteBox(p, rot, p.x + kShadowOffset, p.y + kShadowOffset);
    // blendPixels is given only a pointer and the size of the box, so a shadow whose pixel count
    // does not match that size is left out.
    if (p.shadows[size_t(rot)].size() != size_t(rectArea(box)) || box.isEmpty()) return;
    ops.push_back(DrawOp{DrawOp::DrawOpKind::Shadow, uint8_t(rot), kShadowAlpha, k, box});
  };
  if (m_selectedCount > 0)
    for (int32_t k = 0; k < m_piecesTotal; ++k)
      if (at(k).selected) sprite(k, kSelectedAlpha);
  // Marks where the group's operations begin, so that composeGroupOps folds only these and leaves
  // the selected pieces before them alone. The shadows go in ahead of the sprites, so none of them
  // falls on a piece of the same group.
  const size_t groupFrom = ops.size();
  if (m_draggingGroup && !m_noPieceShadow)
    for (const SelectedPiece& e : m_group)
      if (e.shadowFlag) shadow(cellIndex(e.row, e.column));
  for (const SelectedPiece& e : m_group) sprite(cellIndex(e.row, e.column), 255);
  if (m_draggingGroup && m_group.size() >= kComposedGroupMin) composeGroupOps(ops, groupFrom);
  if (m_group.empty()) {
    const int32_t k = cellIndex(m_currentRow, m_currentCol);
    // A selected current piece is already in the list from the loop above.
    if (!at(k).selected) {
      if (!m_noPieceShadow && (m_draggingPiece || (m_moved && !m_bandActive))) shadow(k);
      sprite(k, 255);
    }
  }
}

void PuzzleBoard::composeGroupOps(std::vector<DrawOp>& ops, size_t from) {
  if (ops.size() <= from) return;
  Rect box = ops[from].box;
  for (size_t i = from; i < ops.size(); ++i) box = unionRect(box, ops[i].box);
  const Rect place = shown(box);
  const double scale = m_scaled ? m_view.scale() : 0.0;
  // The pieces of a carried group keep their places among themselves: made once per pick-up.
  if (m_groupImage.empty() || m_groupImageFor != scale || m_groupImage.width != place.width() ||
      m_groupImage.height != place.height()) {
    // The test above looks at scale and size, not at position or contents. Moving the group
    // therefore reuses the image, but another group of equal size would match as well, so the
    // image has to be emptied when a different group is picked up. A scale of 0.0 stands for the
    // unscaled board.
    m_groupImage.width = place.width();
    m_groupImage.height = place.height();
    m_groupImage.pixels.assign(size_t(place.width()) * size_t(place.height()), 0);
    m_groupImageFor = scale;
    if (m_scaled) {
      std::vector<ScaledWant> wants;
      for (size_t i = from; i < ops.size(); ++i)
        if (ops[i].kind == DrawOp::DrawOpKind::Sprite) wants.push_back(ScaledWant{ops[i].piece, ops[i].quarterTurns});
      prepareScaledSprites(wants);
    }
    std::vector<Argb32> plain;
    for (size_t i = from; i < ops.size(); ++i) {
      const DrawOp& op = ops[i];
      const Rect b = shown(op.box);
      const Argb32* src = nullptr;
      int32_t w = b.width(), h = b.height();
      if (m_scaled) {
        const ScaledImage& image = op.kind == DrawOp::DrawOpKind::Sprite ? scaledSprite(op.piece, op.quarterTurns)
                                                                         : scaledShadow(op.piece, op.quarterTurns);
        src = image.pixels.data();
        w = image.width;
        h = image.height;
      } else if (op.kind == DrawOp::DrawOpKind::Sprite) {
        const std::vector<uint8_t>& coded = at(op.piece).sprites[op.quarterTurns];
        plain.assign(size_t(w) * size_t(h), 0);
        SpriteRunLength::decode(coded.data(), coded.size(), plain.data(), plain.size() * sizeof(Argb32));
        src = plain.data();
      } else {
        src = at(op.piece).shadows[op.quarterTurns].data();
      }
      if (!src) continue;
      // In the scaled view the size comes from the image, not from the box, so the loops clip on
      // both sides to keep inside the group image.
      const int32_t ox = b.left - place.left, oy = b.top - place.top;
      for (int32_t y = std::max(0, -oy); y < h && y + oy < place.height(); ++y) {
        Argb32* row = m_groupImage.pixels.data() + size_t(y + oy) * size_t(place.width());
        for (int32_t x = std::max(0, -ox); x < w && x + ox < place.width(); ++x)
          row[x + ox] = overPixel(src[size_t(y) * size_t(w) + size_t(x)], row[x + ox], op.alpha);
      }
    }
  }
  // One operation now replaces the whole group. Its alpha is 255 because the alpha of each part
  // went in while composing, and its box changes as the group moves, which is how composeOps
  // notices the move.
  ops.resize(from);
  ops.push_back(DrawOp{DrawOp::DrawOpKind::Group, 0, 255, 0, box});
}

void PuzzleBoard::composeFrame() {
  if (m_allSelected) {
    // The layer becomes the bare background.
    if (!m_layerExact) {
      // With every piece selected, buildFrameOps draws them all, so the layer must hold none. An
      // inexact layer is simply overwritten and its records emptied to match; an exact one lets
      // updateLayer(true) erase only the pieces still recorded in it.
      copyBackground(m_layer, m_layer.boundsRect());
      std::fill(m_layerIn.begin(), m_layerIn.end(), 0);
      m_layerExact = true;
      m_backFull = true;
    } else {
      updateLayer(true);
    }
  }
  std::vector<DrawOp> ops;
  buildFrameOps(ops);
  composeOps(std::move(ops));
}

void PuzzleBoard::composeBand() {
  // The band is the only operation, so whatever else should be visible has to be in the layer
  // already, as it is after snapshotLayer.
  composeOps({DrawOp{DrawOp::DrawOpKind::Band, 0, 255, 0, bandBox()}});
}

Rect PuzzleBoard::bandBox() const {
  // A band dragged up or to the left covers the same ground as one dragged the other way.
  return Rect{std::min(m_bandRect.left, m_bandRect.right), std::min(m_bandRect.top, m_bandRect.bottom),
               std::max(m_bandRect.left, m_bandRect.right), std::max(m_bandRect.top, m_bandRect.bottom)};
}

namespace {
// The one-pixel outline of [l, r) x [t, b), as four rectangles; none for an inverted rectangle.
int bandEdges(const Rect& b, Rect* out) {
  // Right and bottom are exclusive: for [10, 20) the right edge is column 19. In a band one pixel
  // wide the left and right edges coincide, which does not matter for an opaque colour.
  if (b.right <= b.left || b.bottom <= b.top) return 0;
  out[0] = Rect{b.left, b.top, b.right, b.top + 1};
  out[1] = Rect{b.left, b.bottom - 1, b.right, b.bottom};
  out[2] = Rect{b.left, b.top, b.left + 1, b.bottom};
  out[3] = Rect{b.right - 1, b.top, b.right, b.bottom};
  return 4;
}
}  // namespace

void PuzzleBoard::drawOp(Bitmap32& target, const DrawOp& op, const Rect& clip) {
  // Handled ahead of the scaled branch because the group image was composed at the shown size and
  // must not be scaled again.
  if (op.kind == DrawOp::DrawOpKind::Group) {
    const Rect b = shown(op.box);
    blendPixels(target, m_groupImage.pixels.data(), m_groupImage.width, m_groupImage.height, b.left, b.top, 255, clip);
    return;
  }
  if (m_scaled && op.kind != DrawOp::DrawOpKind::Band) {
    const Rect b = m_view.shownBox(op.box);
    const ScaledImage& image =
        op.kind == DrawOp::DrawOpKind::Sprite ? scaledSprite(op.piece, op.quarterTurns) : scaledShadow(op.piece, op.quarterTurns);
    blendPixels(target, image.pixels.data(), image.width, image.height, b.left, b.top, op.alpha, clip);
    return;
  }
  switch (op.kind) {
    case DrawOp::DrawOpKind::Sprite: {
      const std::vector<uint8_t>& s = at(op.piece).sprites[op.quarterTurns];
      blendCodedSprite(target, s.data(), s.size(), op.box.width(), op.box.height(), op.box.left, op.box.top, op.alpha,
                       clip);
      break;
    }
    case DrawOp::DrawOpKind::Shadow: {
      const std::vector<Argb32>& s = at(op.piece).shadows[op.quarterTurns];
      blendPixels(target, s.data(), op.box.width(), op.box.height(), op.box.left, op.box.top, op.alpha, clip);
      break;
    }
    case DrawOp::DrawOpKind::Band: {
      Rect edges[4];
      // The box is converted first and outlined afterwards, which keeps the line one pixel thick
      // at whatever scale.
      for (int i = 0, n = bandEdges(shown(op.box), edges); i < n; ++i) {
        const Rect r = intersectRect(edges[i], clip);
        target.fillRect(r.left, r.top, r.right, r.bottom, kBandColor);
      }
      break;
    }
    case DrawOp::DrawOpKind::Group: break;
  }
}

void PuzzleBoard::composeOps(std::vector<DrawOp> ops) {
  const Rect board = m_backBuffer.boundsRect();
  auto footprint = [this](const DrawOp& op, std::vector<Rect>& out) {
    if (op.kind != DrawOp::DrawOpKind::Band) {
      out.push_back(shown(op.box));
      return;
    }
    Rect edges[4];
    // Only the four edges count as touched, so dragging a large band does not recompose its
    // interior.
    for (int i = 0, n = bandEdges(shown(op.box), edges); i < n; ++i) out.push_back(edges[i]);
  };
  std::vector<Rect> dirty;
  bool full = m_backFull;
  if (!full) {
    // Begins with what changed in the layer since the last frame. Operations are then compared by
    // index: a changed one dirties its old footprint, to uncover the layer, and its new one. If
    // the counts differ the indices no longer correspond, so the footprints of both lists are
    // taken.
    dirty = std::move(m_backDirty);
    if (ops.size() == m_frameOps.size()) {
      for (size_t i = 0; i < ops.size(); ++i)
        if (!(ops[i] == m_frameOps[i])) {
          footprint(m_frameOps[i], dirty);
          footprint(ops[i], dirty);
        }
    } else {
      for (const DrawOp& op : m_frameOps) footprint(op, dirty);
      for (const DrawOp& op : ops) footprint(op, dirty);
    }
    full = simplifyRects(dirty, board);
  }
  if (full) dirty.assign(1, board);
  for (const Rect& r : dirty) {
    // Copying the layer wipes unchanged operations inside the rectangle too, so the whole list is
    // gone through again, in order, and not just the ones that changed.
    copyRect(m_backBuffer, m_layer, r);
    for (const DrawOp& op : ops) {
      if (op.kind == DrawOp::DrawOpKind::Band) {
        drawOp(m_backBuffer, op, r);
      } else if (rectsOverlap(shown(op.box), r)) {
        drawOp(m_backBuffer, op, r);
      }
    }
    backBufferChanged(r);
  }
  m_backDirty.clear();
  m_backFull = false;
  m_frameOps = std::move(ops);
}

void PuzzleBoard::backBufferChanged(const Rect& r) {
  // Kept twice because present and copyToHost run at different times and each resets only its own
  // record. Sharing one would make the later of the two miss changes.
  m_presentDirty = unionRect(m_presentDirty, r);
  m_hostDirty = unionRect(m_hostDirty, r);
}

void PuzzleBoard::backBufferReplaced() {
  // For a back buffer filled without composeOps: m_frameOps no longer describes it, so the next
  // frame must start from the whole layer, and both outputs need a full copy.
  m_backFull = true;
  m_presentFull = true;
  m_hostFull = true;
}

void PuzzleBoard::present() {
  // A draw callback takes the place of the host and gets the whole frame at each call, whether or
  // not something changed. The record is reset below even when there is neither.
  if (m_onPiecesDraw) {
    m_onPiecesDraw(this, m_backBuffer.pixels());
  } else if (m_host) {
    if (m_presentFull)
      m_host->presentFrame(m_backBuffer);
    else if (!m_presentDirty.isEmpty())
      m_host->presentRect(m_backBuffer, m_presentDirty);
  }
  m_presentFull = false;
  m_presentDirty = Rect{};
}

void PuzzleBoard::copyToHost() {
  // Returning here leaves the dirty record untouched, so changes keep adding up until a host is
  // there to take them.
  if (!m_host) return;
  Bitmap32& target = m_host->bitmap();
  if (target.width() != m_backBuffer.width() || target.height() != m_backBuffer.height()) {
    target.setSize(m_backBuffer.width(), m_backBuffer.height());
    // A resized bitmap no longer holds the previous frame, so copying only the dirty part would
    // leave the rest unfilled.
    m_hostFull = true;
  }
  if (m_hostFull) {
    copyRect(target, m_backBuffer, target.boundsRect());
    m_host->invalidate();
  } else if (!m_hostDirty.isEmpty()) {
    copyRect(target, m_backBuffer, m_hostDirty);
    m_host->invalidateRect(m_hostDirty);
  }
  m_hostFull = false;
  m_hostDirty = Rect{};
}

void PuzzleBoard::refresh() {
  // While the rubber band is active the frame is composeBand's work; composing it here would paint
  // the outline away, so the existing frame is only presented.
  if (!m_bandActive) {
    if (m_needFullRedraw) {
      rebuildLayer();
      m_needFullRedraw = false;
    }
    composeFrame();
  }
  present();
}

void PuzzleBoard::redraw(bool full) {
  if (full) {
    rebuildLayer();
    composeFrame();
    present();
  } else {
    refresh();
  }
  copyToHost();
}

void PuzzleBoard::drawPauseScreen() {
  // Drawn straight into the back buffer, bypassing the layer, which keeps its pieces. togglePause
  // brings them back with redraw(true), and backBufferReplaced makes that frame a full one.
  copyBackground(m_backBuffer, m_backBuffer.boundsRect());
  if (m_overviewShown) updateOverview(true);  // without the pieces
  m_frameOps.clear();
  m_backDirty.clear();
  backBufferReplaced();
  copyToHost();
}

// ---- idle drawing ----

void PuzzleBoard::installIdle() {
  // The handler captures this, so it has to be removed before the board goes away.
  m_application.setOnIdle([this](EventSender*, bool& done) { idleDraw(done); });
}

void PuzzleBoard::removeIdle() { m_application.setOnIdle(nullptr); }

void PuzzleBoard::startIdle() {
  m_drawContinue = true;
  installIdle();
}

void PuzzleBoard::stopIdle() {
  // Both are needed: the flag also silences a handler that is installed again without startIdle.
  // The solving aids call this first, so that the animation timer alone composes the frames.
  m_drawContinue = false;
  removeIdle();
}

void PuzzleBoard::idleDraw(bool& done) {
  // With nothing due, done keeps the value it came with.
  if (!m_drawContinue && !m_needFullRedraw) return;
  done = false;
  if (m_needFullRedraw) {
    redraw(false);
    m_needFullRedraw = false;
    removeIdle();
    return;
  }
  if (m_bandActive && m_moved && !m_rightClick)
    composeBand();
  else
    composeFrame();
  present();
  // The frame follows the mouse and nothing else: the next one is due after the next event, not
  // at once, so a held drag does not keep a core busy recomposing the same frame.
  done = true;
}

}  // namespace jig::engine
