// SPDX-License-Identifier: GPL-2.0-or-later
// The commands on the current game: saved games, the board as a picture, a new puzzle
// executable, the solution, help, about, pause, clock and selection.

#include <cctype>

#include "engine/saved_game.h"
#include "exe_builder/exe_builder.h"
#include "package/puzzle_project.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/codecs/png_codec.h"
#include "platform/core/file_contents.h"
#include "platform/core/paths.h"
#include "platform/core/search_dirs.h"
#include "session/dialogs/about_dialog.h"
#include "session/dialogs/new_exe_questions.h"
#include "session/dialogs/solution_window.h"
#include "session/game_session.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

namespace {

constexpr const char* kSavedGameFilter = JIG_TRANSLATE_NOOP("GameSession", "Jigsaw Saved Data (*.jsw)|*.jsw");
constexpr const char* kTemplateLibraryName = "all.qvjc";
constexpr const char* kHelpDocument = "help/index.html";

bool hasExtension(const std::string& fileName) {
  const std::string name = extractFileName(fileName);
  const size_t dot = name.rfind('.');
  return dot != std::string::npos && dot != 0 && dot + 1 < name.size();
}

// The picture format a file name asks for by its extension; Unknown when it names none we write.
PictureFormat formatOfName(const std::string& fileName) {
  const std::string name = extractFileName(fileName);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return PictureFormat::Unknown;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "bmp" || ext == "dib") return PictureFormat::Bmp;
  if (ext == "jpg" || ext == "jpeg" || ext == "jpe") return PictureFormat::Jpeg;
  if (ext == "png") return PictureFormat::Png;
  return PictureFormat::Unknown;
}

std::vector<uint8_t> encodeBoardPicture(const Bitmap32& board, PictureFormat format) {
  switch (format) {
    case PictureFormat::Jpeg: return encodeJpeg(board);
    case PictureFormat::Png: return encodePng(board);
    default: return encodeBmp(board, 24);
  }
}

// Gives a project another template library while it is written, and its own back afterwards.
class TemplateLibraryPathScope {
 public:
  TemplateLibraryPathScope(PuzzleProject& project, std::string path)
      : m_project(project), m_previous(project.templateLibraryPath()) {
    m_project.setTemplateLibraryPath(std::move(path));
  }
  ~TemplateLibraryPathScope() { m_project.setTemplateLibraryPath(m_previous); }
  TemplateLibraryPathScope(const TemplateLibraryPathScope&) = delete;
  TemplateLibraryPathScope& operator=(const TemplateLibraryPathScope&) = delete;

 private:
  PuzzleProject& m_project;
  std::string m_previous;
};

}  // namespace

GameSession::SilentPause GameSession::enterSilentPause() {
  SilentPause pause;
  pause.generation = m_engineGeneration;
  if (!m_board) return pause;
  pause.wasPaused = m_board->gamePaused();
  if (!pause.wasPaused) {
    m_board->setSilentPause(true);
    m_board->togglePause();
  }
  return pause;
}

void GameSession::leaveSilentPause(const SilentPause& pause) {
  // A round that replaced the paused one during the dialog is left as it is.
  if (m_board && !pause.wasPaused && pause.generation == m_engineGeneration && m_board->gamePaused())
    m_board->togglePause();
}

SavedGame GameSession::roundAsSavedGame(int32_t ticks) const {
  SavedGame file;
  file.piecesX = m_board->piecesX();
  file.piecesY = m_board->piecesY();
  // The scale the pieces were cut at, so that the same records rebuild the same sprites.
  file.scale = m_lastCreatorScale > 0 ? m_lastCreatorScale : m_pieceScale;
  file.ticks = ticks;
  file.pictureId = m_roundPictureId;
  file.exeName = m_fws.executablePath();
  file.setPieces(m_board->pieces());
  file.level = m_board->myLevel();
  file.largeCut = m_lastLargeCut;
  file.cheatCount = uint16_t(m_cheatCount);
  return file;
}

void GameSession::saveGame() {
  stopMusic();
  if (!m_board) return;
  const int32_t ticks = m_board->ticks();
  const SilentPause pause = enterSilentPause();
  FileDialogOptions options;
  options.title = translate("GameSession", "Save Jigsaw Data");
  options.filter = translate("GameSession", kSavedGameFilter);
  options.defaultExt = "jsw";
  options.overwritePrompt = true;
  const FileDialogResult chosen = m_fws.saveFileDialog(options);
  if (!chosen.fileName.empty() && m_board) {
    SavedGame file = roundAsSavedGame(ticks);
    // A failed save says so and the round goes on: the message is the only news of it.
    try {
      file.saveToFile(chosen.fileName);
      m_fws.messageBox(withArgs(translate("GameSession", "Game is successfully saved into file %1"), {chosen.fileName}), MessageBoxIcon::Information, MessageBoxButtons::Ok);
    } catch (const WriteError&) {
      m_fws.messageBox(translate("GameSession", "Write Stream Error"), MessageBoxIcon::Error, MessageBoxButtons::Ok);
    } catch (const StreamError&) {
      m_fws.messageBox(translate("GameSession", "Unable to save game"), MessageBoxIcon::Error, MessageBoxButtons::Ok);
    }
  }
  leaveSilentPause(pause);
  resumeMusic();
}

void GameSession::chooseAndOpenSavedGame() {
  stopMusic();
  const SilentPause pause = enterSilentPause();
  bool opened = false;
  try {
    FileDialogOptions options;
    options.title = translate("GameSession", "Open Jigsaw Saved Data");
    options.filter = translate("GameSession", kSavedGameFilter);
    options.defaultExt = "jsw";
    const FileDialogResult chosen = m_fws.openFileDialog(options);
    if (chosen.fileName.empty()) {
      m_closeHtmlAfterAction = false;
    } else if (fileExists(chosen.fileName)) {
      m_closeHtmlAfterAction = true;
      opened = openSavedGame(chosen.fileName);
    } else {
      m_fws.messageBox(withArgs(translate("GameSession", "File %1 not found."), {chosen.fileName}), MessageBoxIcon::Error, MessageBoxButtons::Ok);
    }
  } catch (const Error&) {
    // The open command reports its own failures above; anything else leaves the round as it was.
  }
  resumeMusic();
  if (!opened) leaveSilentPause(pause);
}

bool GameSession::openSavedGame(const std::string& fileName) {
  if (!m_project) return false;
  const std::string mismatch = withArgs(translate("GameSession", "Unable to load JSW file. %1 was not generated by this application or"
                                                                 " image used for jigsaw pieces and/or total pieces have changed."
                                                                 " This may lead to incorrect result."), {fileName});
  SavedGame file;
  try {
    file.loadFromFile(fileName);
    (void)file.toSavedCut();  // refuses records no cut can make before the round is touched
  } catch (const SavedGameError&) {
    m_fws.messageBox(withArgs(translate("GameSession", "Unable to load JSW file. %1 is damaged or is not a saved game."), {fileName}), MessageBoxIcon::Error, MessageBoxButtons::Ok);
    return false;
  }
  int32_t index = -1;
  for (size_t i = 0; i < m_project->pictures.size(); ++i)
    if (m_project->pictures[i]->id == file.pictureId) {
      index = int32_t(i);
      break;
    }
  if (index < 0) {
    m_fws.messageBox(mismatch, MessageBoxIcon::Error, MessageBoxButtons::Ok);
    if (htmlScreenVisible()) m_closeHtmlAfterAction = false;
    return false;
  }

  m_view.hide();
  stopRound();
  m_pictureIndex = index;
  m_winHandled = false;  // the opened game is a round of its own, to be won
  bool built = false;
  try {
    built = startRound(true, &file, index);
    if (built) afterBuild();
  } catch (const SavedGameError&) {
    m_fws.messageBox(mismatch, MessageBoxIcon::Error, MessageBoxButtons::Ok);
  } catch (const PieceTemplateError&) {
    m_fws.messageBox(mismatch, MessageBoxIcon::Error, MessageBoxButtons::Ok);
  } catch (const Error& e) {
    reportError(e.message());
  }
  if (!m_fws.terminated()) m_view.show();
  return built;
}

void GameSession::savePicture() {
  stopMusic();
  if (!m_board) return;
  const Bitmap32 board = m_view.playArea().bitmap();
  const SilentPause pause = enterSilentPause();
  FileDialogOptions options;
  options.title = translate("GameSession", "Save Picture");
  options.filter = translate("GameSession", "Windows Bitmap (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|");
  options.overwritePrompt = true;
  const FileDialogResult chosen = m_fws.saveFileDialog(options);
  if (!chosen.fileName.empty()) {
    // A name that says its format gets it, whichever filter is chosen; any other name gets the
    // filter's.
    std::string fileName = chosen.fileName;
    PictureFormat format = formatOfName(fileName);
    if (format == PictureFormat::Unknown) {
      const bool jpeg = chosen.filterIndex == 2;
      format = jpeg ? PictureFormat::Jpeg : PictureFormat::Bmp;
      if (!hasExtension(fileName)) fileName += jpeg ? ".jpg" : ".bmp";
    }
    try {
      const std::vector<uint8_t> bytes = encodeBoardPicture(board, format);
      atomicWriteFile(fileName, bytes.data(), bytes.size());
    } catch (const StreamError&) {
      m_fws.messageBox(translate("GameSession", "Unable to save picture"), MessageBoxIcon::Error, MessageBoxButtons::Ok);
      leaveSilentPause(pause);  // the message is the only news of it: the round goes on
      resumeMusic();
      return;
    }
    m_fws.messageBox(withArgs(translate("GameSession", "Picture successfully saved into file %1"), {fileName}), MessageBoxIcon::Information, MessageBoxButtons::Ok);
  }
  leaveSilentPause(pause);
  resumeMusic();
}

void GameSession::makeExecutable() {
  if (!m_project) return;
  NewExeQuestions questions;
  if (!questions.execute(m_fws)) return;
  PuzzleProject& p = *m_project;
  // The writer picks the templates from the installed library (beside the executable first); without one,
  // the package's own templates travel as they are.
  const std::string library = findDataFile(kTemplateLibraryName, m_fws.executablePath());
  try {
    MemoryStream package;
    {
      TemplateLibraryPathScope scope(p, library);
      p.writeTo(package);
    }
    buildExecutable(package, p, {questions.pictureFile()}, questions.targetFile(), m_fws.executablePath());
  } catch (const Error& e) {
    reportError(e.message());
    return;
  } catch (const std::exception& e) {
    reportError(e.what());
    return;
  }
  m_fws.messageBox(NewExeQuestions::createdMessage(questions.targetFile(), gameModulesReachable(questions.targetFile())),
                   MessageBoxIcon::Information, MessageBoxButtons::Ok);
}

void GameSession::toggleSolutionWindow() {
  if (!m_board) return;
  if (m_fws.windowVisible(*m_solution)) {
    m_fws.hideWindow(*m_solution);
    return;
  }
  m_solution->setSolution(&m_board->solutionBitmap());
  m_fws.showWindow(*m_solution);
}

void GameSession::openHelp() {
  const std::string help = m_appDir + "jigsawhelp.hlp";
  std::string found = fileExists(help) ? help : std::string();
  // A package's own help document lives where its HTML pages do, so a package without one never
  // shows another package's help.
  if (found.empty() && m_project) {
    const std::string page = htmlBaseDir(m_packageInExe) + kHelpDocument;
    if (fileExists(page)) found = page;
    // Its version in the player's language, help/index.<language>.html, where it has one.
    const std::string translated = page.substr(0, page.size() - 4) + translationLanguage() + ".html";
    if (!translationLanguage().empty() && fileExists(translated)) found = translated;
  }
  if (!found.empty())
    openOnDesktop(found, false);
  else
    m_fws.messageBox(withArgs(translate("GameSession", "The help file %1 was not found."), {help}), MessageBoxIcon::Information, MessageBoxButtons::Ok);
}

void GameSession::showAbout() {
  AboutDialog about;
  bool pictureForm = false;
  about.setupStandard();
  if (m_project && !m_project->aboutPicture.bytes().empty()) {
    try {
      const MemoryStream& data = m_project->aboutPicture;
      about.setupPicture(decodeJpeg(data.memory(), data.bytes().size()));
      pictureForm = true;
    } catch (const PictureDecodeError&) {
      about.setupStandard();  // an about picture that does not decode falls back to the texts
    }
  }
  if (m_project && m_currentSkin >= 0 && size_t(m_currentSkin) < m_project->skins.size()) {
    const MemoryStream& skin = m_project->skins[size_t(m_currentSkin)]->bitmap;
    try {
      const Bitmap32 picture = decodePicture(skin.memory(), skin.bytes().size());
      const Rect main = m_view.bounds();
      about.centerOnScreen = false;
      about.left = (picture.width() - about.clientWidth) / 2 + main.left;
      about.top = (picture.height() - about.clientHeight) / 2 + main.top;
    } catch (const Error&) {
      about.centerOnScreen = true;
    }
  }
  m_fws.showModal(about);
  if (pictureForm) m_closeHtmlAfterAction = false;
}

void GameSession::togglePause(EventSender* /*sender*/) {
  if (!m_board) return;
  m_board->togglePause();
  m_playerPaused = m_board->gamePaused();
  showRoundMarks();
}

void GameSession::toggleTimer(EventSender* /*sender*/) {
  if (!m_board) return;
  m_board->setEnabledTimer(!m_board->enabledTimer());
  if (!m_board->enabledTimer()) m_clockWasOff = true;
  showRoundMarks();
}

void GameSession::selectAllPieces() {
  if (!m_board) return;
  m_board->selectAll();
  m_board->redraw(true);
}

void GameSession::deselectAllPieces() {
  if (!m_board) return;
  m_board->deselectAll();
  m_board->redraw(true);
}

void GameSession::undoMove() {
  if (!m_board) return;
  const std::optional<StepKind> kind = m_board->undo();
  if (kind == StepKind::SolveOne) m_cheatCount = std::max(0, m_cheatCount - 1);
  if (kind == StepKind::SolveAll) m_cheatCount = m_cheatBeforeAutoSolve;
  if (kind) showPiecesCount();
}

void GameSession::redoMove() {
  if (!m_board) return;
  const int32_t before = m_cheatCount;
  const std::optional<StepKind> kind = m_board->redo();
  // Done again, a solve is a cheat again. A win it completes is handled later, with this count.
  if (kind == StepKind::SolveOne) m_cheatCount = before + 1;
  if (kind == StepKind::SolveAll) {
    m_cheatBeforeAutoSolve = before;
    m_cheatCount = m_board->piecesTotal();
  }
  if (kind) showPiecesCount();
}

void GameSession::gatherEdges() {
  if (m_board) m_board->gatherOrSpread();
}

void GameSession::spreadInnerPieces() {
  if (m_board) m_board->spreadInnerPieces();
}

}  // namespace jig::session
