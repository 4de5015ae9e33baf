// SPDX-License-Identifier: GPL-2.0-or-later
// The dispatcher that gives every script ID its meaning, the commands only it reaches, and the
// main window's sound cues.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "package/puzzle_project.h"
#include "platform/core/paths.h"
#include "scripts/script_actions.h"
#include "session/dialogs/high_score_list_dialog.h"
#include "session/game_session.h"
#include "session/open_address.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

namespace {

// A table row's handler for a command that takes the sender, the parameter or nothing.
template <auto kCommand>
void run(GameSession& session, [[maybe_unused]] EventSender* sender, [[maybe_unused]] ScriptArguments& parameter) {
  // The shape is picked at compile time, so methods with different signatures fit one handler type
  // in the table: togglePause gets the sender, playPictureNumber gets the parameter, and undoMove
  // gets neither. The untaken branches are discarded, which is why calls that would not compile
  // for kCommand can stand here.
  if constexpr (std::is_invocable_v<decltype(kCommand), GameSession&, EventSender*>)
    (session.*kCommand)(sender);
  else if constexpr (std::is_invocable_v<decltype(kCommand), GameSession&, ScriptArguments&>)
    (session.*kCommand)(parameter);
  else
    (session.*kCommand)();
}

}  // namespace

const std::vector<ScriptCommandEntry>& scriptCommandTable() {
  // Built once, on the first call, and shared from then on. executeScript takes the first row
  // whose ID matches, so a second row with the same ID would never run. A null handler marks an ID
  // that is known but has no command of its own.
  static const std::vector<ScriptCommandEntry> kTable = {
      {script_id::kClose, "sidClose", nullptr},
      {script_id::kNone, "sidNone", nullptr},
      {script_id::kOpenGame, "sidOpenGame", run<&GameSession::chooseAndOpenSavedGame>},
      {script_id::kSaveGame, "sidSaveGame", run<&GameSession::saveGame>},
      {script_id::kExit, "sidExit", run<&GameSession::requestExit>},
      {script_id::kHelp, "sidHelp", run<&GameSession::openHelp>},
      {script_id::kAbout, "sidAbout", run<&GameSession::showAbout>},
      {script_id::kShowPicture, "sidShowPicture", run<&GameSession::toggleSolutionWindow>},
      {script_id::kAutoSolve, "sidAutoSolve", run<&GameSession::autoSolveAfterConfirm>},
      {script_id::kSound, "sidSound", run<&GameSession::toggleSound>},
      {script_id::kSelectSkin, "sidSelectSkin", run<&GameSession::selectSkin>},
      {script_id::kOnePieceSolve, "sidOnePieceSolve", run<&GameSession::solveOnePiece>},
      {script_id::kOpenHidden, "sidOpenHidden",
       [](GameSession& session, EventSender*, ScriptArguments& parameter) { session.openDocument(parameter, true); }},
      {script_id::kHighScores, "sidHighScores", run<&GameSession::showHighScores>},
      {script_id::kShowHtml, "sidShowHTML", run<&GameSession::showHtmlScreen>},
      {script_id::kPlayPicture, "sidPlayPicture", run<&GameSession::playPictureNumber>},
      {script_id::kNewGame, "sidNewGame", run<&GameSession::newGame>},
      {script_id::kExitNoConfirm, "sidExitNoConfirm", run<&GameSession::exitWithoutConfirm>},
      {script_id::kOpenDocument, "sidOpenDocument",
       [](GameSession& session, EventSender*, ScriptArguments& parameter) { session.openDocument(parameter, false); }},
      {script_id::kPlayAgainPrompt, "sidPlayAgainPrompt", nullptr},
      {script_id::kAutoSolveNoConfirm, "sidAutoSolveNoConfirm", run<&GameSession::autoSolveNow>},
      {script_id::kTimer, "sidTimer", run<&GameSession::toggleTimer>},
      {script_id::kSavePicture, "sidSavePicture", run<&GameSession::savePicture>},
      {script_id::kMakeExecutable, "sidMakeExecutable", run<&GameSession::makeExecutable>},
      {script_id::kDifficulty, "sidDifficulty", run<&GameSession::changeDifficulty>},
      {script_id::kPause, "sidPause", run<&GameSession::togglePause>},
      {script_id::kSelectAll, "sidSelectAll", run<&GameSession::selectAllPieces>},
      {script_id::kDeselectAll, "sidDeselectAll", run<&GameSession::deselectAllPieces>},
      {script_id::kUndo, "sidUndo", run<&GameSession::undoMove>},
      {script_id::kRedo, "sidRedo", run<&GameSession::redoMove>},
      {script_id::kGatherEdges, "sidGatherEdges", run<&GameSession::gatherEdges>},
      {script_id::kSpreadPieces, "sidSpreadPieces", run<&GameSession::spreadInnerPieces>},
  };
  return kTable;
}

void GameSession::executeScript(EventSender* sender, int32_t id, ScriptArguments& parameter) {
  const std::vector<ScriptCommandEntry>& table = scriptCommandTable();
  const auto row =
      std::find_if(table.begin(), table.end(), [id](const ScriptCommandEntry& entry) { return entry.id == id; });
  // An ID outside the table, or one of the rows without a command, only gets the closing step.
  if (row != table.end() && row->command) row->command(*this, sender, parameter);
  // Reached for every ID, once the command has returned, so commands need not report their changes
  // to the autosave themselves.
  noteRoundChange();
  closeHtmlAfterAction();
}

void GameSession::playPictureNumber(ScriptArguments& parameter) {
  if (parameter.count() == 0) return;
  const ScriptArgument& item = parameter.at(0);
  // The copy below reads four bytes, so shorter data is refused first. memcpy is used because the
  // bytes need not be aligned for an int32_t.
  if (item.kind != argument_kind::kInteger || item.data.size() < 4) return;
  int32_t position = 0;
  std::memcpy(&position, item.data.data(), 4);
  m_sequenceIndex = position;
  // Checked before the round is touched: a number that cannot be played keeps the round running.
  const int32_t index = pictureFromPlayable(m_sequenceIndex);
  // The negative test comes before the cast: -1 as size_t would be a huge number.
  if (!m_project || index < 0 || size_t(index) >= m_project->pictures.size()) {
    m_fws.messageBox(translate("GameSession", "Invalid picture index."), MessageBoxIcon::Error, MessageBoxButtons::Ok);
    return;
  }
  stopRound();
  m_view.hide();
  m_pictureIndex = index;
  // While this flag is set autosaveSnapshot returns an empty snapshot, so it must be cleared for
  // the new round to be kept.
  m_winHandled = false;
  try {
    // Unlike openSavedGame, this passes no saved file, so the round starts afresh. afterBuild runs
    // only when startRound reports success.
    if (startRound(false, nullptr, index)) afterBuild();
  } catch (const Error& e) {
    reportError(e.message());
  }
  hideHtmlScreenAfterRound();
  m_closeHtmlAfterAction = true;
  // The view hidden above comes back even when the start failed, but not once the program is
  // ending.
  if (!m_fws.terminated()) m_view.show();
}

// Serves both sidOpenHidden and sidOpenDocument, which differ only in the flag. Anything but
// exactly one text argument is ignored without a message.
void GameSession::openDocument(ScriptArguments& parameter, bool hidden) {
  if (parameter.count() != 1) return;
  const ScriptArgument& item = parameter.at(0);
  if (item.kind != argument_kind::kText) return;
  const std::string text(item.data.begin(), item.data.end());
  std::string why;
  // An empty result is the refusal, with its reason left in why; only a non-empty target goes on
  // to the desktop.
  const std::string target = openableTarget(text, {htmlBaseDir(m_packageInExe), m_appDir}, why);
  if (target.empty()) {
    // Keeps the log entry short and on one line: "a\nb" is printed as "a?b". The unsigned cast
    // matters where char is signed, since bytes of 128 and above would otherwise compare as
    // negative and be replaced too.
    std::string shown = text.substr(0, 300);
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < ' ') c = '?';
    std::fprintf(stderr, "jigsaw: not opened: %s: %s\n", shown.c_str(), why.c_str());
    return;
  }
  openOnDesktop(target, hidden);
}

void GameSession::openOnDesktop(const std::string& target, bool hidden) {
  // The launch is tried on every call; the flag only silences the message after the first failure.
  if (m_fws.shellOpen(target, hidden) || m_noLauncherReported) return;
  m_noLauncherReported = true;
  m_fws.messageBox(withArgs(translate("GameSession", "This desktop has no program to open %1 with. Installing xdg-utils lets the game open its help and links."), {target}),
                   MessageBoxIcon::Warning, MessageBoxButtons::Ok);
}

void GameSession::showHighScores() {
  const SilentPause pause = enterSilentPause();
  HighScoreListDialog list;
  list.fill(m_highScore, m_level);
  m_fws.showModal(list);
  leaveSilentPause(pause);
}

void GameSession::toggleSound(EventSender* /*sender*/) {
  // Flipped before resumeMusic, which reads it to decide whether to play.
  m_soundEnabled = !m_soundEnabled;
  showRoundMarks();
  if (m_soundEnabled) {
    resumeMusic();
  } else {
    stopMusic();
    // stopMusic stops just the player of event 0, so other sounds still playing need this call.
    m_players->stopWaveSounds();
  }
}

void GameSession::startDeferredSounds() {
  if (!m_soundsAfterFirstFrame) return;
  // Cleared first, because loadSounds and resumeMusic merely mark themselves pending while it is
  // set. Sounds are loaded before the music resumes, since resumeMusic gives up when its player is
  // not in the list.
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
  // Players are appended in the order of the project's sounds, because playerOfEvent returns an
  // index into those sounds that is then used as a player number.
  m_players->clear();
  if (!m_project) return;
  for (const auto& sound : m_project->sounds) {
    const SoundFormat format = soundFormatFromCode(m_project->soundFormats.formatOf(sound->id));
    sound->data.setPosition(0);
    m_players->append(format, sound->data);
  }
}

// Goes from event to sound ID to position, using only the first ID listed. With IDs {7, 9} for the
// event and sounds 5, 7 and 9 in the project, the result is 1. An event without a matching sound
// gives -1, which callers treat as silence.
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
  // The first event sound also triggers the postponed loading, so it must come before the player
  // count is checked.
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
  // The player is prepared even with sound switched off; only the play call depends on the
  // setting.
  m_players->setContinue(player, true);
  m_players->openIfNeeded(player);
  if (m_soundEnabled) m_players->play(player);
}

void GameSession::stopMusic() {
  // Without this, music stopped before the postponed start would begin anyway in
  // startDeferredSounds.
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
  // Exactly three arguments select the directory of the third; any other non-zero count, such as
  // two or four, uses that of the first.
  if (args.size() == 3) return extractFilePath(args[2]);
  if (!args.empty()) return extractFilePath(args[0]);
  return m_appDir;
}

}  // namespace jig::session
