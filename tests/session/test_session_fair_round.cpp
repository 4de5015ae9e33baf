// SPDX-License-Identifier: GPL-2.0-or-later
// A round the player can trust: what counts as a cheat, which table a win is filed under, a clock
// that was stopped, and commands that fail or are refused without losing or freezing the round.

#include <gtest/gtest.h>

#include <functional>

#include "app/all_layers.h"
#include "scores/high_score_level.h"
#include "scripts/html_event_sink.h"
#include "scripts/html_screen.h"
#include "session/difficulty_ranges.h"
#include "session/session_test_util.h"

namespace {

// Wins the running round by hand and checks that it was a clean win that asked for a name.
void expectCleanWinByDrop(SessionRig& rig) {
  // The counts are taken first and compared by difference, because a test may win more than once
  // on the same rig.
  const size_t wins = rig.ws.dialogsOf(DialogKind::RoundEnd).size();
  const size_t names = rig.ws.dialogsOf(DialogKind::NameEntry).size();
  // Has to come before the drop, since the dialogs open while winByDrop runs. The check for no
  // pending dialogs at the end shows that each expected one did appear.
  expectRankedWin(rig.ws);
  rig.winByDrop();
  const auto shown = rig.ws.dialogsOf(DialogKind::RoundEnd);
  // A fatal failure here leaves this helper but not the calling test, which goes on with its next
  // line.
  ASSERT_EQ(shown.size(), wins + 1);
  EXPECT_EQ(shown.back().caption, "Win");
  EXPECT_EQ(shown.back().fields.at("Headline"), "You Win!");
  EXPECT_EQ(rig.ws.dialogsOf(DialogKind::NameEntry).size(), names + 1) << "a clean win ranks";
  EXPECT_EQ(rig.ws.pendingDialogs(), 0u);
}

// ---- what counts as a cheat ----

struct CleanCase {
  const char* name;
  std::function<void(SessionRig&, GameSession&)> before;  // what the player does before the win
};

// Every case runs on a rig of its own. Its step must end with a running, unpaused round and no
// cheat counted, because the loop then wins that round by hand and expects it to rank.
TEST(SessionFairRound, OnlyASolveThatMovedSomethingIsACheat) {
  const CleanCase cases[] = {
      {"auto solve declined",
       [](SessionRig& rig, GameSession& main) {
         // Queued before the call that asks. The check on pending answers at the end of the loop
         // proves that the question was really put.
         rig.ws.answer(MessageBoxAnswer::No);
         main.autoSolve(true);
         EXPECT_EQ(rig.ws.messageTexts(), std::vector<std::string>{"Solve all pieces?"});
       }},
      {"auto solve while paused",
       [](SessionRig&, GameSession& main) {
         // No answer is queued: a paused round has to turn down both forms, with and without the
         // question, before anything is asked. The second toggle lets the round run again for the
         // win.
         main.togglePause(nullptr);
         main.autoSolve(true);
         main.autoSolve(false);
         main.togglePause(nullptr);
       }},
      {"auto solve agreed to, but paused meanwhile",
       [](SessionRig& rig, GameSession& main) {
         rig.ws.answer(MessageBoxAnswer::Yes);
         // The pause falls between the question and the Yes. A check for the pause made only
         // before asking would miss it, so the state has to be looked at again after the answer.
         rig.ws.duringMessage = [&main](const std::string&) { main.togglePause(nullptr); };
         main.autoSolve(true);
         // Removed before the win, or a later message would toggle the pause again.
         rig.ws.duringMessage = nullptr;
         EXPECT_FALSE(main.board()->autoSolving());
         main.togglePause(nullptr);
       }},
      {"one piece while paused",
       [](SessionRig&, GameSession& main) {
         main.togglePause(nullptr);
         main.onePieceSolve();
         main.togglePause(nullptr);
       }},
      {"one piece on a piece already joined",
       [](SessionRig& rig, GameSession& main) {
         PuzzleBoard& e = rig.engine();
         // The hint row and column name the piece that onePieceSolve would take. It is marked as
         // joined without being moved, so the command finds nothing to do and must not count.
         e.piece(e.hintRow(), e.hintCol()).state = 1;
         main.onePieceSolve();
         EXPECT_FALSE(e.onePieceSolving());
       }},
      {"one piece in the round before",
       [](SessionRig& rig, GameSession& main) {
         main.onePieceSolve();
         // Gives the piece time to arrive. The count of 1 is checked first, so that the zero after
         // newGame is known to come from a reset and not from a solve that did not happen.
         rig.ws.advanceTime(20000);
         ASSERT_EQ(main.cheatCount(), 1);
         main.newGame();
       }},
      {"auto solve after a win, then a new round",
       [](SessionRig& rig, GameSession& main) {
         // The first win is a clean one. Both solve commands then meet a finished board with no
         // answer queued, and must neither ask nor count.
         expectCleanWinByDrop(rig);
         main.autoSolve(true);  // the won board is not solved again, and asks nothing
         main.onePieceSolve();
         EXPECT_EQ(main.cheatCount(), 0);
         main.newGame();
       }},
  };
  for (const CleanCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.writeExe(makePackage(1));
    GameSession& main = rig.start();
    c.before(rig, main);
    EXPECT_EQ(main.cheatCount(), 0);
    EXPECT_FALSE(main.board()->gamePaused());
    expectCleanWinByDrop(rig);
    EXPECT_EQ(rig.ws.pendingAnswers(), 0u);
  }
}

// ---- the level of a round, and the table its win is filed under ----

TEST(DifficultyRanges, ARangeIsPlayedAtTheRowHoldingItsMiddle) {
  // The middle decides where a range matches no row: 25-49 has 37 and goes to level 1, 10-60 has
  // 35 and also goes to level 1, 0-200 has 100 and goes to level 2. An unset range of -1 to -1 and
  // one whose ends are swapped give level 0.
  struct Case {
    int32_t min, max;
    uint16_t level;
  };
  const Case cases[] = {
      // The rows of the difficulty dialog.
      {0, 24, 0}, {25, 50, 1}, {51, 100, 2}, {101, 150, 3}, {151, 200, 4}, {201, 65535, 5},
      // Ranges of packages that are none of them.
      {25, 49, 1}, {50, 100, 2}, {100, 150, 3}, {150, 200, 4}, {10, 60, 1}, {0, 200, 2},
      {-1, -1, 0}, {25, 24, 0}, {5000, 6000, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + "-" + std::to_string(c.max));
    EXPECT_EQ(difficultyForRange(c.min, c.max).pieceLevel, c.level);
  }
  // One row per level, in order, with no gap and no overlap.
  const auto rows = difficultyRanges();
  // Each row must start one above the end of the row before it, as 25 follows 24, so a count
  // between the first minimum and the last maximum falls into exactly one row. Moving one boundary
  // means changing two rows.
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].pieceLevel, i);
    if (i > 0) {
      EXPECT_EQ(rows[i].minPieces, rows[i - 1].maxPieces + 1);
    }
  }
}

// A photo as large as the demo's, under every row of the difficulty dialog as the package's one
// range: the round is cut at that row's level, and into about as many pieces as it says.
TEST(SessionFairRound, APackageRangeIsCutAtItsOwnLevel) {
  struct Case {
    int32_t min, max;
    uint16_t level;
    uint8_t table;
  };
  const Case cases[] = {
      {0, 24, 0, difficulty_level::kVeryEasy}, {25, 50, 1, difficulty_level::kEasy},
      {51, 100, 2, difficulty_level::kNormal}, {101, 150, 3, difficulty_level::kHard},
      {151, 200, 4, difficulty_level::kHard},  {201, 65535, 5, difficulty_level::kHard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + "-" + std::to_string(c.max));
    SessionRig rig;
    // The package starts with no pictures and gets one large photo, since the higher levels need
    // enough area to be cut into hundreds of pieces.
    rig.writeExe(makePackage(0, [&](PuzzleProject& p) {
      addTestPicture(p, "photo", 1024, 768);
      p.pictureLevels.clear();  // one range for the whole package
      p.numPiecesMin = c.min;
      p.numPiecesMax = c.max;
    }));
    GameSession& main = rig.start();
    ASSERT_NE(main.board(), nullptr);
    // Two scales are compared here: lastCreatorLevel has six steps for cutting, while level()
    // names the score table, where steps 3, 4 and 5 share kHard.
    EXPECT_EQ(main.lastCreatorLevel(), c.level);
    EXPECT_EQ(main.level(), c.table);
    const int32_t pieces = main.board()->piecesTotal();
    // The cutter's own bounds for the level share their ends with the rows beside it.
    EXPECT_GE(pieces, std::max(c.min - 1, 5)) << pieces;
    // The fixed bounds take over at the ends of the scale: 0-24 must give at least 5 pieces and
    // 201-65535 at most 4000. For 25-50 the count must lie between 24 and 50.
    EXPECT_LE(pieces, std::min(c.max, 4000)) << pieces;
  }
}

TEST(SessionFairRound, AWinIsFiledUnderTheLevelItWasPlayedAt) {
  struct Case {
    const char* name;
    int32_t packageMin, packageMax;
    int32_t pictureMin, pictureMax;  // -1: no range of the picture's own
    uint8_t table;
  };
  // A picture's own range goes before the package's. It has to match a row exactly: 30-40 is not
  // placed by its middle, 35, which would be kEasy, nor does it fall back to the package's 25-50,
  // but ends in kVeryEasy.
  const Case cases[] = {
      {"package 0-24", 0, 24, -1, -1, difficulty_level::kVeryEasy},
      {"package 25-50", 25, 50, -1, -1, difficulty_level::kEasy},
      {"package 151-200", 151, 200, -1, -1, difficulty_level::kHard},
      {"picture 25-50, no package range", -1, -1, 25, 50, difficulty_level::kEasy},
      {"picture 51-100 under a package's 25-50", 25, 50, 51, 100, difficulty_level::kNormal},
      {"picture 0-24 under a package's 101-150", 101, 150, 0, 24, difficulty_level::kVeryEasy},
      {"picture 30-40, no row of its own", 25, 50, 30, 40, difficulty_level::kVeryEasy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.writeExe(makePackage(1, [&](PuzzleProject& p) {
      p.numPiecesMin = c.packageMin;
      p.numPiecesMax = c.packageMax;
      // The entry is tied to the picture by its id. With -1 none is added, and the package's range
      // applies.
      if (c.pictureMin >= 0) p.pictureLevels.push_back({p.pictures[0]->id, c.pictureMin, c.pictureMax, 0, 0});
    }));
    GameSession& main = rig.start();
    ASSERT_NE(main.board(), nullptr);
    // The table must follow from the level the board was really cut at, so that the two cannot
    // drift apart.
    EXPECT_EQ(main.level(), highScoreLevelOf(main.lastCreatorLevel()));
    EXPECT_EQ(main.level(), c.table) << "the table the list and the HTML pages show";
    expectCleanWinByDrop(rig);
    // The win must appear once in its own table and nowhere else, so every table is looked
    // through.
    for (int level = 0; level < kHighScoreLevelCount; ++level)
      EXPECT_EQ(main.highScore().entries(level).size(), level == c.table ? 1u : 0u) << "table " << level;
    // Searching backwards from position 0 tests for a prefix. The time after the name is left
    // open, and the rank is 1 because the tables start empty.
    EXPECT_EQ(rig.ws.dialogsOf(DialogKind::HighScoreList).back().fields.at("Rows").rfind("1,Zoe,", 0), 0u);
  }
}

TEST(SessionFairRound, EveryTableTakesTheWinsOfItsLevels) {
  // Indexed by cutting level: 0 to 2 have a table each, 3 to 5 share kHard, and 6 to 9 keep their
  // own number.
  const uint8_t tables[] = {difficulty_level::kVeryEasy, difficulty_level::kEasy, difficulty_level::kNormal,
                            difficulty_level::kHard,     difficulty_level::kHard, difficulty_level::kHard,
                            6,                           7,                       8,
                            9};
  for (int level = 0; level < 10; ++level) {
    EXPECT_EQ(highScoreLevelOf(level), tables[level]) << level;
    EXPECT_TRUE(hasScoreTable(highScoreLevelOf(level))) << level;
  }
}

// ---- a clock that was stopped ----

TEST(SessionFairRound, ARoundWhoseClockWasStoppedEntersNoBestTime) {
  // Switching the clock on again does not make up for having stopped it, so both cases expect the
  // same result.
  struct Case {
    const char* name;
    int offOn;  // clock switches: 0 never, 1 off, 2 off and on again
  };
  const Case cases[] = {{"stopped", 1}, {"stopped and started again", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.writeExe(makePackage(1));
    GameSession& main = rig.start();
    rig.ws.advanceTime(3000);
    // One switch leaves the clock off for the next three seconds, two leave it running. The mark
    // on the round must therefore come from the switching and not from the clock's state at the
    // end.
    for (int i = 0; i < c.offOn; ++i) main.toggleTimer(nullptr);
    rig.ws.advanceTime(3000);
    // The end of the round and the list are expected, but no name entry. That is why
    // expectCleanWinByDrop, which demands one, cannot be used for this win.
    rig.ws.onDialog(DialogKind::RoundEnd);
    rig.ws.onDialog(DialogKind::HighScoreList);
    rig.winByDrop();
    EXPECT_EQ(rig.ws.pendingDialogs(), 0u);
    EXPECT_TRUE(rig.ws.dialogsOf(DialogKind::NameEntry).empty());
    for (int level = 0; level < kHighScoreLevelCount; ++level) EXPECT_TRUE(main.highScore().entries(level).empty());
    const auto win = rig.ws.dialogsOf(DialogKind::RoundEnd).at(0);
    EXPECT_EQ(win.fields.at("Headline"), "You Win!");
    EXPECT_EQ(win.fields.at("Note"), "The clock was stopped during this round, so its time does not count as a best time.");

    // The next round has a clock of its own.
    main.newGame();
    // The mark belongs to one round: after newGame a win ranks again and its dialog has no "Note"
    // field at all.
    expectCleanWinByDrop(rig);
    EXPECT_EQ(rig.ws.dialogsOf(DialogKind::RoundEnd).back().fields.count("Note"), 0u);
  }
}

// ---- commands that fail or are refused keep the round ----

class SessionKeepsTheRound : public ::testing::Test {
 protected:
  // Three pictures make 3 the first number that is refused. A fatal failure here keeps the test
  // body from running, so the tests may use board() directly.
  void SetUp() override {
    m_rig.writeExe(makePackage(3, [](PuzzleProject& p) { p.pictureOrder = 1; }));
    m_main = &m_rig.start();
    ASSERT_NE(m_main->board(), nullptr);
  }
  void run(int32_t id, const std::unique_ptr<ScriptArguments>& param = nullptr) {
    ScriptCall script;
    script.setId(id);
    if (param) script.setParameter(*param);
    script.execute(m_main->scriptExecutor());
  }
  // The round that was running runs on and shows its pieces.
  void expectRunning(PuzzleBoard* board) {
    // Compares the object itself, so a board that was replaced by an equal one fails as well.
    EXPECT_EQ(m_main->board(), board);
    EXPECT_FALSE(board->gamePaused());
    EXPECT_TRUE(m_rig.ws.view.visible());
    // One second of test time must add exactly one tick. Each call therefore moves the round on by
    // a second, which a test that compares times has to allow for.
    const int32_t ticks = board->ticks();
    m_rig.ws.advanceTime(1000);
    EXPECT_EQ(board->ticks(), ticks + 1) << "the clock runs";
  }
  SessionRig m_rig;
  GameSession* m_main = nullptr;
};

TEST_F(SessionKeepsTheRound, APictureNumberThatCannotBePlayedIsRefusedFirst) {
  PuzzleBoard* board = m_main->board();
  const uint32_t round = m_main->roundCount();
  // The piece is shifted so that the board differs from the way it was dealt. A round that was
  // quietly started again would put the piece elsewhere, even if the round count did not show it.
  board->piece(0, 0).x += 17;
  const int32_t x = board->piece(0, 0).x;
  // The three numbers are refused one after the other on the same round, so each refusal must
  // leave it fit for the next.
  for (int32_t n : {3, 99, -1}) {
    SCOPED_TRACE(n);
    m_rig.ws.messages.clear();
    run(script_id::kPlayPicture, intParam(n));
    EXPECT_EQ(m_rig.ws.messageTexts(), std::vector<std::string>{"Invalid picture index."});
    EXPECT_EQ(m_main->roundCount(), round);
    EXPECT_EQ(board->piece(0, 0).x, x);
    expectRunning(board);
  }
}

// After a refused number equal to the count of pictures, the order starts again from the first.
TEST_F(SessionKeepsTheRound, ANewGameAfterARefusedPictureNumberStartsFromTheFirstPicture) {
  run(script_id::kPlayPicture, intParam(1));
  ASSERT_EQ(m_main->roundPictureId(), m_main->project()->pictures[1]->id);
  // The count, here 3, is one past the last valid number. It is kept as the sequence index after
  // the refusal, so the new game has to wrap it to 0 instead of reading past the end of the
  // pictures.
  run(script_id::kPlayPicture, intParam(int32_t(m_main->playablePictures().size())));
  EXPECT_EQ(m_rig.ws.messageTexts(), std::vector<std::string>{"Invalid picture index."});
  EXPECT_EQ(m_main->roundPictureId(), m_main->project()->pictures[1]->id) << "the round is kept";
  run(script_id::kNewGame);
  EXPECT_EQ(m_main->sequenceIndex(), 0);
  EXPECT_EQ(m_main->pictureIndex(), 0);
  EXPECT_EQ(m_main->roundPictureId(), m_main->project()->pictures[0]->id);
}

TEST_F(SessionKeepsTheRound, AFailedSaveOrOpenEndsItsPauseAfterTheMessage) {
  struct Case {
    const char* name;
    std::function<void(SessionRig&, GameSession&)> command;
    std::string message;  // how the message begins
  };
  // The parent folder does not exist, so creating a file there fails, and so does opening one.
  // Each case adds its own ending.
  const std::string noFolder = m_rig.dir.file("no such folder/x");
  const std::string damaged = m_rig.dir.file("damaged.jsw");
  // This file does exist, so opening it gets as far as its content and fails with another message
  // than the missing file.
  writeFileBytes(damaged, Bytes{'J', 'S', 'W', 1, 2, 3});
  const Case cases[] = {
      {"save game into a missing folder",
       [&](SessionRig& rig, GameSession& main) {
         rig.ws.saveAnswers.push_back({noFolder + ".jsw", 1});
         main.saveGame();
       },
       "Unable to save game"},
      {"save picture into a missing folder",
       [&](SessionRig& rig, GameSession& main) {
         rig.ws.saveAnswers.push_back({noFolder + ".bmp", 1});
         main.savePicture();
       },
       "Unable to save picture"},
      {"open a damaged file",
       [&](SessionRig& rig, GameSession& main) {
         rig.ws.openAnswers.push_back({damaged, 1});
         main.chooseAndOpenSavedGame();
       },
       "Unable to load JSW file. "},
      {"open a missing file",
       [&](SessionRig& rig, GameSession& main) {
         rig.ws.openAnswers.push_back({noFolder + ".jsw", 1});
         main.chooseAndOpenSavedGame();
       },
       "File "},
  };
  // The cases share one session, so each command also has to leave the round in order for the one
  // after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_rig.ws.messages.clear();
    PuzzleBoard* board = m_main->board();
    bool pausedDuringMessage = false;
    // The pause is over by the time the command returns, so it has to be sampled while the message
    // shows. The hook refers to locals of this pass and is removed before they go out of scope.
    m_rig.ws.duringMessage = [&](const std::string&) { pausedDuringMessage = board->gamePaused(); };
    c.command(m_rig, *m_main);
    m_rig.ws.duringMessage = nullptr;
    ASSERT_EQ(m_rig.ws.messages.size(), 1u);
    // Only the beginning is compared, because the rest of the text depends on the file and the
    // cause.
    EXPECT_EQ(m_rig.ws.messages[0].text.rfind(c.message, 0), 0u) << m_rig.ws.messages[0].text;
    EXPECT_EQ(m_rig.ws.messages[0].type, MessageBoxIcon::Error);
    EXPECT_TRUE(pausedDuringMessage) << "the board stays hidden while the message shows";
    // After a failed open too this must be the same board, so the file has to prove readable
    // before the running round is given up.
    expectRunning(board);
  }
}

TEST_F(SessionKeepsTheRound, APausedRoundStaysPausedAfterAFailedSave) {
  // The player paused first. The failed save must return to the state it found and not simply let
  // the round run.
  m_main->togglePause(nullptr);
  m_rig.ws.saveAnswers.push_back({m_rig.dir.file("no such folder/x.jsw"), 1});
  m_main->saveGame();
  EXPECT_EQ(m_rig.ws.messages.size(), 1u);
  EXPECT_TRUE(m_main->board()->gamePaused());
}

TEST_F(SessionKeepsTheRound, EscapeAsksTheQuitQuestionWithNoAsTheDefault) {
  m_rig.ws.answer(MessageBoxAnswer::No);
  m_rig.ws.view.pressKey(27);
  ASSERT_EQ(m_rig.ws.messages.size(), 1u);
  EXPECT_EQ(m_rig.ws.messages[0].text, "Quit Test Puzzle?");
  // With No as the default button, confirming the question by habit after Escape does not end the
  // game.
  EXPECT_EQ(m_rig.ws.messages[0].buttons, MessageBoxButtons::YesNoDefaultNo);
  EXPECT_FALSE(m_rig.ws.terminated());
  expectRunning(m_main->board());
}

// ---- a start page ----

// A start page whose links run a command each, as a package author writes them.
FakeHtmlView::FakeDocument startPage(const std::string& dir) {
  auto d = FakeHtmlView::FakeDocument::page("Start");
  for (const char* cmd : {"ACT_ABOUT_DLG", "ACT_NEW_GAME", "visit-us", "ACT_PLAY_1"}) {
    const int32_t a = d.add("A", 2);
    // The command is the last part of a file address in the page's folder, the form in which
    // commandOfLink gets it back below. "visit-us" has the same form but names no command.
    d.elements[size_t(a)].href = "file://" + dir + cmd;
    d.addText(a, cmd);
  }
  return d;
}

// Every link closes the page with kOk, even the one that names no command. What differs is whether
// a second round starts and whether a further dialog opens.
TEST(SessionFairRound, AfterAStartPageClosesTheRoundRunsAndShows) {
  struct Case {
    const char* link;
    bool newRound;
    DialogKind dialog;  // what the link opens first, Html for nothing
  };
  const Case cases[] = {
      {"ACT_ABOUT_DLG", false, DialogKind::About},
      {"visit-us", false, DialogKind::Html},
      {"ACT_NEW_GAME", true, DialogKind::Html},
      {"ACT_PLAY_1", true, DialogKind::Html},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    SessionRig rig;
    rig.writeExe(makePackage(2, [](PuzzleProject& p) {
      p.pictureOrder = 1;
      addTextScript(p.startActions, script_id::kShowHtml, "start.html,600,560");
    }));
    // The links are not read from this byte: the fake view gets its page from v.pages in the
    // handler below.
    writeFileBytes(rig.dir.file("start.html"), Bytes{'x'});
    uint32_t roundUnderPage = 0;
    // Registered before start, because the page belongs to the package's start actions and opens
    // while the session is starting.
    rig.ws.onDialog(DialogKind::Html, [&](DialogModel&) {
      FakeHtmlView& v = *rig.ws.htmlViews.at(0);
      v.pages[rig.dir.file("start.html")] = startPage(rig.dir.path() + "/");
      // The page is put in place first, since the links can be found and clicked only once it has
      // loaded.
      v.finishLoad();
      roundUnderPage = rig.main ? rig.main->roundCount() : 1;
      // Has to be registered before the click that opens it. Html stands for no further dialog, so
      // nothing is added for it.
      if (c.dialog != DialogKind::Html) rig.ws.onDialog(c.dialog);
      for (int32_t i = 0; i < v.elementCount(); ++i)
        if (v.tagName(i) == "A" && commandOfLink(v.anchorHref(i)) == c.link) v.click(i);
      // Runs the work the click has posted while the page is still open. What is posted after that
      // is run once more when start has returned.
      rig.ws.runPosted();
    });
    GameSession& main = rig.start();
    rig.ws.runPosted();
    ASSERT_EQ(rig.ws.dialogsOf(DialogKind::Html).size(), 1u);
    EXPECT_EQ(rig.ws.dialogsOf(DialogKind::Html)[0].result, modal_result::kOk) << "the action closed the page";
    EXPECT_EQ(rig.ws.pendingDialogs(), 0u);
    ASSERT_NE(main.board(), nullptr);
    // The round begun at the start counts as one, so a link that starts a new round makes it two.
    EXPECT_EQ(main.roundCount(), c.newRound ? 2u : 1u);
    EXPECT_FALSE(main.board()->gamePaused());
    EXPECT_TRUE(rig.ws.view.visible());
    EXPECT_FALSE(rig.ws.windowVisible(*main.htmlScreen()));
    // The pieces are drawn, not the pause screen's bare background.
    PuzzleBoard& e = *main.board();
    // Looks through the rectangle of one piece, clipped to the board because a piece may reach
    // over its edge. One pixel that differs from the background is enough to show that the piece
    // was drawn.
    const Piece& p = e.piece(0, 0);
    bool pieceShown = false;
    for (int32_t y = p.y; y < p.y + p.height && !pieceShown; ++y)
      for (int32_t x = p.x; x < p.x + p.width && !pieceShown; ++x)
        if (x >= 0 && y >= 0 && x < e.boardWidth() && y < e.boardHeight() &&
            rig.ws.view.area.bitmap().pixel(x, y) != e.background().pixel(x, y))
          pieceShown = true;
    EXPECT_TRUE(pieceShown);
  }
}

TEST(SessionFairRound, APageShownOverAPausedRoundLeavesItPaused) {
  SessionRig rig;
  rig.writeExe(makePackage(1));
  GameSession& main = rig.start();
  writeFileBytes(rig.dir.file("page.html"), Bytes{'x'});
  main.togglePause(nullptr);
  main.showHtmlScreen(*textParam("page.html"));
  // Closing the page ends just the pause that the page itself made. The player's own pause came
  // before it and stays until the player lifts it.
  main.htmlScreen()->hide();
  EXPECT_TRUE(main.board()->gamePaused());
}

}  // namespace
