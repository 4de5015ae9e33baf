// SPDX-License-Identifier: GPL-2.0-or-later
// The dispatcher that gives every script ID its meaning, the commands only it reaches, and the
// main window's sound cues.

#include <cstring>

#include "package/puzzle_project.h"
#include "platform/core/files.h"
#include "scripts/script_actions.h"
#include "session/dialogs/high_score_list_dialog.h"
#include "session/game_session.h"

const std::vector<ScriptCommandEntry>& scriptCommandTable() {
  static const std::vector<ScriptCommandEntry> kTable = {
      {script_id::kClose, "sidClose", "", true},
      {script_id::kNone, "sidNone", "", true},
      {script_id::kOpenGame, "sidOpenGame", "tbxOpenFromProjectClick", true},
      {script_id::kSaveGame, "sidSaveGame", "tbxSaveClick", true},
      {script_id::kExit, "sidExit", "tbxExitClick", true},
      {script_id::kHelp, "sidHelp", "tbxHelpContentClick", true},
      {script_id::kAbout, "sidAbout", "tbxAboutClick", true},
      {script_id::kShowPicture, "sidShowPicture", "TBXShowClick", true},
      {script_id::kAutoSolve, "sidAutoSolve", "tbxAutoSolveClick", true},
      {script_id::kSound, "sidSound", "tbxSoundClick", true},
      {script_id::kSelectSkin, "sidSelectSkin", "SelectSkin", true},
      {script_id::kOnePieceSolve, "sidOnePieceSolve", "tbxOnePieceSolveClick", true},
      {script_id::kOpenHidden, "sidOpenHidden", "OpenDocument", true},
      {script_id::kHighScores, "sidHighScores", "ShowHighScores", true},
      {script_id::kShowHtml, "sidShowHTML", "ShowHTMLScreen", true},
      {script_id::kPlayPicture, "sidPlayPicture", "PlayPictureNumber", true},
      {script_id::kNewGame, "sidNewGame", "NewGame", true},
      {script_id::kExitNoConfirm, "sidExitNoConfirm", "ExitApplicationNoConfirm", true},
      {script_id::kOpenDocument, "sidOpenDocument", "OpenDocument", true},
      {script_id::kPlayAgainPrompt, "sidPlayAgainPrompt", "", true},
      {script_id::kAutoSolveNoConfirm, "sidAutoSolveNoConfirm", "tbxAutoSolveNoConfirmClick", true},
      {script_id::kTimer, "sidTimer", "ToggleTimer", true},
      {script_id::kSavePicture, "sidSavePicture", "SavePicture", true},
      {script_id::kMakeExecutable, "sidMakeExecutable", "MakeExecutable", true},
      {script_id::kDifficulty, "sidDifficulty", "ChangeDifficulty", true},
      {script_id::kPause, "sidPause", "TogglePause", true},
      {script_id::kSelectAll, "sidSelectAll", "SelectAllPieces", true},
      {script_id::kDeselectAll, "sidDeselectAll", "DeselectAllPieces", true},
  };
  return kTable;
}

void GameSession::executeScript(EventSender* sender, int32_t id, ScriptArguments& parameter) {
  switch (id) {
    case script_id::kOpenGame: chooseAndOpenSavedGame(sender); break;
    case script_id::kSaveGame: saveGame(sender); break;
    case script_id::kExit: requestExit(sender); break;
    case script_id::kHelp: openHelp(sender); break;
    case script_id::kAbout: showAbout(sender); break;
    case script_id::kShowPicture: toggleSolutionWindow(sender); break;
    case script_id::kAutoSolve: autoSolveAfterConfirm(sender); break;
    case script_id::kSound: toggleSound(sender); break;
    case script_id::kOnePieceSolve: solveOnePiece(sender); break;
    case script_id::kOpenHidden: openDocument(parameter, true); break;
    case script_id::kHighScores: showHighScores(); break;
    case script_id::kShowHtml: showHtmlScreen(parameter); break;
    case script_id::kPlayPicture: playPictureNumber(parameter); break;
    case script_id::kNewGame: newGame(); break;
    case script_id::kExitNoConfirm: exitWithoutConfirm(sender); break;
    case script_id::kOpenDocument: openDocument(parameter, false); break;
    case script_id::kAutoSolveNoConfirm: autoSolveNow(sender); break;
    case script_id::kTimer: toggleTimer(sender); break;
    case script_id::kSavePicture: savePicture(); break;
    case script_id::kMakeExecutable: makeExecutable(); break;
    case script_id::kDifficulty: changeDifficulty(); break;
    case script_id::kPause: togglePause(sender); break;
    case script_id::kSelectAll: selectAllPieces(); break;
    case script_id::kDeselectAll: deselectAllPieces(); break;
    case script_id::kSelectSkin: selectSkin(); break;
    // sidClose, sidNone and sidPlayAgainPrompt do nothing here.
    default: break;
  }
  closeHtmlAfterAction();
}

void GameSession::playPictureNumber(ScriptArguments& parameter) {
  if (parameter.count() == 0) return;
  const ScriptArgument& item = parameter.items(0);
  if (item.kind != argument_kind::kInteger || item.data.size() < 4) return;
  int32_t position = 0;
  std::memcpy(&position, item.data.data(), 4);
  m_sequenceIndex = position;
  stopRound();
  const int32_t index = pictureFromPlayable(m_sequenceIndex);
  if (!m_project || index < 0 || size_t(index) >= m_project->pictures.size()) {
    m_fws.messageBox("Invalid picture index.", MessageBoxIcon::Error, MessageBoxButtons::Ok);
    return;
  }
  m_view.hide();
  m_pictureIndex = index;
  m_winHandled = false;
  try {
    if (startRound(false, nullptr, index)) afterBuild();
  } catch (const Error& e) {
    reportError(e.message());
  }
  hideHtmlScreenAfterRound();
  m_closeHtmlAfterAction = true;
  if (!m_fws.terminated()) m_view.show();
}

void GameSession::openDocument(ScriptArguments& parameter, bool hidden) {
  if (parameter.count() != 1) return;
  const ScriptArgument& item = parameter.items(0);
  if (item.kind != argument_kind::kText) return;
  m_fws.shellOpen(std::string(item.data.begin(), item.data.end()), hidden);
}

void GameSession::showHighScores() {
  const SilentPause pause = enterSilentPause();
  HighScoreListDialog list;
  list.fill(m_highScore, m_level);
  m_fws.showModal(list);
  leaveSilentPause(pause);
}

void GameSession::toggleSound(EventSender* sender) {
  const bool wasEnabled = m_soundEnabled;
  m_soundEnabled = !m_soundEnabled;
  setChecked(sender, wasEnabled);
  if (m_soundEnabled) {
    resumeMusic();
  } else {
    stopMusic();
    m_players->stopWaveSounds();
  }
}

void GameSession::startDeferredSounds() {
  if (!m_soundsAfterFirstFrame) return;
  m_soundsAfterFirstFrame = false;
  if (m_soundsPending) {
    m_soundsPending = false;
    loadSounds();
  }
  if (m_musicPending) {
    m_musicPending = false;
    resumeMusic();
  }
}

void GameSession::loadSounds() {
  if (m_soundsAfterFirstFrame) {
    m_soundsPending = true;
    return;
  }
  m_players->clear();
  if (!m_project) return;
  for (const auto& sound : m_project->sounds) {
    const SoundFormat format = soundFormatFromCode(m_project->soundFormats.formatOf(sound->id));
    sound->data.setPosition(0);
    m_players->add(format, sound->data);
  }
}

int32_t GameSession::playerOfEvent(int32_t event) const {
  if (!m_project || event < 0 || size_t(event) >= m_project->eventSounds.size()) return -1;
  const std::vector<uint32_t>& ids = m_project->eventSounds[size_t(event)].soundIDs;
  if (ids.empty()) return -1;
  for (size_t i = 0; i < m_project->sounds.size(); ++i)
    if (m_project->sounds[i]->id == ids[0]) return int32_t(i);
  return -1;
}

void GameSession::playEventSound(int32_t event) {
  if (!m_hasSounds) return;
  startDeferredSounds();
  const int32_t player = playerOfEvent(event);
  if (player < 0 || !m_soundEnabled || player >= m_players->count()) return;
  m_players->openIfNeeded(player);
  m_players->play(player);
}

void GameSession::resumeMusic() {
  if (!m_hasSounds) return;
  if (m_soundsAfterFirstFrame) {
    m_musicPending = true;
    return;
  }
  const int32_t player = playerOfEvent(0);
  if (player < 0 || player >= m_players->count()) return;
  m_players->setContinue(player, true);
  m_players->openIfNeeded(player);
  if (m_soundEnabled) m_players->play(player);
}

void GameSession::stopMusic() {
  m_musicPending = false;
  if (m_hasSounds) {
    const int32_t player = playerOfEvent(0);
    if (player >= 0 && player < m_players->count()) m_players->stop(player);
  }
  m_players->unloadMidi();
}

std::string GameSession::htmlBaseDir(bool packageInExe) const {
  if (packageInExe) return m_appDir;
  const std::vector<std::string> args = m_fws.commandLineArgs();
  if (args.size() == 3) return extractFilePath(args[2]);
  if (!args.empty()) return extractFilePath(args[0]);
  return m_appDir;
}
