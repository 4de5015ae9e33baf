// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up, the package, the quit question and the teardown of the main window.

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "package/appended_data.h"
#include "package/puzzle_project.h"
#include "package/replacement_pictures.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/paths.h"
#include "platform/core/random.h"
#include "platform/core/search_dirs.h"
#include "scores/high_score_file.h"
#include "scripts/html_screen.h"
#include "scripts/script_actions.h"
#include "session/dialogs/about_dialog.h"
#include "session/dialogs/cut_progress_window.h"
#include "session/dialogs/solution_window.h"
#include "session/game_session.h"
#include "session/round_autosave.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

namespace {

constexpr const char* kDefaultTitle = "Tovimar Jigsaw";
constexpr const char* kHighScoreFileName = "highscorefile.dat";

bool folderWritable(const std::string& folder) { return !folder.empty() && ::access(folder.c_str(), W_OK) == 0; }

// A per-user high-score file of the executable's own: its name, kept to plain characters, and a
// hash of its whole path, so that two puzzles (or one name in two folders) never share a file.
std::string userHighScoreFileName(const std::string& exePath) {
  const std::string path = resolveLinks(exePath);
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
  std::string name;
  for (char c : extractFileName(path).substr(0, 64))
    name += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') ? c : '_';
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return "highscores-" + name + "-" + hex + ".dat";
}

}  // namespace

GameSession::GameSession(WindowSystem& windowSystem, std::unique_ptr<SessionSoundPlayers> sounds)
    : m_fws(windowSystem),
      m_view(windowSystem.mainWindow()),
      m_players(sounds ? std::move(sounds) : makeSilentSoundPlayers()),
      m_alive(std::make_shared<bool>(true)),
      m_scriptExecutor([this](EventSender* sender, int32_t id, ScriptArguments& parameter) {
        executeScript(sender, id, parameter);
      }) {
  m_players->setParent(&m_view);
  m_view.onKeyDown = [this](EventSender*, uint16_t& key, KeyModifiers shift) {
    guarded([&] { keyPressed(key, shift); });
    noteRoundChange();
  };
  m_view.onPlayAreaMouseDown = [this](EventSender*, MouseButton button, KeyModifiers shift, int32_t x, int32_t y) {
    guarded([&] { playAreaMouseDown(button, shift, x, y); });
    noteRoundChange();
  };
  m_view.onCloseQuery = [this](EventSender*, bool& canClose) {
    guarded([&] { closeRequested(canClose); });
    if (canClose) {
      m_closed = true;
      m_fws.terminate();
    }
  };
  m_view.onMenuItemClick = [this](EventSender*, int32_t handle) { guarded([&] { menuItemClick(handle); }); };
  connectSkinEvents();
  m_view.onPlayAreaResized = [this](EventSender*) { guarded([&] { fitBoardToPlayArea(); }); };
  startUp();
}

GameSession::~GameSession() {
  tearDown();
  *m_alive = false;
  m_view.onKeyDown = nullptr;
  m_view.onPlayAreaMouseDown = nullptr;
  m_view.onPlayAreaPainted = nullptr;
  m_view.onCloseQuery = nullptr;
  m_view.onMenuItemClick = nullptr;
  disconnectSkinEvents();
  m_view.onPlayAreaResized = nullptr;
}

void GameSession::startUp() {
  // What the program entry and the window's design give: title, caption, theme.
  m_fws.setApplicationTitle(kDefaultTitle);
  m_view.setCaption(kDefaultTitle);
  m_view.setTheme("OfficeXP", true);
  // The designed window is centred on the screen; a round's window style moves it later, and a
  // start without a round leaves it there.
  m_view.centerOnScreen();

  m_starting = true;
  seedRandomFromClock();
  m_soundsAfterFirstFrame = m_view.reportsPlayAreaPaints();
  m_view.onPlayAreaPainted = [this, alive = std::weak_ptr<bool>(m_alive)](EventSender*) {
    if (!m_soundsAfterFirstFrame || !m_board) return;
    // After the paint has returned: the device may take a while to open.
    m_fws.postCall([this, alive] {
      if (alive.expired() || !*alive.lock()) return;
      guarded([this] { startDeferredSounds(); });
    });
  };

  m_appDir = extractFilePath(m_fws.executablePath());
  chooseHighScoreFile();
  loadHighScores();
  m_autosave = std::make_unique<RoundAutosave>(
      m_fws, [this](std::function<void()> call) { m_fws.postCall(std::move(call)); },
      [this] { return autosaveSnapshot(); }, RoundAutosave::intervalFromEnvironment());

  m_currentSkin = 0;
  m_cheatCount = 0;
  m_closeWithoutAsking = false;
  m_exitRequested = false;

  PlayAreaView& area = m_view.playArea();
  area.bitmap().setSize(area.clientWidth(), area.clientHeight());
  area.bitmap().clear(m_fws.workspaceColor());
  area.invalidate();

  m_solution = std::make_unique<SolutionWindow>();
  m_pieceScale = 3.0f;
  m_timeLimit = 0;
  m_soundEnabled = true;
  m_sequenceIndex = 0;

  bool loaded = false;
  try {
    loadPackage();
    loaded = true;
  } catch (const Error& e) {
    m_project.reset();
    m_playablePictures.clear();
    m_fws.packageUnreadable(e.message());
    reportError(e.message());
  } catch (const std::exception& e) {
    m_project.reset();
    m_playablePictures.clear();
    m_fws.packageUnreadable(e.what());
    reportError(e.what());
  }

  if (loaded) {
    guarded([this] { showStartSplash(); });
    guarded([this] { newGame(); });
    if (m_splash) {  // no round was built under it
      m_fws.hideWindow(*m_splash);
      m_fws.releaseWindow(*m_splash);
      m_splash.reset();
    }
  }
  m_starting = false;
  if (loaded && !m_fws.terminated()) {
    if (m_project && m_project->startActions.scriptCount() > 0) m_view.hide();
    guarded([this] { runStartActions(); });
  }
  if (!m_fws.terminated()) m_view.show();
  if (loaded) guarded([this] { offerResume(); });
}

namespace {
// A package that ends early says which file it is.
void namingFileOnReadError(const std::string& fileName, const std::function<void()>& body) {
  try {
    body();
  } catch (const ReadError& e) {
    throw Error(e.message() + ": " + fileName);
  }
}
}  // namespace

void GameSession::loadPackage() {
  MemoryStream package;
  MemoryStream extra;
  const std::string exe = m_fws.executablePath();
  if (fileExists(exe) && readAppendedData(exe, package, extra)) {
    package.setPosition(0);
    namingFileOnReadError(exe, [&] { openProject(package, &extra); });
    m_packageInExe = true;
    return;
  }
  const std::vector<std::string> args = m_fws.commandLineArgs();
  if (args.empty()) {
    m_fws.terminate();
    return;
  }
  FileStream file(args[0], FileMode::OpenRead);
  namingFileOnReadError(args[0], [&] { openProject(file, nullptr); });
  m_packageInExe = false;
  m_packageFile = file.identity();
  m_packageFileRead = true;
}

void GameSession::openProject(ByteStream& package, ByteStream* extraImages) {
  stopRound();
  if (m_project) return;
  m_project = std::make_unique<PuzzleProject>(this);
  sizeBannersOnReading(*m_project);
  package.setPosition(0);
  m_project->readFrom(package);
  checkProjectSkins();
  if (extraImages && extraImages->size() > 0) {
    extraImages->setPosition(0);
    applyExtraPictures(*extraImages, *m_project);
  }
  buildPlayableList();
}

void GameSession::buildPlayableList() {
  m_playablePictures.clear();
  if (!m_project) return;
  for (size_t i = 0; i < m_project->pictures.size(); ++i)
    if (isPuzzlePictureId(m_project->pictures[i]->id)) m_playablePictures.push_back(int32_t(i));
}

void GameSession::showStartSplash() {
  if (!m_project || m_project->splash.empty()) return;
  const std::vector<uint8_t>& jpeg = m_project->splash.jpegData();
  Bitmap32 picture;
  try {
    picture = decodeJpeg(jpeg.data(), jpeg.size());
  } catch (const Error&) {
    return;  // a splash that does not decode is left out; the game itself does not need it
  }
  m_splash = std::make_unique<AboutDialog>();
  m_splash->setupSplash(picture);
  m_splash->centerOnScreen = true;
  m_fws.showWindow(*m_splash);
  m_fws.processMessages();
}

bool GameSession::applyProjectSettings() {
  PuzzleProject& p = *m_project;
  buildPopupMenu();
  const std::string title = p.title.title.empty() ? std::string(kDefaultTitle) : p.title.title;
  m_fws.setApplicationTitle(title);
  m_view.setCaption(title);
  m_soundEnabled = p.soundOn != 0;
  if (!p.icon.bytes().empty()) {
    m_fws.setApplicationIcon(p.icon.bytes());
    m_view.setIcon(p.icon.bytes());
  }
  if (p.pictures.empty()) {
    m_fws.packageUnreadable(translate("GameSession", "Project doesn't contain any bitmap."));
    m_fws.messageBox(translate("GameSession", "Project doesn't contain any bitmap."), MessageBoxIcon::Error, MessageBoxButtons::Ok);
    m_fws.terminate();
    return false;
  }
  loadSounds();
  applyThemeAndToolbar();
  m_currentSkin = p.skinIndex;
  applyWindowStyle(m_currentSkin);
  return true;
}

void GameSession::runActions(ScriptAction& action) {
  for (int32_t i = 0; i < action.scriptCount(); ++i) action.scripts(i).execute(m_scriptExecutor);
}

void GameSession::runStartActions() {
  m_inStartActions = true;
  if (m_project) runActions(m_project->startActions);
  if (m_exitRequested && !m_closed) {
    m_closed = true;
    m_fws.terminate();
    m_view.close();
  }
  m_inStartActions = false;
}

void GameSession::runCloseActions() {
  if (m_project) runActions(m_project->closeActions);
}

void GameSession::runWinActions() {
  if (m_project) runActions(m_project->winActions);
}

void GameSession::closeRequested(bool& canClose) {
  bool wasPaused = true;
  if (m_board) {
    stopMusic();
    wasPaused = m_board->gamePaused();
    if (!wasPaused) {
      m_board->setSilentPause(true);
      m_board->togglePause();
    }
  }
  playEventSound(4);
  m_closeHtmlAfterAction = true;
  if (m_closeWithoutAsking)
    canClose = true;
  else
    canClose = m_fws.messageBox(withArgs(translate("GameSession", "Quit %1?"), {m_fws.applicationTitle()}), MessageBoxIcon::Confirmation, MessageBoxButtons::YesNoDefaultNo) == MessageBoxAnswer::Yes;
  if (!canClose && m_board) {
    resumeMusic();
    m_exitRequested = false;
    m_closeHtmlAfterAction = false;
  }
  if (m_board && !wasPaused && m_board->gamePaused()) m_board->togglePause();
}

void GameSession::close() {
  if (m_closed) return;
  bool canClose = true;
  closeRequested(canClose);
  if (!canClose) return;
  // While the start actions run the window is still being built; runStartActions ends the
  // application when an exit was asked for.
  if (m_inStartActions) return;
  m_closed = true;
  m_fws.terminate();
  m_view.close();
}

void GameSession::exitApplication(bool confirm) {
  m_closeWithoutAsking = !confirm;
  m_exitRequested = true;
  close();
}

void GameSession::requestExit() { exitApplication(true); }

void GameSession::exitWithoutConfirm() { exitApplication(false); }

void GameSession::tearDown() {
  guarded([this] { runCloseActions(); });
  guarded([this] { saveRoundNow(); });
  m_autosave.reset();  // what it still has to write is written first

  m_roundPicture = Bitmap32();
  m_fhtmlScreen.reset();
  if (m_solution) {
    m_fws.releaseWindow(*m_solution);
    m_solution.reset();
  }
  if (m_splash) {
    m_fws.releaseWindow(*m_splash);
    m_splash.reset();
  }
  m_board.reset();
  m_playablePictures.clear();
  if (m_bannerSwitchers) m_bannerSwitchers->clear();  // their banners go with the project

  if (m_project && (m_project->noHighScores & 1) == 0) saveHighScores(true);
  m_project.reset();
  m_fws.setOnIdle(nullptr);
  deleteTemporaryPackage();
}

// ---- high scores ----

void GameSession::chooseHighScoreFile() {
  const std::string beside = m_appDir + kHighScoreFileName;
  m_highScoreFile = beside;
  m_highScoreSource = beside;
  if (folderWritable(m_appDir) && !runsFromInstallPrefix(m_fws.executablePath())) return;
  // An installed game (whoever runs it) or a read-only folder keeps the scores per user, in a
  // file of this executable's own, so that the puzzles of one install never share a table; one
  // shipped beside the executable is the starting table until the player's own file exists. The
  // per-user file every puzzle once shared is not read: whose scores it holds cannot be told.
  std::string userDir;
  try {
    userDir = m_fws.userDataDir();
  } catch (const Error&) {
    return;
  }
  if (userDir.empty()) return;
  if (userDir.back() != '/') userDir += '/';
  m_highScoreFile = userDir + userHighScoreFileName(m_fws.executablePath());
  if (pathExists(m_highScoreFile)) m_highScoreSource = m_highScoreFile;
}

std::string GameSession::chooseAutosaveFile() {
  std::string userDir;
  try {
    userDir = m_fws.userDataDir();
  } catch (const Error&) {
    return "";
  }
  if (userDir.empty()) return "";
  if (userDir.back() != '/') userDir += '/';
  // Named after the puzzle as its per-user high scores are: the executable that carries it, or
  // the package file it was started with (unless that is a temporary copy, gone after the run).
  std::string puzzle = m_fws.executablePath();
  const std::vector<std::string> args = m_fws.commandLineArgs();
  if (!m_packageInExe && !args.empty() && !(args.size() == 2 && args[1] == "-T")) {
    char* real = ::realpath(args[0].c_str(), nullptr);
    if (real) {
      puzzle = real;
      std::free(real);
    }
  }
  std::string name = userHighScoreFileName(puzzle);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return userDir + name + ".autosave.jsw";
}

void GameSession::loadHighScores() {
  if (!pathExists(m_highScoreSource)) return;
  try {
    m_highScore.loadFromFile(m_highScoreSource);
  } catch (const Error& e) {
    m_highScore.clear();
    m_fws.messageBox(withArgs(translate("GameSession", "%1 The high scores start empty; the file %2 is kept until a new score is entered."),
                              {e.message(), m_highScoreSource}),
                   MessageBoxIcon::Warning, MessageBoxButtons::Ok);
  }
  m_highScoreSynced = m_highScore;
}

bool GameSession::saveHighScores(bool atExit) {
  try {
    // Entries made meanwhile by other games or tools stay: the file is merged, not overwritten.
    m_highScore = mergeIntoHighScoreFile(m_highScoreFile, m_highScore.entriesNotIn(m_highScoreSynced), m_highScoreSynced,
                                        true);
    m_highScoreSynced = m_highScore;
    return true;
  } catch (const Error& e) {
    const std::string message = withArgs(translate("GameSession", "Unable to save the high scores into file %1. %2"), {m_highScoreFile, e.message()});
    if (atExit)
      m_fws.reportExitFailure(message);  // message boxes are gone by now
    else
      m_fws.messageBox(message, MessageBoxIcon::Error, MessageBoxButtons::Ok);
    return false;
  }
}

void GameSession::deleteTemporaryPackage() {
  const std::vector<std::string> args = m_fws.commandLineArgs();
  if (args.size() != 2 || args[1] != "-T") return;
  // Only the package this session read goes, and only while the name still stands for that
  // file; never the executable itself, however it is spelt. unlink removes exactly the name
  // given: never a folder, never what a link points to.
  if (m_packageInExe || !m_packageFileRead) return;
  FileIdentity named, exe;
  if (!fileIdentityOf(args[0], named) || !(named == m_packageFile)) return;
  if (fileIdentityOf(m_fws.executablePath(), exe) && named == exe) return;
  ::unlink(args[0].c_str());
}

// ---- errors ----

void GameSession::reportError(const std::string& message) { m_fws.messageBox(message, MessageBoxIcon::Error, MessageBoxButtons::Ok); }

void GameSession::guarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const Error& e) {
    reportError(e.message());
  } catch (const std::exception& e) {
    reportError(e.what());
  }
}

void GameSession::postForRound(std::function<void()> body) {
  std::weak_ptr<bool> alive = m_alive;
  const uint32_t generation = m_engineGeneration;
  m_fws.postCall([this, alive, generation, body = std::move(body)] {
    if (alive.expired() || !*alive.lock()) return;
    if (generation != m_engineGeneration || !m_board) return;
    guarded(body);
  });
}

}  // namespace jig::session
