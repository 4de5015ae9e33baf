// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/puzzle_board.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/engine_layer.h"
#include "engine/sprite_blit.h"
#include "pieces/sprite_rle.h"
#include "platform/core/errors.h"
#include "platform/core/rounding.h"

namespace jig::engine {

// Sets up a jigsaw board and keeps its state: the pieces by row and column, their stacking order,
// the selection and the home of each piece. The constructors reduce a cut to a BoardInput and meet
// in one that checks the grid, takes the pieces, fills the per-piece tables and then replaces the
// host's handlers with its own. Groups are found when needed, by flooding from a joined piece to
// neighbours displaced equally from their homes, so the homes must be filled first. The resulting
// lists carry offsets to a reference point and serve to move pieces, flag shadows and change the
// stacking order.
BoardInput spriteDrawSource(const PieceCutter& creator) {
  BoardInput s;
  s.pieces = &creator.pieces();
  s.cols = creator.templates().cols();
  s.rows = creator.templates().rows();
  s.width = creator.templates().width();
  s.height = creator.templates().height();
  s.level = creator.templates().level();
  s.solution = &creator.solution();
  s.noPieceRotation = creator.noPieceRotation();
  s.noPieceShadow = creator.noPieceShadow();
  return s;
}

PuzzleBoard::PuzzleBoard(PlayAreaView* host, const BoardBackground& param, const PieceCutter& creator,
                         HostServices& application)
    : PuzzleBoard(host, param, spriteDrawSource(creator), application) {}

namespace {
// Setting the two move pointers makes the constructor move the pieces and the picture out of the
// creator instead of copying them.
BoardInput takenFrom(PieceCutter& creator) {
  BoardInput s = spriteDrawSource(creator);
  s.movePieces = &creator.pieces();
  s.moveSolution = &creator.solution();
  return s;
}
}  // namespace

PuzzleBoard::PuzzleBoard(PlayAreaView* host, const BoardBackground& param, PieceCutter&& creator,
                         HostServices& application)
    : PuzzleBoard(host, param, takenFrom(creator), application) {}

PuzzleBoard::PuzzleBoard(PlayAreaView* host, const BoardBackground& param, const BoardInput& source,
                         HostServices& application)
    : m_host(host), m_application(application) {
  const PieceRows* pieces = source.pieces;
  // Columns and rows must fit the 16-bit fields of StackEntry, and neither may be 0 because the
  // cell size divides by them.
  if (!pieces || source.cols < 1 || source.rows < 1 || source.cols > 65535 || source.rows > 65535 ||
      pieces->size() != size_t(source.rows))
    throw Error("The cut does not hold the pieces of its grid.");
  for (const auto& row : *pieces)
    if (row.size() != size_t(source.cols)) throw Error("The cut does not hold the pieces of its grid.");

  // Construction order as the host relies on it: state first, then pieces, then surfaces.
  m_noPieceRotation = source.noPieceRotation;
  m_noPieceShadow = source.noPieceShadow;
  m_clockTimer = m_application.createTimer();
  m_clockTimer->setInterval(1000);
  m_clockTimer->setEnabled(false);
  m_clockTimer->onTimer = [this] { clockTick(); };

  m_piecesX = source.cols;
  m_piecesY = source.rows;
  m_piecesTotal = m_piecesX * m_piecesY;
  // pieces and movePieces can point to the same rows, so the size checks come before the move and
  // pieces is not read after it.
  if (source.movePieces)
    m_pieces = std::move(*source.movePieces);
  else
    m_pieces = *pieces;
  for (auto& row : m_pieces)
    for (Piece& p : row) {
      // Cleared directly, because setSelected would lower m_selectedCount for a mark this board
      // never counted.
      p.selected = 0;
      if (m_noPieceRotation) {
        // Only the unturned sprite is kept, so no piece may show another turn.
        makeMissingTurn(p, 0, &m_turnPixels);
        for (size_t j = 1; j < 4; ++j) {
          p.sprites[j].clear();
          p.spriteSizes[j] = 0;
          p.shadows[j].clear();
        }
        p.lazyTurns = 0;
        p.quarterTurns = 0;
      }
      // Brings the turn into 0 to 3, so that it can index the sprites: 5 becomes 1.
      p.quarterTurns &= 3;
      makeShownTurn(p);
    }
  m_piecesLeft = countLoose();

  m_cellWidth = float(source.width / source.cols);
  m_cellHeight = float(source.height / source.rows);
  m_myLevel = source.level;

  // The front of this list is the top of the stack. It is filled column by column, so the piece at
  // column 0, row 0 starts on top, with row 1 of the same column beneath it.
  m_fzOrder.reserve(size_t(m_piecesTotal));
  for (int32_t c = 0; c < m_piecesX; ++c)
    for (int32_t r = 0; r < m_piecesY; ++r) m_fzOrder.push_back(StackEntry{uint16_t(c), uint16_t(r)});
  if (source.moveSolution)
    m_solutionBitmap = std::move(*source.moveSolution);
  else if (source.solution)
    m_solutionBitmap = *source.solution;

  m_groupMember.assign(size_t(m_piecesTotal), 0);
  m_layerIn.assign(size_t(m_piecesTotal), 0);
  m_layerBox.assign(size_t(m_piecesTotal), Rect{});
  m_layerRot.assign(size_t(m_piecesTotal), 0);
  m_fzDirty.assign(size_t(m_piecesTotal), 0);
  // Reads the cell size and the pieces set above.
  precomputeHomes();

  if (m_host) {
    // The host's own handlers are kept so that the destructor can put them back; the new ones
    // capture this and must not stay behind.
    m_savedMouseUp = m_host->onMouseUp;
    m_host->onMouseUp = [this](EventSender* sender, MouseButton button, KeyModifiers shift, int32_t x, int32_t y) {
      hostMouseUp(sender, button, shift, x, y);
    };
    m_savedMouseMove = m_host->onMouseMove;
    m_host->onMouseMove = [this](EventSender* sender, KeyModifiers shift, int32_t x, int32_t y) {
      hostMouseMove(sender, shift, x, y);
    };
    m_savedMouseWheel = m_host->onMouseWheel;
    m_host->onMouseWheel = [this](EventSender* sender, KeyModifiers shift, int32_t x, int32_t y, int32_t dx,
                                  int32_t dy) {
      mouseWheel(shift, x, y, dx, dy);
      if (m_savedMouseWheel) m_savedMouseWheel(sender, shift, x, y, dx, dy);
    };
    m_savedScroll = m_host->onScroll;
    m_host->onScroll = [this](EventSender* sender, bool horizontal, int32_t value) {
      const BoardView before = m_view;
      const double ratio = m_view.pixelRatio();
      // The bar counts logical pixels from 0, while a board smaller than the view has a negative
      // offset, which stays as the base. At ratio 1.5 a value of 100 is 150 device pixels: an old
      // offset of 40 gives 150, and one of -30 gives 120.
      const auto device = int32_t(std::lround(value * ratio));
      if (horizontal)
        m_view.setOffset(device + std::min(0, before.offsetX()), before.offsetY());
      else
        m_view.setOffset(before.offsetX(), device + std::min(0, before.offsetY()));
      viewChanged(before);
      if (m_savedScroll) m_savedScroll(sender, horizontal, value);
    };
    m_savedOverviewPoint = m_host->onOverviewPoint;
    m_host->onOverviewPoint = [this](EventSender* sender, double u, double v) {
      // The point comes as fractions of the area, so 0.25 on a board 800 wide is x = 200; points
      // outside the picture stop at the edge.
      centreView(int32_t(std::lround(std::clamp(u, 0.0, 1.0) * m_boardWidth)),
                 int32_t(std::lround(std::clamp(v, 0.0, 1.0) * m_boardHeight)));
      if (m_savedOverviewPoint) m_savedOverviewPoint(sender, u, v);
    };
    // Needs m_solutionBitmap in place, since the centring offsets come from its size.
    setBoardSize(m_host->clientWidth(), m_host->clientHeight());
  } else {
    setBoardSize(0, 0);
  }
  loadBoardBackground(param);
}

PuzzleBoard::~PuzzleBoard() {
  // The host must outlive the board, because its handlers are written back here.
  if (m_host) {
    m_host->onMouseMove = m_savedMouseMove;
    m_host->onMouseUp = m_savedMouseUp;
    m_host->onMouseWheel = m_savedMouseWheel;
    m_host->onScroll = m_savedScroll;
    m_host->onOverviewPoint = m_savedOverviewPoint;
    if (m_overviewShown) m_host->setOverview(Bitmap32(), Rect{});
  }
  m_application.setOnIdle(nullptr);
}

void PuzzleBoard::setBoardSize(int32_t width, int32_t height) {
  // Width and Height are the host's: the board itself, unless the area has a size of its own.
  if (!m_ownArea) {
    m_boardWidth = std::max(0, width);
    m_boardHeight = std::max(0, height);
  }
  // Negative when the picture is larger than the board: 500 wide for a picture of 600 gives -50.
  m_centerOffX = (m_boardWidth - m_solutionBitmap.width()) / 2;
  m_centerOffY = (m_boardHeight - m_solutionBitmap.height()) / 2;
  if (m_ownArea)
    m_background = Bitmap32();
  else
    m_background.setSize(m_boardWidth, m_boardHeight);
  // The area is the board's size and the viewport the host's; the two differ when the area has a
  // size of its own. Both are set before applyView uses the view.
  m_view.setArea(m_boardWidth, m_boardHeight);
  m_view.setViewport(width, height, m_host ? m_host->devicePixelRatio() : 1.0);
  applyView();
}

// ---- properties ----

void PuzzleBoard::setIndexX(int32_t v) {
  // An index outside the grid leaves the old one in place.
  if (v >= 0 && v < m_piecesX) m_indexX = v;
}

void PuzzleBoard::setIndexY(int32_t v) {
  if (v >= 0 && v < m_piecesY) m_indexY = v;
}

void PuzzleBoard::setTicks(int32_t v) {
  m_ticks = v;
  m_counter = v;
}

void PuzzleBoard::setEnabledTimer(bool v) {
  m_enabledTimer = v;
  m_clockTimer->setEnabled(v);
}

void PuzzleBoard::setOnTicks(TickHandler handler) {
  m_onTicks = std::move(handler);
  // Installing the handler also starts the clock, or stops it if the board is already solved;
  // m_enabledTimer keeps its value either way.
  m_won = isSolved();
  m_clockTimer->setEnabled(!m_won);
}

void PuzzleBoard::setOnPiecesDraw(FrameHandler handler) {
  m_onPiecesDraw = std::move(handler);
  installIdle();
}

// ---- geometry ----

Rect PuzzleBoard::solvedRect(int32_t row, int32_t col) const {
  const Piece& p = m_pieces[size_t(row)][size_t(col)];
  const auto cw = int32_t(roundHalfEven(m_cellWidth)), ch = int32_t(roundHalfEven(m_cellHeight));
  Rect r;
  // The box starts ahead of the cell by half the depth of a side that is not flat: column 2 with
  // cells 50 wide and a leftDepth of 20 starts at 90, with a leftCode of 0 at 100.
  r.left = col * cw - (p.leftCode != 0 ? p.leftDepth / 2 : 0);
  r.top = row * ch - (p.topCode != 0 ? p.topDepth / 2 : 0);
  r.right = r.left + p.width;
  r.bottom = r.top + p.height;
  return r;
}

Point PuzzleBoard::rotatedHome(int32_t row, int32_t col, int32_t rotation) const {
  if (row < 0 || col < 0 || row >= m_piecesY || col >= m_piecesX) return Point{};
  return m_homes[size_t(cellIndex(row, col))][size_t(rotation & 3)];
}

Point PuzzleBoard::rotatedHome(int32_t row, int32_t col) const {
  // Checked here as well, because the piece is read for its turn before the other overload can
  // check.
  if (row < 0 || col < 0 || row >= m_piecesY || col >= m_piecesX) return Point{};
  return rotatedHome(row, col, m_pieces[size_t(row)][size_t(col)].quarterTurns);
}

void PuzzleBoard::precomputeHomes() {
  // The homes only depend on the grid and the piece sizes, which never change.
  m_homes.assign(size_t(m_piecesTotal), {});
  for (int32_t r = 0; r < m_piecesY; ++r)
    for (int32_t c = 0; c < m_piecesX; ++c) {
      const Rect s = solvedRect(r, c);
      const int32_t boardW = solvedRect(r, m_piecesX - 1).right;
      const int32_t boardH = solvedRect(m_piecesY - 1, c).bottom;
      const int32_t left0 = solvedRect(r, 0).left;
      const int32_t top0 = solvedRect(0, c).top;
      // One home for each quarter turn of the whole picture. With flat pieces of 50 x 40 in 3
      // columns and 2 rows, the piece at row 0, column 1 has its homes at (50, 0), (40, 50), (50,
      // 40) and (0, 50).
      auto& h = m_homes[size_t(cellIndex(r, c))];
      h[0] = Point{s.left, s.top};
      h[1] = Point{boardH - s.bottom, s.left - left0};
      h[2] = Point{boardW - s.right, boardH - s.bottom};
      h[3] = Point{s.top - top0, boardW - s.right};
    }
}

bool PuzzleBoard::isAdjacent(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
  return (r1 == r2 && std::abs(c1 - c2) == 1) || (c1 == c2 && std::abs(r1 - r2) == 1);
}

Rect PuzzleBoard::spriteBox(const Piece& p, int32_t rotation, int32_t x, int32_t y) {
  // An odd quarter turn swaps the sides while the corner stays: 60 x 40 becomes 40 x 60.
  const bool odd = (rotation & 1) != 0;
  const int32_t w = odd ? p.height : p.width, h = odd ? p.width : p.height;
  return Rect{x, y, x + w, y + h};
}

int32_t PuzzleBoard::countLoose() const {
  int32_t n = 0;
  for (const auto& row : m_pieces)
    for (const Piece& p : row) n += p.state == 0;
  return n;
}

void PuzzleBoard::makeShownTurn(Piece& p) {
  if (p.turnToMake(p.quarterTurns)) makeMissingTurn(p, p.quarterTurns, &m_turnPixels);
}

// Leaves an existing shadow alone, and makes none for a turn without a sprite.
void PuzzleBoard::makeMissingShadow(Piece& p, int32_t rotation) {
  const size_t j = size_t(rotation & 3);
  if (!p.shadows[j].empty()) return;
  // A turn made now leaves its pixels behind for the shadow; a coded one is decoded for it.
  const bool made = makeMissingTurn(p, int32_t(j), &m_turnPixels);
  if (p.sprites[j].empty()) return;
  const bool odd = (j & 1) != 0;
  const int32_t w = odd ? p.height : p.width, h = odd ? p.width : p.height;
  if (w <= 0 || h <= 0) return;
  // m_turnPixels is scratch shared by all pieces. Unless the turn was made just now, it may hold
  // another piece's pixels, so it is sized anew, zeroed and filled from the coded sprite.
  if (!made) {
    m_turnPixels.assign(size_t(w) * size_t(h), 0);
    SpriteRunLength::decode(p.sprites[j].data(), p.sprites[j].size(), m_turnPixels.data(), m_turnPixels.size() * sizeof(Argb32));
  }
  p.shadows[j] = makeShadow(m_turnPixels.data(), w, h);
}

void PuzzleBoard::setSelected(Piece& p, bool v) {
  // Setting the same value twice must not count twice, or m_selectedCount would drift from the
  // marks.
  if (bool(p.selected) == v) return;
  p.selected = v ? 1 : 0;
  m_selectedCount += v ? 1 : -1;
}

void PuzzleBoard::moveEntries(const Selection& list, int32_t x, int32_t y) {
  for (const SelectedPiece& e : list) {
    Piece& p = m_pieces[size_t(e.row)][size_t(e.column)];
    // The offsets were taken as reference minus position, so the list moves as one rigid whole: a
    // piece at 70 collected with reference 100 has dx 30, and moving to 140 puts it at 110.
    p.x = x - e.dx;
    p.y = y - e.dy;
  }
}

// ---- groups ----

void PuzzleBoard::floodGroup(int32_t row, int32_t col, Selection& list, std::vector<uint8_t>& member) {
  // Depth first, neighbours left, right, up, down: an explicit stack keeps the order of the
  // recursive fill without its depth.
  struct FrameTiming {
    int32_t row, col, next;
  };
  static constexpr int32_t kDR[4] = {0, 0, -1, 1};
  static constexpr int32_t kDC[4] = {-1, 1, 0, 0};
  // The starting piece is neither listed nor marked here, nor is its state checked; callers do
  // that before the call.
  std::vector<FrameTiming> stack{{row, col, 0}};
  while (!stack.empty()) {
    FrameTiming& f = stack.back();
    if (f.next == 4) {
      stack.pop_back();
      continue;
    }
    // Advanced before any of the checks, so a rejected neighbour is not tried again.
    const int32_t i = f.next++;
    const int32_t r = f.row + kDR[i], c = f.col + kDC[i];
    if (!inGrid(r, c)) continue;
    const int32_t k = cellIndex(r, c);
    // Marks left by earlier floods count too, so a group already listed is not walked a second
    // time.
    if (member[size_t(k)]) continue;
    const Piece& n = m_pieces[size_t(r)][size_t(c)];
    if (n.state != 1) continue;
    const Piece& p = m_pieces[size_t(f.row)][size_t(f.col)];
    const Point hp = rotatedHome(f.row, f.col), hn = rotatedHome(r, c);
    // Compares how far each piece lies from its home. If p is displaced by (30, 20), a neighbour
    // displaced by (31, 20) belongs to the group and one by (32, 20) does not. The slack of one
    // pixel applies between neighbours, not against the starting piece.
    const int32_t dx = (n.x - hn.x) - (p.x - hp.x), dy = (n.y - hn.y) - (p.y - hp.y);
    if (std::abs(dx) > 1 || std::abs(dy) > 1) continue;
    member[size_t(k)] = 1;
    list.push_back(SelectedPiece{r, c, 0, 0, 0});
    // The push may move the stack's storage, so f must not be used after it.
    stack.push_back(FrameTiming{r, c, 0});
  }
}

void PuzzleBoard::computeShadowFlags(Selection& list, const std::vector<uint8_t>& member) const {
  const int32_t px = m_piecesX, py = m_piecesY;
  for (SelectedPiece& e : list) {
    const int32_t rot = m_pieces[size_t(e.row)][size_t(e.column)].quarterTurns & 3;
    // The cell in the grid as the turn shows it, and that grid's size.
    int32_t tr = e.row, tc = e.column, rows = py, cols = px;
    // In a grid of 3 rows and 4 columns turned once, row 0, column 1 shows at row 1, column 2 of a
    // grid of 4 rows and 3 columns. inGroup undoes this: row 3 - 1 - 2 = 0, column 1.
    switch (rot) {
      case 1: tr = e.column, tc = py - 1 - e.row, rows = px, cols = py; break;
      case 2: tr = py - 1 - e.row, tc = px - 1 - e.column; break;
      case 3: tr = px - 1 - e.column, tc = e.row, rows = px, cols = py; break;
      default: break;
    }
    auto inGroup = [&](int32_t r2, int32_t c2) {
      int32_t r = r2, c = c2;  // back to the unturned grid
      switch (rot) {
        case 1: r = py - 1 - c2, c = r2; break;
        case 2: r = py - 1 - r2, c = px - 1 - c2; break;
        case 3: r = c2, c = px - 1 - r2; break;
        default: break;
      }
      return member[size_t(cellIndex(r, c))] != 0;
    };
    // A piece in the last shown row or column always gets the flag. Testing this first also keeps
    // the lookups to the right and below inside the grid, as inGroup checks no bounds. At the top
    // and left edges the missing neighbour is simply not asked for.
    bool covered = tr < rows - 1 && tc < cols - 1;
    if (covered && tr > 0) covered = inGroup(tr - 1, tc);
    if (covered && tc > 0) covered = inGroup(tr, tc - 1);
    if (covered) covered = inGroup(tr, tc + 1) && inGroup(tr + 1, tc);
    e.shadowFlag = covered ? 0 : 1;
  }
}

void PuzzleBoard::collectGroup(int32_t col, int32_t row, bool noShadowFlags, bool clear, Selection& list,
                               int32_t refX, int32_t refY) {
  if (clear) list.clear();
  std::vector<uint8_t> member(size_t(m_piecesTotal), 0);
  // Entries kept from an earlier call are marked, so the flood does not list them again.
  for (const SelectedPiece& e : list) member[size_t(cellIndex(e.row, e.column))] = 1;
  list.push_back(SelectedPiece{row, col, 0, 0, 0});
  member[size_t(cellIndex(row, col))] = 1;
  floodGroup(row, col, list, member);
  // Offsets are set for the kept entries as well, so the whole list refers to one reference point.
  for (SelectedPiece& e : list) {
    const Piece& p = m_pieces[size_t(e.row)][size_t(e.column)];
    e.dx = refX - p.x;
    e.dy = refY - p.y;
  }
  if (!noShadowFlags) computeShadowFlags(list, member);
}

void PuzzleBoard::collectSelection(int32_t refX, int32_t refY, Selection& list) {
  // Gathering a group for every selected joined piece repeats the same entries many times over;
  // each piece is listed once here, which moves every piece to the same place.
  list.clear();
  std::vector<uint8_t> inList(size_t(m_piecesTotal), 0), inWork(size_t(m_piecesTotal), 0);
  Selection work;
  auto add = [&](int32_t r, int32_t c) {
    const int32_t k = cellIndex(r, c);
    if (inList[size_t(k)]) return;
    inList[size_t(k)] = 1;
    const Piece& p = m_pieces[size_t(r)][size_t(c)];
    list.push_back(SelectedPiece{r, c, refX - p.x, refY - p.y, 0});
  };
  for (int32_t r = 0; r < m_piecesY; ++r)
    for (int32_t c = 0; c < m_piecesX; ++c) {
      Piece& p = m_pieces[size_t(r)][size_t(c)];
      if (!p.selected) continue;
      add(r, c);
      if (p.state != 1) continue;
      // Entries from this index on are the ones this flood adds. If the group was already walked
      // from another member, there are none.
      const size_t before = work.size();
      if (!inWork[size_t(cellIndex(r, c))]) {
        inWork[size_t(cellIndex(r, c))] = 1;
        work.push_back(SelectedPiece{r, c, 0, 0, 0});
      }
      floodGroup(r, c, work, inWork);
      for (size_t i = before; i < work.size(); ++i) {
        // The rest of the group becomes selected too. The scan may meet these pieces later, but
        // inList and inWork then keep them from being listed twice.
        setSelected(m_pieces[size_t(work[i].row)][size_t(work[i].column)], true);
        add(work[i].row, work[i].column);
      }
    }
}

// ---- z-order ----

void PuzzleBoard::markZDirty(int32_t k) { m_fzDirty[size_t(k)] = 1; }

void PuzzleBoard::bringToFront(int32_t col, int32_t row) {
  const StackEntry e{uint16_t(col), uint16_t(row)};
  const auto it = std::find(m_fzOrder.begin(), m_fzOrder.end(), e);
  if (it == m_fzOrder.end() || it == m_fzOrder.begin()) return;
  // Only the pieces above it shift, by one place each: bringing C forward in A B C D gives C A B
  // D.
  std::rotate(m_fzOrder.begin(), it, it + 1);
  markZDirty(cellIndex(row, col));
}

void PuzzleBoard::bringGroupToFront(Selection& list) {
  // This reorders the caller's list. It is then read backwards, so the group ends with its lowest
  // row on top and, within a row, its lowest column.
  std::stable_sort(list.begin(), list.end(), [](const SelectedPiece& a, const SelectedPiece& b) {
    if (a.row != b.row) return a.row > b.row;
    return a.column > b.column;
  });
  if (list.empty()) return;
  // Bringing each entry to the front in turn leaves them on top in reverse order of their last
  // bringing, the others below in their old order: built here in one pass.
  std::vector<uint8_t> moved(size_t(m_piecesTotal), 0);
  StackOrder top;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const int32_t k = cellIndex(it->row, it->column);
    if (moved[size_t(k)]) continue;
    moved[size_t(k)] = 1;
    top.push_back(StackEntry{uint16_t(it->column), uint16_t(it->row)});
  }
  // A group already on top in this order changes nothing, so no piece is marked dirty.
  if (std::equal(top.begin(), top.end(), m_fzOrder.begin())) return;
  StackOrder order = std::move(top);
  order.reserve(m_fzOrder.size());
  // The other pieces keep their order among themselves, which is why only the moved ones are
  // marked.
  for (const StackEntry& z : m_fzOrder)
    if (!moved[size_t(cellIndex(z.row, z.column))]) order.push_back(z);
  for (const SelectedPiece& e : list) markZDirty(cellIndex(e.row, e.column));
  m_fzOrder = std::move(order);
}

// ---- hit test ----

Point PuzzleBoard::hitTest(int32_t x, int32_t y) {
  // The search runs from the top of the stack down, so the first piece with a pixel at the point
  // wins.
  for (const StackEntry& z : m_fzOrder) {
    const Piece& p = m_pieces[z.row][z.column];
    const int32_t rot = p.quarterTurns & 3;
    const bool odd = (rot & 1) != 0;
    const int32_t w = odd ? p.height : p.width, h = odd ? p.width : p.height;
    // The right and bottom edges are exclusive, and the sums are 64-bit so that a piece far out
    // cannot overflow them.
    if (x < p.x || y < p.y || int64_t(x) >= int64_t(p.x) + w || int64_t(y) >= int64_t(p.y) + h) continue;
    // Made only once the point lies in the box, so pieces elsewhere cost no decoding. p is the
    // same piece and sees the new sprite.
    makeShownTurn(m_pieces[z.row][z.column]);
    const std::vector<uint8_t>& sprite = p.sprites[size_t(rot)];
    const size_t index = size_t(y - p.y) * size_t(w) + size_t(x - p.x);
    // A point on an empty part of the box falls through to the pieces below. In a sprite 40 wide,
    // 3 across and 2 down is index 83.
    if (codedPixelAt(sprite.data(), sprite.size(), index) == 0) continue;
    // Only a hit updates the current and hint positions; a miss leaves the old ones.
    m_currentCol = m_hintCol = z.column;
    m_currentRow = m_hintRow = z.row;
    return Point{z.column, z.row};
  }
  return Point{-1, -1};
}

}  // namespace jig::engine
