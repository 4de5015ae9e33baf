// SPDX-License-Identifier: GPL-2.0-or-later
// Rounds: difficulty, the cut, winning with its high score, the next picture, losing.

#include <gtest/gtest.h>

#include "platform/codecs/bmp_codec.h"
#include "platform/core/files.h"
#include "session/session_test_util.h"

namespace {

// The dialogs of a clean, ranked win, each closed with its first button.
void ExpectRankedWin(TFakeWindowSystem& ws, const std::string& name = "Zoe") {
  ws.OnDialog(TDialogKind::dkBestTopTen, [name](TDialogLogic& d) {
    static_cast<TNameEntryDialog&>(d).Name = name;
    d.ButtonClick(0);
  });
  ws.OnDialog(TDialogKind::dkWin);
  ws.OnDialog(TDialogKind::dkHighScore);
}

struct DifficultyCase {
  const char* name;
  bool perPicture;
  int32_t min, max;
  uint8_t level;         // FLevel after the cut (0 = unchanged from start)
  uint16_t cutterLevel;  // the cutter's level
  float scale;           // FPieceScale, or 0: the scale the search found
};

TEST(SessionRound, DifficultyDecidesLevelAndScale) {
  const DifficultyCase cases[] = {
      {"whole package 0-24", false, 0, 24, hlVeryEasy, 0, 5.0f},
      {"whole package 25-49", false, 25, 49, hlEasy, 1, 4.0f},
      {"whole package 50-100", false, 50, 100, hlNormal, 2, 3.0f},
      {"whole package 25-50 is no table row", false, 25, 50, 0, 4, 4.0f},  // FDefaultScale
      {"whole package 101-150", false, 101, 150, hlHard, 3, 2.0f},
      {"per picture 0-24", true, 0, 24, hlVeryEasy, 0, 0},
      {"per picture 25-50", true, 25, 50, hlEasy, 1, 0},
      {"per picture 51-100", true, 51, 100, hlNormal, 2, 0},
      {"per picture 30-40", true, 30, 40, 0, 0, 0},
  };
  for (const DifficultyCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.WriteExe(MakePackage(1, [&](TJigsawProject2& p) {
      p.FDefaultScale = 4;
      if (c.perPicture) {
        p.FNumPiecesMin = -1;
        p.FNumPiecesMax = -1;
        p.FPictureLevels.push_back({p.FPictures[0]->ID, c.min, c.max, 0, 0});
      } else {
        p.FNumPiecesMin = c.min;
        p.FNumPiecesMax = c.max;
      }
    }));
    TfrmMain& main = rig.Start();
    ASSERT_NE(main.Engine(), nullptr) << (rig.WS.Messages.empty() ? "" : rig.WS.Messages[0].Text);
    EXPECT_EQ(main.Level(), c.level);
    EXPECT_EQ(main.LastCreatorLevel(), c.cutterLevel);
    EXPECT_FLOAT_EQ(main.PieceScale(), c.scale > 0 ? c.scale : main.LastCreatorScale());
  }
}

TEST(SessionRound, CleanWinEntersAndSavesTheScoreAtOnce) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1));
  TfrmMain& main = rig.Start();
  rig.WS.AdvanceTime(5000);
  EXPECT_EQ(rig.WS.View.StatusPanelText(2), "00:00:05");

  std::vector<std::string> fileDuringWinDialog;
  rig.WS.OnDialog(TDialogKind::dkBestTopTen, [](TDialogLogic& d) {
    EXPECT_EQ(d.Caption(), "Best Top Ten");
    static_cast<TNameEntryDialog&>(d).Name = "Zoe";
    d.CloseBox();  // the name counts whatever closes the dialog
  });
  rig.WS.OnDialog(TDialogKind::dkWin, [&](TDialogLogic& d) {
    THighScore onDisk;
    onDisk.LoadFromFile(rig.HighScoreFile());
    fileDuringWinDialog.push_back(onDisk.GetScore(hlVeryEasy, 0).Name);
    d.ButtonClick(0);
  });
  rig.WS.OnDialog(TDialogKind::dkHighScore);
  rig.WinByDrop();

  EXPECT_EQ(rig.WS.PendingDialogs(), 0u);
  EXPECT_EQ(fileDuringWinDialog, std::vector<std::string>{"Zoe"}) << "written before the win dialog closes";
  EXPECT_EQ(rig.WS.View.StatusPanelText(0), "0");
  EXPECT_EQ(rig.WS.View.StatusPanelText(2), "");
  EXPECT_EQ(main.Level(), hlVeryEasy);
  EXPECT_EQ(main.CheatCount(), 0);

  const auto wins = rig.WS.DialogsOf(TDialogKind::dkWin);
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_EQ(wins[0].Caption, "Win");
  EXPECT_EQ(wins[0].Fields.at("Headline"), "You Win!");
  EXPECT_EQ(wins[0].Fields.at("FontSize"), "36");
  EXPECT_EQ(wins[0].Fields.at("TimeLabel"), "Time to complete puzzle: ");
  EXPECT_EQ(wins[0].Fields.at("Clock"), "00:00:05");
  const auto lists = rig.WS.DialogsOf(TDialogKind::dkHighScore);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].Fields.at("Rows"), "1,Zoe,00:00:05");
  // The board stays as won: no further question.
  EXPECT_FALSE(rig.WS.Terminated());
  EXPECT_TRUE(rig.WS.Messages.empty());
}

TEST(SessionRound, NewEntryReplacesADamagedScoreFile) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1));
  WriteFileBytes(rig.HighScoreFile(), {'H', 'G', 'S', 'C', 0x21, 0x10, 9});  // cut short
  rig.Start();
  ASSERT_EQ(rig.WS.Messages.size(), 1u);
  ExpectRankedWin(rig.WS, "Kim");
  rig.WinByDrop();
  THighScore onDisk;
  onDisk.LoadFromFile(rig.HighScoreFile());
  EXPECT_EQ(onDisk.List(hlVeryEasy).size(), 1u);
  EXPECT_EQ(onDisk.GetScore(hlVeryEasy, 0).Name, "Kim");
}

TEST(SessionRound, WinIsHandledOnce) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1));
  rig.Start();
  ExpectRankedWin(rig.WS);
  rig.WinByDrop();
  rig.Engine().CheckWin();  // a second report of the same win
  rig.WS.RunPosted();
  EXPECT_EQ(rig.WS.DialogsOf(TDialogKind::dkWin).size(), 1u);
}

// After a won time trial the joined board can still be turned; four quarter turns solve it
// again, and that second report of the win asks for nothing more.
TEST(SessionRound, ATimeTrialWonThenSolvedAgainByTurningShowsOneWin) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) {
    p.FTimeTrial = 1;
    p.FTimeTrialTicks = 600;
  }));
  rig.Start();
  ExpectRankedWin(rig.WS);
  rig.WinByDrop();
  ASSERT_EQ(rig.WS.DialogsOf(TDialogKind::dkWin).size(), 1u);
  TSpriteDraw& e = rig.Engine();
  ASSERT_TRUE(e.IsSolved());
  int turns = 0;
  for (int i = 0; i < 4; ++i) {
    const TPieceRec& p = e.Piece(0, 0);
    bool turned = false;
    for (int32_t y = p.Y; y < p.Y + p.Height && !turned; ++y)
      for (int32_t x = p.X; x < p.X + p.Width && !turned; ++x)
        if (e.HitTest(x, y).X == 0 && e.HitTest(x, y).Y == 0) {
          rig.WS.View.MouseDown(x, y, mbRight, ssRight);
          rig.WS.View.Area.MouseUp(x, y, mbRight, 0);
          turned = true;
        }
    turns += turned;
    rig.WS.RunPosted();
  }
  EXPECT_EQ(turns, 4);
  EXPECT_EQ(e.Piece(0, 0).Rotation, 0) << "turned all the way round";
  EXPECT_TRUE(e.IsSolved());
  e.CheckWin();
  rig.WS.RunPosted();
  EXPECT_EQ(rig.WS.DialogsOf(TDialogKind::dkWin).size(), 1u);
  EXPECT_EQ(rig.WS.DialogsOf(TDialogKind::dkBestTopTen).size(), 1u);
  EXPECT_EQ(rig.WS.PendingDialogs(), 0u);
}

TEST(SessionRound, HighScoresOffSkipsEntryAndList) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) { p.FNoHighScores = 1; }));
  rig.Start();
  rig.WS.OnDialog(TDialogKind::dkWin);
  rig.WinByDrop();
  EXPECT_EQ(rig.WS.Dialogs.size(), 1u);
  EXPECT_FALSE(FileExists(rig.HighScoreFile()));
}

// With one range for the whole package the table of a win is chosen by the range's lower bound
// alone, taken for both ends: the upper bound never moves a win to another table.
TEST(SessionRound, TheLowerBoundOfAWholePackageRangeChoosesTheTable) {
  struct Case {
    int32_t min, max;
    int level;  // -1: no table takes the time
  };
  const Case cases[] = {
      {0, 24, hlVeryEasy},  {24, 200, hlVeryEasy}, {25, 24, hlEasy},  {25, 200, hlEasy},  {49, 10, hlEasy},
      {50, 0, hlNormal},    {100, 500, hlNormal},  {101, 24, hlHard}, {500, 600, hlHard}, {-1, 24, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + "-" + std::to_string(c.max));
    SessionRig rig;
    rig.WriteExe(MakePackage(1));
    TfrmMain& main = rig.Start();
    // Changed after the cut, so every row plays the same small board.
    main.Project()->FNumPiecesMin = c.min;
    main.Project()->FNumPiecesMax = c.max;
    if (c.level >= 0) {
      ExpectRankedWin(rig.WS);
    } else {
      rig.WS.OnDialog(TDialogKind::dkWin);
      rig.WS.OnDialog(TDialogKind::dkHighScore);
    }
    rig.WinByDrop();
    EXPECT_EQ(rig.WS.PendingDialogs(), 0u);
    EXPECT_EQ(rig.WS.DialogsOf(TDialogKind::dkBestTopTen).size(), c.level >= 0 ? 1u : 0u);
    EXPECT_EQ(main.Level(), c.level >= 0 ? c.level : int(hlEasy));
    for (int level = 0; level < HighScoreLevelCount; ++level)
      EXPECT_EQ(main.HighScore().List(level).size(), level == c.level ? 1u : 0u) << "table " << level;
  }
}

TEST(SessionRound, PerPictureRangeOfTheEasyTableEntersNoTable) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) {
    p.FNumPiecesMin = -1;
    p.FPictureLevels.push_back({p.FPictures[0]->ID, 25, 50, 0, 0});
  }));
  rig.Start();
  rig.WS.OnDialog(TDialogKind::dkWin);
  rig.WS.OnDialog(TDialogKind::dkHighScore);
  rig.WinByDrop();
  EXPECT_TRUE(rig.WS.DialogsOf(TDialogKind::dkBestTopTen).empty());
  EXPECT_EQ(rig.Main->Level(), hlEasy);
}

struct CheatCase {
  const char* name;
  int onePieceSolves;
  bool autoSolve;
  const char* caption;
  const char* headline;
  const char* size;
};

TEST(SessionRound, CheatedWinsRecordNoScore) {
  const CheatCase cases[] = {
      {"two one-piece solves", 2, false, "Win with cheat", "You win but you cheat 2X", "16"},
      {"auto solve", 0, true, "Auto solve complete", "Auto solve complete", "20"},
  };
  for (const CheatCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.WriteExe(MakePackage(1));
    TfrmMain& main = rig.Start();
    for (int i = 0; i < c.onePieceSolves; ++i) {
      main.OnePieceSolve();
      rig.WS.AdvanceTime(20000);
    }
    rig.WS.OnDialog(TDialogKind::dkWin);
    rig.WS.OnDialog(TDialogKind::dkHighScore);
    if (c.autoSolve) {
      main.AutoSolve(false);
      for (int i = 0; i < 200 && rig.WS.DialogsOf(TDialogKind::dkWin).empty(); ++i) rig.WS.AdvanceTime(1000);
    } else {
      rig.WinByDrop();
    }
    const auto wins = rig.WS.DialogsOf(TDialogKind::dkWin);
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_EQ(wins[0].Caption, c.caption);
    EXPECT_EQ(wins[0].Fields.at("Headline"), c.headline);
    EXPECT_EQ(wins[0].Fields.at("FontSize"), c.size);
    EXPECT_TRUE(rig.WS.DialogsOf(TDialogKind::dkBestTopTen).empty());
    EXPECT_EQ(main.CheatCount(), 0) << "cleared after the win";
    EXPECT_FALSE(FileExists(rig.HighScoreFile()));
  }
}

struct SolveCase {
  const char* name;
  int onePieceSolves;
  bool autoSolve;
};

TEST(SessionRound, TheStatusBarCountsThePiecesSolvesPlace) {
  const SolveCase cases[] = {
      {"one-piece solve", 1, false},
      {"auto solve", 0, true},
      {"one-piece solve, then auto solve", 1, true},
  };
  for (const SolveCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.WriteExe(MakePackage(1));
    TfrmMain& main = rig.Start();
    const int32_t total = rig.Engine().PiecesTotal();
    ASSERT_GT(total, 2);
    for (int i = 0; i < c.onePieceSolves; ++i) {
      main.OnePieceSolve();
      rig.WS.AdvanceTime(20000);
    }
    int32_t loose = 0;
    for (const auto& row : rig.Engine().Pieces())
      for (const TPieceRec& p : row) loose += p.State == 0;
    if (c.autoSolve) {
      rig.WS.OnDialog(TDialogKind::dkWin);
      rig.WS.OnDialog(TDialogKind::dkHighScore);
      main.AutoSolve(false);
      for (int i = 0; i < 200 && rig.WS.DialogsOf(TDialogKind::dkWin).empty(); ++i) rig.WS.AdvanceTime(1000);
      ASSERT_EQ(rig.WS.DialogsOf(TDialogKind::dkWin).size(), 1u);
      loose = 0;
    } else {
      ASSERT_LT(loose, total) << "the solve placed pieces";
    }
    EXPECT_EQ(rig.WS.View.StatusPanelText(0), std::to_string(loose));
    EXPECT_EQ(rig.WS.View.StatusPanelText(1), std::to_string(total));
  }
}

TEST(SessionRound, ClockOffShowsNoTime) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1));
  TfrmMain& main = rig.Start();
  main.ToggleTimer(nullptr);
  ExpectRankedWin(rig.WS);
  rig.WinByDrop();
  EXPECT_EQ(rig.WS.DialogsOf(TDialogKind::dkWin).at(0).Fields.at("Clock"), "");
}

TEST(SessionRound, SequentialOrderOffersTheNextPicture) {
  SessionRig rig;
  rig.WriteExe(MakePackage(3, [](TJigsawProject2& p) { p.FPictureOrder = 1; }));
  TfrmMain& main = rig.Start();
  const auto picture = [&](int i) { return main.Project()->FPictures[size_t(i)]->ID; };
  ASSERT_EQ(main.RoundPictureID(), picture(0));

  ExpectRankedWin(rig.WS);
  rig.WS.PressButton(TDialogKind::dkNextBitmap, mrOK);
  rig.WinByDrop();
  EXPECT_EQ(main.SequenceIndex(), 1);
  EXPECT_EQ(main.RoundPictureID(), picture(1));

  ExpectRankedWin(rig.WS);
  rig.WS.PressButton(TDialogKind::dkNextBitmap, mrYes);  // "Play Current Bitmap"
  rig.WinByDrop();
  EXPECT_EQ(main.RoundPictureID(), picture(1));

  ExpectRankedWin(rig.WS);
  rig.WS.PressButton(TDialogKind::dkNextBitmap, mrOK);
  rig.WinByDrop();
  EXPECT_EQ(main.RoundPictureID(), picture(2));

  ExpectRankedWin(rig.WS);
  rig.WS.Answer(haYes);
  rig.WinByDrop();
  EXPECT_EQ(rig.WS.Messages.back().Text, "No more image to play. Play again from first image?");
  EXPECT_EQ(main.SequenceIndex(), 0);
  EXPECT_EQ(main.RoundPictureID(), picture(0));
  EXPECT_EQ(rig.WS.PendingDialogs(), 0u);
  EXPECT_NE(main.Engine(), nullptr);
  EXPECT_FALSE(main.Engine()->Finished());
}

TEST(SessionRound, StopAfterAWinEndsWithoutTheQuitQuestion) {
  SessionRig rig;
  rig.WriteExe(MakePackage(2, [](TJigsawProject2& p) { p.FPictureOrder = 1; }));
  TfrmMain& main = rig.Start();
  ExpectRankedWin(rig.WS);
  rig.WS.PressButton(TDialogKind::dkNextBitmap, mrCancel);
  rig.WinByDrop();
  EXPECT_TRUE(rig.WS.Terminated());
  EXPECT_TRUE(rig.WS.View.Closed);
  EXPECT_TRUE(rig.WS.Messages.empty());
  EXPECT_EQ(main.SequenceIndex(), 0);
}

TEST(SessionRound, PlayAgainPromptAsFirstWinAction) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) { AddScript(p.FWinActions, sidPlayAgainPrompt); }));
  TfrmMain& main = rig.Start();
  const uint32_t first = main.RoundNumber();
  ExpectRankedWin(rig.WS);
  rig.WS.Answer(haYes);
  rig.WinByDrop();
  EXPECT_EQ(rig.WS.Messages.back().Text, "Play again?");
  EXPECT_EQ(main.RoundNumber(), first + 1);
}

TEST(SessionRound, WinActionsReplaceTheDialogs) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) { AddTextScript(p.FWinActions, sidOpenDocument, "won.html"); }));
  rig.Start();
  rig.WS.OnDialog(TDialogKind::dkBestTopTen);  // the score is still recorded
  rig.WinByDrop();
  EXPECT_TRUE(rig.WS.DialogsOf(TDialogKind::dkWin).empty());
  ASSERT_EQ(rig.WS.ShellOpened.size(), 1u);
  EXPECT_EQ(rig.WS.ShellOpened[0].first, "won.html");
}

TEST(SessionRound, TimeTrialLoss) {
  for (bool again : {false, true}) {
    SCOPED_TRACE(again ? "play again" : "stop");
    SessionRig rig;
    rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) {
      p.FTimeTrial = 1;
      p.FTimeTrialTicks = 3;
    }));
    TfrmMain& main = rig.Start();
    EXPECT_EQ(main.Engine()->Ticks(), 3);
    const uint32_t first = main.RoundNumber();
    rig.WS.OnDialog(TDialogKind::dkWin);
    rig.WS.PressButton(TDialogKind::dkPlayAgain, again ? mrOK : mrCancel);
    rig.WS.AdvanceTime(4000);  // the clock reaches 0, and the next tick ends the round

    const auto lose = rig.WS.DialogsOf(TDialogKind::dkWin);
    ASSERT_EQ(lose.size(), 1u);
    EXPECT_EQ(lose[0].Caption, "Lose");
    EXPECT_EQ(lose[0].Fields.at("Headline"), "You Lose!");
    EXPECT_EQ(lose[0].Fields.at("TimeLabel"), "Your estimated time to solve:");
    EXPECT_EQ(lose[0].Fields.at("Clock"), "00:00:03");
    EXPECT_TRUE(rig.WS.Messages.empty());
    EXPECT_EQ(rig.WS.Terminated(), !again);
    if (again) {
      EXPECT_EQ(main.RoundNumber(), first + 1);
      EXPECT_EQ(main.Engine()->Ticks(), 3);
    }
  }
}

TEST(SessionRound, ChooserPicksThePicture) {
  SessionRig rig;
  rig.WriteExe(MakePackage(2));
  rig.WS.OnDialog(TDialogKind::dkChooseBitmap, [](TDialogLogic& d) {
    auto& c = static_cast<TChooseBitmapDialog&>(d);
    EXPECT_EQ(c.Items, (std::vector<std::string>{"picture 1", "picture 2"}));
    EXPECT_EQ(c.ItemIndex, 0);
    EXPECT_EQ(c.Preview.Width(), 120);
    c.ItemIndex = 1;
    c.RowClick(1);
    c.CloseBox();  // the close box plays the selected picture too
  });
  TfrmMain& main = rig.Start();
  EXPECT_EQ(main.PictureIndex(), 1);
  EXPECT_EQ(main.RoundPictureID(), main.Project()->FPictures[1]->ID);
  EXPECT_NE(main.Engine(), nullptr);
}

TEST(SessionRound, AWindowOpenedWithoutARoundIsCentred) {
  SessionRig rig;
  rig.WriteExe(MakePackage(2, [](TJigsawProject2& p) { p.FPictureOrder = 7; }));  // an order that picks nothing
  TfrmMain& main = rig.Start();
  ASSERT_EQ(main.Engine(), nullptr);
  EXPECT_TRUE(rig.WS.View.Visible());
  EXPECT_EQ(rig.WS.View.Bounds(), Rect((1024 - 608) / 2, (768 - 430) / 2, (1024 + 608) / 2, (768 + 430) / 2));
}

TEST(SessionRound, ChangeDifficulty) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1));
  TfrmMain& main = rig.Start();
  const uint32_t first = main.RoundNumber();

  // Cancel: the same round runs on.
  rig.WS.OnDialog(TDialogKind::dkDifficulty, [&](TDialogLogic& d) {
    EXPECT_EQ(static_cast<TDifficultyDialog&>(d).ItemIndex, 0);
    EXPECT_TRUE(main.Engine()->GamePaused());
    d.ButtonClick(1);
  });
  main.ExecuteScript(nullptr, sidDifficulty, *IntParam(0));
  EXPECT_EQ(main.RoundNumber(), first);
  EXPECT_FALSE(main.Engine()->GamePaused());

  // Cancel while the player has the round paused: it stays paused.
  main.TogglePause(nullptr);
  rig.WS.OnDialog(TDialogKind::dkDifficulty, [](TDialogLogic& d) { d.CloseBox(); });
  main.ExecuteScript(nullptr, sidDifficulty, *IntParam(0));
  EXPECT_EQ(main.RoundNumber(), first);
  EXPECT_TRUE(main.Engine()->GamePaused());
  main.TogglePause(nullptr);

  // OK with another row: the range is the package's from now on and the picture is cut again.
  rig.WS.OnDialog(TDialogKind::dkDifficulty, [](TDialogLogic& d) {
    auto& dlg = static_cast<TDifficultyDialog&>(d);
    dlg.ItemIndex = 2;
    dlg.SelectRow(2);
    d.ButtonClick(0);
  });
  main.ExecuteScript(nullptr, sidDifficulty, *IntParam(0));
  EXPECT_EQ(main.Project()->FNumPiecesMin, 51);
  EXPECT_EQ(main.Project()->FNumPiecesMax, 100);
  ASSERT_NE(main.Engine(), nullptr);
  EXPECT_EQ(main.RoundNumber(), first + 1);
  EXPECT_EQ(main.LastCreatorLevel(), 2);
  EXPECT_EQ(main.Level(), hlNormal);
  EXPECT_TRUE(rig.WS.View.Visible());
}

TEST(SessionRound, StoredCutIsOfferedBeforeEveryFreshRound) {
  // A package whose single picture carries a stored cut (written by the project when asked to).
  SessionRig rig;
  rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) { p.FStoreCut = 1; }));
  rig.WS.Answer(haNo);
  TfrmMain& main = rig.Start();
  if (main.Project()->FSavedCols == 0) GTEST_SKIP() << "the project writer stored no cut";
  EXPECT_EQ(rig.WS.Messages.at(0).Text, "Project contains saved game data. Play saved game?");
  rig.WS.Answer(haYes);
  main.NewGame();
  ASSERT_NE(main.Engine(), nullptr);
  EXPECT_EQ(main.Engine()->PiecesX(), main.Project()->FSavedCols);
  EXPECT_EQ(main.Engine()->PiecesY(), main.Project()->FSavedRows);
}

TEST(SessionRound, UndecodablePictureIsReportedAndTheWindowComesBack) {
  SessionRig rig;
  rig.WriteExe(Repack(MakePackage(2), [](TJigsawProject2& p) {
    TBMPData& pic = *p.FPictures[1];
    pic.Data.Clear();
    const Bytes junk = {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3};
    pic.Data.WriteBuffer(junk.data(), int64_t(junk.size()));
  }));
  rig.WS.OnDialog(TDialogKind::dkChooseBitmap, [](TDialogLogic& d) {
    auto& c = static_cast<TChooseBitmapDialog&>(d);
    c.ItemIndex = 1;
    c.RowClick(1);
    EXPECT_TRUE(c.Preview.Empty()) << "a blank preview, no error, in the chooser";
    c.ButtonClick(0);
  });
  TfrmMain& main = rig.Start();
  ASSERT_EQ(rig.WS.Messages.size(), 1u);
  EXPECT_EQ(rig.WS.Messages[0].Text.rfind("The picture \"picture 2\" cannot be shown", 0), 0u) << rig.WS.Messages[0].Text;
  EXPECT_EQ(main.Engine(), nullptr);
  EXPECT_TRUE(rig.WS.View.Visible());
  EXPECT_FALSE(rig.WS.Terminated());
}

TEST(SessionRound, DamagedStoredCutEndsTheGame) {
  SessionRig rig;
  rig.WriteExe(Repack(MakePackage(1, [](TJigsawProject2& p) { p.FStoreCut = 1; }), [](TJigsawProject2& p) {
    p.FStoreCut = 0;
    p.FSavedPieces.SetSize(p.FSavedPieces.Size() - 40);  // one record short
  }));
  rig.WS.Answer(haYes);
  TfrmMain& main = rig.Start();
  ASSERT_NE(main.Project(), nullptr);
  ASSERT_NE(main.Project()->FSavedCols, 0) << "the stored cut was not carried";
  EXPECT_EQ(rig.WS.MessageTexts(), (std::vector<std::string>{"Project contains saved game data. Play saved game?",
                                                              "Project doesn't contain valid data."}));
  EXPECT_EQ(rig.WS.Unreadable, std::vector<std::string>{"Project doesn't contain valid data."});
  EXPECT_TRUE(rig.WS.Terminated());
  EXPECT_EQ(rig.WS.View.Area.Bitmap().Pixel(0, 0), rig.WS.WorkspaceColor());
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
    rig.WriteExe(MakePackage(1));
    TfrmMain& main = rig.Start();
    TSpriteDraw& e = rig.Engine();
    TPieceRec& far = e.Piece(0, 0);
    far.X = rig.WS.View.Area.ClientWidth() - far.Width;  // at the old area's right edge
    far.Y = rig.WS.View.Area.ClientHeight() - far.Height;
    if (c.paused) main.TogglePause(nullptr);
    rig.WS.View.ResizeArea(c.w, c.h);
    ASSERT_EQ(main.Engine(), &e) << "the same round goes on";
    EXPECT_EQ(e.BoardWidth(), c.w);
    EXPECT_EQ(e.BoardHeight(), c.h);
    EXPECT_EQ(rig.WS.View.Area.Bitmap().Width(), c.w) << "the board fills the area: no grey band";
    EXPECT_EQ(rig.WS.View.Area.Bitmap().Height(), c.h);
    for (const auto& row : e.Pieces())
      for (const TPieceRec& p : row) {
        const bool turned = (p.Rotation & 1) != 0;  // a quarter turn swaps the sprite's sides
        EXPECT_GE(p.X, 0);
        EXPECT_GE(p.Y, 0);
        EXPECT_LE(p.X + (turned ? p.Height : p.Width), c.w);
        EXPECT_LE(p.Y + (turned ? p.Width : p.Height), c.h);
      }
    EXPECT_EQ(e.GamePaused(), c.paused);
    if (c.paused) {
      EXPECT_EQ(rig.WS.View.Area.Bitmap().Pixel(c.w / 2, c.h / 2), e.Background().Pixel(c.w / 2, c.h / 2));
    }
    rig.WS.View.ResizeArea(c.w, c.h);  // the same size again changes nothing
    EXPECT_EQ(e.BoardWidth(), c.w);
  }
}
}  // namespace
