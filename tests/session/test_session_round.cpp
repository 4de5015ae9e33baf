// SPDX-License-Identifier: GPL-2.0-or-later
// Rounds: difficulty, the cut, winning with its high score, the next picture, losing.

#include <gtest/gtest.h>

#include "app/all_layers.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/core/paths.h"
#include "session/session_test_util.h"

namespace {

// Plays rounds from start to win or loss in a simulated window and checks what the player is
// shown, what is saved and which round comes next. The tests build a package, write it through
// SessionRig and start a session from it. Dialogs and message boxes open while start, winByDrop,
// advanceTime or a script is still running, so their answers must be queued before the call that
// triggers them. Afterwards the recorded dialogs, messages, status panels and the score file are
// inspected, and pendingDialogs at 0 shows that the queued answers were used. Table-driven tests
// build a fresh rig for each row, so no row inherits another's state.
struct DifficultyCase {
  const char* name;
  bool perPicture;
  int32_t min, max;
  uint8_t level;         // the high-score table after the cut
  uint16_t cutterLevel;  // the cutter's level
  float scale;           // FPieceScale, or 0: the scale the search found
};

// Checks three results of one cut: the score table, the cutter's level and the piece scale. Bounds
// need not match exactly for a whole package, where 25-49 and 25-50 both give the easy table. Per
// picture, 30-40 lies inside the easy range and still lands on the first level.
TEST(SessionRound, DifficultyDecidesLevelAndScale) {
  const DifficultyCase cases[] = {
      {"whole package 0-24", false, 0, 24, difficulty_level::kVeryEasy, 0, 5.0f},
      {"whole package 25-49", false, 25, 49, difficulty_level::kEasy, 1, 4.0f},
      {"whole package 50-100", false, 50, 100, difficulty_level::kNormal, 2, 3.0f},
      {"whole package 25-50", false, 25, 50, difficulty_level::kEasy, 1, 4.0f},
      {"whole package 101-150", false, 101, 150, difficulty_level::kHard, 3, 2.0f},
      {"per picture 0-24", true, 0, 24, difficulty_level::kVeryEasy, 0, 0},
      {"per picture 25-50", true, 25, 50, difficulty_level::kEasy, 1, 0},
      {"per picture 51-100", true, 51, 100, difficulty_level::kNormal, 2, 0},
      {"per picture 30-40 is cut at the first level", true, 30, 40, difficulty_level::kVeryEasy, 0, 0},
  };
  for (const DifficultyCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.writeExe(makePackage(1, [&](PuzzleProject& p) {
      // The whole-package scales in the table follow from this value: 4 + 1 less the cutter's
      // level, so level 0 gives 5 and level 3 gives 2.
      p.defaultScale = 4;
      if (c.perPicture) {
        // With -1 as the package's bounds, the range stored for the picture's id decides instead.
        p.numPiecesMin = -1;
        p.numPiecesMax = -1;
        p.pictureLevels.push_back({p.pictures[0]->id, c.min, c.max, 0, 0});
      } else {
        p.numPiecesMin = c.min;
        p.numPiecesMax = c.max;
      }
    }));
    GameSession& main = rig.start();
    ASSERT_NE(main.board(), nullptr) << (rig.ws.messages.empty() ? "" : rig.ws.messages[0].text);
    EXPECT_EQ(main.level(), c.level);
    EXPECT_EQ(main.lastCreatorLevel(), c.cutterLevel);
    // A row with scale 0 has no fixed number to expect. It checks that the session took over the
    // scale the cutter reported, whatever that was.
    EXPECT_FLOAT_EQ(main.pieceScale(), c.scale > 0 ? c.scale : main.lastCreatorScale());
  }
}

// Follows one win without cheats through name entry, win dialog and score list, in that order.
TEST(SessionRound, CleanWinEntersAndSavesTheScoreAtOnce) {
  SessionRig rig;
  rig.writeExe(makePackage(1));
  GameSession& main = rig.start();
  rig.ws.advanceTime(5000);
  EXPECT_EQ(rig.ws.view.statusPanelText(2), "00:00:05");

  // Filled from inside the win dialog. Reading the file after winByDrop would not show when it was
  // written, as the entry could have been saved at the very end.
  std::vector<std::string> fileDuringWinDialog;
  rig.ws.onDialog(DialogKind::NameEntry, [](DialogModel& d) {
    EXPECT_EQ(d.caption(), "Best Top Ten");
    static_cast<NameEntryDialogModel&>(d).name = "Zoe";
    d.closeBox();  // the name counts whatever closes the dialog
  });
  rig.ws.onDialog(DialogKind::RoundEnd, [&](DialogModel& d) {
    // A separate table loaded from disk, so the check does not depend on what the session holds in
    // memory.
    HighScoreTable onDisk;
    onDisk.loadFromFile(rig.highScoreFile());
    fileDuringWinDialog.push_back(onDisk.entry(difficulty_level::kVeryEasy, 0).name);
    d.buttonClick(0);
  });
  rig.ws.onDialog(DialogKind::HighScoreList);
  rig.winByDrop();

  // Nothing left over means that name entry, win dialog and list each opened.
  EXPECT_EQ(rig.ws.pendingDialogs(), 0u);
  EXPECT_EQ(fileDuringWinDialog, std::vector<std::string>{"Zoe"}) << "written before the win dialog closes";
  // The first panel counts loose pieces, so a win leaves it at 0, and the clock panel is blanked.
  EXPECT_EQ(rig.ws.view.statusPanelText(0), "0");
  EXPECT_EQ(rig.ws.view.statusPanelText(2), "");
  EXPECT_EQ(main.level(), difficulty_level::kVeryEasy);
  EXPECT_EQ(main.cheatCount(), 0);

  const auto wins = rig.ws.dialogsOf(DialogKind::RoundEnd);
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_EQ(wins[0].caption, "Win");
  EXPECT_EQ(wins[0].fields.at("Headline"), "You Win!");
  EXPECT_EQ(wins[0].fields.at("FontSize"), "36");
  EXPECT_EQ(wins[0].fields.at("TimeLabel"), "Time to complete puzzle: ");
  EXPECT_EQ(wins[0].fields.at("Clock"), "00:00:05");
  const auto lists = rig.ws.dialogsOf(DialogKind::HighScoreList);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].fields.at("Rows"), "1,Zoe,00:00:05");
  // The board stays as won: no further question.
  EXPECT_FALSE(rig.ws.terminated());
  EXPECT_TRUE(rig.ws.messages.empty());
}

// The damaged file causes one message at the start but does not block later saving. The new table
// holds Kim's entry alone, so nothing from the broken file is carried over.
TEST(SessionRound, NewEntryReplacesADamagedScoreFile) {
  SessionRig rig;
  rig.writeExe(makePackage(1));
  writeFileBytes(rig.highScoreFile(), {'H', 'G', 'S', 'C', 0x21, 0x10, 9});  // cut short
  rig.start();
  ASSERT_EQ(rig.ws.messages.size(), 1u);
  expectRankedWin(rig.ws, "Kim");
  rig.winByDrop();
  HighScoreTable onDisk;
  onDisk.loadFromFile(rig.highScoreFile());
  EXPECT_EQ(onDisk.entries(difficulty_level::kVeryEasy).size(), 1u);
  EXPECT_EQ(onDisk.entry(difficulty_level::kVeryEasy, 0).name, "Kim");
}

TEST(SessionRound, WinIsHandledOnce) {
  SessionRig rig;
  rig.writeExe(makePackage(1));
  rig.start();
  expectRankedWin(rig.ws);
  rig.winByDrop();
  rig.engine().checkWin();  // a second report of the same win
  // Delivers whatever the second report may have posted. Without it the count below could pass
  // simply because a second win had not been handled yet.
  rig.ws.runPosted();
  EXPECT_EQ(rig.ws.dialogsOf(DialogKind::RoundEnd).size(), 1u);
}

// After a won time trial the joined board can still be turned; four quarter turns solve it
// again, and that second report of the win asks for nothing more.
TEST(SessionRound, ATimeTrialWonThenSolvedAgainByTurningShowsOneWin) {
  SessionRig rig;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) {
    p.timeTrial = 1;
    // One tick is a second of play, so this allows ten minutes and the clock cannot end the round
    // during the test.
    p.timeTrialTicks = 600;
  }));
  rig.start();
  expectRankedWin(rig.ws);
  rig.winByDrop();
  ASSERT_EQ(rig.ws.dialogsOf(DialogKind::RoundEnd).size(), 1u);
  PuzzleBoard& e = rig.engine();
  ASSERT_TRUE(e.isSolved());
  int turns = 0;
  // Each pass looks for a point that really hits piece 0,0, since a point in its rectangle may
  // belong to another piece or to none. A right press and release there makes one quarter turn.
  for (int i = 0; i < 4; ++i) {
    const Piece& p = e.piece(0, 0);
    bool turned = false;
    for (int32_t y = p.y; y < p.y + p.height && !turned; ++y)
      for (int32_t x = p.x; x < p.x + p.width && !turned; ++x)
        if (e.hitTest(x, y).x == 0 && e.hitTest(x, y).y == 0) {
          rig.ws.view.mouseDown(x, y, MouseButton::Right, key_modifier::kRightButton);
          rig.ws.view.area.mouseUp(x, y, MouseButton::Right, 0);
          turned = true;
        }
    // Counts the clicks that found the piece. Without this, a search that failed four times would
    // also leave quarterTurns at 0 and look like a full circle.
    turns += turned;
    rig.ws.runPosted();
  }
  EXPECT_EQ(turns, 4);
  EXPECT_EQ(e.piece(0, 0).quarterTurns, 0) << "turned all the way round";
  EXPECT_TRUE(e.isSolved());
  // Reports the win once more by hand, so the test does not depend on the last turn having done
  // so.
  e.checkWin();
  rig.ws.runPosted();
  EXPECT_EQ(rig.ws.dialogsOf(DialogKind::RoundEnd).size(), 1u);
  EXPECT_EQ(rig.ws.dialogsOf(DialogKind::NameEntry).size(), 1u);
  EXPECT_EQ(rig.ws.pendingDialogs(), 0u);
}

// The count covers dialogs of every kind, so 1 means that the win dialog opened alone, with
// neither name entry nor list.
TEST(SessionRound, HighScoresOffSkipsEntryAndList) {
  SessionRig rig;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) { p.noHighScores = 1; }));
  rig.start();
  rig.ws.onDialog(DialogKind::RoundEnd);
  rig.winByDrop();
  EXPECT_EQ(rig.ws.dialogs.size(), 1u);
  EXPECT_FALSE(fileExists(rig.highScoreFile()));
}

// A win is filed under the level its round was cut at: a range changed after the cut (here the
// package's, to values of every table or of none) does not move it to another table.
TEST(SessionRound, ARangeChangedAfterTheCutDoesNotMoveTheWin) {
  struct Case {
    int32_t min, max;
  };
  // Besides ordinary ranges there are reversed ones such as 49-10, ones that span several tables
  // such as 24-200, and ones beyond them such as 6000-0.
  const Case cases[] = {{0, 24}, {24, 200}, {25, 24}, {25, 200}, {49, 10}, {50, 0}, {100, 500}, {101, 24}, {500, 600}, {1600, 65535}, {6000, 0}, {-1, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + "-" + std::to_string(c.max));
    SessionRig rig;
    rig.writeExe(makePackage(1));
    GameSession& main = rig.start();
    // The starting point the rest relies on: the round was cut at the first level before the range
    // is changed.
    ASSERT_EQ(main.lastCreatorLevel(), 0);
    main.project()->numPiecesMin = c.min;
    main.project()->numPiecesMax = c.max;
    expectRankedWin(rig.ws);
    rig.winByDrop();
    EXPECT_EQ(rig.ws.pendingDialogs(), 0u);
    EXPECT_EQ(main.level(), difficulty_level::kVeryEasy);
    for (int level = 0; level <= kLastScoreLevel; ++level) {
      // Not each number up to kLastScoreLevel has a table, so the gaps are skipped before entries
      // is called.
      if (!hasScoreTable(level)) continue;
      // Checks the other tables as well, because a win filed twice would still show one entry in
      // the right place.
      EXPECT_EQ(main.highScore().entries(level).size(), level == difficulty_level::kVeryEasy ? 1u : 0u)
          << "table " << level;
    }
  }
}

// Only the lower bound is set to -1 here, and that is enough for the picture's own range, 25-50,
// to choose the table.
TEST(SessionRound, PerPictureRangeOfTheEasyTableEntersTheEasyTable) {
  SessionRig rig;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) {
    p.numPiecesMin = -1;
    p.pictureLevels.push_back({p.pictures[0]->id, 25, 50, 0, 0});
  }));
  rig.start();
  expectRankedWin(rig.ws);
  rig.winByDrop();
  EXPECT_EQ(rig.ws.pendingDialogs(), 0u);
  EXPECT_EQ(rig.main->level(), difficulty_level::kEasy);
  EXPECT_EQ(rig.main->highScore().entries(difficulty_level::kEasy).size(), 1u);
}

// Makes a loose piece the one the next one-piece solve takes, as a click on it would.
void pointAtALoosePiece(PuzzleBoard& e) {
  // Walks the pieces row by row, then the points of a loose piece's rectangle until hitTest names
  // that piece. The hit itself makes the choice, so the function returns at once: a further
  // hitTest could choose another piece. The point compared is column first, then row.
  for (int32_t r = 0; r < e.piecesY(); ++r)
    for (int32_t c = 0; c < e.piecesX(); ++c) {
      const Piece& p = e.piece(r, c);
      if (p.state != 0) continue;
      for (int32_t y = p.y; y < p.y + p.height; ++y)
        for (int32_t x = p.x; x < p.x + p.width; ++x)
          if (e.hitTest(x, y) == Point{c, r}) return;
    }
  ADD_FAILURE() << "no loose piece to point at";
}

// A row uses either some one-piece solves followed by a win by hand, or the automatic solve. The
// remaining fields are the exact texts of the win dialog.
struct CheatCase {
  const char* name;
  int onePieceSolves;
  bool autoSolve;
  const char* caption;
  const char* headline;
  const char* size;
};

TEST(SessionRound, CheatedWinsRecordNoScore) {
  // The "2X" in the first headline is the number of one-piece solves used, so changing that count
  // means changing the text.
  const CheatCase cases[] = {
      {"two one-piece solves", 2, false, "Win with cheat", "You win but you cheat 2X", "16"},
      {"auto solve", 0, true, "Auto solve complete", "Auto solve complete", "20"},
  };
  for (const CheatCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.writeExe(makePackage(1));
    GameSession& main = rig.start();
    for (int i = 0; i < c.onePieceSolves; ++i) {
      pointAtALoosePiece(rig.engine());  // a solve of a piece already joined is none
      main.onePieceSolve();
      // Gives the solved piece time to settle before the next one is chosen; otherwise the piece
      // just taken might still count as loose.
      rig.ws.advanceTime(20000);
    }
    rig.ws.onDialog(DialogKind::RoundEnd);
    rig.ws.onDialog(DialogKind::HighScoreList);
    if (c.autoSolve) {
      main.autoSolve(false);
      // Advances a second at a time and stops when the win dialog appears. The limit of 200 turns
      // a solve that never finishes into a failed check instead of an endless loop.
      for (int i = 0; i < 200 && rig.ws.dialogsOf(DialogKind::RoundEnd).empty(); ++i) rig.ws.advanceTime(1000);
    } else {
      rig.winByDrop();
    }
    const auto wins = rig.ws.dialogsOf(DialogKind::RoundEnd);
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0].caption, c.caption);
    EXPECT_EQ(wins[0].fields.at("Headline"), c.headline);
    EXPECT_EQ(wins[0].fields.at("FontSize"), c.size);
    // No name entry was queued and none may have opened. Together with the missing score file this
    // shows that the win was not ranked.
    EXPECT_TRUE(rig.ws.dialogsOf(DialogKind::NameEntry).empty());
    EXPECT_EQ(main.cheatCount(), 0) << "cleared after the win";
    EXPECT_FALSE(fileExists(rig.highScoreFile()));
  }
}

struct SolveCase {
  const char* name;
  int onePieceSolves;
  bool autoSolve;
};

// Counts loose pieces on the board itself and compares the result with the panels, so the expected
// number does not depend on how many pieces one solve joins.
TEST(SessionRound, TheStatusBarCountsThePiecesSolvesPlace) {
  const SolveCase cases[] = {
      {"one-piece solve", 1, false},
      {"auto solve", 0, true},
      {"one-piece solve, then auto solve", 1, true},
  };
  for (const SolveCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.writeExe(makePackage(1));
    GameSession& main = rig.start();
    const int32_t total = rig.engine().piecesTotal();
    // With more than two pieces, one solve cannot finish the puzzle, and the count afterwards is
    // still that of a running round.
    ASSERT_GT(total, 2);
    for (int i = 0; i < c.onePieceSolves; ++i) {
      main.onePieceSolve();
      rig.ws.advanceTime(20000);
    }
    int32_t loose = 0;
    for (const auto& row : rig.engine().pieces())
      for (const Piece& p : row) loose += p.state == 0;
    if (c.autoSolve) {
      rig.ws.onDialog(DialogKind::RoundEnd);
      rig.ws.onDialog(DialogKind::HighScoreList);
      main.autoSolve(false);
      for (int i = 0; i < 200 && rig.ws.dialogsOf(DialogKind::RoundEnd).empty(); ++i) rig.ws.advanceTime(1000);
      ASSERT_EQ(rig.ws.dialogsOf(DialogKind::RoundEnd).size(), 1u);
      // The count above was taken before the automatic solve. Once that has finished, no piece may
      // be left loose.
      loose = 0;
    } else {
      ASSERT_LT(loose, total) << "the solve placed pieces";
    }
    EXPECT_EQ(rig.ws.view.statusPanelText(0), std::to_string(loose));
    EXPECT_EQ(rig.ws.view.statusPanelText(1), std::to_string(total));
  }
}

TEST(SessionRound, ClockOffShowsNoTime) {
  SessionRig rig;
  rig.writeExe(makePackage(1));
  GameSession& main = rig.start();
  main.toggleTimer(nullptr);
  rig.ws.onDialog(DialogKind::RoundEnd);  // a stopped clock enters no best time: no name is asked
  rig.ws.onDialog(DialogKind::HighScoreList);
  rig.winByDrop();
  EXPECT_EQ(rig.ws.pendingDialogs(), 0u);
  EXPECT_EQ(rig.ws.dialogsOf(DialogKind::RoundEnd).at(0).fields.at("Clock"), "");
}

// Plays three pictures in order through four wins: OK moves from the first to the second, Yes
// repeats the second, OK moves to the third, and the last win asks whether to begin again.
TEST(SessionRound, SequentialOrderOffersTheNextPicture) {
  SessionRig rig;
  rig.writeExe(makePackage(3, [](PuzzleProject& p) { p.pictureOrder = 1; }));
  GameSession& main = rig.start();
  // Looks the id up in the running project each time, so the checks name pictures by position and
  // not by a fixed id.
  const auto picture = [&](int i) { return main.project()->pictures[size_t(i)]->id; };
  ASSERT_EQ(main.roundPictureId(), picture(0));

  // Covers the dialogs of one win only, so it is queued anew before each winByDrop, ahead of the
  // answer for what follows the win.
  expectRankedWin(rig.ws);
  rig.ws.pressButton(DialogKind::NextPicture, modal_result::kOk);
  rig.winByDrop();
  EXPECT_EQ(main.sequenceIndex(), 1);
  EXPECT_EQ(main.roundPictureId(), picture(1));

  expectRankedWin(rig.ws);
  rig.ws.pressButton(DialogKind::NextPicture, modal_result::kYes);  // "Play Current Bitmap"
  rig.winByDrop();
  EXPECT_EQ(main.roundPictureId(), picture(1));

  expectRankedWin(rig.ws);
  rig.ws.pressButton(DialogKind::NextPicture, modal_result::kOk);
  rig.winByDrop();
  EXPECT_EQ(main.roundPictureId(), picture(2));

  expectRankedWin(rig.ws);
  // The third picture is the last, so a message box takes the place of the next-picture dialog and
  // needs the other kind of answer.
  rig.ws.answer(MessageBoxAnswer::Yes);
  rig.winByDrop();
  EXPECT_EQ(rig.ws.messages.back().text, "No more image to play. Play again from first image?");
  EXPECT_EQ(main.sequenceIndex(), 0);
  EXPECT_EQ(main.roundPictureId(), picture(0));
  EXPECT_EQ(rig.ws.pendingDialogs(), 0u);
  EXPECT_NE(main.board(), nullptr);
  // The board must belong to a new round; the one just won would also be non-null.
  EXPECT_FALSE(main.board()->finished());
}

// Cancelling the offer of the next picture closes the window and ends the game at once. The empty
// message list shows that no confirmation was asked, and the index stays on the picture just won.
TEST(SessionRound, StopAfterAWinEndsWithoutTheQuitQuestion) {
  SessionRig rig;
  rig.writeExe(makePackage(2, [](PuzzleProject& p) { p.pictureOrder = 1; }));
  GameSession& main = rig.start();
  expectRankedWin(rig.ws);
  rig.ws.pressButton(DialogKind::NextPicture, modal_result::kCancel);
  rig.winByDrop();
  EXPECT_TRUE(rig.ws.terminated());
  EXPECT_TRUE(rig.ws.view.closed);
  EXPECT_TRUE(rig.ws.messages.empty());
  EXPECT_EQ(main.sequenceIndex(), 0);
}

TEST(SessionRound, PlayAgainPromptAsFirstWinAction) {
  SessionRig rig;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) { addScript(p.winActions, script_id::kPlayAgainPrompt); }));
  // Read before the win, so that exactly one more round proves that Yes restarted the game.
  GameSession& main = rig.start();
  const uint32_t first = main.roundCount();
  expectRankedWin(rig.ws);
  rig.ws.answer(MessageBoxAnswer::Yes);
  rig.winByDrop();
  EXPECT_EQ(rig.ws.messages.back().text, "Play again?");
  EXPECT_EQ(main.roundCount(), first + 1);
}

// A win action of the package's own takes the place of the win dialog, but name entry still comes
// first.
TEST(SessionRound, WinActionsReplaceTheDialogs) {
  SessionRig rig;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) { addTextScript(p.winActions, script_id::kOpenDocument, "won.html"); }));
  writeFileBytes(rig.dir.file("won.html"), Bytes{'<'});
  rig.start();
  rig.ws.onDialog(DialogKind::NameEntry);  // the score is still recorded
  rig.winByDrop();
  EXPECT_TRUE(rig.ws.dialogsOf(DialogKind::RoundEnd).empty());
  ASSERT_EQ(rig.ws.shellOpened.size(), 1u);
  // The package's own page, by its full name.
  EXPECT_EQ(rig.ws.shellOpened[0].first.substr(rig.ws.shellOpened[0].first.rfind('/')), "/won.html");
}

// Both answers to the same loss: OK starts another round with the full allowance, Cancel ends the
// game without a message box.
TEST(SessionRound, TimeTrialLoss) {
  for (bool again : {false, true}) {
    SCOPED_TRACE(again ? "play again" : "stop");
    SessionRig rig;
    rig.writeExe(makePackage(1, [](PuzzleProject& p) {
      p.timeTrial = 1;
      p.timeTrialTicks = 3;
    }));
    GameSession& main = rig.start();
    EXPECT_EQ(main.board()->ticks(), 3);
    const uint32_t first = main.roundCount();
    rig.ws.onDialog(DialogKind::RoundEnd);
    rig.ws.pressButton(DialogKind::PlayAgain, again ? modal_result::kOk : modal_result::kCancel);
    // With 3 ticks, three seconds bring the clock to 0 and the fourth ends the round. Advancing by
    // 3000 would leave it running.
    rig.ws.advanceTime(4000);  // the clock reaches 0, and the next tick ends the round

    const auto lose = rig.ws.dialogsOf(DialogKind::RoundEnd);
    ASSERT_EQ(lose.size(), 1u);
    EXPECT_EQ(lose[0].caption, "Lose");
    EXPECT_EQ(lose[0].fields.at("Headline"), "You Lose!");
    EXPECT_EQ(lose[0].fields.at("TimeLabel"), "Your estimated time to solve:");
    // Shows the whole allowance of 3 seconds, not the 0 that is left.
    EXPECT_EQ(lose[0].fields.at("Clock"), "00:00:03");
    EXPECT_TRUE(rig.ws.messages.empty());
    EXPECT_EQ(rig.ws.terminated(), !again);
    if (again) {
      EXPECT_EQ(main.roundCount(), first + 1);
      EXPECT_EQ(main.board()->ticks(), 3);
    }
  }
}

TEST(SessionRound, ChooserPicksThePicture) {
  SessionRig rig;
  rig.writeExe(makePackage(2));
  rig.ws.onDialog(DialogKind::PictureChooser, [](DialogModel& d) {
    auto& c = static_cast<PictureChooserModel&>(d);
    EXPECT_EQ(c.items, (std::vector<std::string>{"picture 1", "picture 2"}));
    EXPECT_EQ(c.selectedRow, 0);
    EXPECT_EQ(c.preview.width(), 120);
    // Both steps are needed to act as the player does: the row becomes selected, then the model is
    // told of the click.
    c.selectedRow = 1;
    c.rowClick(1);
    c.closeBox();  // the close box plays the selected picture too
  });
  GameSession& main = rig.start();
  EXPECT_EQ(main.pictureIndex(), 1);
  EXPECT_EQ(main.roundPictureId(), main.project()->pictures[1]->id);
  EXPECT_NE(main.board(), nullptr);
}

TEST(SessionRound, AWindowOpenedWithoutARoundIsCentred) {
  SessionRig rig;
  rig.writeExe(makePackage(2, [](PuzzleProject& p) { p.pictureOrder = 7; }));  // an order that picks nothing
  GameSession& main = rig.start();
  ASSERT_EQ(main.board(), nullptr);
  EXPECT_TRUE(rig.ws.view.visible());
  // For a 608 x 430 window on a 1024 x 768 screen this gives left 208, top 169, right 816 and
  // bottom 599.
  EXPECT_EQ(rig.ws.view.bounds(), (Rect{(1024 - 608) / 2, (768 - 430) / 2, (1024 + 608) / 2, (768 + 430) / 2}));
}

// Opens the dialog three times on one session: cancelled while running, cancelled while paused,
// and accepted with another row. Each pass relies on the state the one before it left.
TEST(SessionRound, ChangeDifficulty) {
  SessionRig rig;
  rig.writeExe(makePackage(1));
  GameSession& main = rig.start();
  const uint32_t first = main.roundCount();

  // Cancel: the same round runs on.
  rig.ws.onDialog(DialogKind::Difficulty, [&](DialogModel& d) {
    EXPECT_EQ(static_cast<DifficultyDialogModel&>(d).selectedRow, 0);
    // The round stands still while the dialog is open, so Cancel has a pause of its own to lift.
    EXPECT_TRUE(main.board()->gamePaused());
    d.buttonClick(1);
  });
  main.executeScript(nullptr, script_id::kDifficulty, *intParam(0));
  EXPECT_EQ(main.roundCount(), first);
  EXPECT_FALSE(main.board()->gamePaused());

  // Cancel while the player has the round paused: it stays paused.
  main.togglePause(nullptr);
  rig.ws.onDialog(DialogKind::Difficulty, [](DialogModel& d) { d.closeBox(); });
  main.executeScript(nullptr, script_id::kDifficulty, *intParam(0));
  EXPECT_EQ(main.roundCount(), first);
  EXPECT_TRUE(main.board()->gamePaused());
  main.togglePause(nullptr);

  // OK with another row: the range is the package's from now on and the picture is cut again.
  rig.ws.onDialog(DialogKind::Difficulty, [](DialogModel& d) {
    auto& dlg = static_cast<DifficultyDialogModel&>(d);
    // Sets the row and reports the selection before OK is pressed. Row 2 stands for 51-100, the
    // range expected in the project below.
    dlg.selectedRow = 2;
    dlg.selectRow(2);
    d.buttonClick(0);
  });
  main.executeScript(nullptr, script_id::kDifficulty, *intParam(0));
  EXPECT_EQ(main.project()->numPiecesMin, 51);
  EXPECT_EQ(main.project()->numPiecesMax, 100);
  ASSERT_NE(main.board(), nullptr);
  // One more than at the beginning, so neither cancelled dialog started a round.
  EXPECT_EQ(main.roundCount(), first + 1);
  EXPECT_EQ(main.lastCreatorLevel(), 2);
  EXPECT_EQ(main.level(), difficulty_level::kNormal);
  EXPECT_TRUE(rig.ws.view.visible());
}

TEST(SessionRound, StoredCutIsOfferedBeforeEveryFreshRound) {
  // A package whose single picture carries a stored cut (written by the project when asked to).
  SessionRig rig;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) { p.storeCut = 1; }));
  // The question comes up during start, so this answer has to be waiting beforehand. The second
  // answer below is for newGame, which asks again.
  rig.ws.answer(MessageBoxAnswer::No);
  GameSession& main = rig.start();
  if (main.project()->savedCols == 0) GTEST_SKIP() << "the project writer stored no cut";
  EXPECT_EQ(rig.ws.messages.at(0).text, "Project contains saved game data. Play saved game?");
  rig.ws.answer(MessageBoxAnswer::Yes);
  main.newGame();
  ASSERT_NE(main.board(), nullptr);
  // After Yes the board has the stored columns and rows, which shows that the saved cut was used
  // and not a fresh one.
  EXPECT_EQ(main.board()->piecesX(), main.project()->savedCols);
  EXPECT_EQ(main.board()->piecesY(), main.project()->savedRows);
}

// The same damaged picture is met twice: the chooser shows a blank preview silently, and only the
// attempt to play it produces the one message. The window stays open without a board.
TEST(SessionRound, UndecodablePictureIsReportedAndTheWindowComesBack) {
  SessionRig rig;
  rig.writeExe(repack(makePackage(2), [](PuzzleProject& p) {
    ProjectPicture& pic = *p.pictures[1];
    pic.data.clear();
    const Bytes junk = {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3};
    pic.data.writeExactly(junk.data(), int64_t(junk.size()));
  }));
  rig.ws.onDialog(DialogKind::PictureChooser, [](DialogModel& d) {
    auto& c = static_cast<PictureChooserModel&>(d);
    c.selectedRow = 1;
    c.rowClick(1);
    EXPECT_TRUE(c.preview.empty()) << "a blank preview, no error, in the chooser";
    c.buttonClick(0);
  });
  GameSession& main = rig.start();
  ASSERT_EQ(rig.ws.messages.size(), 1u);
  // Searching backwards from position 0 can only match at the very start, so this tests the
  // beginning of the text and leaves the rest of the message free.
  EXPECT_EQ(rig.ws.messages[0].text.rfind("The picture \"picture 2\" cannot be shown", 0), 0u) << rig.ws.messages[0].text;
  EXPECT_EQ(main.board(), nullptr);
  EXPECT_TRUE(rig.ws.view.visible());
  EXPECT_FALSE(rig.ws.terminated());
}

TEST(SessionRound, DamagedStoredCutEndsTheGame) {
  SessionRig rig;
  rig.writeExe(repack(makePackage(1, [](PuzzleProject& p) { p.storeCut = 1; }), [](PuzzleProject& p) {
    // Turned off before the package is written again, so that the shortened records are kept and
    // no new cut is stored over them.
    p.storeCut = 0;
    p.savedPieces.setSize(p.savedPieces.size() - 40);  // one record short
  }));
  rig.ws.answer(MessageBoxAnswer::Yes);
  GameSession& main = rig.start();
  ASSERT_NE(main.project(), nullptr);
  // Guards the test itself: without a stored cut in the package, the messages below would be
  // checked against the wrong situation.
  ASSERT_NE(main.project()->savedCols, 0) << "the stored cut was not carried";
  EXPECT_EQ(rig.ws.messageTexts(), (std::vector<std::string>{"Project contains saved game data. Play saved game?",
                                                              "Project doesn't contain valid data."}));
  EXPECT_EQ(rig.ws.unreadable, std::vector<std::string>{"Project doesn't contain valid data."});
  EXPECT_TRUE(rig.ws.terminated());
  // The playing area has been cleared to the workspace colour, with no remains of a board.
  EXPECT_EQ(rig.ws.view.area.bitmap().pixel(0, 0), rig.ws.workspaceColor());
}

// The board follows the window: a resize or a maximise lays it out again at the new size, pieces
// a smaller area left outside come back in, and a paused round stays paused behind its screen.
TEST(SessionRound, TheBoardFollowsThePlayingAreaThroughResizes) {
  struct Case {
    const char* name;
    int32_t w, h;
    bool paused;
  };
  const Case cases[] = {
      {"maximised", 1000, 700, false},
      {"shrunk", 200, 150, false},
      {"shrunk while paused", 200, 150, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.writeExe(makePackage(1));
    GameSession& main = rig.start();
    PuzzleBoard& e = rig.engine();
    Piece& far = e.piece(0, 0);
    // Puts the piece in the bottom right corner, where shrinking to 200 x 150 leaves it outside
    // and the layout has to bring it back. The bounds checked below would prove little if the
    // pieces happened to lie near the top left.
    far.x = rig.ws.view.area.clientWidth() - far.width;  // at the old area's right edge
    far.y = rig.ws.view.area.clientHeight() - far.height;
    if (c.paused) main.togglePause(nullptr);
    rig.ws.view.resizeArea(c.w, c.h);
    // Compares addresses: a resize must keep the board object, because a new one would mean a new
    // round.
    ASSERT_EQ(main.board(), &e) << "the same round goes on";
    EXPECT_EQ(e.boardWidth(), c.w);
    EXPECT_EQ(e.boardHeight(), c.h);
    EXPECT_EQ(rig.ws.view.area.bitmap().width(), c.w) << "the board fills the area: no grey band";
    EXPECT_EQ(rig.ws.view.area.bitmap().height(), c.h);
    for (const auto& row : e.pieces())
      for (const Piece& p : row) {
        // One or three quarter turns swap the sides. A sprite of 40 x 30 then covers 30 x 40 on
        // the board, and the limits below must use the swapped values.
        const bool turned = (p.quarterTurns & 1) != 0;  // a quarter turn swaps the sprite's sides
        EXPECT_GE(p.x, 0);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.x + (turned ? p.height : p.width), c.w);
        EXPECT_LE(p.y + (turned ? p.width : p.height), c.h);
      }
    EXPECT_EQ(e.gamePaused(), c.paused);
    if (c.paused) {
      // While paused, the middle of the window must show the plain background, so the new layout
      // has not uncovered the pieces.
      EXPECT_EQ(rig.ws.view.area.bitmap().pixel(c.w / 2, c.h / 2), e.background().pixel(c.w / 2, c.h / 2));
    }
    rig.ws.view.resizeArea(c.w, c.h);  // the same size again changes nothing
    EXPECT_EQ(e.boardWidth(), c.w);
  }
}
}  // namespace
