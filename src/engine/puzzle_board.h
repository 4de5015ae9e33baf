// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/board_view.h"
#include "engine/board_history.h"
#include "engine/engine_layer.h"
#include "engine/pixel_resampler.h"
#include "pieces/piece_cutter.h"
#include "platform/core/bitmap32.h"
#include "platform/core/event_sender.h"
#include "platform/core/geometry.h"
#include "platform/core/streams.h"
#include "platform/desktop/play_area_host.h"
#include "platform/desktop/timer.h"

namespace jig::engine {

// Pieces are reported by column (PiecesIndexX) and row (PiecesIndexY).
using PieceHandler = std::function<void(EventSender* sender, int32_t piecesIndexX, int32_t piecesIndexY)>;
using PiecesDragHandler =
    std::function<void(EventSender* sender, int32_t piecesIndexX, int32_t piecesIndexY, int32_t x, int32_t y)>;
using WinHandler = std::function<void(EventSender* sender)>;
using LoseHandler = std::function<void(EventSender* sender)>;
// The handler may change the counter; the clock goes on from the changed value.
using TickHandler = std::function<void(EventSender* sender, int32_t& tickCounter)>;
// The composed frame: board width x board height pixels, row-major (the view's device pixels
// when the view is zoomed, panned or on a scaled screen).
using FrameHandler = std::function<void(EventSender* sender, Argb32* backBuffer)>;

struct BoardBackground {
  std::string backgroundName;
  ByteStream* backgroundStream = nullptr;  // a JPEG picture, read from its start; not owned
  int32_t backgroundStyle = 0;          // 0 top-left, 1 centred, 2 tiled, 3 stretched
};

struct StackEntry {
  uint16_t column = 0;
  uint16_t row = 0;
  constexpr bool operator==(const StackEntry&) const = default;
};
using StackOrder = std::vector<StackEntry>;  // index 0 is on top

struct SelectedPiece {
  int32_t row = 0;
  int32_t column = 0;
  int32_t dx = 0;  // reference X minus piece X
  int32_t dy = 0;
  uint8_t shadowFlag = 0;
};
using Selection = std::vector<SelectedPiece>;

// What the engine takes from a cut: the pieces, the grid and picture size of the template
// collection, its level, the solution picture and the cutter's piece options.
struct BoardInput {
  const PieceRows* pieces = nullptr;
  int32_t cols = 0;
  int32_t rows = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint8_t level = 0;
  const Bitmap32* solution = nullptr;
  bool noPieceRotation = false;
  bool noPieceShadow = false;
  // Set: the engine moves these (the same pieces and solution) out instead of copying them.
  PieceRows* movePieces = nullptr;
  Bitmap32* moveSolution = nullptr;
};
BoardInput spriteDrawSource(const PieceCutter& creator);

// The play engine of one round: the board with its pieces, the mouse and keys, drawing, the
// clock and the solving aids. It reports to its host only through events.
//
// Drawing keeps the composed frame and a layer of the resting pieces, and after every change
// recomposes only the rectangles that changed; the frame is the same, pixel for pixel, as
// recomposing everything in the drawing order would give.
class PuzzleBoard : public EventSender {
 public:
  // Host may be null (no drawing surface, board of 0 x 0). Host and Application must outlive the
  // engine; the engine copies everything it needs from the creator, or takes the pieces and the
  // solution from one given as an rvalue (the round's own cutter, which is freed next).
  PuzzleBoard(PlayAreaView* host, const BoardBackground& param, const PieceCutter& creator,
              HostServices& application);
  PuzzleBoard(PlayAreaView* host, const BoardBackground& param, PieceCutter&& creator,
              HostServices& application);
  PuzzleBoard(PlayAreaView* host, const BoardBackground& param, const BoardInput& source,
              HostServices& application);
  PuzzleBoard(const PuzzleBoard&) = delete;
  PuzzleBoard& operator=(const PuzzleBoard&) = delete;
  ~PuzzleBoard() override;

  // ---- published properties ----
  int32_t piecesX() const { return m_piecesX; }
  int32_t piecesY() const { return m_piecesY; }
  int32_t piecesTotal() const { return m_piecesTotal; }
  int32_t piecesLeft() const { return m_piecesLeft; }
  int32_t indexX() const { return m_indexX; }
  void setIndexX(int32_t v);  // ignored outside 0 .. piecesX - 1
  int32_t indexY() const { return m_indexY; }
  void setIndexY(int32_t v);
  bool timeTrialMode() const { return m_timeTrialMode; }
  void setTimeTrialMode(bool v) { m_timeTrialMode = v; }
  int32_t ticks() const { return m_ticks; }
  void setTicks(int32_t v);  // also the counter the clock advances
  uint8_t snapDistance() const { return m_snapDistance; }
  void setJigsawMagnet(uint8_t v) { m_snapDistance = v; }
  int32_t boardOffX() const { return 0; }
  int32_t boardOffY() const { return 0; }
  int32_t backgroundStyle() const { return m_backgroundStyle; }
  void setBackgroundStyle(int32_t v) { m_backgroundStyle = v; }
  // Replace the background by a picture file or a JPEG stream (at the picture's size, on black).
  void setBackgroundName(const std::string& fileName);
  void setBackgroundStream(ByteStream* stream);
  bool piecesVisible() const { return m_piecesVisible; }
  void setPiecesVisible(bool v) { m_piecesVisible = v; }
  bool silentPause() const { return m_silentPause; }
  void setSilentPause(bool v) { m_silentPause = v; }
  bool noPieceRotation() const { return m_noPieceRotation; }
  void setNoPieceRotation(bool v) { m_noPieceRotation = v; }
  bool noPieceShadow() const { return m_noPieceShadow; }
  void setNoPieceShadow(bool v) { m_noPieceShadow = v; }
  bool flatPiece() const { return m_flatPiece; }
  void setFlatPiece(bool v) { m_flatPiece = v; }
  bool gamePaused() const { return m_gamePaused; }
  bool enabledTimer() const { return m_enabledTimer; }
  void setEnabledTimer(bool v);
  uint8_t myLevel() const { return m_myLevel; }
  void setMyLevel(uint8_t v) { m_myLevel = v; }
  bool drawContinue() const { return m_drawContinue; }
  void setDrawContinue(bool v) { m_drawContinue = v; }
  const Bitmap32& solutionBitmap() const { return m_solutionBitmap; }

  // ---- events ----
  PieceHandler onPiecesClick;
  PieceHandler onPiecesRotate;
  PiecesDragHandler onPiecesDrag;
  PieceHandler onPiecesInRightPlace;
  WinHandler onWin;
  // After every pause or resume, silent ones too.
  std::function<void(bool paused)> onPauseToggled;
  LoseHandler onLose;
  const TickHandler& onTicks() const { return m_onTicks; }
  void setOnTicks(TickHandler handler);  // starts the clock unless the board is solved
  // Stored for the host; the engine never fires them.
  NotifyHandler doAbout, doSaveGame, doOpenGame, doHelpGame, doExitGame, doShowPicture;
  const FrameHandler& onPiecesDraw() const { return m_onPiecesDraw; }
  void setOnPiecesDraw(FrameHandler handler);  // also installs the idle drawing

  // ---- host commands ----
  // Col, Row: the piece hit, or -1, -1.
  void mouseDown(EventSender* sender, KeyModifiers shift, int32_t x, int32_t y, MouseButton button, int32_t& col,
                 int32_t& row);
  // What the handlers installed in the host image call; each chains to the host's own handler.
  void mouseMove(EventSender* sender, KeyModifiers shift, int32_t x, int32_t y);
  void mouseUp(EventSender* sender, MouseButton button, KeyModifiers shift, int32_t x, int32_t y);
  void keyDown(uint16_t key);
  void selectAll();
  void deselectAll();
  Point hitTest(int32_t x, int32_t y);  // (Col, Row) or (-1, -1)
  void togglePause();
  void solveOnePiece();
  void solveAll(uint8_t confirm);  // 1 asks "Solve all pieces?" first, 0 does not
  bool isSolved() const;
  void checkWin();
  // Full: rebuild the layer first. Both end by updating the host image's bitmap.
  void redraw(bool full);
  void refresh();
  // The pause screen: the background alone, in the host image's bitmap.
  void drawPauseScreen();
  // Lays the board out again for a new host size and background.
  void layoutBoard(const BoardBackground& param, int32_t width, int32_t height);
  // Brings back onto the board what a smaller board left out of reach: every loose piece, and
  // every group of joined pieces as a whole, whose box reaches past an edge moves just inside it
  // (a group larger than the board keeps its top-left corner on it). Nothing moves while pieces
  // are carried or a band is drawn. Whether anything moved; the caller redraws.
  bool keepPiecesOnBoard();

  // ---- the view ----
  // The pieces keep to an area of this size whatever the host's size, and the host shows a view
  // of it. Without it the area is the host's client area, shown 1:1.
  void setPlayArea(const BoardBackground& param, int32_t width, int32_t height);
  bool hasOwnPlayArea() const { return m_ownArea; }
  // Back to the host's client area as the board, shown 1:1.
  void dropPlayArea(const BoardBackground& param);
  const BoardView& view() const { return m_view; }
  // Zooms by steps (in, or out when negative) about a logical point of the host.
  void zoomView(int32_t steps, int32_t x, int32_t y);
  void fitView();  // the whole area in view
  void panView(int32_t dx, int32_t dy);  // device pixels
  void centreView(int32_t boardX, int32_t boardY);
  // Ctrl+plus, Ctrl+minus and Ctrl+0; true when Key was one of them.
  bool viewKeyDown(uint16_t key, KeyModifiers shift);
  // A press at a logical point of the host: the middle button starts a pan, the others go to
  // mouseDown at the board point under it.
  void hostMouseDown(EventSender* sender, KeyModifiers shift, int32_t x, int32_t y, MouseButton button,
                     int32_t& col, int32_t& row);
  // Ctrl: zoom about the point; Shift: pan across; otherwise pan up and down.
  void mouseWheel(KeyModifiers shift, int32_t x, int32_t y, int32_t deltaX, int32_t deltaY);
  bool panning() const { return m_panning; }
  // Bytes held by pictures resampled for the view's scale.
  size_t scaledCacheBytes() const { return m_scaledBytes; }

  // ---- undo, redo and gathering ----
  // Each finished move is a step that can be taken back and done again: a drag, a turn, a
  // nudge, the joins a drop made, a solve, a gathering. Undoing a solve that still runs stops it.
  // Neither runs while paused, while pieces are carried, or once the round is finished; both
  // redraw. The kind of the step, or none when there was nothing to undo or redo.
  std::optional<StepKind> undo();
  std::optional<StepKind> redo();
  void clearHistory();
  const BoardHistory& history() const { return m_history; }
  // Every loose piece with a flat side, turned upright, to a band along the rim of the gathering
  // area, covering neither each other nor a group. Whether anything moved.
  bool gatherEdges();
  // The loose pieces without a flat side in a loose grid over the free part of the gathering
  // area, none covering another piece. Whether anything moved.
  bool spreadInnerPieces();
  // Gathers the edges; right after a gathering, spreads the inner pieces instead.
  bool gatherOrSpread();
  // Where gathering lays the pieces out: the board.
  Rect gatherArea() const;

  // ---- geometry and groups ----
  Rect solvedRect(int32_t row, int32_t col) const;
  Point rotatedHome(int32_t row, int32_t col) const;  // for the piece's own rotation
  Point rotatedHome(int32_t row, int32_t col, int32_t rotation) const;
  static bool isAdjacent(int32_t r1, int32_t c1, int32_t r2, int32_t c2);
  void collectGroup(int32_t col, int32_t row, bool noShadowFlags, bool clear, Selection& list, int32_t refX,
                    int32_t refY);
  void collectSelection(int32_t refX, int32_t refY, Selection& list);
  int32_t countLoose() const;
  void bringToFront(int32_t col, int32_t row);
  void bringGroupToFront(Selection& list);
  // Where a dropped single piece would snap (the first fitting neighbour), without moving it.
  bool findSnapTarget(int32_t col, int32_t row, Point& target, Point& neighbour) const;

  // ---- state for hosts, tools and tests ----
  const PieceRows& pieces() const { return m_pieces; }
  // Position, rotation and state may be changed through this; selection goes through the
  // selection commands, which keep their own count.
  Piece& piece(int32_t row, int32_t col) { return m_pieces[size_t(row)][size_t(col)]; }
  const StackOrder& zOrder() const { return m_fzOrder; }
  const Selection& selection() const { return m_selection; }
  const Selection& group() const { return m_group; }
  int32_t boardWidth() const { return m_boardWidth; }
  int32_t boardHeight() const { return m_boardHeight; }
  int32_t centerOffX() const { return m_centerOffX; }
  int32_t centerOffY() const { return m_centerOffY; }
  float cellWidth() const { return m_cellWidth; }
  float cellHeight() const { return m_cellHeight; }
  int32_t currentCol() const { return m_currentCol; }
  int32_t currentRow() const { return m_currentRow; }
  int32_t hintCol() const { return m_hintCol; }
  int32_t hintRow() const { return m_hintRow; }
  Point target() const { return Point{m_targetX, m_targetY}; }
  Point targetPiece() const { return Point{m_targetCol, m_targetRow}; }
  Point steps() const { return Point{m_stepX, m_stepY}; }
  Point grabOffset() const { return Point{m_grabDx, m_grabDy}; }
  Rect bandRect() const { return m_bandRect; }  // start and end points as the mouse made them
  // The band as the area it covers, [left, right) x [top, bottom), whichever way it was dragged.
  Rect bandBox() const;
  bool draggingPiece() const { return m_draggingPiece; }
  bool draggingGroup() const { return m_draggingGroup; }
  bool moved() const { return m_moved; }
  bool groupMoved() const { return m_groupMoved; }
  bool rightClick() const { return m_rightClick; }
  bool bandActive() const { return m_bandActive; }
  bool groupRotated() const { return m_groupRotated; }
  bool allSelected() const { return m_allSelected; }
  bool needFullRedraw() const { return m_needFullRedraw; }
  bool won() const { return m_won; }
  bool finished() const { return m_finished; }
  bool autoSolving() const { return m_autoSolving; }
  bool onePieceSolving() const { return m_onePieceSolving; }
  const Timer& clockTimer() const { return *m_clockTimer; }
  const Timer* animTimer() const { return m_animTimer.get(); }
  const Bitmap32& background() const { return m_background; }
  const Bitmap32& layer() const { return m_layer; }
  const Bitmap32& backBuffer() const { return m_backBuffer; }

 private:
  // One thing drawn over the layer into the frame.
  struct DrawOp {
    // Group: the carried group, composed once when picked up (m_groupImage).
    enum class DrawOpKind : uint8_t { Sprite, Shadow, Band, Group };
    DrawOpKind kind = DrawOpKind::Sprite;
    uint8_t quarterTurns = 0;
    uint8_t alpha = 255;
    int32_t piece = 0;  // row * piecesX + col
    Rect box;          // where it lands; for a band, the outline's corners as given
    bool operator==(const DrawOp&) const = default;
  };

  // construction and background
  void setupBackground(const BoardBackground& param);
  // Clears the layer, then loads the picture file param names, or else what setupBackground makes.
  void loadBoardBackground(const BoardBackground& param);
  void setBoardSize(int32_t width, int32_t height);
  void loadBackgroundPicture(const Bitmap32& picture, Argb32 behind);
  void precomputeHomes();

  // pieces
  int32_t cellIndex(int32_t row, int32_t col) const { return row * m_piecesX + col; }
  bool inGrid(int32_t row, int32_t col) const {
    return row >= 0 && col >= 0 && row < m_piecesY && col < m_piecesX;
  }
  Piece& at(int32_t k) { return m_pieces[size_t(k / m_piecesX)][size_t(k % m_piecesX)]; }
  const Piece& at(int32_t k) const { return m_pieces[size_t(k / m_piecesX)][size_t(k % m_piecesX)]; }
  static Rect spriteBox(const Piece& p, int32_t rotation, int32_t x, int32_t y);
  // Every read of a piece's sprite goes through this first: a turn is coded when first shown,
  // however its rotation was set.
  void makeShownTurn(Piece& p);
  void makeMissingShadow(Piece& p, int32_t rotation);
  void setSelected(Piece& p, bool v);
  void moveEntries(const Selection& list, int32_t x, int32_t y);
  void floodGroup(int32_t row, int32_t col, Selection& list, std::vector<uint8_t>& member);
  void computeShadowFlags(Selection& list, const std::vector<uint8_t>& member) const;
  void markZDirty(int32_t k);
  // The box the sprites of these pieces cover, as turned.
  Rect boxOf(const Selection& list) const;
  // How far a box must move to lie on the board (a box larger than the board: its top-left on it).
  Point shiftOntoBoard(const Rect& box) const;

  // history and gathering
  // A step opens before a move and closes after it; a nudge or an opening within a running
  // solve belongs to the step already open.
  void openStep(StepKind kind);
  void closeStep(StepKind kind);
  PieceMark markOf(int32_t k) const;
  void applyStep(const HistoryStep& step, bool forward);
  // Applies the step, if any, and redraws: its kind.
  std::optional<StepKind> takeStep(const HistoryStep* step, bool forward);
  void finishSolveForUndo();
  bool canRearrange() const;
  bool carrying() const;  // pieces or a band follow the mouse
  struct Placement {
    int32_t piece = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t quarterTurns = 0;
  };
  bool applyPlacements(const std::vector<Placement>& plan);

  // interaction
  void mouseDownOnPiece(EventSender* sender, KeyModifiers shift, int32_t x, int32_t y, MouseButton button, int32_t col,
                        int32_t row);
  void turnGroup(int32_t col, int32_t row, int32_t x, int32_t y);
  bool snapPiece();
  int32_t firstJoined() const;
  bool snapGroup();
  void hostMouseMove(EventSender* sender, KeyModifiers shift, int32_t x, int32_t y);
  void hostMouseUp(EventSender* sender, MouseButton button, KeyModifiers shift, int32_t x, int32_t y);
  // Carrying something against the view's edge pans towards it; true when it did.
  bool panAtEdge(int32_t x, int32_t y);

  // view
  // After any change of the view: the surfaces follow it and the frame is drawn again.
  void viewChanged(const BoardView& before);
  void applyView();
  void scrollSurfaces(int32_t dx, int32_t dy);
  void updateScrollBars();
  // The host's overview of the whole area: shown while part of it is out of view. Pieces: the
  // picture is drawn again (the pieces moved), not only the frame.
  void updateOverview(bool pieces);
  const std::vector<Argb32>& pieceTints();
  Rect shown(const Rect& r) const { return m_scaled ? m_view.shownBox(r) : r; }
  const ScaledImage& scaledSprite(int32_t k, int32_t rotation);
  struct ScaledWant {
    int32_t piece = 0;
    int32_t rotation = 0;
  };
  // Resamples the wanted sprites not yet in the cache, many at once on all cores.
  void prepareScaledSprites(std::vector<ScaledWant>& wants);
  // Fills the cache slot of piece K's turn Rotation; safe to run for different slots at once.
  void resampleSprite(int32_t k, int32_t rotation, bool mipsAllowed);
  size_t mipBytes(int32_t k, int32_t rotation) const;
  const ScaledImage& scaledShadow(int32_t k, int32_t rotation);
  void dropScaledCache();
  void paintViewBackground(Bitmap32& target, const Rect& r);
  void paintBoardBackground();

  // drawing
  void startIdle();
  void stopIdle();
  void installIdle();
  void removeIdle();
  void idleDraw(bool& done);
  void rebuildLayer();
  void updateLayer(bool empty);
  void repaintLayer(const Rect& r);
  void snapshotLayer();
  void composeFrame();
  void composeBand();
  void composeOps(std::vector<DrawOp> ops);
  void buildFrameOps(std::vector<DrawOp>& ops);
  // Replaces the group's draw operations from From on by the one image they make together.
  void composeGroupOps(std::vector<DrawOp>& ops, size_t from);
  void drawOp(Bitmap32& target, const DrawOp& op, const Rect& clip);
  void copyBackground(Bitmap32& target, const Rect& r) const;
  void backBufferChanged(const Rect& r);
  void backBufferReplaced();
  void present();
  void copyToHost();

  // clock and solving
  void clockTick();
  void animTick();
  void ensureAnimTimer(int interval);
  void freeAnimTimer();
  void stepPiece();
  void solveAllStep();
  void releaseWinCheck(EventSender* sender);

  PlayAreaView* m_host = nullptr;
  HostServices& m_application;

  PieceRows m_pieces;
  int32_t m_piecesX = 0;
  int32_t m_piecesY = 0;
  int32_t m_piecesTotal = 0;
  int32_t m_piecesLeft = 0;
  int32_t m_selectedCount = 0;
  std::vector<std::array<Point, 4>> m_homes;  // rotatedHome per piece and rotation
  StackOrder m_fzOrder;
  Selection m_selection;
  Selection m_group;
  std::vector<uint8_t> m_groupMember;  // 1 for the pieces of FGroup while it is in use
  std::vector<Argb32> m_turnPixels;  // scratch for turns and shadows made on first use

  int32_t m_indexX = 0;
  int32_t m_indexY = 0;
  bool m_timeTrialMode = false;
  int32_t m_ticks = 0;
  int32_t m_counter = 0;
  uint8_t m_snapDistance = 5;
  int32_t m_backgroundStyle = 0;
  bool m_piecesVisible = true;
  bool m_silentPause = true;
  bool m_noPieceRotation = false;
  bool m_noPieceShadow = false;
  bool m_flatPiece = false;
  bool m_gamePaused = false;
  bool m_enabledTimer = true;
  uint8_t m_myLevel = 0;
  bool m_drawContinue = false;
  Bitmap32 m_solutionBitmap;

  TickHandler m_onTicks;
  FrameHandler m_onPiecesDraw;

  int32_t m_boardWidth = 0;
  int32_t m_boardHeight = 0;
  float m_cellWidth = 0;
  float m_cellHeight = 0;
  int32_t m_centerOffX = 0;
  int32_t m_centerOffY = 0;
  int32_t m_currentCol = 0;
  int32_t m_currentRow = 0;
  int32_t m_hintCol = 0;
  int32_t m_hintRow = 0;
  int32_t m_targetCol = 0;
  int32_t m_targetRow = 0;
  int32_t m_targetX = 0;
  int32_t m_targetY = 0;
  int32_t m_stepX = 15;
  int32_t m_stepY = 15;
  int32_t m_grabDx = 0;
  int32_t m_grabDy = 0;
  Rect m_bandRect;

  bool m_draggingPiece = false;
  bool m_moved = false;
  bool m_rightClick = false;
  bool m_bandActive = false;
  bool m_draggingGroup = false;
  bool m_groupMoved = false;
  bool m_groupRotated = false;
  bool m_won = false;
  bool m_finished = false;
  bool m_autoSolving = false;
  bool m_onePieceSolving = false;
  bool m_needFullRedraw = true;
  bool m_allSelected = false;

  std::unique_ptr<Timer> m_clockTimer;
  std::unique_ptr<Timer> m_animTimer;
  // A freed animation timer is kept, disabled, for the next solve: it is freed from inside its
  // own tick, where destroying it would pull the handler out from under the running call.
  std::unique_ptr<Timer> m_spareAnimTimer;

  // What the background is made of: a colour and a picture placed at board rectangles (stretched
  // where a rectangle is not the picture's size).
  Argb32 m_backgroundBehind = 0;
  Bitmap32 m_backgroundPicture;
  std::vector<Rect> m_backgroundPlaces;
  Bitmap32 m_background;  // board size; empty for an area of its own (too large to keep)
  Bitmap32 m_layer;       // board size
  Bitmap32 m_backBuffer;  // board size: the composed frame

  // The layer is the background with these pieces drawn in z-order, unless FLayerExact is
  // false (a snapshot, or a fresh background), when the next rebuild starts from scratch.
  bool m_layerExact = false;
  std::vector<uint8_t> m_layerIn;
  std::vector<Rect> m_layerBox;
  std::vector<uint8_t> m_layerRot;
  std::vector<uint8_t> m_fzDirty;  // z-order changed since the piece was drawn into the layer

  // The frame is the layer with FFrameOps drawn over it, except where FBackDirty says the
  // layer changed underneath, or everywhere when FBackFull is set.
  std::vector<DrawOp> m_frameOps;
  std::vector<Rect> m_backDirty;
  bool m_backFull = true;
  // Frame regions changed since the last presentation and since the last copy to the host.
  Rect m_presentDirty;
  bool m_presentFull = true;
  Rect m_hostDirty;
  bool m_hostFull = true;

  BoardHistory m_history;
  bool m_stepOpen = false;
  StepKind m_openKind = StepKind::Move;
  std::vector<PieceMark> m_stepBefore;
  StackOrder m_stepOrder;
  bool m_edgesGathered = false;  // the last step was a gathering of the edges

  MouseMoveHandler m_savedMouseMove;
  MouseHandler m_savedMouseUp;
  MouseWheelHandler m_savedMouseWheel;
  ScrollHandler m_savedScroll;
  OverviewHandler m_savedOverviewPoint;

  // The view. Scaled: the layer, the frame and the view background are the view's device
  // pixels and the pieces are drawn resampled; otherwise all are the board's own pixels.
  BoardView m_view;
  bool m_ownArea = false;
  bool m_scaled = false;
  Bitmap32 m_viewBackground;
  bool m_panning = false;
  Point m_panFrom;
  // Sprites and shadows resampled for the view's scale, 8 per piece (4 turns, then 4 shadows).
  std::vector<ScaledImage> m_scaledImages;
  double m_scaledFor = 0;
  size_t m_scaledBytes = 0;
  ScaledImage m_scaledBackground;
  // Per piece and turn, copies of the sprite at half, a quarter, ... of its size, made when the
  // view first shrinks it that far, for every later scale.
  std::vector<std::vector<ScaledImage>> m_mips;
  size_t m_mipBytes = 0;
  // The overview: each piece a spot of its mean colour.
  Bitmap32 m_overview;
  bool m_overviewShown = false;
  std::vector<Argb32> m_tints;
  // The carried group drawn once, shadows and all, for the view's scale it was made at.
  ScaledImage m_groupImage;
  double m_groupImageFor = 0;
};

}  // namespace jig::engine
