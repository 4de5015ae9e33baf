// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cstdlib>

#include "engine/engine_layer.h"
#include "engine/puzzle_board.h"

namespace jig::engine {

// Mouse and keys: picking, dragging, turning, snapping, joining and selecting.

void PuzzleBoard::mouseDown(EventSender* sender, KeyModifiers shift, int32_t x, int32_t y, MouseButton button,
                            int32_t& col, int32_t& row) {
  // Both stay at minus one when the press is refused or lands on no piece, and a hit overwrites
  // them below.
  col = -1;
  row = -1;
  if (m_gamePaused || !m_piecesVisible || m_autoSolving || m_onePieceSolving) return;
  // The marks for undo have to be taken before a piece changes, because closeStep() finds the move
  // by comparing the board with them. A press on empty space opens a step too, and closeStep()
  // drops it if nothing has moved or joined.
  openStep(StepKind::Move);
  const Point hit = hitTest(x, y);
  if (hit.x >= 0) {
    col = hit.x;
    row = hit.y;
    mouseDownOnPiece(sender, shift, x, y, button, col, row);
    return;
  }
  // The band starts with no size at the press point, and mouseMove() changes just its right and
  // bottom, so those may end up smaller than left and top.
  m_bandActive = true;
  m_rightClick = false;
  m_bandRect = Rect{x, y, x, y};
  snapshotLayer();
  if (button == MouseButton::Right) m_rightClick = true;
}

// Plain left takes hold of a piece, its group or the whole selection; plain right turns, or merely
// unselects a selected piece; Ctrl with left toggles the selection. Other combinations change no
// piece and just redraw. The cell must lie in the grid, as it is not checked here.
void PuzzleBoard::mouseDownOnPiece(EventSender* sender, KeyModifiers shift, int32_t x, int32_t y, MouseButton button,
                                   int32_t col, int32_t row) {
  Piece& p = m_pieces[size_t(row)][size_t(col)];
  const bool ctrl = (shift & key_modifier::kCtrl) != 0;
  if (!ctrl && button == MouseButton::Left) {
    if (p.selected) {
      m_draggingPiece = true;
      collectSelection(x, y, m_selection);
    } else {
      if (p.state == 0) {
        m_draggingPiece = true;
        m_bandActive = false;
        // The offset from the piece's corner to the pointer stays fixed for the whole drag: a
        // press at 130 on a piece at 100 keeps 30, and a move to 150 puts the piece at 120.
        m_grabDx = x - p.x;
        m_grabDy = y - p.y;
        bringToFront(col, row);
        startIdle();
      } else {
        m_draggingGroup = true;
        m_groupImage = ScaledImage();
        collectGroup(col, row, false, true, m_group, x, y);
        bringGroupToFront(m_group);
        startIdle();
      }
      // Pressing an unselected piece ends the earlier selection, and mouseMove() relies on that to
      // tell the two kinds of piece drag apart.
      deselectAll();
    }
    if (onPiecesClick) onPiecesClick(sender, col, row);
  } else if (!ctrl && button == MouseButton::Right && !m_noPieceRotation) {
    if (p.selected) {
      setSelected(p, false);
    } else if (p.state == 1) {
      turnGroup(col, row, x, y);
      if (onPiecesRotate) onPiecesRotate(sender, col, row);
      return;  // the turn has redrawn
    } else {
      bringToFront(col, row);
      m_rightClick = true;
      m_bandActive = false;
      // Turns wrap at four: from 3 the sum is 4, and 4 % 4 is upright again.
      p.quarterTurns = uint8_t((p.quarterTurns + 1) % 4);
      makeMissingShadow(p, p.quarterTurns);
      if (onPiecesRotate) onPiecesRotate(sender, col, row);
    }
  } else if (ctrl && button == MouseButton::Left) {
    setSelected(p, !p.selected);
    // Unselecting a piece here ends the all-selected state, but selecting the last one by hand
    // does not bring it back.
    if (m_allSelected && !p.selected) m_allSelected = false;
  }
  redraw(true);
}

// Turns the pressed piece first and rebuilds the group around it: each member takes the same turn
// and lies from the pressed piece as their turned homes lie from each other. Positions come from
// the homes and not from where the members lay.
void PuzzleBoard::turnGroup(int32_t col, int32_t row, int32_t x, int32_t y) {
  collectGroup(col, row, true, true, m_group, x, y);
  bringGroupToFront(m_group);
  // Has to be measured before the first turn changes, since the group is centred on this box again
  // below.
  const Rect before = boxOf(m_group);
  Piece& p = m_pieces[size_t(row)][size_t(col)];
  p.quarterTurns = p.quarterTurns > 2 ? 0 : uint8_t(p.quarterTurns + 1);
  makeMissingShadow(p, p.quarterTurns);
  const int32_t cx = p.x, cy = p.y;
  const Point h = rotatedHome(row, col);
  for (const SelectedPiece& e : m_group) {
    Piece& q = m_pieces[size_t(e.row)][size_t(e.column)];
    q.quarterTurns = p.quarterTurns;
    makeMissingShadow(q, q.quarterTurns);
    const Point hq = rotatedHome(e.row, e.column);
    // With the pressed piece at 300, its turned home at 40 and this one's at 90, the member goes
    // to 300 + 90 - 40 = 350.
    q.x = cx + hq.x - h.x;
    q.y = cy + hq.y - h.y;
  }
  // The group turns about its own centre rather than the pressed piece's corner, and stays where
  // the player can take hold of it again.
  const Rect after = boxOf(m_group);
  // Half the difference of the edge sums is the distance between the centres. A box from 100 to
  // 300 that now spans 100 to 200 gives (400 - 300) / 2 = 50 and ends at 150 to 250, still centred
  // on 200. The sums are 64-bit so that they cannot overflow.
  const int32_t dx = int32_t((int64_t(before.left) + before.right - after.left - after.right) / 2);
  const int32_t dy = int32_t((int64_t(before.top) + before.bottom - after.top - after.bottom) / 2);
  const Rect moved{after.left + dx, after.top + dy, after.right + dx, after.bottom + dy};
  // The box is tested as it will lie after centring. Both shifts are then the same for every
  // member, so the joints stay exact.
  const Point onto = shiftOntoBoard(moved);
  for (const SelectedPiece& e : m_group) {
    Piece& q = m_pieces[size_t(e.row)][size_t(e.column)];
    q.x += dx + onto.x;
    q.y += dy + onto.y;
  }
  redraw(true);
  // No snap follows a turn, so mouseUp() needs this flag to know that a win check is due.
  m_groupRotated = true;
  m_group.clear();
}

void PuzzleBoard::mouseMove(EventSender* sender, KeyModifiers shift, int32_t rawX, int32_t rawY) {
  if (m_gamePaused) return;
  // The grab point stays 5 pixels inside the board, so a piece can always be picked again.
  const int32_t x = std::clamp(rawX, 5, std::max(5, m_boardWidth - 5));
  // The inner maximum keeps the bounds in order, which std::clamp requires: a board 8 high would
  // otherwise have 3 as its upper bound and 5 as its lower.
  const int32_t y = std::clamp(rawY, 5, std::max(5, m_boardHeight - 5));
  if (m_draggingPiece) {
    m_moved = true;
    Piece& p = m_pieces[size_t(m_currentRow)][size_t(m_currentCol)];
    if (p.selected) {
      moveEntries(m_selection, x, y);
    } else {
      p.x = x - m_grabDx;
      p.y = y - m_grabDy;
    }
    if (onPiecesDrag) onPiecesDrag(sender, m_currentCol, m_currentRow, p.x, p.y);
    startIdle();
  }
  if (m_draggingGroup) {
    m_groupMoved = true;
    moveEntries(m_group, x, y);
    // A group is drawn from the idle hook as a single piece is, or it would not follow the mouse.
    startIdle();
  }
  if (m_bandActive && !m_rightClick) {
    m_bandRect.right = x;
    m_bandRect.bottom = y;
    m_moved = true;
    startIdle();
  }
  if (m_savedMouseMove) m_savedMouseMove(sender, shift, rawX, rawY);
}

namespace {
// The four cells beside a piece in row-major order: up, left, right, down. A snap takes the
// first that fits, so the order decides which neighbour a piece joins.
struct GridStep {
  int32_t dr, dc;
};
constexpr GridStep kBesideInRowOrder[4] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
}  // namespace

// Tries the grid neighbours that have the same turn and works out where this piece would lie if
// joined to each. The first within reach on both axes wins, even if a later one is nearer. The two
// results are written only when the answer is true.
bool PuzzleBoard::findSnapTarget(int32_t col, int32_t row, Point& target, Point& neighbour) const {
  const Piece& p = m_pieces[size_t(row)][size_t(col)];
  const Point hp = rotatedHome(row, col);
  for (const GridStep& step : kBesideInRowOrder) {
    const int32_t r = row + step.dr, c = col + step.dc;
    if (!inGrid(r, c)) continue;
    const Piece& n = m_pieces[size_t(r)][size_t(c)];
    if (n.quarterTurns != p.quarterTurns) continue;
    const Point hn = rotatedHome(r, c);
    // With homes at 50 and 150 and the neighbour lying at 420, the piece belongs at 50 + 420 - 150
    // = 320. A snap distance of 10 accepts it from 310 to 330, both included.
    const Point cand{hp.x + n.x - hn.x, hp.y + n.y - hn.y};
    if (std::abs(p.x - cand.x) <= m_snapDistance && std::abs(p.y - cand.y) <= m_snapDistance) {
      target = cand;
      neighbour = Point{c, r};
      return true;
    }
  }
  return false;
}

bool PuzzleBoard::snapPiece() {
  Point target, n;
  if (!findSnapTarget(m_currentCol, m_currentRow, target, n)) return false;
  Piece& p = m_pieces[size_t(m_currentRow)][size_t(m_currentCol)];
  m_pieces[size_t(n.y)][size_t(n.x)].state = 1;
  p.state = 1;
  p.x = target.x;
  p.y = target.y;
  return true;
}

bool PuzzleBoard::snapGroup() {
  const int32_t row = m_currentRow, col = m_currentCol;
  // Neighbours that travel with the group already lie in the right place and would match at once,
  // so they are marked here and passed over.
  std::fill(m_groupMember.begin(), m_groupMember.end(), 0);
  for (const SelectedPiece& e : m_group) m_groupMember[size_t(cellIndex(e.row, e.column))] = 1;
  const Piece& p = m_pieces[size_t(row)][size_t(col)];
  const Point hp = rotatedHome(row, col);
  for (const GridStep& step : kBesideInRowOrder) {
    const int32_t r = row + step.dr, c = col + step.dc;
    if (!inGrid(r, c) || m_groupMember[size_t(cellIndex(r, c))]) continue;
    Piece& n = m_pieces[size_t(r)][size_t(c)];
    const Point hn = rotatedHome(r, c);
    const Point cand{hp.x + n.x - hn.x, hp.y + n.y - hn.y};
    if (std::abs(p.x - cand.x) > m_snapDistance || std::abs(p.y - cand.y) > m_snapDistance) continue;
    n.state = 1;
    m_pieces[size_t(row)][size_t(col)].state = 1;
    // Taken once before the loop, because p may itself be a member: after it has moved, the
    // difference would come out as zero for the rest.
    const int32_t dx = cand.x - p.x, dy = cand.y - p.y;
    for (const SelectedPiece& e : m_group) {
      Piece& q = m_pieces[size_t(e.row)][size_t(e.column)];
      q.x += dx;
      q.y += dy;
    }
    return true;
  }
  return false;
}

// Settles the drag that is running, clears the drag flags, closes the undo step, passes the
// release on and checks for a win last. While paused it returns before touching anything.
void PuzzleBoard::mouseUp(EventSender* sender, MouseButton button, KeyModifiers shift, int32_t x, int32_t y) {
  if (m_gamePaused) return;
  bool snapped = false;
  if (m_draggingPiece) {
    // The order of the tests matters, as snapPiece() changes the pieces when it succeeds.
    if (m_moved && !m_won && snapPiece()) {
      snapped = true;
      m_piecesLeft = countLoose();
      if (onPiecesInRightPlace) onPiecesInRightPlace(sender, m_currentCol, m_currentRow);
    }
    m_selection.clear();
    stopIdle();
    m_draggingPiece = false;
    m_moved = false;
    redraw(false);
  } else if (m_bandActive && m_moved) {
    const Rect band = bandBox();
    for (int32_t r = 0; r < m_piecesY; ++r)
      for (int32_t c = 0; c < m_piecesX; ++c) {
        Piece& p = m_pieces[size_t(r)][size_t(c)];
        if (p.state != 0) continue;
        // A point half the stored width and height in from the corner decides. For a piece at 100
        // that is 60 wide it is 130, which a band starting at 130 takes and one ending at 130 does
        // not.
        const int32_t px = p.x + p.width / 2, py = p.y + p.height / 2;
        if (px >= band.left && px < band.right && py >= band.top && py < band.bottom) setSelected(p, true);
      }
    stopIdle();
    m_bandActive = false;
    m_moved = false;
    redraw(true);
  } else if (m_draggingGroup) {
    if (m_groupMoved && snapGroup()) {
      snapped = true;
      m_piecesLeft = countLoose();
      if (onPiecesInRightPlace) onPiecesInRightPlace(sender, m_currentCol, m_currentRow);
    }
    rebuildLayer();
    m_draggingGroup = false;
    redraw(false);
    m_group.clear();
    stopIdle();
  }
  m_draggingPiece = false;
  m_rightClick = false;
  m_moved = false;
  m_bandActive = false;
  m_draggingGroup = false;
  m_groupMoved = false;
  stopIdle();
  // Closed after the snap, so that one undo takes back the drag and the join together.
  closeStep(StepKind::Move);
  if (m_savedMouseUp) m_savedMouseUp(sender, button, shift, x, y);
  // The win handler may free the engine, so nothing is touched after it.
  const bool check = snapped || m_groupRotated;
  m_groupRotated = false;
  if (!check) return;
  if (m_timeTrialMode)
    releaseWinCheck(sender);
  else
    checkWin();
}

void PuzzleBoard::keyDown(uint16_t key) {
  if (m_gamePaused || key < 37 || key > 40) return;
  // While a mouse step is open this returns at once and the close below does nothing, as the kinds
  // differ, so the nudge becomes part of that step.
  openStep(StepKind::Nudge);
  collectSelection(100, 100, m_selection);
  // The pieces are picked up at a made-up pointer position, (100, 100), and carried to one 4
  // pixels away: key 37 gives (96, 100), a step to the left.
  static constexpr int32_t kX[4] = {96, 100, 104, 100};
  static constexpr int32_t kY[4] = {100, 96, 100, 104};
  const int32_t x = kX[key - 37], y = kY[key - 37];
  if (m_selection.empty()) {
    // Nothing selected: the group of the first joined piece moves.
    const int32_t k = firstJoined();
    // Minus one means that nothing is joined; the key then moves no piece and the step is dropped.
    if (k >= 0) {
      collectGroup(k % m_piecesX, k / m_piecesX, false, true, m_group, 100, 100);
      moveEntries(m_group, x, y);
      m_group.clear();
    }
  } else {
    moveEntries(m_selection, x, y);
  }
  m_selection.clear();
  closeStep(StepKind::Nudge);
  refresh();
}

int32_t PuzzleBoard::firstJoined() const {
  for (int32_t k = 0; k < m_piecesTotal; ++k)
    if (at(k).state == 1) return k;
  return -1;
}

// Joined pieces are selected too, whereas the band takes loose ones only.
void PuzzleBoard::selectAll() {
  m_allSelected = true;
  for (auto& row : m_pieces)
    for (Piece& p : row) setSelected(p, true);
}

// Draws nothing itself but leaves a flag, so it can run in the middle of a press that redraws at
// its end.
void PuzzleBoard::deselectAll() {
  m_allSelected = false;
  for (auto& row : m_pieces)
    for (Piece& p : row) setSelected(p, false);
  m_needFullRedraw = true;
}

}  // namespace jig::engine
