// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up, the package source, the quit question, high-score persistence and the "-T" switch.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "package/appended_data.h"
#include "package/replacement_pictures.h"
#include "platform/core/files.h"
#include "scores/high_score_file.h"
#include "scripts/script_actions.h"
#include "session/session_test_util.h"

namespace {

TEST(SessionStartup, AppendedPackageWinsOverArguments) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1));
  // An argument naming something that is not a package at all: it must not be read.
  rig.WritePackageFile({'n', 'o', 'p', 'e'});
  TfrmMain& main = rig.Start();

  ASSERT_NE(main.Project(), nullptr);
  EXPECT_TRUE(main.PackageInExe());
  ASSERT_NE(main.Engine(), nullptr) << "the single picture starts without the chooser";
  EXPECT_TRUE(rig.WS.DialogsOf(TDialogKind::dkChooseBitmap).empty());
  EXPECT_TRUE(rig.WS.Messages.empty()) << rig.WS.Messages[0].Text;
  EXPECT_EQ(rig.WS.View.Caption(), "Test Puzzle");
  EXPECT_EQ(rig.WS.ApplicationTitle(), "Test Puzzle");
  EXPECT_TRUE(rig.WS.View.Visible());
  EXPECT_FALSE(rig.WS.Terminated());
  EXPECT_EQ(rig.WS.View.StatusPanelText(0), std::to_string(main.Engine()->PiecesLeft()));
  EXPECT_EQ(rig.WS.View.StatusPanelText(1), std::to_string(main.Engine()->PiecesTotal()));
  // The cut ran under the progress window, which reported its way to the last piece.
  ASSERT_FALSE(rig.WS.ProgressSeen.empty());
  EXPECT_EQ(rig.WS.ProgressSeen.back().at("Position"), rig.WS.ProgressSeen.back().at("Max"));
  EXPECT_GT(rig.WS.ProcessMessagesCalls, 0);
}

TEST(SessionStartup, ExtraPicturesOfTheExecutableReplaceThePuzzlePictures) {
  SessionRig rig;
  const Bytes package = MakePackage(2, [](TJigsawProject2& p) {
    const Bytes icon = {0, 0, 1, 0, 1, 0, 16, 16};
    p.FIcon.WriteBuffer(icon.data(), int64_t(icon.size()));
  });
  TExtJigsawImages images;
  TExtJigsawImage& image = images.Add();
  image.SetImageID(1);
  image.SetImgFormat(ifJPEG);
  const Bytes jpeg = TestJpeg(80, 60, 5);
  image.Stream().WriteBuffer(jpeg.data(), int64_t(jpeg.size()));
  TMemoryStream extra;
  images.SaveToStream(extra);
  WriteExtraTrailer(extra, uint32_t(extra.Size()));
  extra.SetPosition(0);
  const Bytes stub = {0x7F, 'E', 'L', 'F'};
  TMemoryStream source(stub), target, pkg(package);
  ASSERT_TRUE(WriteExecutable(source, target, pkg, extra));
  WriteFileBytes(rig.WS.ExePath, target.Bytes());

  TfrmMain& main = rig.Start();
  ASSERT_NE(main.Project(), nullptr);
  EXPECT_EQ(main.PlayablePictures().size(), 1u);
  EXPECT_TRUE(rig.WS.DialogsOf(TDialogKind::dkChooseBitmap).empty());
  EXPECT_EQ(main.RoundPicture().Width(), 80);
  EXPECT_EQ(rig.WS.AppIcon, (Bytes{0, 0, 1, 0, 1, 0, 16, 16}));
  EXPECT_EQ(rig.WS.View.Icon, rig.WS.AppIcon);
}

TEST(SessionStartup, SplashStaysUntilTheFirstCutIsDone) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) { p.FSplash.SetJpegData(TestJpeg(90, 70)); }));
  TfrmMain& main = rig.Start();
  ASSERT_EQ(rig.WS.WindowsShown, std::vector<TDialogKind>{TDialogKind::dkAbout}) << "no progress window under it";
  EXPECT_GT(rig.WS.ProcessMessagesCalls, 1);
  EXPECT_TRUE(rig.WS.ProgressSeen.empty());
  main.NewGame();
  EXPECT_EQ(rig.WS.WindowsShown.back(), TDialogKind::dkProgress) << "later rounds show the progress";
}

TEST(SessionStartup, HookDoesNothingOnceTheWindowIsGone) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1));
  rig.Start();
  rig.Stop();
  TScriptItem exit;
  exit.SetID(sidExit);
  exit.Execute();
  EXPECT_TRUE(rig.WS.Messages.empty());
}

TEST(SessionStartup, PackageFileFromFirstArgument) {
  SessionRig rig;
  rig.WriteExe();
  rig.WritePackageFile(MakePackage(1));
  TfrmMain& main = rig.Start();
  ASSERT_NE(main.Project(), nullptr);
  EXPECT_FALSE(main.PackageInExe());
  EXPECT_NE(main.Engine(), nullptr);
  EXPECT_EQ(main.HTMLBaseDir(false), rig.Dir.Path() + "/");
}

TEST(SessionStartup, NoPackageAndNoArgumentEndsSilently) {
  SessionRig rig;
  rig.WriteExe();
  TfrmMain& main = rig.Start();
  EXPECT_TRUE(rig.WS.Terminated());
  EXPECT_EQ(main.Project(), nullptr);
  EXPECT_TRUE(rig.WS.Messages.empty());
  EXPECT_TRUE(rig.WS.Dialogs.empty());
  EXPECT_FALSE(rig.WS.View.Visible());
  EXPECT_TRUE(rig.WS.Unreadable.empty());
  rig.Stop();
  EXPECT_FALSE(FileExists(rig.HighScoreFile())) << "without a project nothing is written";
}

struct BadPackageCase {
  const char* name;
  Bytes package;  // empty: the named file does not exist
};

TEST(SessionStartup, UnreadablePackageReportsAndOpensWithoutRound) {
  Bytes notAProject = MakePackage(1);
  notAProject.resize(notAProject.size() / 2);  // the body ends early
  const BadPackageCase cases[] = {
      {"garbage", Bytes(64, 0x41)},
      {"cut short", notAProject},
      {"missing file", {}},
  };
  for (const BadPackageCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.WriteExe();
    if (c.package.empty())
      rig.WS.Args = {rig.Dir.File("absent.jig")};
    else
      rig.WritePackageFile(c.package);
    TfrmMain& main = rig.Start();
    ASSERT_EQ(rig.WS.Messages.size(), 1u);
    EXPECT_EQ(rig.WS.Messages[0].Type, hmError);
    EXPECT_FALSE(rig.WS.Messages[0].Text.empty());
    EXPECT_EQ(rig.WS.Unreadable, std::vector<std::string>{rig.WS.Messages[0].Text}) << "for the exit status";
    EXPECT_EQ(main.Project(), nullptr);
    EXPECT_EQ(main.Engine(), nullptr);
    EXPECT_FALSE(rig.WS.Terminated());
    EXPECT_TRUE(rig.WS.View.Visible());

    rig.WS.Answer(haYes);
    EXPECT_TRUE(rig.WS.View.ClickCloseBox());
    EXPECT_EQ(rig.WS.Messages.back().Text, "Quit Tovimar Jigsaw?");
    rig.Stop();
    EXPECT_FALSE(FileExists(rig.HighScoreFile()));
  }
}

TEST(SessionStartup, InvalidFormatMessageIsTheReadersOwn) {
  SessionRig rig;
  rig.WriteExe();
  // The player sees the reader's own message, whatever it says.
  TJigsawProject2 probe;
  std::string expected;
  const Bytes garbage(64, 0x41);
  try {
    TMemoryStream s(garbage);
    probe.LoadFromStream(s);
  } catch (const Exception& e) {
    expected = e.Message();
  }
  rig.WritePackageFile(garbage);
  rig.Start();
  ASSERT_EQ(rig.WS.Messages.size(), 1u);
  EXPECT_EQ(rig.WS.Messages[0].Text, expected);
}

TEST(SessionStartup, PackageWithoutPicturesEnds) {
  SessionRig rig;
  rig.WriteExe(MakePackage(0));
  rig.Start();
  ASSERT_EQ(rig.WS.MessageTexts(), std::vector<std::string>{"Project doesn't contain any bitmap."});
  EXPECT_EQ(rig.WS.Messages[0].Type, hmError);
  EXPECT_EQ(rig.WS.Unreadable, rig.WS.MessageTexts()) << "an unplayable package ends with a failure status";
  EXPECT_TRUE(rig.WS.Terminated());
  EXPECT_EQ(rig.Main->Engine(), nullptr);
}

struct QuitCase {
  const char* name;
  bool paused;
  THostAnswer answer;
};

TEST(SessionStartup, QuitQuestionKeepsTheRoundAsItWas) {
  const QuitCase cases[] = {
      {"running, No", false, haNo},
      {"paused, No", true, haNo},
      {"running, Yes", false, haYes},
      {"paused, Yes", true, haYes},
  };
  for (const QuitCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.WriteExe(MakePackage(1));
    TfrmMain& main = rig.Start();
    if (c.paused) main.TogglePause(nullptr);
    ASSERT_EQ(main.Engine()->GamePaused(), c.paused);

    rig.WS.Answer(c.answer);
    bool paused_during_question = false;
    const bool closed = [&] {
      bool canClose = true;
      main.FormCloseQuery(nullptr, canClose);
      paused_during_question = main.Engine()->GamePaused();
      return canClose;
    }();
    EXPECT_EQ(rig.WS.Messages.back().Text, "Quit Test Puzzle?");
    EXPECT_EQ(rig.WS.Messages.back().Type, hmConfirmation);
    EXPECT_EQ(closed, c.answer == haYes);
    EXPECT_EQ(paused_during_question, c.paused) << "the round is paused only while asking";
    EXPECT_EQ(main.Engine()->GamePaused(), c.paused);
    EXPECT_FALSE(main.ExitRequested());
  }
}

TEST(SessionStartup, EscapeAndCloseBoxAskFirst) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1));
  rig.Start();
  rig.WS.Answer(haNo);
  rig.WS.View.PressKey(vkEscape);
  EXPECT_FALSE(rig.WS.Terminated());
  EXPECT_FALSE(rig.WS.View.Closed);
  rig.WS.Answer(haYes);
  rig.WS.View.PressKey(vkEscape);
  EXPECT_TRUE(rig.WS.Terminated());
  EXPECT_TRUE(rig.WS.View.Closed);
  EXPECT_EQ(rig.WS.MessageTexts(), (std::vector<std::string>{"Quit Test Puzzle?", "Quit Test Puzzle?"}));
}

struct TempSwitchCase {
  const char* name;
  std::vector<std::string> extra;
  bool deleted;
};

TEST(SessionStartup, TemporaryPackageSwitch) {
  const TempSwitchCase cases[] = {
      {"-T deletes", {"-T"}, true},
      {"lower case keeps", {"-t"}, false},
      {"third argument keeps", {"-T", "pages"}, false},
      {"no switch keeps", {}, false},
  };
  for (const TempSwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.WriteExe();
    const std::string package = rig.WritePackageFile(MakePackage(1), c.extra);
    const std::string neighbour = rig.Dir.File("neighbour.jig");
    WriteFileBytes(neighbour, {1, 2, 3});
    rig.Start();
    rig.Stop();
    EXPECT_EQ(FileExists(package), !c.deleted);
    EXPECT_TRUE(FileExists(neighbour));
    EXPECT_TRUE(FileExists(rig.WS.ExePath));
    EXPECT_TRUE(FileExists(rig.HighScoreFile())) << "scores are written before the package goes";
  }
}

// The "-T" file is compared by identity: no spelling of the executable, no file the game did not
// read as its package, and no file put in the package's place meanwhile is deleted.
struct TempSpellingCase {
  const char* name;
  // Prepares the folder; returns the first argument. exeIsPackage: the executable's own file is
  // a bare package (it carries no trailer, so it is read from the argument).
  std::function<std::string(SessionRig&)> make;
  std::function<void(SessionRig&)> whilePlaying;
  bool packageDeleted;
};

TEST(SessionStartup, TemporaryPackageIsTheFileThatWasRead) {
  const auto packageAsExe = [](SessionRig& rig, const std::string& spelling) {
    WriteFileBytes(rig.WS.ExePath, MakePackage(1));
    return spelling;
  };
  const TempSpellingCase cases[] = {
      {"the package", [](SessionRig& rig) { return rig.WritePackageFile(MakePackage(1)); }, nullptr, true},
      {"the executable as ./NAME, it being a package file",
       [&](SessionRig& rig) { return packageAsExe(rig, rig.Dir.Path() + "/./game"); }, nullptr, false},
      {"the executable through a symlink",
       [&](SessionRig& rig) {
         EXPECT_EQ(::symlink("game", rig.Dir.File("alias").c_str()), 0);
         return packageAsExe(rig, rig.Dir.File("alias"));
       },
       nullptr, false},
      {"the executable through a hard link",
       [&](SessionRig& rig) {
         packageAsExe(rig, "");
         EXPECT_EQ(::link(rig.WS.ExePath.c_str(), rig.Dir.File("hard").c_str()), 0);
         return rig.Dir.File("hard");
       },
       nullptr, false},
      {"an executable carrying its package, named as the argument",
       [](SessionRig& rig) {
         rig.WriteExe(MakePackage(1));
         rig.WritePackageFile(MakePackage(1));
         return rig.Dir.Path() + "/../" + ExtractFileName(rig.Dir.Path()) + "/game";
       },
       nullptr, false},
      {"a file that is not a package", [](SessionRig& rig) { return rig.WritePackageFile({'n', 'o', 'p', 'e'}); },
       nullptr, false},
      {"a package replaced by another file while playing",
       [](SessionRig& rig) { return rig.WritePackageFile(MakePackage(1)); },
       [](SessionRig& rig) {
         WriteFileBytes(rig.Dir.File("other"), {1, 2, 3});
         EXPECT_EQ(::rename(rig.Dir.File("other").c_str(), rig.Dir.File("puzzle.jig").c_str()), 0);
       },
       false},
  };
  for (const TempSpellingCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    const std::string argument = c.make(rig);
    rig.WS.Args = {argument, "-T"};
    if (!FileExists(rig.WS.ExePath)) rig.WriteExe();
    const Bytes exeBefore = ReadFileBytes(rig.WS.ExePath);
    const bool existed = FileExists(argument);
    rig.Start();
    if (c.whilePlaying) c.whilePlaying(rig);
    rig.Stop();
    EXPECT_EQ(ReadFileBytes(rig.WS.ExePath), exeBefore) << "the executable stays";
    if (c.packageDeleted)
      EXPECT_FALSE(FileExists(argument));
    else
      EXPECT_EQ(FileExists(argument), existed);
  }
}

TEST(SessionStartup, StartActionsRunWithTheWindowHidden) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) { AddScript(p.FStartActions, sidHighScores); }));
  bool visibleDuringAction = true;
  rig.WS.OnDialog(TDialogKind::dkHighScore, [&](TDialogLogic& d) {
    visibleDuringAction = rig.WS.View.Visible();
    d.ButtonClick(0);
  });
  TfrmMain& main = rig.Start();
  EXPECT_FALSE(visibleDuringAction);
  EXPECT_TRUE(rig.WS.View.Visible());
  EXPECT_NE(main.Engine(), nullptr);
  EXPECT_FALSE(main.Engine()->GamePaused()) << "the list's silent pause ends with it";
}

struct ExitActionCase {
  const char* name;
  int32_t id;
  std::vector<THostAnswer> answers;
  bool ends;
};

TEST(SessionStartup, ExitAmongStartActions) {
  const ExitActionCase cases[] = {
      {"no-confirm exit", sidExitNoConfirm, {}, true},
      {"exit, Yes", sidExit, {haYes}, true},
      {"exit, No", sidExit, {haNo}, false},
  };
  for (const ExitActionCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.WriteExe(MakePackage(1, [&](TJigsawProject2& p) { AddScript(p.FStartActions, c.id); }));
    for (THostAnswer a : c.answers) rig.WS.Answer(a);
    rig.Start();
    EXPECT_EQ(rig.WS.Terminated(), c.ends);
    EXPECT_EQ(rig.WS.View.Visible(), !c.ends);
    EXPECT_EQ(rig.WS.Messages.size(), c.answers.size());
  }
}

TEST(SessionStartup, CloseActionsRunAtTheEnd) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) { AddTextScript(p.FCloseActions, sidOpenDocument, "http://x.test/"); }));
  rig.Start();
  EXPECT_TRUE(rig.WS.ShellOpened.empty());
  rig.Stop();
  ASSERT_EQ(rig.WS.ShellOpened.size(), 1u);
  EXPECT_EQ(rig.WS.ShellOpened[0].first, "http://x.test/");
  EXPECT_FALSE(rig.WS.ShellOpened[0].second);
}

// ---- high scores ----

Bytes ScoreFile(const std::vector<THighScoreData>& entries) {
  THighScore h;
  for (const auto& e : entries) h.AddScore(e);
  TMemoryStream s;
  h.SaveToStream(s);
  return s.Bytes();
}

TEST(SessionHighScores, LoadedAtStartAndWrittenAtExit) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1));
  WriteFileBytes(rig.HighScoreFile(), ScoreFile({{"Ann", 40, hlEasy}}));
  TfrmMain& main = rig.Start();
  EXPECT_EQ(main.HighScore().GetScore(hlEasy, 0).Name, "Ann");
  EXPECT_EQ(main.HighScoreFileName(), rig.HighScoreFile());
  main.HighScore().AddScore({"Bob", 30, hlEasy});
  rig.Stop();
  THighScore back;
  back.LoadFromFile(rig.HighScoreFile());
  EXPECT_EQ(back.GetScore(hlEasy, 0).Name, "Bob");
  EXPECT_EQ(back.GetScore(hlEasy, 1).Name, "Ann");
}

TEST(SessionHighScores, DisabledByPackageLeavesFileUntouched) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) { p.FNoHighScores = 1; }));
  const Bytes before = ScoreFile({{"Ann", 40, hlEasy}});
  WriteFileBytes(rig.HighScoreFile(), before);
  TfrmMain& main = rig.Start();
  main.HighScore().AddScore({"Bob", 30, hlEasy});
  rig.Stop();
  EXPECT_EQ(ReadFileBytes(rig.HighScoreFile()), before);
}

TEST(SessionHighScores, DamagedFileIsReportedAndKept) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1));
  Bytes damaged = ScoreFile({{"Ann", 40, hlEasy}, {"Bob", 50, hlEasy}});
  damaged.resize(damaged.size() - 5);
  WriteFileBytes(rig.HighScoreFile(), damaged);
  TfrmMain& main = rig.Start();
  ASSERT_EQ(rig.WS.Messages.size(), 1u);
  EXPECT_EQ(rig.WS.Messages[0].Type, hmWarning);
  EXPECT_NE(rig.WS.Messages[0].Text.find("The high score file is damaged."), std::string::npos);
  EXPECT_TRUE(main.HighScore().List(hlEasy).empty());
  rig.Stop();
  EXPECT_EQ(ReadFileBytes(rig.HighScoreFile()), damaged);
}

// Executables in folders that cannot be written (they do not exist) keep their scores per user,
// one file each, and never read the file all puzzles once shared there.
TEST(SessionHighScores, ReadOnlyInstallsKeepOneUserFilePerExecutable) {
  TempDir user;
  const std::string userDir = user.Path() + "/";
  WriteFileBytes(userDir + "highscorefile.dat", ScoreFile({{"Shared", 10, hlEasy}}));
  std::set<std::string> files;
  for (const char* exe : {"/nonexistent-folder-for-tests/jigsaw-demo", "/nonexistent-folder-for-tests/my-puzzle",
                          "/nonexistent-other-folder/jigsaw-demo"}) {
    SCOPED_TRACE(exe);
    SessionRig rig;
    rig.WS.ExePath = exe;
    rig.WS.UserDir = userDir;
    rig.WritePackageFile(MakePackage(1));
    TfrmMain& main = rig.Start();
    const std::string file = main.HighScoreFileName();
    EXPECT_EQ(ExtractFilePath(file), userDir);
    EXPECT_NE(ExtractFileName(file).find(ExtractFileName(exe)), std::string::npos) << file;
    EXPECT_TRUE(main.HighScore().List(hlEasy).empty()) << "the shared file is not this puzzle's";
    main.HighScore().AddScore({exe, 20, hlEasy});
    rig.Stop();
    THighScore back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.List(hlEasy), (std::vector<THighScoreData>{{exe, 20, hlEasy}}));
    files.insert(file);
  }
  EXPECT_EQ(files.size(), 3u);
  EXPECT_EQ(ReadFileBytes(userDir + "highscorefile.dat"), ScoreFile({{"Shared", 10, hlEasy}}));
}

// Another game or jigsaw-pack adds entries while this game runs; the game's own entries are
// merged into the file as it is then, so none is lost.
TEST(SessionHighScores, EntriesWrittenMeanwhileByOthersStay) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1));
  WriteFileBytes(rig.HighScoreFile(), ScoreFile({{"Ann", 40, hlEasy}}));
  TfrmMain& main = rig.Start();
  MergeIntoHighScoreFile(rig.HighScoreFile(), {{"Other", 35, hlEasy}, {"Tool", 9, hlHard}}, THighScore(), false);
  main.HighScore().AddScore({"Bob", 30, hlEasy});
  rig.Stop();
  THighScore back;
  back.LoadFromFile(rig.HighScoreFile());
  EXPECT_EQ(back.List(hlEasy), (std::vector<THighScoreData>{{"Bob", 30, hlEasy}, {"Other", 35, hlEasy}, {"Ann", 40, hlEasy}}));
  EXPECT_EQ(back.List(hlHard), (std::vector<THighScoreData>{{"Tool", 9, hlHard}}));
}

// A file that cannot be written at exit is said where it can still be seen.
TEST(SessionHighScores, AFailedSaveAtExitIsReported) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1));
  rig.Start();
  {
    TFileSizeLimit full(4);
    rig.Stop();
  }
  ASSERT_EQ(rig.WS.ExitFailures.size(), 1u);
  EXPECT_NE(rig.WS.ExitFailures[0].find("Unable to save the high scores into file " + rig.HighScoreFile()),
            std::string::npos)
      << rig.WS.ExitFailures[0];
  EXPECT_TRUE(rig.WS.Messages.empty()) << "no message box at exit";

  SessionRig fine;
  fine.WriteExe(MakePackage(1));
  fine.Start();
  fine.Stop();
  EXPECT_TRUE(fine.WS.ExitFailures.empty());
}

}  // namespace
