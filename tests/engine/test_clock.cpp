// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "engine_test_lib.h"

namespace {
// Every piece joined at home, shifted by (dx, dy): a solved board.
SyntheticCut solvedCut(int32_t cols, int32_t rows, int32_t dx = 100, int32_t dy = 80) {
  SyntheticCut cut = makeSyntheticCut(cols, rows, 40, 30);
  for (auto& row : cut.pieces)
    for (Piece& p : row) {
      p.state = 1;
      // One shared shift keeps the pieces fitting one another, and that is what isSolved() judges;
      // the picture need not lie at its home position.
      p.x = p.homeX + dx;
      p.y = p.homeY + dy;
    }
  return cut;
}

// Spreads the pieces 90 apart across and 70 down. With cells of 40 x 30 no two of them fit
// together by chance: (0,0) lies at (60,300) and (1,1) at (150,370).
SyntheticCut looseCut(int32_t cols, int32_t rows) {
  SyntheticCut cut = makeSyntheticCut(cols, rows, 40, 30);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      Piece& p = cut.pieces[size_t(r)][size_t(c)];
      p.x = 60 + c * 90;
      p.y = 300 + r * 70;
    }
  return cut;
}

// Records each counter value passed to the tick handler, and also writes it to rig.events so that
// ticks can be ordered against wins and losses. The handler keeps this object and the rig by
// reference, so both must stay alive while the clock can tick.
struct Clock {
  std::vector<int32_t> delivered;
  void attach(EngineRig& rig) {
    rig.e().setOnTicks([this, &rig](EventSender*, int32_t& counter) {
      delivered.push_back(counter);
      rig.events.push_back("tick " + std::to_string(counter));
    });
  }
};

int32_t count(const EngineRig& rig, const std::string& what) {
  int32_t n = 0;
  // Adds 1 for each event whose whole text matches, so "tick 1" does not also count "tick 10".
  for (const std::string& s : rig.events) n += s == what;
  return n;
}
}  // namespace

// ---- clock ----

TEST(Clock, TimeTrialCountsDownThenLosesOnTheTickAfterZero) {
  SyntheticCut cut = looseCut(2, 2);
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  e.setTimeTrialMode(true);
  e.setTicks(3);
  Clock clock;
  clock.attach(rig);
  EXPECT_TRUE(e.clockTimer().enabled());
  for (int i = 0; i < 3; ++i) rig.host.app.advanceTime(1000);
  EXPECT_EQ(clock.delivered, (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(e.ticks(), 0);
  EXPECT_EQ(count(rig, "lose"), 0);
  e.hitTest(90 + 20, 300 + 15);  // the current piece moves to (1,0); the loss sets it back
  rig.host.app.advanceTime(1000);
  // The fourth tick finds the counter at 0, hands out 0 once more instead of -1, and only then
  // reports the loss.
  EXPECT_EQ(clock.delivered, (std::vector<int32_t>{2, 1, 0, 0}));
  EXPECT_EQ(rig.events.back(), "lose");
  EXPECT_EQ(e.currentCol(), 0);
  EXPECT_FALSE(e.clockTimer().enabled());
  // A lost round leaves the clock stopped: five more seconds bring neither a tick nor a second
  // loss.
  rig.host.app.advanceTime(5000);
  EXPECT_EQ(clock.delivered.size(), 4u);
  EXPECT_EQ(count(rig, "lose"), 1);
}

TEST(Clock, CountsUpAndTheHandlerMayChangeTheCounter) {
  struct Case {
    const char* name;
    int32_t start;
    std::vector<int32_t> want;
  } cases[] = {{"from 0", 0, {1, 2, 3}}, {"from a saved 125", 125, {126, 127, 128}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = looseCut(2, 2);
    EngineRig rig(cut.source());
    rig.e().setTicks(c.start);
    Clock clock;
    clock.attach(rig);
    for (int i = 0; i < 3; ++i) rig.host.app.advanceTime(1000);
    EXPECT_EQ(clock.delivered, c.want);
    EXPECT_EQ(rig.e().ticks(), c.want.back());
  }
  SyntheticCut cut = looseCut(2, 2);
  EngineRig rig(cut.source());
  // The handler gets the live counter by reference. The first tick counts to 1 and the handler
  // turns that into 100, which ticks() does not show yet; the second tick counts on from there to
  // 101.
  rig.e().setOnTicks([](EventSender*, int32_t& counter) { counter = counter == 1 ? 100 : counter; });
  rig.host.app.advanceTime(1000);
  EXPECT_EQ(rig.e().ticks(), 1);  // taken before the handler ran
  rig.host.app.advanceTime(1000);
  EXPECT_EQ(rig.e().ticks(), 101);
}

TEST(Clock, ASolvedBoardDoesNotStartIt) {
  SyntheticCut cut = solvedCut(2, 2);
  EngineRig rig(cut.source());
  Clock clock;
  // On a loose board, setting the tick handler starts the clock. Here the board is already solved,
  // so the timer must stay off.
  clock.attach(rig);
  EXPECT_TRUE(rig.e().won());
  EXPECT_FALSE(rig.e().clockTimer().enabled());
  rig.host.app.advanceTime(3000);
  EXPECT_TRUE(clock.delivered.empty());
}

TEST(Clock, EnabledTimerAndPause) {
  SyntheticCut cut = looseCut(2, 2);
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  Clock clock;
  clock.attach(rig);
  rig.host.app.advanceTime(1000);
  e.setEnabledTimer(false);
  rig.host.app.advanceTime(3000);
  EXPECT_EQ(clock.delivered.size(), 1u);
  EXPECT_FALSE(e.enabledTimer());
  e.togglePause();
  EXPECT_TRUE(e.gamePaused());
  rig.host.app.advanceTime(3000);
  EXPECT_EQ(clock.delivered.size(), 1u);
  // Resuming restarts the clock whatever enabledTimer says.
  e.togglePause();
  EXPECT_FALSE(e.gamePaused());
  EXPECT_TRUE(e.clockTimer().enabled());
  rig.host.app.advanceTime(2000);
  // Time spent disabled or paused is not made up: of the nine seconds gone by, only the first and
  // the two after resuming were counted.
  EXPECT_EQ(clock.delivered, (std::vector<int32_t>{1, 2, 3}));
  e.setEnabledTimer(true);
  // This toggle pauses the game again, and a pause stops the clock even though enabledTimer has
  // just been set to true.
  e.togglePause();
  rig.host.app.advanceTime(2000);
  EXPECT_EQ(clock.delivered.size(), 3u);
}

TEST(Clock, TimeTrialWinsOnATickWhenTheBoardIsSolved) {
  struct Case {
    const char* name;
    int32_t counter;
  } cases[] = {{"time left", 7}, {"at zero, instead of losing", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = looseCut(2, 1);
    EngineRig rig(cut.source());
    PuzzleBoard& e = rig.e();
    e.setTimeTrialMode(true);
    e.setTicks(c.counter);
    Clock clock;
    clock.attach(rig);
    ASSERT_TRUE(e.clockTimer().enabled());
    // Solved behind the clock's back, as a restore or a nudge could.
    for (int32_t col = 0; col < 2; ++col) {
      // Writing the pieces directly bypasses the release handling, so no win is reported here and
      // the next tick has to discover it. The x positions lie one 40 pixel cell apart, which makes
      // the two pieces fit.
      e.piece(0, col).state = 1;
      e.piece(0, col).x = 200 + col * 40;
      e.piece(0, col).y = 200;
    }
    rig.host.app.advanceTime(1000);
    EXPECT_TRUE(clock.delivered.empty());  // a winning tick reports no time
    EXPECT_EQ(rig.events, (std::vector<std::string>{"win"}));
    // The win is tested before the counter is touched: 7 stays 7, and at 0 the round is won where
    // an unsolved board would lose.
    EXPECT_EQ(e.ticks(), c.counter);
    EXPECT_FALSE(e.clockTimer().enabled());
  }
}

// ---- the win test ----

TEST(Win, IsSolved) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; each
    // one edits the solved 3 x 2 cut before the engine sees it.
    void (*change)(SyntheticCut&);
    bool solved;
  } cases[] = {
      {"joined at home", [](SyntheticCut&) {}, true},
      {"shifted by 50 as a whole", [](SyntheticCut& c) {
         for (auto& row : c.pieces)
           for (Piece& p : row) p.x += 50, p.y -= 50;
       }, true},
      {"one piece turned a quarter", [](SyntheticCut& c) { c.pieces[1][2].quarterTurns = 1; }, false},
      {"the reference piece turned", [](SyntheticCut& c) { c.pieces[0][0].quarterTurns = 2; }, false},
      {"one piece loose", [](SyntheticCut& c) { c.pieces[1][1].state = 0; }, false},
      {"one piece 5 off", [](SyntheticCut& c) { c.pieces[1][1].x += 5; }, true},
      {"one piece 6 off", [](SyntheticCut& c) { c.pieces[1][1].y -= 6; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = solvedCut(3, 2);
    // Has to happen before the rig is built, since the engine works on its own copy of the pieces.
    // The last two cases mark the tolerance: 5 pixels off still counts as solved, 6 does not.
    c.change(cut);
    EngineRig rig(cut.source());
    EXPECT_EQ(rig.e().isSolved(), c.solved);
  }
}

TEST(Win, CheckWinEndsTheRoundOnce) {
  SyntheticCut cut = solvedCut(2, 2);
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  // An idle handler is put in place so that its removal by the win can be seen below.
  rig.host.app.setOnIdle([](EventSender*, bool&) {});
  e.checkWin();
  EXPECT_EQ(rig.events, (std::vector<std::string>{"win"}));
  EXPECT_TRUE(e.finished());
  EXPECT_FALSE(rig.host.app.hasIdle());
  EXPECT_FALSE(e.onTicks());
  // Once the round is finished the test answers false although no piece has moved. That keeps the
  // second checkWin() from reporting another win, but code that waits for isSolved() on a finished
  // round would wait forever.
  EXPECT_FALSE(e.isSolved());
  e.checkWin();
  EXPECT_EQ(count(rig, "win"), 1);
}

TEST(Win, TimeTrialReleaseWinsOnlyWithTimeLeft) {
  struct Case {
    const char* name;
    int32_t counter;
    bool wins;
  } cases[] = {{"time left", 30, true}, {"no time left", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = looseCut(2, 1);
    EngineRig rig(cut.source());
    PuzzleBoard& e = rig.e();
    e.setTimeTrialMode(true);
    e.setTicks(c.counter);
    Clock clock;
    clock.attach(rig);
    const Piece& p = e.pieces()[0][1];
    const Piece& n = e.pieces()[0][0];
    const Point from{p.x + 20, p.y + 15};
    // Drags piece (0,1) to one cell right of (0,0). It lies at (150,300) and belongs at (100,300),
    // so the pointer goes from (170,315) to (120,315).
    rig.drag(from, Point{from.x + n.x + 40 - p.x, from.y + n.y - p.y});
    EXPECT_EQ(count(rig, "win"), c.wins ? 1 : 0);
    // Without time left the release reports no win and the clock keeps running.
    EXPECT_EQ(e.clockTimer().enabled(), !c.wins);
    EXPECT_FALSE(e.finished());  // the time-trial path never finishes the round
  }
}

// ---- solving one piece ----

TEST(SolveOnePiece, AJoinedPieceIsLeftAlone) {
  SyntheticCut cut = solvedCut(2, 2);
  // Moves the joined piece away from its neighbours, so that a solve that wrongly started would
  // visibly shift it.
  cut.pieces[1][1].x += 100;
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  e.hitTest(e.pieces()[1][1].x + 20, e.pieces()[1][1].y + 15);
  e.solveOnePiece();
  EXPECT_FALSE(e.onePieceSolving());
  // The call does create the timer before it turns the joined piece down, but the timer stays
  // disabled.
  ASSERT_NE(e.animTimer(), nullptr);
  EXPECT_FALSE(e.animTimer()->enabled());
  rig.host.app.advanceTime(1000);
  EXPECT_EQ(e.pieces()[1][1].x, 100 + 40 + 100);
}

TEST(SolveOnePiece, AnimatesTheHintedPieceBesideItsFirstNeighbour) {
  SyntheticCut cut = looseCut(3, 2);
  cut.pieces[0][1].quarterTurns = 3;  // the first neighbour of (1,1) in row-major order
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  e.setJigsawMagnet(2);
  const Piece& s = e.pieces()[1][1];
  e.hitTest(s.x + 20, s.y + 15);
  e.solveOnePiece();
  ASSERT_TRUE(e.onePieceSolving());
  // The piece takes over its neighbour's turn at once, before it begins to move, since the target
  // is worked out for that turn.
  EXPECT_EQ(s.quarterTurns, 3);
  EXPECT_EQ(e.animTimer()->interval(), 10);
  // The point holds the column first, so (1, 0) is the neighbour in row 0, column 1.
  EXPECT_EQ(e.targetPiece(), (Point{1, 0}));
  const Point hs = e.rotatedHome(1, 1), hn = e.rotatedHome(0, 1);
  const Piece& n = e.pieces()[0][1];
  // The neighbour stays where it is. The target is its position plus the distance between the two
  // turned homes, so the pair fits wherever the neighbour lies on the board.
  const Point target{hs.x + n.x - hn.x, hs.y + n.y - hn.y};
  EXPECT_EQ(e.target(), target);
  // Input is refused meanwhile.
  EXPECT_EQ(rig.press(s.x + 15, s.y + 20), (Point{-1, -1}));
  const Point start{s.x, s.y};
  rig.host.app.advanceTime(10);
  // One tick moves the piece 15 pixels along x towards the target; the last step has to be shorter
  // when needed, because the piece must land exactly on it.
  EXPECT_EQ(s.x, start.x + (target.x > start.x ? 15 : -15));
  int ticks = 1;
  // The limit makes an animation that never ends fail the checks below instead of hanging the
  // test.
  while (e.onePieceSolving() && ticks < 1000) {
    rig.host.app.advanceTime(10);
    ++ticks;
  }
  EXPECT_FALSE(e.onePieceSolving());
  EXPECT_EQ((Point{s.x, s.y}), target);
  EXPECT_EQ(s.state, 1);
  EXPECT_EQ(n.state, 1);
  // Both the moved piece and its loose neighbour become joined, so the count drops from 6 to 4,
  // yet only one place event is sent.
  EXPECT_EQ(e.piecesLeft(), 4);
  EXPECT_EQ(rig.events, (std::vector<std::string>{"place 1 1"}));
  EXPECT_EQ(e.animTimer(), nullptr);
  EXPECT_EQ(e.currentCol(), 1);
  EXPECT_EQ(e.currentRow(), 1);
  EXPECT_FALSE(s.shadows[3].empty());
  EXPECT_LE(e.steps().x, 15);
  EXPECT_EQ(firstDifference(rig.host.image.bitmap(), referenceFrame(e, referenceLayer(e))), "");
}

TEST(SolveOnePiece, SolvingTheLastPieceWinsOnce) {
  SyntheticCut cut = solvedCut(2, 1);
  cut.pieces[0][1].state = 0;
  cut.pieces[0][1].x = 500;
  cut.pieces[0][1].y = 400;
  // With both pieces loose, this one solve joins the pair and completes the board.
  cut.pieces[0][0].state = 0;
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  Clock clock;
  clock.attach(rig);
  e.hitTest(520, 415);
  e.solveOnePiece();
  for (int i = 0; i < 200 && e.onePieceSolving(); ++i) rig.host.app.advanceTime(10);
  EXPECT_EQ(count(rig, "win"), 1);
  EXPECT_EQ(rig.lastEvent(), "win");
  EXPECT_TRUE(e.finished());
  EXPECT_FALSE(e.clockTimer().enabled());
  rig.host.app.advanceTime(5000);
  EXPECT_EQ(count(rig, "win"), 1);
}

// ---- solving all ----

TEST(SolveAll, TheQuestionDecides) {
  struct Case {
    const char* name;
    // 1 asks the question first, 0 starts without asking, and any other value, here 2, neither
    // asks nor starts.
    uint8_t confirm;
    std::vector<MessageBoxAnswer> answers;
    bool asked, starts;
  } cases[] = {
      {"asked, yes", 1, {MessageBoxAnswer::Yes}, true, true},
      {"asked, no", 1, {MessageBoxAnswer::No}, true, false},
      {"not asked", 0, {}, false, true},
      {"another value does nothing", 2, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = looseCut(2, 2);
    // One piece is joined beforehand so that its state tells whether the solve began: it turns
    // loose on a start and stays joined otherwise.
    cut.pieces[0][0].state = 1;
    EngineRig rig(cut.source());
    rig.host.app.answers.assign(c.answers.begin(), c.answers.end());
    rig.e().solveAll(c.confirm);
    EXPECT_EQ(rig.host.app.questions, c.asked ? std::vector<std::string>{"Solve all pieces?"} : std::vector<std::string>{});
    EXPECT_EQ(rig.e().autoSolving(), c.starts);
    EXPECT_EQ(rig.e().pieces()[0][0].state, c.starts ? 0 : 1);  // every piece first becomes loose
  }
}

// The question runs a nested loop in which the round goes on: a Yes to a round paused or won
// meanwhile starts nothing (a won board would never count as solved, so the solve would not end).
TEST(SolveAll, AYesForARoundPausedOrWonWhileAskingStartsNothing) {
  struct Case {
    const char* name;
    std::function<void(PuzzleBoard&)> meanwhile;
  } cases[] = {
      {"paused", [](PuzzleBoard& e) { e.togglePause(); }},
      {"won",
       [](PuzzleBoard& e) {
         for (int32_t r = 0; r < e.piecesY(); ++r)
           for (int32_t c = 0; c < e.piecesX(); ++c) {
             Piece& p = e.piece(r, c);
             p.x = p.homeX;
             p.y = p.homeY;
             p.quarterTurns = 0;
             p.state = 1;
           }
         e.checkWin();
         // A failed assertion here leaves only the lambda, not the whole test, which would carry
         // on with its own checks.
         ASSERT_TRUE(e.finished());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = looseCut(2, 2);
    EngineRig rig(cut.source());
    PuzzleBoard& e = rig.e();
    rig.host.app.answers = {MessageBoxAnswer::Yes};
    // Runs while the question is open, so the round changes between the check made before asking
    // and the Yes. solveAll() therefore has to look at the round again after the answer.
    rig.host.app.whileAsking = [&] { c.meanwhile(e); };
    e.solveAll(1);
    EXPECT_EQ(rig.host.app.questions.size(), 1u);
    EXPECT_FALSE(e.autoSolving());
    EXPECT_EQ(e.animTimer(), nullptr);
  }
}

TEST(SolveAll, IgnoredWhilePausedOrSolvingOrFinished) {
  SyntheticCut cut = looseCut(2, 2);
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  e.togglePause();
  // The paused round is refused before the question comes up, although 1 asks for one.
  e.solveAll(1);
  EXPECT_TRUE(rig.host.app.questions.empty());
  EXPECT_FALSE(e.autoSolving());
  e.togglePause();
  e.solveAll(0);
  ASSERT_TRUE(e.autoSolving());
  // While all pieces are being solved, a request for a single piece is ignored, so the two
  // animations never run together.
  e.solveOnePiece();
  EXPECT_FALSE(e.onePieceSolving());
  while (e.autoSolving()) rig.host.app.advanceTime(20);
  // A finished round is not solved again: its win test answers false, so it would never end.
  e.solveAll(0);
  EXPECT_FALSE(e.autoSolving());
}

TEST(SolveAll, RunsEveryPieceHomeAndWinsOnce) {
  auto cut = makeRealCut(31);
  EngineRig rig(*cut);
  PuzzleBoard& e = rig.e();
  Clock clock;
  clock.attach(rig);
  e.solveAll(0);
  EXPECT_EQ(e.animTimer()->interval(), 20);
  EXPECT_FALSE(rig.host.app.hasIdle());
  int ticks = 0;
  while (e.autoSolving() && ticks < 2000) {
    rig.host.app.advanceTime(20);
    ++ticks;
  }
  EXPECT_FALSE(e.autoSolving());
  EXPECT_EQ(count(rig, "win"), 1);
  EXPECT_EQ(rig.lastEvent(), "win");
  EXPECT_EQ(e.animTimer(), nullptr);
  EXPECT_FALSE(e.clockTimer().enabled());
  EXPECT_TRUE(e.finished());
  for (const auto& row : e.pieces())
    for (const Piece& p : row) {
      // Unlike solving one piece, which builds on a neighbour, this brings each piece to its home
      // plus the centring offset, so the finished picture sits in the middle of the board.
      EXPECT_EQ(p.x, p.homeX + e.centerOffX());
      EXPECT_EQ(p.y, p.homeY + e.centerOffY());
      EXPECT_EQ(p.quarterTurns, 0);
      EXPECT_EQ(p.state, 1);
    }
  EXPECT_EQ(firstDifference(rig.host.image.bitmap(), referenceFrame(e, referenceLayer(e))), "");
  // The event count is kept to show that ten more seconds, with the clock and the animation over,
  // add nothing.
  const size_t events = rig.events.size();
  rig.host.app.advanceTime(10000);
  EXPECT_EQ(rig.events.size(), events);
}

TEST(SolveAll, PiecesLeftFollowsThePiecesItPlaces) {
  SyntheticCut cut = looseCut(3, 2);
  cut.pieces[0][0].state = 1;
  cut.pieces[0][1].state = 1;
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  ASSERT_EQ(e.piecesLeft(), 4);
  e.solveAll(0);
  EXPECT_EQ(e.piecesLeft(), 6) << "every piece first becomes loose";
  auto loose = [&e] {
    int32_t n = 0;
    for (const auto& row : e.pieces())
      for (const Piece& p : row) n += p.state == 0;
    return n;
  };
  for (int ticks = 0; e.autoSolving() && ticks < 2000; ++ticks) {
    rig.host.app.advanceTime(20);
    // Checked after every tick, not just at the end: the kept count must agree with the number of
    // pieces whose state is 0 at each stage of the animation.
    ASSERT_EQ(e.piecesLeft(), loose());
  }
  EXPECT_FALSE(e.autoSolving());
  EXPECT_EQ(e.piecesLeft(), 0);
  // The pieces arrive without placed events (the win is the host's news of them).
  EXPECT_EQ(rig.events, std::vector<std::string>{"win"});
}

TEST(SolveAll, PausingStopsTheAnimation) {
  SyntheticCut cut = looseCut(2, 2);
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  e.solveAll(0);
  rig.host.app.advanceTime(20);
  // This is a copy, not a reference; otherwise the comparisons below would set the moving pieces
  // against themselves.
  const PieceRows before = e.pieces();
  e.togglePause();
  // A pause keeps the timer object and only disables it, whereas a finished solve leaves
  // animTimer() null. Resuming can so continue from where the pieces stopped.
  EXPECT_FALSE(e.animTimer()->enabled());
  rig.host.app.advanceTime(1000);
  EXPECT_EQ(e.pieces()[1][1].x, before[1][1].x);
  e.togglePause();
  EXPECT_TRUE(e.animTimer()->enabled());
  rig.host.app.advanceTime(20);
  EXPECT_NE(e.pieces()[1][1].x, before[1][1].x);
}
