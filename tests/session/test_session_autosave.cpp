// SPDX-License-Identifier: GPL-2.0-or-later
// The running round kept in the per-user data folder: when it is written, what the next start
// offers, what removes it and what becomes of a file that cannot be resumed.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <regex>
#include <thread>

#include "app/all_layers.h"
#include "engine/saved_game.h"
#include "scripts/script_ids.h"
#include "session/round_autosave.h"
#include "session/session_test_util.h"

namespace {
namespace fs = std::filesystem;

// Tests how a running round reaches its autosave file and comes back from it, at three levels:
// RoundAutosave on a fake clock, AutosaveWriter on real files, and a whole GameSession started
// through SessionRig. A change leads to a posted call, which takes a snapshot and hands its bytes
// to the writer. The tests therefore run posted calls or advance the clock to cause a write, and
// flush before they look at the file. Boards and saved games are both reduced to PieceAt lists so
// that they can be compared directly.
struct PieceAt {
  int32_t x, y;
  uint8_t turns, state;
  bool operator==(const PieceAt&) const = default;
};

// Lists the pieces row by row. A comparison with a saved game relies on its records having the
// same order.
std::vector<PieceAt> layoutOf(const PuzzleBoard& e) {
  std::vector<PieceAt> out;
  for (const auto& row : e.pieces())
    for (const Piece& p : row) out.push_back({p.x, p.y, p.quarterTurns, p.state});
  return out;
}

std::vector<PieceAt> layoutOf(const SavedGame& g) {
  std::vector<PieceAt> out;
  for (const StoredPieceRecord& r : g.pieceData) out.push_back({r.x, r.y, r.quarterTurns, r.state});
  return out;
}

// ---- when the writes happen, on a fake clock ----

TEST(RoundAutosaveTiming, EveryChangeIsWrittenWithinOneIntervalAndWritesAreAnIntervalApart) {
  constexpr int kInterval = 10000;
  FakeWindowSystem ws;
  TempDir dir;
  // This clock and the window system's are advanced together, so each write can be stamped with
  // the time it was taken.
  int64_t now = 0;
  int32_t version = 0;  // how many changes the round has had
  struct Write {
    int64_t at;
    int32_t version;
  };
  std::vector<Write> writes;
  // The second argument queues calls on the window system, so a posted snapshot is taken in
  // runPosted() and not inside changed(). The third records the write and returns the version as a
  // one-byte file.
  RoundAutosave autosave(
      ws, [&](std::function<void()> call) { ws.postCall(std::move(call)); },
      [&] {
        writes.push_back({now, version});
        return AutosaveSnapshot{{uint8_t(version)}, false};
      },
      kInterval);
  autosave.setFileName(dir.file("round.jsw"));
  autosave.setEnabled(true);

  // Changes at random moments, in bursts and with long quiet spells between them.
  std::mt19937 chance(26);
  std::vector<int64_t> changes;
  for (int64_t t = 0; t < 120000;) {
    // One gap in three, on average, is up to 25000 ms, longer than two intervals; the others are
    // at most 700 ms. The fixed seed repeats the same schedule in every run. Gaps are at least 1
    // ms, so the moments strictly increase and the loop below, stepping by 1 ms, meets each one.
    t += chance() % 3 == 0 ? 1 + chance() % 25000 : 1 + chance() % 700;
    changes.push_back(t);
  }
  size_t next = 0;
  while (now <= 150000) {
    while (next < changes.size() && changes[next] == now) {
      ++version;
      autosave.changed();
      ++next;
    }
    ws.runPosted();  // after the event that made the change
    // Raised before the timers run, so that a write made by a timer carries the millisecond in
    // which it fires.
    ++now;
    ws.advanceTime(1);  // the timers of this millisecond
  }
  for (size_t i = 0; i < changes.size(); ++i) {
    // Change i, counted from 0, produces version i + 1, so the first write with a version above i
    // is the earliest to contain it. A write of version 3 covers changes 0 to 2.
    const auto covering = std::find_if(writes.begin(), writes.end(), [&](const Write& w) { return w.version > int32_t(i); });
    ASSERT_NE(covering, writes.end()) << "change " << i << " was never written";
    EXPECT_GE(covering->at, changes[i]);
    EXPECT_LE(covering->at - changes[i], kInterval) << "change " << i << " at " << changes[i];
  }
  for (size_t i = 1; i < writes.size(); ++i) EXPECT_GE(writes[i].at - writes[i - 1].at, kInterval);
  // Nothing changed after the last write: the timer has stopped, the file holds the last state.
  EXPECT_EQ(writes.back().version, version);
  // The list above shows only that snapshots were taken; the flush waits until the last one is on
  // disk.
  autosave.flush();
  EXPECT_EQ(readFileBytes(dir.file("round.jsw")), Bytes{uint8_t(version)});
}

TEST(RoundAutosaveTiming, AStateStillMovingIsWrittenAgainWhenTheIntervalEnds) {
  FakeWindowSystem ws;
  TempDir dir;
  // Passed on as the snapshot's second value. While it is true, the autosave has to look again
  // after the interval even if changed() is not called.
  bool moving = true;
  int32_t snapshots = 0;
  RoundAutosave autosave(
      ws, [&](std::function<void()> call) { ws.postCall(std::move(call)); },
      [&] {
        ++snapshots;
        return AutosaveSnapshot{{uint8_t(snapshots)}, moving};
      },
      1000);
  autosave.setFileName(dir.file("round.jsw"));
  // Reported while the autosave is still off, so neither this call nor the passing time may take a
  // snapshot.
  autosave.changed();
  ws.advanceTime(5000);
  EXPECT_EQ(snapshots, 0) << "nothing is written while the autosave is off";

  autosave.setEnabled(true);
  autosave.changed();  // the press that starts a drag
  ws.runPosted();
  EXPECT_EQ(snapshots, 1);
  moving = false;  // the drop, which the session hears nothing of
  // Stopping at 999 ms and then adding 1 ms pins the second snapshot to the exact end of the 1000
  // ms interval.
  ws.advanceTime(999);
  EXPECT_EQ(snapshots, 1);
  ws.advanceTime(1);
  EXPECT_EQ(snapshots, 2) << "the drop is written when the interval ends";
  ws.advanceTime(10000);
  EXPECT_EQ(snapshots, 2) << "and nothing more without a change";

  autosave.discard();
  // Waits for the removal to be carried out, so the check below does not race with it.
  autosave.flush();
  EXPECT_FALSE(fs::exists(dir.file("round.jsw")));
}

TEST(AutosaveWriter, AFailingFolderIsSaidOnceAndTheLatestRequestWins) {
  TempDir dir;
  // The folder "gone" is never created, so each write to the first path fails.
  const std::string lost = dir.file("gone/round.jsw"), kept = dir.file("round.jsw");
  testing::internal::CaptureStderr();
  {
    AutosaveWriter writer;
    for (int i = 0; i < 3; ++i) {
      writer.write(lost, {1, 2, 3});
      // Flushing inside the loop gives three separate failures; without it, a later request could
      // replace one still waiting. The three together may print one line only.
      writer.flush();
    }
    // These four requests are queued without a flush between them. Whether or not the writer
    // carries out the earlier ones, the file has to end up with {3}.
    writer.write(kept, {1});
    writer.write(kept, {2});
    writer.remove(kept);
    writer.write(kept, {3});
  }  // the writer carries out what waits before it goes
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find(lost), std::string::npos) << said;
  EXPECT_EQ(readFileBytes(kept), Bytes{3});
}

TEST(AutosaveWriter, TwoGamesWritingTheSameFileNeverLeaveAMixOfBoth) {
  TempDir dir;
  const std::string file = dir.file("round.jsw");
  // The two contents differ in both length and letter, so a mixed or partly written file equals
  // neither.
  const Bytes a(200000, 'a'), b(150000, 'b');
  std::atomic<bool> done{false};
  // Reads continuously while both writers work, to catch the file in any intermediate state.
  std::thread reader([&] {
    while (!done) {
      Bytes seen;
      try {
        seen = readFileBytes(file);
      } catch (const std::exception&) {
        continue;  // not written yet
      }
      if (seen.empty()) continue;
      EXPECT_TRUE(seen == a || seen == b) << "a file of " << seen.size() << " bytes";
    }
  });
  {
    AutosaveWriter first, second;
    for (int i = 0; i < 40; ++i) {
      // Both requests are handed over before either flush, so the two writers can be at work on
      // the file at the same time.
      first.write(file, a);
      second.write(file, b);
      first.flush();
      second.flush();
    }
    // Fixes the final order: a is on disk before b is requested, and leaving the scope carries b
    // out.
    first.write(file, a);
    first.flush();
    second.write(file, b);
  }
  // Set after both writers are gone, so the reader has covered all their writes. The join must
  // come before the temporary folder is removed.
  done = true;
  reader.join();
  EXPECT_EQ(readFileBytes(file), b) << "the last writer wins";
}

// ---- the session ----

class SessionAutosave : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(m_rig.dir.file("data"));
    m_rig.ws.userDir = m_rig.dir.file("data") + "/";
    m_package = makePackage(2, [](PuzzleProject& p) { p.pictureOrder = 1; });
    m_rig.writeExe(m_package);
  }
  GameSession& start() {
    GameSession& main = m_rig.start();
    // Kept in the fixture because tests read the file after stop(), when the session can no longer
    // be asked. It is empty until the first start().
    m_file = main.autosaveFileName();
    return main;
  }
  void stop() { m_rig.stop(); }
  void flush() {
    // Does nothing when no session exists. kept() therefore also works after stop(), reading what
    // the teardown left.
    if (m_rig.main && m_rig.main->autosave()) m_rig.main->autosave()->flush();
  }
  SavedGame kept() {
    flush();
    SavedGame g;
    g.loadFromFile(m_file);
    return g;
  }
  // Drags piece (0, 1) by (40, 30) with the mouse, letting the loop run between the events.
  void dragPiece() {
    PuzzleBoard& e = m_rig.engine();
    const Piece& p = e.piece(0, 1);
    // Board points are used directly as mouse points, so this needs a round shown unscaled and
    // unshifted; SessionRig::dropPiece() converts through the view instead.
    for (int32_t y = p.y; y < p.y + p.height; ++y)
      for (int32_t x = p.x; x < p.x + p.width; ++x) {
        const Point hit = e.hitTest(x, y);
        if (hit.x != 1 || hit.y != 0) continue;
        m_rig.ws.view.mouseDown(x, y, MouseButton::Left, key_modifier::kLeftButton);
        // Lets the write caused by the press happen before the piece moves, as the real event loop
        // would.
        m_rig.ws.runPosted();
        m_rig.ws.view.area.mouseMove(x + 40, y + 30, key_modifier::kLeftButton);
        m_rig.ws.runPosted();
        m_rig.ws.view.area.mouseUp(x + 40, y + 30, MouseButton::Left, 0);
        m_rig.ws.runPosted();
        return;
      }
    FAIL() << "no pixel of the piece could be grabbed";
  }
  // A first run that leaves a round behind: piece (0, 1) moved, the clock at 37.
  std::vector<PieceAt> leaveARound() {
    start();
    // The piece is edited directly, and neither posted calls nor timers run afterwards, so it is
    // the teardown in stop() that leaves the file.
    m_rig.engine().piece(0, 1).x += 17;
    m_rig.engine().setTicks(37);
    // Copied before stop(), which destroys the board.
    const std::vector<PieceAt> left = layoutOf(m_rig.engine());
    stop();
    return left;
  }

  SessionRig m_rig;
  Bytes m_package;
  std::string m_file;
};

TEST_F(SessionAutosave, TheFileIsTheUsersOwnAndNamedAfterThePuzzle) {
  start();
  EXPECT_EQ(extractFilePath(m_file), m_rig.ws.userDir);
  // As the per-user high scores are named: the executable's name and a hash of its path.
  EXPECT_TRUE(std::regex_match(extractFileName(m_file), std::regex("highscores-game-[0-9a-f]{16}\\.autosave\\.jsw")))
      << m_file;
  EXPECT_FALSE(fs::exists(m_file)) << "an untouched round is not written before it changes";
}

TEST_F(SessionAutosave, ADragIsWrittenAtOnceAndItsDropByTheEndOfTheInterval) {
  start();
  const std::vector<PieceAt> before = layoutOf(m_rig.engine());
  // The press is reported as a change but the drop is not, so the file may still hold the layout
  // from before the drop until the interval has passed.
  dragPiece();
  flush();
  ASSERT_TRUE(fs::exists(m_file)) << "the press is a change, written once its event has returned";
  const std::vector<PieceAt> dropped = layoutOf(m_rig.engine());
  ASSERT_NE(dropped, before);
  m_rig.ws.advanceTime(RoundAutosave::kDefaultIntervalMs);
  const SavedGame g = kept();
  EXPECT_EQ(layoutOf(g), dropped);
  EXPECT_EQ(g.pictureId, m_rig.main->roundPictureId());
}

TEST_F(SessionAutosave, TheClockAloneKeepsTheFileWithinAnIntervalOfTheRound) {
  start();
  for (int s = 1; s <= 25; ++s) {
    m_rig.ws.advanceTime(1000);
    const int32_t ticks = m_rig.engine().ticks();
    // Ticks count seconds, hence the division. kept() loads the file on the first pass already, so
    // the first second must have produced one.
    EXPECT_LE(ticks - kept().ticks, RoundAutosave::kDefaultIntervalMs / 1000) << "at " << s << " s";
  }
}

TEST_F(SessionAutosave, YesResumesTheRoundAsAnOpenedGame) {
  const std::vector<PieceAt> left = leaveARound();
  const uint32_t picture = kept().pictureId;
  // Registered before start(), because the question is asked while the session is being
  // constructed.
  m_rig.ws.pressButton(DialogKind::ResumeRound, modal_result::kYes);
  GameSession& main = start();
  const std::vector<DialogRecord> asked = m_rig.ws.dialogsOf(DialogKind::ResumeRound);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].fields.at("Text"), "Resume the round you left?");
  const int32_t total = int32_t(left.size());
  // A piece counts as placed when its state is not 0, the value of a loose piece.
  int32_t placed = 0;
  for (const PieceAt& p : left) placed += p.state != 0;
  EXPECT_EQ(asked[0].fields.at("Details"),
            "Pieces placed: " + std::to_string(placed) + " of " + std::to_string(total) + "|Time: 00:00:37");
  EXPECT_NE(asked[0].fields.at("Picture"), "0x0");
  EXPECT_EQ(layoutOf(m_rig.engine()), left);
  EXPECT_EQ(m_rig.engine().ticks(), 37);
  EXPECT_EQ(main.roundPictureId(), picture);
  EXPECT_FALSE(m_rig.engine().gamePaused()) << "the resumed round runs";
  EXPECT_TRUE(fs::exists(m_file));
}

TEST_F(SessionAutosave, NoStartsAfreshAndRemovesTheFile) {
  const std::vector<PieceAt> left = leaveARound();
  m_rig.ws.pressButton(DialogKind::ResumeRound, modal_result::kNo);
  start();
  // Waits for the removal, which the writer carries out.
  flush();
  EXPECT_FALSE(fs::exists(m_file));
  EXPECT_NE(layoutOf(m_rig.engine()), left);
  EXPECT_FALSE(m_rig.engine().gamePaused()) << "the question's pause ends with it";
  m_rig.ws.advanceTime(1000);
  // A tick count of 1 instead of 38 shows that the file belongs to the fresh round and not to the
  // one left at 37.
  EXPECT_EQ(kept().ticks, 1) << "the fresh round is kept from now on";
}

TEST_F(SessionAutosave, TheQuestionKeepsTheFileAsItIsUntilAnswered) {
  leaveARound();
  const Bytes before = readFileBytes(m_file);
  m_rig.ws.onDialog(DialogKind::ResumeRound, [&](DialogModel& d) {
    m_rig.ws.advanceTime(25000);  // the fresh round behind the question, its timers running
    // The check for a session is needed: the rig's pointer is assigned only after the constructor
    // has returned, and the question comes up before that.
    if (m_rig.main && m_rig.main->autosave()) m_rig.main->autosave()->flush();
    EXPECT_EQ(readFileBytes(m_file), before);
    d.buttonClick(0);
  });
  start();
  // The 25 seconds spent behind the question are not added to the resumed round's clock.
  EXPECT_EQ(m_rig.engine().ticks(), 37);
}

TEST_F(SessionAutosave, AGameEndedWhileItAsksKeepsTheRoundForNextTime) {
  leaveARound();
  const Bytes before = readFileBytes(m_file);
  m_rig.ws.onDialog(DialogKind::ResumeRound, [&](DialogModel& d) {
    // Closing the question this way is neither yes nor no, so the file may be neither removed nor
    // overwritten, even by the time and the teardown that follow.
    m_rig.ws.terminate();  // a signal: every modal run ends as by its close box
    d.closeBox();
  });
  start();
  m_rig.ws.advanceTime(15000);
  stop();
  EXPECT_EQ(readFileBytes(m_file), before);
}

TEST_F(SessionAutosave, AWinRemovesTheFileAndTheNextRoundIsKeptInstead) {
  GameSession& main = start();
  // One second on the clock is enough to create the file, so its absence after the win means that
  // it was removed.
  m_rig.ws.advanceTime(1000);
  flush();
  ASSERT_TRUE(fs::exists(m_file));
  const uint32_t won = main.roundPictureId();
  // The answers are set up before the win, since winByDrop() runs the whole sequence of dialogs
  // down to the next picture.
  expectRankedWin(m_rig.ws);
  m_rig.ws.pressButton(DialogKind::NextPicture, modal_result::kOk);
  m_rig.winByDrop();
  flush();
  EXPECT_FALSE(fs::exists(m_file));
  ASSERT_NE(main.roundPictureId(), won) << "the next picture is played";
  m_rig.ws.advanceTime(1000);
  EXPECT_EQ(kept().pictureId, main.roundPictureId());
}

TEST_F(SessionAutosave, AWonBoardLeftOnScreenIsNotWrittenAtTheEnd) {
  // Replaces the two-picture package: with a single picture there is no next round, and the won
  // board stays on screen.
  m_rig.writeExe(makePackage(1));
  start();
  m_rig.ws.advanceTime(1000);
  expectRankedWin(m_rig.ws);
  m_rig.winByDrop();
  ASSERT_TRUE(m_rig.engine().won());
  // Gives the timers ample time to write; stop() then checks the teardown as well.
  m_rig.ws.advanceTime(30000);
  stop();
  EXPECT_FALSE(fs::exists(m_file));
}

TEST_F(SessionAutosave, RoundsNotWorthKeepingWriteNothing) {
  const struct {
    const char* name;
    std::function<void(PuzzleProject&)> edit;
  } cases[] = {
      // The start actions end the game: the round under its start page was never played.
      {"ended during the start actions", [](PuzzleProject& p) { addScript(p.startActions, script_id::kExitNoConfirm); }},
      // The player picks no picture: no round at all.
      {"no round", [](PuzzleProject& p) { p.pictureOrder = 7; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new executable but shares the data folder. A case passes only if it leaves
    // no file, so the next one also starts without a round to resume.
    m_rig.writeExe(makePackage(2, c.edit));
    start();
    m_rig.ws.advanceTime(15000);
    stop();
    EXPECT_FALSE(fs::exists(m_file));
  }
}

TEST_F(SessionAutosave, AFileThatCannotBeResumedIsSetAsideWithOneLine) {
  leaveARound();
  const Bytes good = readFileBytes(m_file);
  // A valid saved game in which only the picture id is changed, so it loads properly and fails
  // only when its picture is looked up.
  SavedGame other;
  other.loadFromBytes(good.data(), good.size());
  other.pictureId = 0x7777;
  const Bytes otherPicture = other.saveToBytes();
  const struct {
    const char* name;
    std::function<void(const std::string&)> damage;
  } cases[] = {
      {"not a saved game", [](const std::string& f) { writeFileBytes(f, Bytes{'J', 'U', 'N', 'K'}); }},
      {"empty", [](const std::string& f) { writeFileBytes(f, {}); }},
      {"cut short", [&](const std::string& f) { writeFileBytes(f, Bytes(good.begin(), good.end() - 41)); }},
      {"a picture the package lacks", [&](const std::string& f) { writeFileBytes(f, otherPicture); }},
      {"a folder", [](const std::string& f) { fs::create_directory(f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case ends with stop(), which leaves a good file here. It has to go before the
    // folder case can create a directory of that name; remove_all also clears a directory and
    // accepts a missing path.
    fs::remove_all(m_file);
    fs::remove_all(m_file + ".damaged");
    c.damage(m_file);
    // Only the start is captured, so the one line counted below is the report about the file.
    testing::internal::CaptureStderr();
    start();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(m_rig.ws.dialogsOf(DialogKind::ResumeRound).empty()) << "nothing is offered";
    EXPECT_TRUE(fs::exists(m_file + ".damaged")) << "set aside";
    EXPECT_FALSE(fs::exists(m_file));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(m_file), std::string::npos) << said;
    ASSERT_NE(m_rig.main->board(), nullptr) << "a fresh round runs";
    m_rig.ws.advanceTime(1000);
    // The fresh round can use the original name because the unusable file was moved to the
    // ".damaged" name.
    EXPECT_EQ(kept().ticks, 1) << "and is kept";
    stop();
  }
}

TEST_F(SessionAutosave, WithoutAUserFolderNothingIsKept) {
  // Cleared after SetUp has created the data folder, so the last check can show that the folder
  // stayed empty.
  m_rig.ws.userDir.clear();
  GameSession& main = start();
  EXPECT_TRUE(main.autosaveFileName().empty());
  m_rig.ws.advanceTime(15000);
  stop();
  EXPECT_TRUE(fs::is_empty(m_rig.dir.file("data")));
}

}  // namespace
