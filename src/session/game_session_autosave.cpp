// SPDX-License-Identifier: GPL-2.0-or-later
// The running round kept in a per-user file, so that it survives any end of the program, and
// offered again at the next start.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/saved_game.h"
#include "package/puzzle_project.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/file_contents.h"
#include "platform/core/paths.h"
#include "session/dialogs/resume_round_dialog.h"
#include "session/game_session.h"
#include "session/round_autosave.h"
#include "session/session_layer.h"

namespace jig::session {

namespace {
// Far above any round a cut can make; a larger file is not read whole to find that out.
constexpr uint64_t kMaxAutosaveBytes = uint64_t(64) << 20;
constexpr const char* kDamagedSuffix = ".damaged";
}  // namespace

const std::string& GameSession::autosaveFileName() const {
  static const std::string kNone;
  return m_autosave ? m_autosave->fileName() : kNone;
}

void GameSession::saveRoundNow() {
  if (m_autosave) m_autosave->saveNow();
}

void GameSession::noteRoundChange() {
  if (m_autosave) m_autosave->changed();
}

void GameSession::discardAutosave() {
  if (m_autosave && m_autosave->enabled()) m_autosave->discard();
}

AutosaveSnapshot GameSession::autosaveSnapshot() {
  AutosaveSnapshot s;
  // No round, or one that is over, is not worth keeping.
  if (!m_board || !m_project || m_winHandled || m_board->won() || m_board->finished()) return s;
  SavedGame file = roundAsSavedGame(m_board->ticks());
  s.bytes = file.saveToBytes();
  // A drag or a solve still on its way ends without news to the session; the write at the end
  // of the interval takes its last state.
  const PuzzleBoard& b = *m_board;
  s.stillChanging = b.draggingPiece() || b.draggingGroup() || b.bandActive() || b.autoSolving() || b.onePieceSolving();
  return s;
}

void GameSession::setAsideAutosave(const std::string& fileName, const std::string& why) {
  const std::string aside = fileName + kDamagedSuffix;
  if (std::rename(fileName.c_str(), aside.c_str()) == 0)
    std::fprintf(stderr, "jigsaw: the round kept in %s cannot be resumed (%s); it is kept as %s\n", fileName.c_str(),
                 why.c_str(), aside.c_str());
  else
    std::fprintf(stderr, "jigsaw: the round kept in %s cannot be resumed (%s) nor set aside: %s\n", fileName.c_str(),
                 why.c_str(), std::strerror(errno));
}

void GameSession::offerResume() {
  if (!m_autosave) return;
  m_autosave->setFileName(chooseAutosaveFile());
  // A game that ends during its start actions has not been played.
  if (m_fws.terminated() || !m_project) return;
  const std::string fileName = m_autosave->fileName();
  m_autosave->setEnabled(fileName.empty() || !pathExists(fileName) || askResume(fileName));
}

// Whether this run keeps its round in the file from now on.
bool GameSession::askResume(const std::string& fileName) {
  SavedGame saved;
  try {
    const std::vector<uint8_t> bytes = readWholeFile(fileName, kMaxAutosaveBytes);
    saved.loadFromBytes(bytes.data(), bytes.size());
    (void)saved.toSavedCut();
  } catch (const SavedGameError& e) {
    setAsideAutosave(fileName, e.reason());
    return true;
  } catch (const Error& e) {
    setAsideAutosave(fileName, e.message());
    return true;
  }
  const ProjectPicture* picture = nullptr;
  for (const auto& p : m_project->pictures)
    if (p->id == saved.pictureId && isPuzzlePictureId(p->id)) picture = p.get();
  // The package has changed since (or another one was played under this name).
  if (!picture) {
    setAsideAutosave(fileName, "its picture is not in this puzzle");
    return true;
  }

  int32_t placed = 0;
  for (const StoredPieceRecord& r : saved.pieceData) placed += r.state != 0;
  Bitmap32 shown;
  try {
    // Only a thumbnail is shown: a photo decoded whole would stay beside the round being cut.
    shown = decodeJpegScaled(picture->data.memory(), picture->data.bytes().size(), {400, 300},
                             m_project->maxPicturePixels());
  } catch (const Error&) {
    // Without its picture the question still says how far the round got.
  }
  ResumeRoundDialog question(std::move(shown), placed, int32_t(saved.pieceData.size()), saved.ticks);
  const SilentPause pause = enterSilentPause();
  const bool resume = m_fws.showModal(question) == modal_result::kYes;
  // The game ended while it asked (a signal, the desktop session): the round stays for next time.
  if (m_fws.terminated()) return false;
  if (resume && openSavedGame(fileName)) return true;
  leaveSilentPause(pause);
  if (resume) {
    setAsideAutosave(fileName, "it does not fit this puzzle");
    return true;
  }
  m_autosave->discard();
  return true;
}

}  // namespace jig::session
