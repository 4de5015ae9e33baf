// SPDX-License-Identifier: GPL-2.0-or-later
// The flow of rounds: choosing a picture, cutting it, the engine's events, winning and losing.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/saved_game.h"
#include "package/puzzle_project.h"
#include "pieces/large_levels.h"
#include "pieces/piece_cutter.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/clock_text.h"
#include "platform/core/random.h"
#include "scores/high_score_level.h"
#include "scripts/script_ids.h"
#include "session/dialogs/about_dialog.h"
#include "session/dialogs/cut_progress_window.h"
#include "session/dialogs/difficulty_dialog.h"
#include "session/dialogs/high_score_list_dialog.h"
#include "session/dialogs/high_score_name_dialog.h"
#include "session/dialogs/next_picture_dialog.h"
#include "session/dialogs/picture_chooser_dialog.h"
#include "session/dialogs/play_again_dialog.h"
#include "session/dialogs/round_end_dialog.h"
#include "session/dialogs/solution_window.h"
#include "session/difficulty_ranges.h"
#include "session/game_session.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

namespace {

// Runs a round from choosing its picture to what follows a win or loss. newGame stops the old
// round, picks a picture and lets restartRound call startRound, which decodes the picture, sets up
// a cutter, applies the difficulty, cuts the pieces and moves the cutter into a new board. The
// board reports back through handlers set in createEngine, and its win and loss are posted so that
// they run outside the board's own code. Level, scale and assembled size are copied into members
// before the cutter is moved, since later refits depend on them.
constexpr const char* kInvalidData = JIG_TRANSLATE_NOOP("GameSession", "Project doesn't contain valid data.");
constexpr const char* kClockWasOffNote = JIG_TRANSLATE_NOOP("GameSession", "The clock was stopped during this round, so its time does not count as a best time.");

// Undoes a step when the scope is left, however it is left.
template <typename F>
class ScopeExit {
 public:
  // The stored step runs from a destructor, also while an exception unwinds, so it must not throw.
  // Copying is disabled because each copy would run the step again.
  explicit ScopeExit(F f) : m_ff(std::move(f)) {}
  ~ScopeExit() { m_ff(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  F m_ff;
};

}  // namespace

// The old round is stopped before a picture is chosen, so its clock and music do not run behind
// the chooser. A choice of -1 starts nothing, and restartRound merely shows the window again.
void GameSession::newGame() {
  stopRound();
  m_pictureIndex = choosePicture();
  restartRound();
}

// Goes from a position among the playable pictures to an index in the project's full list, by way
// of the picture's id. If several pictures share an id, the first one is returned. A position
// outside the list gives -1.
int32_t GameSession::pictureFromPlayable(int32_t position) const {
  if (!m_project || position < 0 || size_t(position) >= m_playablePictures.size()) return -1;
  const uint32_t id = m_project->pictures[size_t(m_playablePictures[size_t(position)])]->id;
  for (size_t i = 0; i < m_project->pictures.size(); ++i)
    if (m_project->pictures[i]->id == id) return int32_t(i);
  return -1;
}

int32_t GameSession::choosePicture() {
  if (!m_project) return -1;
  // Without any picture the round start reports the package as unplayable.
  if (m_project->pictures.empty()) return 0;
  const int32_t count = int32_t(m_playablePictures.size());
  switch (m_project->pictureOrder) {
    case 0: {
      // With a single playable picture there is nothing to choose, so the dialog is skipped.
      if (count == 1) return pictureFromPlayable(0);
      PictureChooserDialog chooser;
      chooser.setproject(m_project.get());
      m_fws.showModal(chooser);
      return chooser.bitmapIndex();
    }
    case 1:
      // Brings an index left over from a longer list back to the start. With no playable pictures
      // it becomes 0, which pictureFromPlayable still answers with -1.
      if (m_sequenceIndex < 0 || m_sequenceIndex >= count) m_sequenceIndex = 0;
      return pictureFromPlayable(m_sequenceIndex);
    case 2:
      return count > 0 ? pictureFromPlayable(randomBelow(count)) : -1;
    default:
      return -1;
  }
}

// Plays m_pictureIndex again without choosing, which is what changeDifficulty relies on. The
// window stays hidden while the round is built and comes back even if the build reported an error.
void GameSession::restartRound() {
  m_view.hide();
  // Opens the guard in engineWin again; otherwise the next round's win would be ignored.
  m_winHandled = false;
  if (m_pictureIndex != -1) {
    try {
      if (startRound(false, nullptr, m_pictureIndex)) afterBuild();
    } catch (const Error& e) {
      reportError(e.message());
    }
  }
  // failRound asks the application to end, and in that case the window must not reappear.
  if (m_fws.terminated()) return;
  hideHtmlScreenAfterRound();
  m_view.show();
  m_view.bringToFront();
}

void GameSession::stopRound() {
  if (m_solution && m_fws.windowVisible(*m_solution)) m_fws.hideWindow(*m_solution);
  m_fws.setOnIdle(nullptr);
  stopMusic();
  // togglePause works both ways, so the state is tested first: calling it on a paused board would
  // set it running. The board itself stays until createEngine replaces it.
  if (m_board && !m_board->gamePaused()) m_board->togglePause();
}

// The end for a package whose data cannot be read: the play area is blanked, the message is shown,
// and the application is told to terminate.
void GameSession::failRound(const std::string& message) {
  PlayAreaView& area = m_view.playArea();
  area.bitmap().setSize(area.clientWidth(), area.clientHeight());
  area.bitmap().clear(m_fws.workspaceColor());
  area.invalidate();
  m_fws.packageUnreadable(message);
  m_fws.messageBox(message, MessageBoxIcon::Error, MessageBoxButtons::Ok);
  m_fws.terminate();
}

// Returns false when there is no round to play: no project, refused settings, a picture index out
// of range, or a stream error, which also goes through failRound. Other errors pass to the caller.
// The old board lives until createEngine, so a failure before that leaves it in place.
bool GameSession::startRound(bool fromFile, SavedGame* file, int32_t pictureIndex) {
  if (!m_project) return false;
  clearRoundMarks();
  if (!applyProjectSettings()) return false;
  PuzzleProject& p = *m_project;
  try {
    // Picture and background.
    m_roundBackground = p.backgroundIndex;
    m_drawParam = BoardBackground();
    ProjectPicture* picture = nullptr;
    // With one picture in the package the index is not looked at, and the background style comes
    // from the project. With several, the background may be one of the pictures, provided its id
    // marks it as a background.
    if (p.pictures.size() == 1) {
      picture = p.pictures[0].get();
      m_drawParam.backgroundStyle = p.backgroundMode;
    } else {
      if (pictureIndex < 0 || size_t(pictureIndex) >= p.pictures.size()) return false;
      picture = p.pictures[size_t(pictureIndex)].get();
      if (m_roundBackground >= 0 && size_t(m_roundBackground) < p.pictures.size() &&
          isBackgroundPictureId(p.pictures[size_t(m_roundBackground)]->id)) {
        ProjectPicture& background = *p.pictures[size_t(m_roundBackground)];
        // Points into the project's own picture data without copying it. m_drawParam is kept and
        // used again by fitBoardToPlayArea, so the project has to outlive it.
        m_drawParam.backgroundStream = &background.data;
        for (const BackgroundSettings& settings : p.backgrounds)
          if (settings.pictureId == background.id) {
            m_drawParam.backgroundStyle = settings.mode;
            break;
          }
      }
    }

    PlayAreaView& area = m_view.playArea();
    PictureSize pictureSize;
    try {
      pictureSize = p.pictureSizeOf(*picture);
      // The level is needed before decoding because it decides how much picture the cut calls for.
      // For a restored game it comes from the file, otherwise from the piece range.
      const int32_t level = largeLevelOfRound(fromFile ? file : nullptr, picture->id);
      m_roundPicture = p.decodePictureData(*picture, cutNeedForLevel(level, area.clientWidth(), area.clientHeight()));
    } catch (const PictureDecodeError& e) {
      // Wrapped as an Error that names the picture, so one bad picture is reported by the caller
      // and does not end the application through failRound.
      throw Error(withArgs(translate("GameSession", "The picture \"%1\" cannot be shown: %2"), {picture->name, e.message()}));
    }
    m_roundPictureId = picture->id;

    // The cutter: a fresh cut, the saved game's, or the package's stored cut. It takes the one
    // copy of the picture and gives it back once the pieces are cut.
    SavedCut savedCut;
    std::unique_ptr<PieceCutter> creator;
    auto fromSaved = [&](const SavedGame& saved) {
      // The picture is moved into savedCut, not copied, so m_roundPicture holds no usable picture
      // while the pieces are cut.
      savedCut = saved.toSavedCut();
      savedCut.picture = std::move(m_roundPicture);
      savedCut.pictureSize = pictureSize;
      creator = std::make_unique<PieceCutter>(savedCut);
    };
    auto fresh = [&] { creator = std::make_unique<PieceCutter>(std::move(m_roundPicture), pictureSize); };
    if (fromFile) {
      file->picture = Bitmap32();  // the package's picture is the one played
      fromSaved(*file);
    } else if (p.savedCols == 0 && p.savedRows == 0) {
      fresh();
    } else if (m_fws.messageBox(translate("GameSession", "Project contains saved game data. Play saved game?"), MessageBoxIcon::Information, MessageBoxButtons::YesNo) == MessageBoxAnswer::Yes) {
      SavedGame stored;
      stored.piecesX = p.savedCols;
      stored.piecesY = p.savedRows;
      stored.scale = float(p.defaultScale);
      // The signs are checked as well as the product, because two negative sizes multiply to a
      // positive count. Comparing with the bytes remaining comes before reserve, so a damaged
      // count cannot ask for memory the package has no data for.
      const int64_t count = int64_t(p.savedCols) * int64_t(p.savedRows);
      p.savedPieces.setPosition(0);
      if (p.savedCols < 0 || p.savedRows < 0 || count * int64_t(kJigsawArrayDataSize) > p.savedPieces.remaining())
        throw ReadError();
      stored.pieceData.reserve(size_t(count));
      for (int64_t i = 0; i < count; ++i) {
        StoredPieceBytes record;
        p.savedPieces.readBuffer(record.data(), int64_t(record.size()));
        stored.pieceData.push_back(unpackArrayData(record.data()));
      }
      try {
        fromSaved(stored);
      } catch (const SavedGameError&) {
        throw ReadError();  // the package's stored cut is damaged
      }
    } else {
      fresh();
    }
    ScopeExit giveBack([&] {
      m_roundPicture = creator->fromSavedGame() ? std::move(savedCut.picture) : std::move(creator->sourcePicture());
    });

    p.loadPieceTemplates(creator->templates());

    // The board size must be known before applyDifficulty, since searchScale fits the grid to it.
    creator->setBoardWidth(area.clientWidth());
    creator->setBoardHeight(area.clientHeight());
    creator->setBoardRect(Rect{0, 0, area.clientWidth(), area.clientHeight()});
    // Once the grid is known, the pieces are scattered over the round's play area.
    Point playArea{0, 0};
    // The cutter calls this once it knows the assembled size. For a 900x500 picture at an ordinary
    // level in an 800x600 view, playAreaFor adds 40 on each side, giving 980x580, and raises the
    // height to the view's 600, so pieces scatter over 980x600. If the picture fits the view, the
    // answer is 0x0 and the board's own rectangle is used.
    creator->scatterArea = [&](Point assembled) {
      m_roundAssembled = assembled;
      playArea = playAreaFor(creator->level(), assembled, area.clientWidth(), area.clientHeight());
      return playArea.x > 0 ? Rect{0, 0, playArea.x, playArea.y} : creator->boardRect();
    };

    applyDifficulty(m_roundPictureId, pictureSize, fromFile ? file->level : 0, fromFile, *creator);
    // Must follow applyDifficulty, which has just searched a scale from the level's range: the
    // saved pieces fit only the scale they were cut at.
    if (fromFile) creator->setScale(file->scale);

    creator->setNoPieceRotation(p.noPieceRotation != 0);
    creator->setNoPieceShadow(p.noPieceShadow != 0);
    creator->setFlatPiece(p.flatPiece != 0);
    m_magnet = p.snapDistance;

    // Cleared so that the last round's size cannot survive if the cutter never calls scatterArea.
    m_roundAssembled = Point{0, 0};
    buildPieces(*creator);
    // The callback refers to locals of this method, and the cutter is about to move into a board
    // that outlives them.
    creator->scatterArea = nullptr;
    // These values are read now because createEngine moves the cutter away.
    m_lastCreatorLevel = creator->level();
    // A win is filed under the level the round is cut at, whatever range led to it.
    m_level = highScoreLevelOf(m_lastCreatorLevel);
    m_lastCreatorScale = creator->scale();
    m_lastLargeCut = creator->templates().largeCut();
    createEngine(std::move(*creator), fromFile ? file : nullptr);
    // The board is created at the view's size and only then given the larger area; the pieces are
    // pulled in last, once the area's edges are settled.
    if (playArea.x > 0) {
      m_board->setPlayArea(m_drawParam, playArea.x, playArea.y);
      m_board->keepPiecesOnBoard();  // wholly on the area, none hanging over its edge
    }
    return true;
  } catch (const StreamError&) {
    failRound(translate("GameSession", kInvalidData));
    return false;
  }
}

// Cuts the pieces behind the splash window while the application is starting with one, and behind
// a progress window otherwise. Messages are processed at each progress step so that these windows
// keep painting during a long cut.
void GameSession::buildPieces(PieceCutter& creator) {
  creator.onProgress = [this](EventSender*, int32_t current, int32_t total) {
    if (m_progress) m_progress->progress(current, total);
    m_fws.processMessages();
  };
  // The handler must be gone before the cutter moves into the board, and also when build throws.
  ScopeExit clearHandler([&creator] { creator.onProgress = nullptr; });
  if (m_project->splash.empty() || !m_starting || !m_splash) {
    CutProgressWindow progress;
    m_progress = &progress;
    // Declared after the window, so it runs before the window is destroyed; m_progress is cleared
    // first so that no progress call can reach a window being taken down.
    ScopeExit release([this, &progress] {
      m_progress = nullptr;
      m_fws.hideWindow(progress);
      m_fws.releaseWindow(progress);
    });
    m_fws.showWindow(progress);
    creator.build();
  } else {
    ScopeExit release([this] {
      m_fws.hideWindow(*m_splash);
      m_fws.releaseWindow(*m_splash);
      m_splash.reset();
    });
    creator.build();
  }
}

// Searches the scale whose grid gives a count between min and max. A range with a negative min or
// a max of 1 or less cannot be searched, and m_pieceScale is used as it stands, so callers set it
// beforehand.
void GameSession::searchScale(int32_t min, int32_t max, PictureSize picture, PieceCutter& creator) {
  if (min >= 0 && max > 1) {
    const PieceGrid grid =
        scaleForPieceCount(min, max, picture.width, picture.height, creator.boardWidth(), creator.boardHeight());
    creator.setScale(grid.scale);
  } else {
    creator.setScale(m_pieceScale);
  }
}

// Settles the cutter's level and scale, from one of three sources: the restored game's level, the
// project's range, or the picture's own range when the package has picture levels.
void GameSession::applyDifficulty(uint32_t pictureId, PictureSize picture, int32_t savedLevel, bool fromFile,
                               PieceCutter& creator) {
  PuzzleProject& p = *m_project;
  if (fromFile) {
    static constexpr int32_t kSavedRanges[4][2] = {{0, 24}, {25, 50}, {51, 100}, {101, 150}};
    m_level = uint8_t(savedLevel);
    if (isLargeLevel(savedLevel)) applyLargeLevelRange(pictureId, savedLevel);
    // The restored level's range is written into the project, and into the picture's entry if it
    // has one, so later rounds keep that difficulty. Level 2, for example, sets 51 to 100.
    if (savedLevel >= 0 && savedLevel <= 3) {
      p.numPiecesMin = kSavedRanges[savedLevel][0];
      p.numPiecesMax = kSavedRanges[savedLevel][1];
      if (PicturePieceRange* level = p.findLevel(pictureId)) {
        level->numPiecesMin = p.numPiecesMin;
        level->numPiecesMax = p.numPiecesMax;
      }
    }
    searchScale(p.numPiecesMin, p.numPiecesMax, picture, creator);
    return;
  }

  // One row of the level tables: the piece scale, the high-score level and the cutter's level.
  const auto row = [&](float scale, int level, uint16_t cutterLevel) {
    m_pieceScale = scale;
    // A negative level leaves m_level alone. startRound sets it again from the cutter's level
    // after the cut in any case.
    if (level >= 0) m_level = uint8_t(level);
    creator.setLevel(cutterLevel);
  };
  constexpr int kUnchanged = -1;

  if (p.pictureLevels.empty()) {
    const int32_t min = p.numPiecesMin;
    const int32_t max = p.numPiecesMax;
    if (const int32_t large = largeLevelForRange(min, max); large >= 0) {
      row(float(p.defaultScale), large, uint16_t(large));
    } else {
      const DifficultyRange& range = difficultyForRange(min, max);
      float scale = range.scale;
      // Two marker values stand in for a real scale: one takes the package's default, the other
      // keeps the scale already in use. They have to be replaced before row stores the scale.
      if (scale == DifficultyRange::kPackageScale) scale = float(p.defaultScale);
      if (scale == DifficultyRange::kKeepScale) scale = m_pieceScale;
      row(scale, highScoreLevelOf(range.pieceLevel), range.pieceLevel);
    }
    searchScale(min, max, picture, creator);
    return;
  }

  const PicturePieceRange* level = p.findLevel(pictureId);
  // A picture without an entry leaves the cutter with the level and scale it was created with.
  if (!level) return;
  const int32_t min = level->numPiecesMin;
  const int32_t max = level->numPiecesMax;
  // The cases are tried in order and need not match exactly. A range of 30 to 60 fits none of
  // them, so the cutter gets level 0, yet searchScale still looks for a grid of 30 to 60 pieces.
  if (const int32_t large = largeLevelForRange(min, max); large >= 0)
    row(float(p.defaultScale), large, uint16_t(large));
  else if (min == 0 && max == 24)
    row(5.0f, difficulty_level::kVeryEasy, 0);
  else if (min == 25 && max == 50)
    row(4.0f, difficulty_level::kEasy, 1);
  else if (min == 51 && max == 100)
    row(3.0f, difficulty_level::kNormal, 2);
  else if (min > 100 && max <= 150)
    row(2.0f, difficulty_level::kHard, 3);
  else if (min > 150 && max <= 200)
    row(float(p.defaultScale), kUnchanged, 4);
  else if (min > 200)
    creator.setLevel(5);
  else
    creator.setLevel(0);
  searchScale(min, max, picture, creator);
  m_pieceScale = creator.scale();
}

Point GameSession::playAreaOverride(int32_t clientWidth, int32_t clientHeight) {
  // JIG_PLAY_AREA=WIDTHxHEIGHT, for tests and a look at large areas: every round scatters its
  // pieces over an area of that size, seen through a view of it (never smaller than the window).
  const char* v = std::getenv("JIG_PLAY_AREA");
  int w = 0, h = 0;
  // Catches trailing text: "1600x1200" fills two fields and is accepted, while "1600x1200px" fills
  // three and is refused.
  char tail = 0;
  if (!v || std::sscanf(v, "%dx%d%c", &w, &h, &tail) != 2) return Point{0, 0};
  constexpr int kLargest = 32768;
  if (w <= 0 || h <= 0 || w > kLargest || h > kLargest) return Point{0, 0};
  // Takes the larger value per side: 1600x1200 with a view of 1800x900 gives 1800x1200.
  return Point{std::max(w, int(clientWidth)), std::max(h, int(clientHeight))};
}

void GameSession::createEngine(PieceCutter&& creator, SavedGame* file) {
  // The old board goes first, so two boards never share the play area.
  m_board.reset();
  // Lets code that waited in a dialog tell whether the board it paused is still the current one,
  // as changeDifficulty does.
  ++m_engineGeneration;
  // Every round starts clean; an opened game brings its own count.
  m_cheatCount = file ? file->cheatCount : 0;
  m_clockWasOff = false;
  m_board = std::make_unique<PuzzleBoard>(&m_view.playArea(), m_drawParam, std::move(creator), m_fws);
  PuzzleBoard& e = *m_board;
  const PuzzleProject& p = *m_project;
  e.setPiecesVisible(true);
  // The handlers capture the session, which owns the board and so outlives them.
  e.doAbout = [this](EventSender*) { showAbout(); };
  e.doSaveGame = [this](EventSender*) { saveGame(); };
  e.doOpenGame = [this](EventSender*) { chooseAndOpenSavedGame(); };
  e.doHelpGame = [this](EventSender*) { openHelp(); };
  e.doExitGame = [this](EventSender*) { requestExit(); };
  e.doShowPicture = [this](EventSender*) { toggleSolutionWindow(); };
  e.setDrawContinue(false);
  e.setJigsawMagnet(m_magnet);
  e.setNoPieceRotation(p.noPieceRotation != 0);
  e.setNoPieceShadow(p.noPieceShadow != 0);
  e.setFlatPiece(p.flatPiece != 0);

  e.onPiecesInRightPlace = [this](EventSender*, int32_t, int32_t) {
    playEventSound(7);
    showPiecesCount();
    noteRoundChange();
  };
  e.onPiecesRotate = [this](EventSender*, int32_t, int32_t) { playEventSound(8); };
  e.onPiecesClick = [this](EventSender*, int32_t, int32_t) { playEventSound(9); };
  e.onWin = [this](EventSender*) { engineWin(); };
  e.onPauseToggled = [this](bool) { showRoundMarks(); };
  e.onLose = [this](EventSender*) { engineLose(); };
  e.setOnTicks([this](EventSender*, int32_t& tickCounter) {
    clockTick(tickCounter);
    noteRoundChange();
  });

  e.setTimeTrialMode(p.timeTrial != 0);
  if (file)
    m_timeLimit = file->ticks;
  else if (p.timeTrial != 0)
    m_timeLimit = p.timeTrialTicks;
  else
    m_timeLimit = 0;
  // The starting ticks come from the saved game if there is one, then from the time trial, and are
  // otherwise zero. loseSequence later shows the same value.
  e.setTicks(m_timeLimit);

  m_hasSounds = !p.sounds.empty();
  resumeMusic();
  showPiecesCount();
  showRoundMarks();
}

void GameSession::afterBuild() {
  if (m_project && m_project->windowStyle == 19 && m_board && m_board->enabledTimer())
    drawClockDisplays("00:00:00", "00:00:00");
  if (m_board) m_board->redraw(true);
}

void GameSession::clearRoundMarks() {
  // A new round runs with its clock on: the pause and clock marks of the last one would lie.
  m_playerPaused = false;
  showRoundMarks();
}

// Fits the board to the view after a resize. An area of its own is set, kept or dropped as
// playAreaFor decides: a 900x500 picture in an 800x600 view has one of 980x600, but once the view
// grows to 1000x700 the picture fits and the area is dropped.
void GameSession::fitBoardToPlayArea() {
  if (!m_board) return;
  PlayAreaView& area = m_view.playArea();
  const int32_t w = area.clientWidth(), h = area.clientHeight();
  // A window on its way out or not yet shown may report nothing; the board waits for a real size.
  if (w <= 0 || h <= 0) return;
  const Point wanted = playAreaFor(m_lastCreatorLevel, m_roundAssembled, w, h);
  if (wanted.x > 0) {
    if (!m_board->hasOwnPlayArea() || wanted.x != m_board->boardWidth() || wanted.y != m_board->boardHeight())
      m_board->setPlayArea(m_drawParam, wanted.x, wanted.y);
    else
      m_board->layoutBoard(m_drawParam, w, h);  // the same area, seen through another view
  } else if (m_board->hasOwnPlayArea()) {
    m_board->dropPlayArea(m_drawParam);
  } else {
    // Without an own area the board is as large as the view, so an equal size means nothing
    // changed.
    if (w == m_board->boardWidth() && h == m_board->boardHeight()) return;
    m_board->layoutBoard(m_drawParam, w, h);
  }
  m_board->keepPiecesOnBoard();
  // A plain redraw would uncover the pieces of a paused round.
  if (m_board->gamePaused())
    m_board->drawPauseScreen();
  else
    m_board->redraw(true);
}

void GameSession::showPiecesCount() {
  if (!m_board) return;
  m_view.setStatusPanelText(0, std::to_string(m_board->piecesLeft()));
  m_view.setStatusPanelText(1, std::to_string(m_board->piecesTotal()));
  // The share is passed as pieces placed out of the total: with 10 of 54 left, that is 44 of 54.
  m_view.setAssembledShare(m_board->piecesTotal() - m_board->piecesLeft(), m_board->piecesTotal());
}

void GameSession::clockTick(int32_t seconds) {
  if (m_board && !m_board->enabledTimer()) return;
  const std::string text = formatClockText(seconds);
  drawClockDisplays(text, "88:88:88");
  m_view.setStatusPanelText(2, text);
  if (m_project && m_project->windowStyle == 49 && m_clockItem != 0) m_view.setMenuItemCaption(m_clockItem, text);
}

// The engine reports the end of a round from inside its own mouse, key and timer handling;
// what follows may free the engine, so it runs once that handling has returned.
void GameSession::engineWin() {
  // A second report of the same win is dropped, so the win sequence is posted once per round.
  if (m_winHandled) return;
  m_winHandled = true;
  discardAutosave();
  // A finished puzzle must not be taken apart again by undo.
  if (m_board) m_board->clearHistory();
  // An auto solve places its pieces without a placed event; its win is the only news of them.
  showPiecesCount();
  postForRound([this] { winSequence(); });
}

void GameSession::engineLose() {
  discardAutosave();
  postForRound([this] { loseSequence(); });
}

void GameSession::winSequence() {
  PuzzleProject& p = *m_project;
  m_players->stopWaveSounds();
  stopMusic();
  playEventSound(6);
  m_view.setStatusPanelText(2, "");
  // Comes before the actions and the win dialog so that a new score is already in the list they
  // may show. A round with any cheat is not entered.
  if (m_cheatCount == 0) checkHighScore();

  const ScriptAction& actions = p.winActions;
  // The first action alone decides: if it is a real action, the package's actions take over
  // everything after the win. If it is absent, empty or the play-again prompt, the built-in dialog
  // is shown.
  const int32_t firstID = actions.scriptCount() > 0 ? actions.scripts(0).id() : script_id::kNone;
  bool byActions = false;
  if (actions.scriptCount() > 0 && firstID != script_id::kNone && firstID != script_id::kPlayAgainPrompt) {
    runWinActions();
    byActions = true;
  } else {
    showWinDialog(m_level);
  }
  m_cheatCount = 0;
  if (byActions) return;

  if (p.pictureOrder == 1) {
    // With three playable pictures, index 1 still offers the next one (2 < 3), while index 2 does
    // not and leads to the question about starting over.
    if (m_sequenceIndex + 1 < int32_t(m_playablePictures.size())) {
      NextPictureDialog next;
      const int32_t result = m_fws.showModal(next);
      if (result == modal_result::kOk) {
        // Advanced before newGame, because choosePicture reads it there. The other answer, kYes,
        // leaves it alone and so plays the same picture again.
        ++m_sequenceIndex;
        newGame();
      } else if (result == modal_result::kYes) {
        newGame();
      } else {
        m_sequenceIndex = 0;
        stopAndClose();
      }
    } else {
      askPlayAgain(translate("GameSession", "No more image to play. Play again from first image?"));
    }
  } else if (firstID == script_id::kPlayAgainPrompt) {
    askPlayAgain(translate("GameSession", "Play again?"));
  }
}

void GameSession::showWinDialog(uint8_t level) {
  RoundEndDialog win;
  HighScoreListDialog list;
  const bool clockOn = m_board && m_board->enabledTimer();
  const std::string clock = clockOn ? formatClockText(m_board->ticks()) : std::string();
  if (m_cheatCount == 0) {
    win.setCaption(translate("GameSession", "Win"));
    win.headline = translate("GameSession", "You Win!");
    win.headlineFontSize = 36;
  } else if (m_board && m_cheatCount == m_board->piecesTotal()) {
    win.setCaption(translate("GameSession", "Auto solve complete"));
    win.headline = translate("GameSession", "Auto solve complete");
    win.headlineFontSize = 20;
  } else {
    win.setCaption(translate("GameSession", "Win with cheat"));
    win.headline = withArgs(translate("GameSession", "You win but you cheat %1X"), {std::to_string(m_cheatCount)});
    win.headlineFontSize = 16;
  }
  win.timeLabel = translate("GameSession", "Time to complete puzzle: ");
  win.clockText = clock;
  if (m_cheatCount == 0 && m_clockWasOff && (m_project->noHighScores & 1) == 0) {
    win.note = translate("GameSession", kClockWasOffNote);
    win.clientHeight += 40;  // two lines under the time
  }
  m_fws.showModal(win);
  list.fill(m_highScore, level);
  // Bit 0 of noHighScores turns off the list here, the note above and the entry in checkHighScore.
  if ((m_project->noHighScores & 1) == 0) m_fws.showModal(list);
}

void GameSession::checkHighScore() {
  PuzzleProject& p = *m_project;
  // A clock that was stopped for a while tells less than the time the round took.
  if (m_clockWasOff) return;
  const int32_t time = m_board ? m_board->ticks() : 0;
  int position = -1;
  const bool qualifies = m_highScore.isHighScore(m_level, time, position);
  if (!qualifies || (p.noHighScores & 1) != 0) return;
  enterHighScore(m_level, time);
  if (p.highscoreEntry.showListAfter) {
    // Shown after the entry step whether or not a name was stored.
    HighScoreListDialog list;
    list.fill(m_highScore, m_level);
    m_fws.showModal(list);
  }
}

void GameSession::enterHighScore(uint8_t level, int32_t time) {
  std::string name;
  if (m_project->highscoreEntry.enabled) {
    // Leaving the HTML page without confirming drops the score. The built-in dialog's result is
    // not looked at, so its name is taken however it closes.
    if (!enterHighScoreHtml(name)) return;
  } else {
    HighScoreNameDialog entry;
    m_fws.showModal(entry);
    name = entry.edName();
  }
  m_highScore.addScore({name, time, level});
  saveHighScores(false);
}

void GameSession::loseSequence() {
  stopMusic();
  playEventSound(5);
  RoundEndDialog win;
  PlayAgainDialog again;
  win.setCaption(translate("GameSession", "Lose"));
  win.headline = translate("GameSession", "You Lose!");
  win.timeLabel = translate("GameSession", "Your estimated time to solve:");
  win.clockText = formatClockText(m_timeLimit);
  m_fws.showModal(win);
  // Stopped only after the dialog, so the losing sound can play while it is open.
  m_players->stopWaveSounds();
  m_view.setStatusPanelText(2, "");
  // The sequence index is untouched, so in a package played in order the lost picture comes up
  // again.
  if (m_fws.showModal(again) == modal_result::kOk)
    newGame();
  else
    stopAndClose();
}

void GameSession::askPlayAgain(const std::string& question) {
  const bool again = m_fws.messageBox(question, MessageBoxIcon::Confirmation, MessageBoxButtons::YesNo) == MessageBoxAnswer::Yes;
  // Reset before newGame, which would otherwise choose the picture at the old position.
  m_sequenceIndex = 0;
  if (again)
    newGame();
  else
    stopAndClose();
}

void GameSession::stopAndClose() {
  clearPlayingArea();
  // Has to be set before close() is called, so that the closing finds it.
  m_closeWithoutAsking = true;
  close();
}

void GameSession::clearPlayingArea() {
  PlayAreaView& area = m_view.playArea();
  area.bitmap().clear(m_fws.buttonFaceColor());
  area.invalidate();
  m_view.setStatusPanelText(0, "");
  m_view.setStatusPanelText(1, "");
  m_view.setAssembledShare(0, 0);
  stopMusic();
}

void GameSession::autoSolve(bool confirm) {
  if (!m_board) return;
  // Remembered because a solve that starts overwrites the count with the total.
  const int32_t before = m_cheatCount;
  m_board->solveAll(confirm ? 1 : 0);
  // Only a solve that started counts: a declined question, a paused or finished round do not.
  if (m_board && m_board->autoSolving()) {
    m_cheatBeforeAutoSolve = before;
    m_cheatCount = m_board->piecesTotal();
  }
}

void GameSession::onePieceSolve() {
  if (!m_board) return;
  m_board->solveOnePiece();
  // Paused, already solving, or a piece that is already joined: nothing moves, nothing counts.
  if (m_board && m_board->onePieceSolving()) ++m_cheatCount;
}

// The project's range, replaced by the picture's own if it has one. perPicture tells
// changeDifficulty to write the answer back to both places. The project must be loaded.
GameSession::LevelRange GameSession::currentRange() const {
  LevelRange range;
  range.min = m_project->numPiecesMin;
  range.max = m_project->numPiecesMax;
  if (m_pictureIndex >= 0 && size_t(m_pictureIndex) < m_project->pictures.size()) {
    range.pictureId = m_project->pictures[size_t(m_pictureIndex)]->id;
    if (const PicturePieceRange* level = m_project->findLevel(range.pictureId)) {
      range.min = level->numPiecesMin;
      range.max = level->numPiecesMax;
      range.perPicture = true;
    }
  }
  return range;
}

void GameSession::changeDifficulty() {
  if (!m_project) return;
  // Starts as true so that without a board nothing is resumed at the end.
  bool wasPaused = true;
  const uint32_t generation = m_engineGeneration;
  if (m_board) {
    wasPaused = m_board->gamePaused();
    if (!wasPaused) m_board->togglePause();
  }
  const LevelRange range = currentRange();
  DifficultyDialog dialog;
  dialog.setNumPiecesMin(range.min);
  dialog.setNumPiecesMax(range.max);
  if (m_fws.showModal(dialog) == modal_result::kOk) {
    m_project->numPiecesMin = dialog.numPiecesMin();
    m_project->numPiecesMax = dialog.numPiecesMax();
    if (range.perPicture)
      if (PicturePieceRange* level = m_project->findLevel(range.pictureId)) {
        level->numPiecesMin = dialog.numPiecesMin();
        level->numPiecesMax = dialog.numPiecesMax();
      }
    // Finds the board already paused from above and leaves it so, then the same picture is cut
    // anew with the range just stored.
    stopRound();
    restartRound();
  } else if (m_board && !wasPaused && generation == m_engineGeneration && m_board->gamePaused()) {
    m_board->togglePause();
  }
}

}  // namespace jig::session
