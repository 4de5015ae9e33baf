// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_lib.h"

namespace {
// Every piece joined at home, shifted by (dx, dy): a solved board.
SyntheticCut SolvedCut(int32_t cols, int32_t rows, int32_t dx = 100, int32_t dy = 80) {
  SyntheticCut cut = MakeSyntheticCut(cols, rows, 40, 30);
  for (auto& row : cut.Pieces)
    for (TPieceRec& p : row) {
      p.State = 1;
      p.X = p.HomeX + dx;
      p.Y = p.HomeY + dy;
    }
  return cut;
}

SyntheticCut LooseCut(int32_t cols, int32_t rows) {
  SyntheticCut cut = MakeSyntheticCut(cols, rows, 40, 30);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      TPieceRec& p = cut.Pieces[size_t(r)][size_t(c)];
      p.X = 60 + c * 90;
      p.Y = 300 + r * 70;
    }
  return cut;
}

struct Clock {
  std::vector<int32_t> delivered;
  void Attach(EngineRig& rig) {
    rig.E().SetOnTicks([this, &rig](TObject*, int32_t& counter) {
      delivered.push_back(counter);
      rig.Events.push_back("tick " + std::to_string(counter));
    });
  }
};

int32_t Count(const EngineRig& rig, const std::string& what) {
  int32_t n = 0;
  for (const std::string& s : rig.Events) n += s == what;
  return n;
}
}  // namespace

// ---- clock ----

TEST(Clock, TimeTrialCountsDownThenLosesOnTheTickAfterZero) {
  SyntheticCut cut = LooseCut(2, 2);
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  e.SetTimeTrialMode(true);
  e.SetTicks(3);
  Clock clock;
  clock.Attach(rig);
  EXPECT_TRUE(e.ClockTimer().Enabled());
  for (int i = 0; i < 3; ++i) rig.Host.App.AdvanceTime(1000);
  EXPECT_EQ(clock.delivered, (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(e.Ticks(), 0);
  EXPECT_EQ(Count(rig, "lose"), 0);
  e.HitTest(90 + 20, 300 + 15);  // the current piece moves to (1,0); the loss sets it back
  rig.Host.App.AdvanceTime(1000);
  EXPECT_EQ(clock.delivered, (std::vector<int32_t>{2, 1, 0, 0}));
  EXPECT_EQ(rig.Events.back(), "lose");
  EXPECT_EQ(e.CurrentCol(), 0);
  EXPECT_FALSE(e.ClockTimer().Enabled());
  rig.Host.App.AdvanceTime(5000);
  EXPECT_EQ(clock.delivered.size(), 4u);
  EXPECT_EQ(Count(rig, "lose"), 1);
}

TEST(Clock, CountsUpAndTheHandlerMayChangeTheCounter) {
  struct Case {
    const char* name;
    int32_t start;
    std::vector<int32_t> want;
  } cases[] = {{"from 0", 0, {1, 2, 3}}, {"from a saved 125", 125, {126, 127, 128}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = LooseCut(2, 2);
    EngineRig rig(cut.Source());
    rig.E().SetTicks(c.start);
    Clock clock;
    clock.Attach(rig);
    for (int i = 0; i < 3; ++i) rig.Host.App.AdvanceTime(1000);
    EXPECT_EQ(clock.delivered, c.want);
    EXPECT_EQ(rig.E().Ticks(), c.want.back());
  }
  SyntheticCut cut = LooseCut(2, 2);
  EngineRig rig(cut.Source());
  rig.E().SetOnTicks([](TObject*, int32_t& counter) { counter = counter == 1 ? 100 : counter; });
  rig.Host.App.AdvanceTime(1000);
  EXPECT_EQ(rig.E().Ticks(), 1);  // taken before the handler ran
  rig.Host.App.AdvanceTime(1000);
  EXPECT_EQ(rig.E().Ticks(), 101);
}

TEST(Clock, ASolvedBoardDoesNotStartIt) {
  SyntheticCut cut = SolvedCut(2, 2);
  EngineRig rig(cut.Source());
  Clock clock;
  clock.Attach(rig);
  EXPECT_TRUE(rig.E().Won());
  EXPECT_FALSE(rig.E().ClockTimer().Enabled());
  rig.Host.App.AdvanceTime(3000);
  EXPECT_TRUE(clock.delivered.empty());
}

TEST(Clock, EnabledTimerAndPause) {
  SyntheticCut cut = LooseCut(2, 2);
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  Clock clock;
  clock.Attach(rig);
  rig.Host.App.AdvanceTime(1000);
  e.SetEnabledTimer(false);
  rig.Host.App.AdvanceTime(3000);
  EXPECT_EQ(clock.delivered.size(), 1u);
  EXPECT_FALSE(e.EnabledTimer());
  e.TogglePause();
  EXPECT_TRUE(e.GamePaused());
  rig.Host.App.AdvanceTime(3000);
  EXPECT_EQ(clock.delivered.size(), 1u);
  // Resuming restarts the clock whatever EnabledTimer says.
  e.TogglePause();
  EXPECT_FALSE(e.GamePaused());
  EXPECT_TRUE(e.ClockTimer().Enabled());
  rig.Host.App.AdvanceTime(2000);
  EXPECT_EQ(clock.delivered, (std::vector<int32_t>{1, 2, 3}));
  e.SetEnabledTimer(true);
  e.TogglePause();
  rig.Host.App.AdvanceTime(2000);
  EXPECT_EQ(clock.delivered.size(), 3u);
}

TEST(Clock, TimeTrialWinsOnATickWhenTheBoardIsSolved) {
  struct Case {
    const char* name;
    int32_t counter;
  } cases[] = {{"time left", 7}, {"at zero, instead of losing", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = LooseCut(2, 1);
    EngineRig rig(cut.Source());
    TSpriteDraw& e = rig.E();
    e.SetTimeTrialMode(true);
    e.SetTicks(c.counter);
    Clock clock;
    clock.Attach(rig);
    ASSERT_TRUE(e.ClockTimer().Enabled());
    // Solved behind the clock's back, as a restore or a nudge could.
    for (int32_t col = 0; col < 2; ++col) {
      e.Piece(0, col).State = 1;
      e.Piece(0, col).X = 200 + col * 40;
      e.Piece(0, col).Y = 200;
    }
    rig.Host.App.AdvanceTime(1000);
    EXPECT_TRUE(clock.delivered.empty());  // a winning tick reports no time
    EXPECT_EQ(rig.Events, (std::vector<std::string>{"win"}));
    EXPECT_EQ(e.Ticks(), c.counter);
    EXPECT_FALSE(e.ClockTimer().Enabled());
  }
}

// ---- the win test ----

TEST(Win, IsSolved) {
  struct Case {
    const char* name;
    void (*change)(SyntheticCut&);
    bool solved;
  } cases[] = {
      {"joined at home", [](SyntheticCut&) {}, true},
      {"shifted by 50 as a whole", [](SyntheticCut& c) {
         for (auto& row : c.Pieces)
           for (TPieceRec& p : row) p.X += 50, p.Y -= 50;
       }, true},
      {"one piece turned a quarter", [](SyntheticCut& c) { c.Pieces[1][2].Rotation = 1; }, false},
      {"the reference piece turned", [](SyntheticCut& c) { c.Pieces[0][0].Rotation = 2; }, false},
      {"one piece loose", [](SyntheticCut& c) { c.Pieces[1][1].State = 0; }, false},
      {"one piece 5 off", [](SyntheticCut& c) { c.Pieces[1][1].X += 5; }, true},
      {"one piece 6 off", [](SyntheticCut& c) { c.Pieces[1][1].Y -= 6; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = SolvedCut(3, 2);
    c.change(cut);
    EngineRig rig(cut.Source());
    EXPECT_EQ(rig.E().IsSolved(), c.solved);
  }
}

TEST(Win, CheckWinEndsTheRoundOnce) {
  SyntheticCut cut = SolvedCut(2, 2);
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  rig.Host.App.SetOnIdle([](TObject*, bool&) {});
  e.CheckWin();
  EXPECT_EQ(rig.Events, (std::vector<std::string>{"win"}));
  EXPECT_TRUE(e.Finished());
  EXPECT_FALSE(rig.Host.App.HasIdle());
  EXPECT_FALSE(e.OnTicks());
  EXPECT_FALSE(e.IsSolved());
  e.CheckWin();
  EXPECT_EQ(Count(rig, "win"), 1);
}

TEST(Win, TimeTrialReleaseWinsOnlyWithTimeLeft) {
  struct Case {
    const char* name;
    int32_t counter;
    bool wins;
  } cases[] = {{"time left", 30, true}, {"no time left", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = LooseCut(2, 1);
    EngineRig rig(cut.Source());
    TSpriteDraw& e = rig.E();
    e.SetTimeTrialMode(true);
    e.SetTicks(c.counter);
    Clock clock;
    clock.Attach(rig);
    const TPieceRec& p = e.Pieces()[0][1];
    const TPieceRec& n = e.Pieces()[0][0];
    const TPoint from{p.X + 20, p.Y + 15};
    rig.Drag(from, TPoint{from.X + n.X + 40 - p.X, from.Y + n.Y - p.Y});
    EXPECT_EQ(Count(rig, "win"), c.wins ? 1 : 0);
    EXPECT_EQ(e.ClockTimer().Enabled(), !c.wins);
    EXPECT_FALSE(e.Finished());  // the time-trial path never finishes the round
  }
}

// ---- solving one piece ----

TEST(SolveOnePiece, AJoinedPieceIsLeftAlone) {
  SyntheticCut cut = SolvedCut(2, 2);
  cut.Pieces[1][1].X += 100;
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  e.HitTest(e.Pieces()[1][1].X + 20, e.Pieces()[1][1].Y + 15);
  e.SolveOnePiece();
  EXPECT_FALSE(e.OnePieceSolving());
  ASSERT_NE(e.AnimTimer(), nullptr);
  EXPECT_FALSE(e.AnimTimer()->Enabled());
  rig.Host.App.AdvanceTime(1000);
  EXPECT_EQ(e.Pieces()[1][1].X, 100 + 40 + 100);
}

TEST(SolveOnePiece, AnimatesTheHintedPieceBesideItsFirstNeighbour) {
  SyntheticCut cut = LooseCut(3, 2);
  cut.Pieces[0][1].Rotation = 3;  // the first neighbour of (1,1) in row-major order
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  e.SetJigsawMagnet(2);
  const TPieceRec& s = e.Pieces()[1][1];
  e.HitTest(s.X + 20, s.Y + 15);
  e.SolveOnePiece();
  ASSERT_TRUE(e.OnePieceSolving());
  EXPECT_EQ(s.Rotation, 3);
  EXPECT_EQ(e.AnimTimer()->Interval(), 10);
  EXPECT_EQ(e.TargetPiece(), (TPoint{1, 0}));
  const TPoint hs = e.RotatedHome(1, 1), hn = e.RotatedHome(0, 1);
  const TPieceRec& n = e.Pieces()[0][1];
  const TPoint target{hs.X + n.X - hn.X, hs.Y + n.Y - hn.Y};
  EXPECT_EQ(e.Target(), target);
  // Input is refused meanwhile.
  EXPECT_EQ(rig.Press(s.X + 15, s.Y + 20), (TPoint{-1, -1}));
  const TPoint start{s.X, s.Y};
  rig.Host.App.AdvanceTime(10);
  EXPECT_EQ(s.X, start.X + (target.X > start.X ? 15 : -15));
  int ticks = 1;
  while (e.OnePieceSolving() && ticks < 1000) {
    rig.Host.App.AdvanceTime(10);
    ++ticks;
  }
  EXPECT_FALSE(e.OnePieceSolving());
  EXPECT_EQ((TPoint{s.X, s.Y}), target);
  EXPECT_EQ(s.State, 1);
  EXPECT_EQ(n.State, 1);
  EXPECT_EQ(e.PiecesLeft(), 4);
  EXPECT_EQ(rig.Events, (std::vector<std::string>{"place 1 1"}));
  EXPECT_EQ(e.AnimTimer(), nullptr);
  EXPECT_EQ(e.CurrentCol(), 1);
  EXPECT_EQ(e.CurrentRow(), 1);
  EXPECT_FALSE(s.Shadows[3].empty());
  EXPECT_LE(e.Steps().X, 15);
  EXPECT_EQ(FirstDifference(rig.Host.Image.Bitmap(), ReferenceFrame(e, ReferenceLayer(e))), "");
}

TEST(SolveOnePiece, SolvingTheLastPieceWinsOnce) {
  SyntheticCut cut = SolvedCut(2, 1);
  cut.Pieces[0][1].State = 0;
  cut.Pieces[0][1].X = 500;
  cut.Pieces[0][1].Y = 400;
  cut.Pieces[0][0].State = 0;
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  Clock clock;
  clock.Attach(rig);
  e.HitTest(520, 415);
  e.SolveOnePiece();
  for (int i = 0; i < 200 && e.OnePieceSolving(); ++i) rig.Host.App.AdvanceTime(10);
  EXPECT_EQ(Count(rig, "win"), 1);
  EXPECT_EQ(rig.LastEvent(), "win");
  EXPECT_TRUE(e.Finished());
  EXPECT_FALSE(e.ClockTimer().Enabled());
  rig.Host.App.AdvanceTime(5000);
  EXPECT_EQ(Count(rig, "win"), 1);
}

// ---- solving all ----

TEST(SolveAll, TheQuestionDecides) {
  struct Case {
    const char* name;
    uint8_t confirm;
    std::vector<THostAnswer> answers;
    bool asked, starts;
  } cases[] = {
      {"asked, yes", 1, {haYes}, true, true},
      {"asked, no", 1, {haNo}, true, false},
      {"not asked", 0, {}, false, true},
      {"another value does nothing", 2, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = LooseCut(2, 2);
    cut.Pieces[0][0].State = 1;
    EngineRig rig(cut.Source());
    rig.Host.App.Answers.assign(c.answers.begin(), c.answers.end());
    rig.E().SolveAll(c.confirm);
    EXPECT_EQ(rig.Host.App.Questions, c.asked ? std::vector<std::string>{"Solve all pieces?"} : std::vector<std::string>{});
    EXPECT_EQ(rig.E().AutoSolving(), c.starts);
    EXPECT_EQ(rig.E().Pieces()[0][0].State, c.starts ? 0 : 1);  // every piece first becomes loose
  }
}

TEST(SolveAll, IgnoredWhilePausedOrSolvingOrFinished) {
  SyntheticCut cut = LooseCut(2, 2);
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  e.TogglePause();
  e.SolveAll(1);
  EXPECT_TRUE(rig.Host.App.Questions.empty());
  EXPECT_FALSE(e.AutoSolving());
  e.TogglePause();
  e.SolveAll(0);
  ASSERT_TRUE(e.AutoSolving());
  e.SolveOnePiece();
  EXPECT_FALSE(e.OnePieceSolving());
  while (e.AutoSolving()) rig.Host.App.AdvanceTime(20);
  // A finished round is not solved again: its win test answers false, so it would never end.
  e.SolveAll(0);
  EXPECT_FALSE(e.AutoSolving());
}

TEST(SolveAll, RunsEveryPieceHomeAndWinsOnce) {
  auto cut = MakeRealCut(31);
  EngineRig rig(*cut);
  TSpriteDraw& e = rig.E();
  Clock clock;
  clock.Attach(rig);
  e.SolveAll(0);
  EXPECT_EQ(e.AnimTimer()->Interval(), 20);
  EXPECT_FALSE(rig.Host.App.HasIdle());
  int ticks = 0;
  while (e.AutoSolving() && ticks < 2000) {
    rig.Host.App.AdvanceTime(20);
    ++ticks;
  }
  EXPECT_FALSE(e.AutoSolving());
  EXPECT_EQ(Count(rig, "win"), 1);
  EXPECT_EQ(rig.LastEvent(), "win");
  EXPECT_EQ(e.AnimTimer(), nullptr);
  EXPECT_FALSE(e.ClockTimer().Enabled());
  EXPECT_TRUE(e.Finished());
  for (const auto& row : e.Pieces())
    for (const TPieceRec& p : row) {
      EXPECT_EQ(p.X, p.HomeX + e.CenterOffX());
      EXPECT_EQ(p.Y, p.HomeY + e.CenterOffY());
      EXPECT_EQ(p.Rotation, 0);
      EXPECT_EQ(p.State, 1);
    }
  EXPECT_EQ(FirstDifference(rig.Host.Image.Bitmap(), ReferenceFrame(e, ReferenceLayer(e))), "");
  const size_t events = rig.Events.size();
  rig.Host.App.AdvanceTime(10000);
  EXPECT_EQ(rig.Events.size(), events);
}

TEST(SolveAll, PiecesLeftFollowsThePiecesItPlaces) {
  SyntheticCut cut = LooseCut(3, 2);
  cut.Pieces[0][0].State = 1;
  cut.Pieces[0][1].State = 1;
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  ASSERT_EQ(e.PiecesLeft(), 4);
  e.SolveAll(0);
  EXPECT_EQ(e.PiecesLeft(), 6) << "every piece first becomes loose";
  auto loose = [&e] {
    int32_t n = 0;
    for (const auto& row : e.Pieces())
      for (const TPieceRec& p : row) n += p.State == 0;
    return n;
  };
  for (int ticks = 0; e.AutoSolving() && ticks < 2000; ++ticks) {
    rig.Host.App.AdvanceTime(20);
    ASSERT_EQ(e.PiecesLeft(), loose());
  }
  EXPECT_FALSE(e.AutoSolving());
  EXPECT_EQ(e.PiecesLeft(), 0);
  // The pieces arrive without placed events (the win is the host's news of them).
  EXPECT_EQ(rig.Events, std::vector<std::string>{"win"});
}

TEST(SolveAll, PausingStopsTheAnimation) {
  SyntheticCut cut = LooseCut(2, 2);
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  e.SolveAll(0);
  rig.Host.App.AdvanceTime(20);
  const TPieces before = e.Pieces();
  e.TogglePause();
  EXPECT_FALSE(e.AnimTimer()->Enabled());
  rig.Host.App.AdvanceTime(1000);
  EXPECT_EQ(e.Pieces()[1][1].X, before[1][1].X);
  e.TogglePause();
  EXPECT_TRUE(e.AnimTimer()->Enabled());
  rig.Host.App.AdvanceTime(20);
  EXPECT_NE(e.Pieces()[1][1].X, before[1][1].X);
}
