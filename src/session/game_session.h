// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "banners/banner_rotator.h"
#include "engine/puzzle_board.h"
#include "platform/core/bitmap32.h"
#include "platform/core/paths.h"
#include "platform/desktop/window_system.h"
#include "scores/high_score_table.h"
#include "scripts/script_actions.h"
#include "scripts/script_ids.h"
#include "session/session_layer.h"
#include "session/session_sounds.h"
#include "session/skin_items.h"

namespace jig::package {
class PuzzleProject;
}
namespace jig::engine {
class SavedGame;
}
namespace jig::pieces {
class PieceCutter;
}
namespace jig::scripts {
class ScriptArguments;
}
namespace jig::scripts {
class ScriptAction;
}
namespace jig::package {
struct MenuEntry;
}
namespace jig::package {
struct Skin;
}
namespace jig::scripts {
class HtmlScreen;
}

namespace jig::session {

class SolutionWindow;
class AboutDialog;
class RoundAutosave;
struct AutosaveSnapshot;
class CutProgressWindow;

// The command a key runs on the main window, after the engine has seen the key.
enum class KeyCommand : uint8_t { None, Close, SelectAll, DeselectAll, ToggleToolbar, Undo, Redo, GatherEdges, SpreadPieces };
KeyCommand keyCommandFor(uint16_t key, KeyModifiers shift);
// The desktop's standard key for a toolbar item that runs this script ID.
MenuShortcut shortcutFor(int32_t scriptId);

class GameSession;

// One row of the dispatcher's table: a script ID, its constant's name and the command it runs.
struct ScriptCommandEntry {
  using Command = void (*)(GameSession& session, EventSender* sender, ScriptArguments& parameter);
  int32_t id;
  const char* name;  // the constant's name
  Command command;   // nullptr: the ID does nothing
};
const std::vector<ScriptCommandEntry>& scriptCommandTable();

// A comma text split as the form library's string lists split it: blanks and commas separate,
// double quotes group.
std::vector<std::string> splitCommaText(const std::string& text);
// A whole decimal number; anything else raises an Error naming the text.
int32_t strToInt(const std::string& text);

// A toolbar or popup item of the main window as a sender: top-level items are their action's
// actualSender, so toggle commands can set their check mark.
class MenuItemSender : public EventSender {
 public:
  int32_t commandId = 0;
  bool checked = false;
  const MenuEntry* entry = nullptr;  // the project's entry; the project outlives the window
};

// The main window's logic: start-up, the package, the rounds, the commands and the dispatcher
// of script IDs, written against WindowSystem. Constructing it runs the start-up sequence;
// destroying it runs the teardown (close actions, high-score save, "-T" deletion).
//
// The scripts it runs (actions, toolbar and menu items, skin buttons, banners, HTML pages) reach
// its executeScript through scriptExecutor().
class GameSession : public EventSender {
 public:
  explicit GameSession(WindowSystem& windowSystem, std::unique_ptr<SessionSoundPlayers> sounds = nullptr);
  ~GameSession() override;
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // ---- start-up and session ----
  void loadPackage();
  void openProject(ByteStream& package, ByteStream* extraImages);
  void buildPlayableList();
  void showStartSplash();
  // False for a package without pictures (the application is ending).
  bool applyProjectSettings();
  void runStartActions();
  void runCloseActions();
  void runWinActions();
  void closeRequested(bool& canClose);
  void exitApplication(bool confirm);
  void requestExit();
  void exitWithoutConfirm();
  // Closing the main window: the quit question, then the end of the application.
  void close();

  // ---- rounds ----
  void newGame();
  int32_t choosePicture();
  void restartRound();
  void stopRound();
  // True when a round was built.
  bool startRound(bool fromFile, SavedGame* file, int32_t pictureIndex);
  void afterBuild();
  // Lays the board out again when the playing area's size is not the board's (a resized window,
  // the toolbar shown or hidden): the engine's re-layout for the round's background, pieces left
  // outside brought back in, and the board or its pause screen drawn again.
  void fitBoardToPlayArea();
  // Unchecks the items whose mark tells the state of one round (pause, clock off).
  void clearRoundMarks();
  // Shows the state of sound, clock and pause on every item that toggles one, and "Paused" across
  // a board the player paused.
  void showRoundMarks();
  // Whether the state a toggle command switches is on now (sound on, clock on, paused).
  bool toggleStateOn(int32_t scriptId) const;
  void changeDifficulty();
  void autoSolve(bool confirm);
  void onePieceSolve();
  void autoSolveAfterConfirm() { autoSolve(true); }
  void autoSolveNow() { autoSolve(false); }
  void solveOnePiece() { onePieceSolve(); }
  void clearPlayingArea();

  // ---- menus, toolbar and keys (ordinary window) ----
  // The items built from the menu tree for the toolbar (0) or the popup (1).
  std::vector<MenuItemView> buildMenuItems(uint8_t inPopup);
  void buildPopupMenu();
  void applyThemeAndToolbar();
  void applyWindowStyle(int32_t skinIndex);
  void keyPressed(uint16_t& key, KeyModifiers shift);
  void playAreaMouseDown(MouseButton button, KeyModifiers shift, int32_t x, int32_t y);
  void menuItemClick(int32_t handle);

  // ---- skins, full screen and banners ----
  // False when the skin could not be applied (no skin of style 19, or its picture is damaged).
  bool applySkin(int32_t skinIndex);
  void enterFullScreen();
  void createSkinButtons(const Skin& skin);
  void createClockDisplays(const Skin& skin);
  void placeBanners(uint32_t skinId);
  void bannerSwitched(EventSender* sender);
  void selectSkin();
  void skinBackgroundMouseDown(MouseButton button, int32_t x, int32_t y);
  void skinBackgroundMouseMove(KeyModifiers shift);
  void skinButtonPressed(int32_t handle, MouseButton button);
  void skinButtonClicked(int32_t handle);
  void bannerClicked(int32_t handle);
  // Draws Text into every clock display of the skin.
  void drawClockDisplays(const std::string& text, const std::string& measure);
  const std::vector<std::unique_ptr<SkinButtonItem>>& skinButtonItems() const { return m_skinButtonItems; }
  const std::vector<std::unique_ptr<ClockDisplayItem>>& clockDisplayItems() const {
    return m_clockDisplayItems;
  }
  const std::vector<std::unique_ptr<BannerImageItem>>& bannerImages() const { return m_bannerImages; }
  BannerRotatorList& bannerSwitchers();
  // The toolbar's clock item in full-screen style, 0 without one.
  int32_t clockItem() const { return m_clockItem; }

  // ---- commands ----
  void saveGame();
  void chooseAndOpenSavedGame();
  bool openSavedGame(const std::string& fileName);
  void savePicture();
  // "Create New EXE": a copy of the running executable carrying the project and one picture the
  // player picks.
  void makeExecutable();
  void toggleSolutionWindow();
  void openHelp();
  void showAbout();
  void togglePause(EventSender* sender);
  void toggleTimer(EventSender* sender);
  void selectAllPieces();
  void deselectAllPieces();
  // Undo and redo of the player's moves; a solve taken back takes its cheat back too.
  void undoMove();
  void redoMove();
  // The edge pieces to the rim, or right after that the inner ones in a grid.
  void gatherEdges();
  void spreadInnerPieces();

  // ---- the round kept across exits ----
  // Where the running round is kept for the next start; empty when it is not kept.
  const std::string& autosaveFileName() const;
  // The game is ending (also by a signal or the end of the desktop session): the running round,
  // if worth keeping, is written before this returns.
  void saveRoundNow();
  RoundAutosave* autosave() const { return m_autosave.get(); }

  // ---- dispatcher and sounds ----
  void executeScript(EventSender* sender, int32_t id, ScriptArguments& parameter);
  // executeScript as the executor the window's scripts are run with.
  const ScriptExecutor& scriptExecutor() const { return m_scriptExecutor; }
  void playPictureNumber(ScriptArguments& parameter);
  void openDocument(ScriptArguments& parameter, bool hidden);
  // Hands Target to the desktop; says once per session when the desktop has no launcher.
  void openOnDesktop(const std::string& target, bool hidden);
  void showHtmlScreen(ScriptArguments& parameter);
  void showHighScores();
  void toggleSound(EventSender* sender);
  void loadSounds();
  void playEventSound(int32_t event);
  void resumeMusic();
  void stopMusic();
  std::string htmlBaseDir(bool packageInExe) const;
  // A page name of the package as a path: beside the package unless it is absolute.
  std::string htmlPagePath(const std::string& page) const;
  // The shared HTML screen, once a script has shown one.
  HtmlScreen* htmlScreen() const;

  // ---- state, for the program and for tests ----
  PuzzleProject* project() const { return m_project.get(); }
  PuzzleBoard* board() const { return m_board.get(); }
  // Counts the engines created: each round built adds one.
  uint32_t roundCount() const { return m_engineGeneration; }
  HighScoreTable& highScore() { return m_highScore; }
  const std::string& appDir() const { return m_appDir; }
  // Where the high scores are written to (and read from, once it exists).
  const std::string& highScoreFileName() const { return m_highScoreFile; }
  bool packageInExe() const { return m_packageInExe; }
  const std::vector<int32_t>& playablePictures() const { return m_playablePictures; }
  int32_t pictureIndex() const { return m_pictureIndex; }
  int32_t sequenceIndex() const { return m_sequenceIndex; }
  void setSequenceIndex(int32_t v) { m_sequenceIndex = v; }
  uint32_t roundPictureId() const { return m_roundPictureId; }
  const Bitmap32& roundPicture() const { return m_roundPicture; }
  float pieceScale() const { return m_pieceScale; }
  uint8_t level() const { return m_level; }
  int32_t cheatCount() const { return m_cheatCount; }
  int32_t timeLimit() const { return m_timeLimit; }
  bool soundEnabled() const { return m_soundEnabled; }
  bool exitRequested() const { return m_exitRequested; }
  bool closeWithoutAsking() const { return m_closeWithoutAsking; }
  bool starting() const { return m_starting; }
  bool popupHasItems() const { return m_popupHasItems; }
  int32_t currentSkin() const { return m_currentSkin; }
  SolutionWindow& solutionWindow() { return *m_solution; }
  // The creator level and scale the last round was cut with.
  uint16_t lastCreatorLevel() const { return m_lastCreatorLevel; }
  float lastCreatorScale() const { return m_lastCreatorScale; }
  // The play area of a round of Level whose assembled picture takes Assembled, on a board of the
  // client's size; (0, 0) where it is the board itself (game_session_large_levels.cpp).
  static Point playAreaFor(int32_t level, Point assembled, int32_t clientWidth, int32_t clientHeight);

 private:
  // start-up
  void startUp();
  void tearDown();
  void chooseHighScoreFile();
  void loadHighScores();
  // Adds this session's new entries to the file as it is now; false when that failed, which is
  // shown in a message box during play and reported as the exit's failure at the end.
  bool saveHighScores(bool atExit);
  void runActions(ScriptAction& action);
  void deleteTemporaryPackage();
  // The per-user file the running round of this puzzle is kept in.
  std::string chooseAutosaveFile();

  // the round kept across exits
  AutosaveSnapshot autosaveSnapshot();
  // Something of the round may have changed: the autosave writes it in its own time.
  void noteRoundChange();
  // The round is over (won, lost): the kept copy goes.
  void discardAutosave();
  // After the start actions: offers the round kept from the last run, then keeps this run's.
  void offerResume();
  bool askResume(const std::string& fileName);
  // A file that cannot be read as a kept round is renamed aside, with one line on stderr.
  void setAsideAutosave(const std::string& fileName, const std::string& why);
  // The running round as a saved game, with the clock at Ticks.
  SavedGame roundAsSavedGame(int32_t ticks) const;

  // rounds
  void applyDifficulty(uint32_t pictureId, PictureSize picture, int32_t savedLevel, bool fromFile,
                       PieceCutter& creator);
  void searchScale(int32_t min, int32_t max, PictureSize picture, PieceCutter& creator);
  // Levels 6..9 (game_session_large_levels.cpp): the large level a round plays (-1 for 0..5),
  // known before its picture is decoded, since they decode it whole; and a restored game's range.
  int32_t largeLevelOfRound(const SavedGame* file, uint32_t pictureId) const;
  void applyLargeLevelRange(uint32_t pictureId, int32_t level);
  void buildPieces(PieceCutter& creator);
  // Hands the creator's pieces and solution over to the new engine.
  void createEngine(PieceCutter&& creator, SavedGame* file);
  // The size of the play area set for every round by the environment, or (0, 0): the window's.
  static Point playAreaOverride(int32_t clientWidth, int32_t clientHeight);
  void showPiecesCount();
  void clockTick(int32_t seconds);
  void engineWin();
  void engineLose();
  void winSequence();
  void showWinDialog(uint8_t level);
  void checkHighScore();
  void enterHighScore(uint8_t level, int32_t time);
  void loseSequence();
  void askPlayAgain(const std::string& question);
  void stopAndClose();
  void failRound(const std::string& message);
  int32_t pictureFromPlayable(int32_t position) const;
  // The range that applies to the current picture: its own entry when it has one.
  struct LevelRange {
    int32_t min = 0;
    int32_t max = 0;
    uint32_t pictureId = 0;
    bool perPicture = false;
  };
  LevelRange currentRange() const;

  // silent pause around a dialog
  struct SilentPause {
    bool wasPaused = true;
    uint32_t generation = 0;
  };
  SilentPause enterSilentPause();
  void leaveSilentPause(const SilentPause& pause);
  // Runs Body from the message loop, unless the round it was posted for has been replaced.
  void postForRound(std::function<void()> body);

  // skins
  // The banners the project reads get the sizes their pictures decode to.
  static void sizeBannersOnReading(PuzzleProject& project);
  void connectSkinEvents();
  void disconnectSkinEvents();
  // Refuses a package whose skin button pictures do not fit their buttons.
  void checkProjectSkins() const;
  void clearSkin();
  void applyNormalWindow();
  BannerImageItem* bannerImageOf(int32_t handle) const;

  // menus
  void buildItems(const std::vector<std::unique_ptr<MenuEntry>>& list, uint8_t inPopup, bool topLevel,
                  std::vector<MenuItemView>& out);
  MenuItemSender& refFor(const MenuEntry& entry);

  // sounds
  int32_t playerOfEvent(int32_t event) const;

  // HTML screens
  bool htmlScreenVisible() const;
  // A new round hides a visible screen, except one the start actions show.
  void hideHtmlScreenAfterRound();
  // After a dispatched action: ends a modal screen with OK when FCloseHTMLAfterAction is set.
  void closeHtmlAfterAction();
  // The package's name-entry page; false when the player did not confirm it.
  bool enterHighScoreHtml(std::string& name);

  // Runs an entry point called by the toolkit; errors are shown as the application's report.
  void guarded(const std::function<void()>& body);
  void reportError(const std::string& message);

  WindowSystem& m_fws;
  MainWindowView& m_view;
  std::unique_ptr<SessionSoundPlayers> m_players;
  std::shared_ptr<bool> m_alive;  // posted calls run only while the window lives
  ScriptExecutor m_scriptExecutor;

  std::unique_ptr<PuzzleProject> m_project;
  std::unique_ptr<PuzzleBoard> m_board;
  uint32_t m_engineGeneration = 0;
  HighScoreTable m_highScore;
  // What the file held when it was last read or written: entries of FHighScore beyond it are the
  // ones this session still has to add to the file.
  HighScoreTable m_highScoreSynced;
  std::string m_appDir;
  std::string m_highScoreFile;
  std::string m_highScoreSource;  // the file read at start (beside the executable, or per user)
  FileIdentity m_packageFile;    // the package file read from the command line, if any
  bool m_packageFileRead = false;
  bool m_packageInExe = false;
  std::vector<int32_t> m_playablePictures;  // indexes of FPictures, in package order
  int32_t m_pictureIndex = 0;
  int32_t m_sequenceIndex = 0;
  Bitmap32 m_roundPicture;
  uint32_t m_roundPictureId = 0;
  int32_t m_roundBackground = 0;
  BoardBackground m_drawParam;
  float m_pieceScale = 3.0f;
  uint8_t m_magnet = 0;
  uint8_t m_level = 0;
  int32_t m_cheatCount = 0;
  int32_t m_cheatBeforeAutoSolve = 0;  // what an undone auto solve leaves the count at
  int32_t m_timeLimit = 0;
  bool m_clockWasOff = false;  // the player stopped the clock at some time in this round
  bool m_winHandled = false;
  bool m_hasSounds = false;
  // The sounds and the music wait for the first board frame, so that opening the sound device
  // does not delay it; the first sound asked for before then opens them at once.
  bool m_soundsAfterFirstFrame = false;
  bool m_soundsPending = false;
  bool m_musicPending = false;
  void startDeferredSounds();
  bool m_soundEnabled = true;
  int32_t m_currentSkin = 0;
  bool m_popupHasItems = false;
  bool m_starting = false;
  bool m_inStartActions = false;
  bool m_exitRequested = false;
  bool m_closeWithoutAsking = false;
  bool m_closeHtmlAfterAction = false;
  bool m_closed = false;
  bool m_noLauncherReported = false;
  uint16_t m_lastCreatorLevel = 0;
  float m_lastCreatorScale = 0;
  LargeCut m_lastLargeCut;  // a large level's cell and seed, which its saved games carry
  Point m_roundAssembled;  // the room the round's assembled picture takes, for a re-lay

  std::unique_ptr<RoundAutosave> m_autosave;
  std::unique_ptr<SolutionWindow> m_solution;
  std::unique_ptr<AboutDialog> m_splash;
  std::unique_ptr<HtmlScreen> m_fhtmlScreen;  // the shared screen, made on first use
  CutProgressWindow* m_progress = nullptr;  // only while pieces are cut

  std::vector<std::unique_ptr<SkinButtonItem>> m_skinButtonItems;
  std::vector<std::unique_ptr<ClockDisplayItem>> m_clockDisplayItems;
  std::unique_ptr<BannerRotatorList> m_bannerSwitchers;
  std::vector<std::unique_ptr<BannerImageItem>> m_bannerImages;
  std::unique_ptr<BannerSlot> m_bannerContainer;
  std::vector<MenuItemView> m_toolbarItems;  // what the toolbar holds, as last set
  int32_t m_clockItem = 0;
  int32_t m_nextSkinHandle = 1;
  Point m_dragOrigin{0, 0};
  Point m_skinClientSize{0, 0};  // the skin picture's size last applied (X width, Y height)

  std::map<const MenuEntry*, std::unique_ptr<MenuItemSender>> m_menuRefs;
  std::map<int32_t, MenuItemSender*> m_menuByHandle;
  int32_t m_nextMenuHandle = 1;
  bool m_playerPaused = false;  // the board's pause is the player's own, not a dialog's
};

}  // namespace jig::session
