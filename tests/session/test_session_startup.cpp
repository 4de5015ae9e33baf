// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up, the package source, the quit question, high-score persistence and the "-T" switch.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "app/all_layers.h"
#include "package/appended_data.h"
#include "package/replacement_pictures.h"
#include "platform/core/paths.h"
#include "platform/desktop/key_codes.h"
#include "scores/high_score_file.h"
#include "scripts/script_actions.h"
#include "session/session_test_util.h"

namespace {

// Runs whole game sessions in a temporary folder and checks what they show and leave behind. A
// test first prepares the rig: the executable, the package or score file, the arguments and the
// queued answers, because rig.start() goes through start-up before it returns. It then looks at
// the session or at what the window system recorded. rig.stop() ends the session; only after it
// can the saved scores, the close actions and the deletion of a "-T" package be checked. Tables of
// cases make a new rig per row, so messages and answers do not carry over.
TEST(SessionStartup, AppendedPackageWinsOverArguments) {
  SessionRig rig;
  rig.writeExe(makePackage(1));
  // An argument naming something that is not a package at all: it must not be read.
  rig.writePackageFile({'n', 'o', 'p', 'e'});
  GameSession& main = rig.start();

  ASSERT_NE(main.project(), nullptr);
  EXPECT_TRUE(main.packageInExe());
  ASSERT_NE(main.board(), nullptr) << "the single picture starts without the chooser";
  EXPECT_TRUE(rig.ws.dialogsOf(DialogKind::PictureChooser).empty());
  EXPECT_TRUE(rig.ws.messages.empty()) << rig.ws.messages[0].text;
  EXPECT_EQ(rig.ws.view.caption(), "Test Puzzle");
  EXPECT_EQ(rig.ws.applicationTitle(), "Test Puzzle");
  EXPECT_TRUE(rig.ws.view.visible());
  EXPECT_FALSE(rig.ws.terminated());
  EXPECT_EQ(rig.ws.view.statusPanelText(0), std::to_string(main.board()->piecesLeft()));
  EXPECT_EQ(rig.ws.view.statusPanelText(1), std::to_string(main.board()->piecesTotal()));
  // The cut ran under the progress window, which reported its way to the last piece.
  ASSERT_FALSE(rig.ws.progressSeen.empty());
  EXPECT_EQ(rig.ws.progressSeen.back().at("Position"), rig.ws.progressSeen.back().at("Max"));
  EXPECT_GT(rig.ws.processMessagesCalls, 0);
}

TEST(SessionStartup, ExtraPicturesOfTheExecutableReplaceThePuzzlePictures) {
  SessionRig rig;
  // Two pictures in the package against one in the extra data make the later count telling: adding
  // would give 3 playable pictures, swapping a single one would give 2, and only replacing the
  // whole set gives 1.
  const Bytes package = makePackage(2, [](PuzzleProject& p) {
    const Bytes icon = {0, 0, 1, 0, 1, 0, 16, 16};
    p.icon.writeExactly(icon.data(), int64_t(icon.size()));
  });
  ReplacementPictures images;
  ReplacementPicture& image = images.append();
  image.setImageId(1);
  image.setImgFormat(StoredPictureFormat::Jpeg);
  const Bytes jpeg = testJpeg(80, 60, 5);
  image.stream().writeExactly(jpeg.data(), int64_t(jpeg.size()));
  MemoryStream extra;
  images.writeTo(extra);
  // The size is taken before the call, so it covers the picture data alone and not the trailer
  // that is written after it.
  writeExtraTrailer(extra, uint32_t(extra.size()));
  // Writing leaves the position at the end, so the stream is put back to its start before it is
  // handed on to be copied.
  extra.setPosition(0);
  const Bytes stub = {0x7F, 'E', 'L', 'F'};
  MemoryStream source(stub), target, pkg(package);
  ASSERT_TRUE(writeExecutable(source, target, pkg, extra));
  writeFileBytes(rig.ws.exePath, target.bytes());

  GameSession& main = rig.start();
  ASSERT_NE(main.project(), nullptr);
  EXPECT_EQ(main.playablePictures().size(), 1u);
  EXPECT_TRUE(rig.ws.dialogsOf(DialogKind::PictureChooser).empty());
  // 80 is the width of the JPEG in the extra data, so the round is cut from the replacement and
  // not from a picture of the package.
  EXPECT_EQ(main.roundPicture().width(), 80);
  EXPECT_EQ(rig.ws.appIcon, (Bytes{0, 0, 1, 0, 1, 0, 16, 16}));
  EXPECT_EQ(rig.ws.view.icon, rig.ws.appIcon);
}

TEST(SessionStartup, SplashStaysUntilTheFirstCutIsDone) {
  SessionRig rig;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) { p.splash.setJpegData(testJpeg(90, 70)); }));
  GameSession& main = rig.start();
  // The splash shows up as the About kind. Comparing the whole list, not just its last entry, also
  // proves that no second window opened during the first cut.
  ASSERT_EQ(rig.ws.windowsShown, std::vector<DialogKind>{DialogKind::About}) << "no progress window under it";
  EXPECT_GT(rig.ws.processMessagesCalls, 1);
  EXPECT_TRUE(rig.ws.progressSeen.empty());
  // A second round has no splash over it, so the same cut now brings up the progress window.
  main.newGame();
  EXPECT_EQ(rig.ws.windowsShown.back(), DialogKind::Progress) << "later rounds show the progress";
}

TEST(SessionStartup, PackageFileFromFirstArgument) {
  SessionRig rig;
  // Without a package in the executable the game turns to its first argument, which
  // writePackageFile sets to the file it writes.
  rig.writeExe();
  rig.writePackageFile(makePackage(1));
  GameSession& main = rig.start();
  ASSERT_NE(main.project(), nullptr);
  EXPECT_FALSE(main.packageInExe());
  EXPECT_NE(main.board(), nullptr);
  EXPECT_EQ(main.htmlBaseDir(false), rig.dir.path() + "/");
}

TEST(SessionStartup, NoPackageAndNoArgumentEndsSilently) {
  SessionRig rig;
  rig.writeExe();
  GameSession& main = rig.start();
  EXPECT_TRUE(rig.ws.terminated());
  EXPECT_EQ(main.project(), nullptr);
  EXPECT_TRUE(rig.ws.messages.empty());
  EXPECT_TRUE(rig.ws.dialogs.empty());
  EXPECT_FALSE(rig.ws.view.visible());
  EXPECT_TRUE(rig.ws.unreadable.empty());
  // The score file is written when the session ends, so its absence means something only after
  // stop().
  rig.stop();
  EXPECT_FALSE(fileExists(rig.highScoreFile())) << "without a project nothing is written";
}

// One row of the unreadable packages. The message is only the part before the path, as the path
// lies in the rig's temporary folder and is known once the row runs: "Stream read error: " is
// compared as that text followed by args[0]. An empty message asks only that some text was shown.
struct BadPackageCase {
  const char* name;
  Bytes package;  // empty: the named file does not exist
  std::string message = {};  // the message expected, when the case has one
};

TEST(SessionStartup, UnreadablePackageReportsAndOpensWithoutRound) {
  Bytes notAProject = makePackage(1);
  notAProject.resize(notAProject.size() / 2);  // the body ends early
  const BadPackageCase cases[] = {
      {"garbage", Bytes(64, 0x41)},
      {"cut short", notAProject, "Stream read error: "},
      {"missing file", {}},
  };
  for (const BadPackageCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.writeExe();
    if (c.package.empty())
      rig.ws.args = {rig.dir.file("absent.jig")};
    else
      rig.writePackageFile(c.package);
    GameSession& main = rig.start();
    ASSERT_EQ(rig.ws.messages.size(), 1u);
    EXPECT_EQ(rig.ws.messages[0].type, MessageBoxIcon::Error);
    EXPECT_FALSE(rig.ws.messages[0].text.empty());
    if (!c.message.empty()) {
      EXPECT_EQ(rig.ws.messages[0].text, c.message + rig.ws.args.at(0)) << "names the file";
    }
    EXPECT_EQ(rig.ws.unreadable, std::vector<std::string>{rig.ws.messages[0].text}) << "for the exit status";
    EXPECT_EQ(main.project(), nullptr);
    EXPECT_EQ(main.board(), nullptr);
    EXPECT_FALSE(rig.ws.terminated());
    EXPECT_TRUE(rig.ws.view.visible());

    // The answer is queued before the click, because the question is asked and answered while
    // clickCloseBox() runs.
    rig.ws.answer(MessageBoxAnswer::Yes);
    EXPECT_TRUE(rig.ws.view.clickCloseBox());
    // No project was loaded to give a title, so the question falls back to the program's own name;
    // with a package loaded it reads "Quit Test Puzzle?".
    EXPECT_EQ(rig.ws.messages.back().text, "Quit Tovimar Jigsaw?");
    rig.stop();
    EXPECT_FALSE(fileExists(rig.highScoreFile()));
  }
}

TEST(SessionStartup, InvalidFormatMessageIsTheReadersOwn) {
  SessionRig rig;
  rig.writeExe();
  // The player sees the reader's own message, whatever it says; one that ran out of bytes also
  // names the file.
  PuzzleProject probe;
  std::string expected;
  const Bytes garbage(64, 0x41);
  // This has to be the path that writePackageFile uses, because it becomes part of the expected
  // text.
  const std::string file = rig.dir.file("puzzle.jig");
  try {
    MemoryStream s(garbage);
    probe.readFrom(s);
  } catch (const ReadError& e) {
    // A read that ran out of bytes gets ": " and the path added, the same form the "cut short" row
    // above expects. Other errors are expected with their text unchanged.
    expected = e.message() + ": " + file;
  } catch (const Error& e) {
    expected = e.message();
  }
  rig.writePackageFile(garbage);
  rig.start();
  ASSERT_EQ(rig.ws.messages.size(), 1u);
  EXPECT_EQ(rig.ws.messages[0].text, expected);
}

TEST(SessionStartup, PackageWithoutPicturesEnds) {
  SessionRig rig;
  // This package reads without error and fails only for having no picture. Unlike an unreadable
  // one, which leaves an empty window open, it ends the program.
  rig.writeExe(makePackage(0));
  rig.start();
  ASSERT_EQ(rig.ws.messageTexts(), std::vector<std::string>{"Project doesn't contain any bitmap."});
  EXPECT_EQ(rig.ws.messages[0].type, MessageBoxIcon::Error);
  EXPECT_EQ(rig.ws.unreadable, rig.ws.messageTexts()) << "an unplayable package ends with a failure status";
  EXPECT_TRUE(rig.ws.terminated());
  EXPECT_EQ(rig.main->board(), nullptr);
}

// One row crosses the state of the round before the question with the answer given. A No must not
// resume a paused round or leave a running one paused.
struct QuitCase {
  const char* name;
  bool paused;
  MessageBoxAnswer answer;
};

TEST(SessionStartup, QuitQuestionKeepsTheRoundAsItWas) {
  const QuitCase cases[] = {
      {"running, No", false, MessageBoxAnswer::No},
      {"paused, No", true, MessageBoxAnswer::No},
      {"running, Yes", false, MessageBoxAnswer::Yes},
      {"paused, Yes", true, MessageBoxAnswer::Yes},
  };
  for (const QuitCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.writeExe(makePackage(1));
    GameSession& main = rig.start();
    if (c.paused) main.togglePause(nullptr);
    ASSERT_EQ(main.board()->gamePaused(), c.paused);

    rig.ws.answer(c.answer);
    bool pausedDuringQuestion = false;
    const bool closed = [&] {
      // closeRequested reports through this reference. It starts as true, so a No passes only if
      // the session itself sets it to false.
      bool canClose = true;
      main.closeRequested(canClose);
      // Read once closeRequested has returned, so it holds the pause state after the answer: a
      // running round must be running again and a paused one still paused.
      pausedDuringQuestion = main.board()->gamePaused();
      return canClose;
    }();
    EXPECT_EQ(rig.ws.messages.back().text, "Quit Test Puzzle?");
    EXPECT_EQ(rig.ws.messages.back().type, MessageBoxIcon::Confirmation);
    EXPECT_EQ(closed, c.answer == MessageBoxAnswer::Yes);
    EXPECT_EQ(pausedDuringQuestion, c.paused) << "the round is paused only while asking";
    EXPECT_EQ(main.board()->gamePaused(), c.paused);
    // Even a Yes leaves this flag unset, since the consent goes back through canClose.
    EXPECT_FALSE(main.exitRequested());
  }
}

TEST(SessionStartup, EscapeAndCloseBoxAskFirst) {
  SessionRig rig;
  rig.writeExe(makePackage(1));
  rig.start();
  // Both answers are tried on one rig on purpose: the No has to leave a window that still takes
  // the key and asks again, which the two recorded questions confirm.
  rig.ws.answer(MessageBoxAnswer::No);
  rig.ws.view.pressKey(key_code::kEscape);
  EXPECT_FALSE(rig.ws.terminated());
  EXPECT_FALSE(rig.ws.view.closed);
  rig.ws.answer(MessageBoxAnswer::Yes);
  rig.ws.view.pressKey(key_code::kEscape);
  EXPECT_TRUE(rig.ws.terminated());
  EXPECT_TRUE(rig.ws.view.closed);
  EXPECT_EQ(rig.ws.messageTexts(), (std::vector<std::string>{"Quit Test Puzzle?", "Quit Test Puzzle?"}));
}

// One row of arguments that follow the package path. The package goes only when "-T", in upper
// case, is the sole extra argument; {"-T", "pages"} makes three arguments in all and keeps the
// file.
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
    rig.writeExe();
    const std::string package = rig.writePackageFile(makePackage(1), c.extra);
    const std::string neighbour = rig.dir.file("neighbour.jig");
    // An unrelated file in the same folder shows that the switch removes the package alone and
    // does not clear the folder.
    writeFileBytes(neighbour, {1, 2, 3});
    rig.start();
    rig.stop();
    EXPECT_EQ(fileExists(package), !c.deleted);
    EXPECT_TRUE(fileExists(neighbour));
    EXPECT_TRUE(fileExists(rig.ws.exePath));
    EXPECT_TRUE(fileExists(rig.highScoreFile())) << "scores are written before the package goes";
  }
}

// The "-T" file is compared by identity: no spelling of the executable, no file the game did not
// read as its package, and no file put in the package's place meanwhile is deleted.
struct TempSpellingCase {
  const char* name;
  // Prepares the folder; returns the first argument. exeIsPackage: the executable's own file is
  // a bare package (it carries no trailer, so it is read from the argument).
  std::function<std::string(SessionRig&)> make;
  // Called between start and stop, when the package has already been read. It may be empty, and
  // the loop tests for that because calling an empty std::function throws.
  std::function<void(SessionRig&)> whilePlaying;
  bool packageDeleted;
};

TEST(SessionStartup, TemporaryPackageIsTheFileThatWasRead) {
  // Writes a bare package as the executable's own file and hands the spelling back unchanged, so
  // that a row can prepare the folder and name its argument in one expression.
  const auto packageAsExe = [](SessionRig& rig, const std::string& spelling) {
    writeFileBytes(rig.ws.exePath, makePackage(1));
    return spelling;
  };
  const TempSpellingCase cases[] = {
      {"the package", [](SessionRig& rig) { return rig.writePackageFile(makePackage(1)); }, nullptr, true},
      {"the executable as ./NAME, it being a package file",
       [&](SessionRig& rig) { return packageAsExe(rig, rig.dir.path() + "/./game"); }, nullptr, false},
      {"the executable through a symlink",
       [&](SessionRig& rig) {
         // A relative symlink target is resolved from the folder of the link, so "game" means the
         // executable beside it. The link may be made before its target exists, which is why it
         // can come first here.
         EXPECT_EQ(::symlink("game", rig.dir.file("alias").c_str()), 0);
         return packageAsExe(rig, rig.dir.file("alias"));
       },
       nullptr, false},
      {"the executable through a hard link",
       [&](SessionRig& rig) {
         // A hard link needs an existing file, so the executable is written first, the reverse of
         // the symlink row. The returned spelling is not needed.
         packageAsExe(rig, "");
         EXPECT_EQ(::link(rig.ws.exePath.c_str(), rig.dir.file("hard").c_str()), 0);
         return rig.dir.file("hard");
       },
       nullptr, false},
      {"an executable carrying its package, named as the argument",
       [](SessionRig& rig) {
         rig.writeExe(makePackage(1));
         rig.writePackageFile(makePackage(1));
         // Leaves the folder and enters it again by name, as in /tmp/x/../x/game. The text differs
         // from the executable's path although the file is the same, so comparing strings would
         // not recognise it.
         return rig.dir.path() + "/../" + extractFileName(rig.dir.path()) + "/game";
       },
       nullptr, false},
      {"a file that is not a package", [](SessionRig& rig) { return rig.writePackageFile({'n', 'o', 'p', 'e'}); },
       nullptr, false},
      {"a package replaced by another file while playing",
       [](SessionRig& rig) { return rig.writePackageFile(makePackage(1)); },
       [](SessionRig& rig) {
         writeFileBytes(rig.dir.file("other"), {1, 2, 3});
         // The rename puts a different file under the package's old name. Writing into puzzle.jig
         // directly would have kept the same file, and with it the identity that is compared.
         EXPECT_EQ(::rename(rig.dir.file("other").c_str(), rig.dir.file("puzzle.jig").c_str()), 0);
       },
       false},
  };
  for (const TempSpellingCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    const std::string argument = c.make(rig);
    // Set after make(), because writePackageFile fills in arguments of its own and the row's
    // spelling must be the one used.
    rig.ws.args = {argument, "-T"};
    // Rows that prepare just a package file have no executable yet. Those that wrote one keep it,
    // since writing it again would undo their set-up.
    if (!fileExists(rig.ws.exePath)) rig.writeExe();
    const Bytes exeBefore = readFileBytes(rig.ws.exePath);
    // For rows that must keep the file, the state before the session is the yardstick, so the
    // check is that the session changed nothing.
    const bool existed = fileExists(argument);
    rig.start();
    if (c.whilePlaying) c.whilePlaying(rig);
    rig.stop();
    EXPECT_EQ(readFileBytes(rig.ws.exePath), exeBefore) << "the executable stays";
    if (c.packageDeleted)
      EXPECT_FALSE(fileExists(argument));
    else
      EXPECT_EQ(fileExists(argument), existed);
  }
}

TEST(SessionStartup, StartActionsRunWithTheWindowHidden) {
  SessionRig rig;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) { addScript(p.startActions, script_id::kHighScores); }));
  // Starts as true so that the test fails if the dialog never opens and the handler never runs.
  bool visibleDuringAction = true;
  rig.ws.onDialog(DialogKind::HighScoreList, [&](DialogModel& d) {
    visibleDuringAction = rig.ws.view.visible();
    // The handler has to close the list itself, as start() does not return until the start actions
    // are done.
    d.buttonClick(0);
  });
  GameSession& main = rig.start();
  EXPECT_FALSE(visibleDuringAction);
  EXPECT_TRUE(rig.ws.view.visible());
  EXPECT_NE(main.board(), nullptr);
  EXPECT_FALSE(main.board()->gamePaused()) << "the list's silent pause ends with it";
}

// One row gives a start action, the answers queued for it and whether the program ends. The number
// of answers is also the number of questions expected: none for the exit without confirmation, one
// for each of the others.
struct ExitActionCase {
  const char* name;
  int32_t id;
  std::vector<MessageBoxAnswer> answers;
  bool ends;
};

TEST(SessionStartup, ExitAmongStartActions) {
  const ExitActionCase cases[] = {
      {"no-confirm exit", script_id::kExitNoConfirm, {}, true},
      {"exit, Yes", script_id::kExit, {MessageBoxAnswer::Yes}, true},
      {"exit, No", script_id::kExit, {MessageBoxAnswer::No}, false},
  };
  for (const ExitActionCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.writeExe(makePackage(1, [&](PuzzleProject& p) { addScript(p.startActions, c.id); }));
    for (MessageBoxAnswer a : c.answers) rig.ws.answer(a);
    rig.start();
    EXPECT_EQ(rig.ws.terminated(), c.ends);
    EXPECT_EQ(rig.ws.view.visible(), !c.ends);
    EXPECT_EQ(rig.ws.messages.size(), c.answers.size());
  }
}

TEST(SessionStartup, CloseActionsRunAtTheEnd) {
  SessionRig rig;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) { addTextScript(p.closeActions, script_id::kOpenDocument, "http://x.test/"); }));
  rig.start();
  EXPECT_TRUE(rig.ws.shellOpened.empty());
  rig.stop();
  ASSERT_EQ(rig.ws.shellOpened.size(), 1u);
  EXPECT_EQ(rig.ws.shellOpened[0].first, "http://x.test/");
  EXPECT_FALSE(rig.ws.shellOpened[0].second);
}

// ---- high scores ----

Bytes scoreFile(const std::vector<HighScoreEntry>& entries) {
  // Builds the bytes through the table's own writer, so they can be compared with a file byte for
  // byte. addScore puts the entries in rank order, whatever order they are listed in.
  HighScoreTable h;
  for (const auto& e : entries) h.addScore(e);
  MemoryStream s;
  h.writeTo(s);
  return s.bytes();
}

TEST(SessionHighScores, LoadedAtStartAndWrittenAtExit) {
  SessionRig rig;
  rig.writeExe(makePackage(1));
  writeFileBytes(rig.highScoreFile(), scoreFile({{"Ann", 40, difficulty_level::kEasy}}));
  GameSession& main = rig.start();
  EXPECT_EQ(main.highScore().entry(difficulty_level::kEasy, 0).name, "Ann");
  EXPECT_EQ(main.highScoreFileName(), rig.highScoreFile());
  main.highScore().addScore({"Bob", 30, difficulty_level::kEasy});
  rig.stop();
  HighScoreTable back;
  back.loadFromFile(rig.highScoreFile());
  // The smaller score ranks first, so Bob's 30, added during the session, goes ahead of Ann's 40
  // from the file.
  EXPECT_EQ(back.entry(difficulty_level::kEasy, 0).name, "Bob");
  EXPECT_EQ(back.entry(difficulty_level::kEasy, 1).name, "Ann");
}

TEST(SessionHighScores, DisabledByPackageLeavesFileUntouched) {
  SessionRig rig;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) { p.noHighScores = 1; }));
  const Bytes before = scoreFile({{"Ann", 40, difficulty_level::kEasy}});
  writeFileBytes(rig.highScoreFile(), before);
  GameSession& main = rig.start();
  // The table in memory still takes the entry, which gives the exit something to save; unchanged
  // bytes therefore prove that saving was skipped.
  main.highScore().addScore({"Bob", 30, difficulty_level::kEasy});
  rig.stop();
  EXPECT_EQ(readFileBytes(rig.highScoreFile()), before);
}

TEST(SessionHighScores, DamagedFileIsReportedAndKept) {
  SessionRig rig;
  rig.writeExe(makePackage(1));
  Bytes damaged = scoreFile({{"Ann", 40, difficulty_level::kEasy}, {"Bob", 50, difficulty_level::kEasy}});
  damaged.resize(damaged.size() - 5);
  writeFileBytes(rig.highScoreFile(), damaged);
  GameSession& main = rig.start();
  ASSERT_EQ(rig.ws.messages.size(), 1u);
  EXPECT_EQ(rig.ws.messages[0].type, MessageBoxIcon::Warning);
  EXPECT_NE(rig.ws.messages[0].text.find("The high score file is damaged."), std::string::npos);
  // The table stays empty instead of holding a part of the file, and the exit does not write over
  // the file, so its bytes remain for the player to rescue.
  EXPECT_TRUE(main.highScore().entries(difficulty_level::kEasy).empty());
  rig.stop();
  EXPECT_EQ(readFileBytes(rig.highScoreFile()), damaged);
}

// Executables in folders that cannot be written (they do not exist) keep their scores per user,
// one file each, and never read the file all puzzles once shared there.
TEST(SessionHighScores, ReadOnlyInstallsKeepOneUserFilePerExecutable) {
  // Declared outside the loop because all three sessions share this user folder. With a rig's own
  // folder the files could never collide and the test would prove little.
  TempDir user;
  const std::string userDir = user.path() + "/";
  writeFileBytes(userDir + "highscorefile.dat", scoreFile({{"Shared", 10, difficulty_level::kEasy}}));
  std::set<std::string> files;
  // The first and third executables have the same name in different folders. A score file named
  // after the program alone would serve both, and the set below would hold 2 names instead of 3.
  for (const char* exe : {"/nonexistent-folder-for-tests/jigsaw-demo", "/nonexistent-folder-for-tests/my-puzzle",
                          "/nonexistent-other-folder/jigsaw-demo"}) {
    SCOPED_TRACE(exe);
    SessionRig rig;
    rig.ws.exePath = exe;
    rig.ws.userDir = userDir;
    rig.writePackageFile(makePackage(1));
    GameSession& main = rig.start();
    const std::string file = main.highScoreFileName();
    EXPECT_EQ(extractFilePath(file), userDir);
    EXPECT_NE(extractFileName(file).find(extractFileName(exe)), std::string::npos) << file;
    EXPECT_TRUE(main.highScore().entries(difficulty_level::kEasy).empty()) << "the shared file is not this puzzle's";
    main.highScore().addScore({exe, 20, difficulty_level::kEasy});
    rig.stop();
    HighScoreTable back;
    back.loadFromFile(file);
    EXPECT_EQ(back.entries(difficulty_level::kEasy), (std::vector<HighScoreEntry>{{exe, 20, difficulty_level::kEasy}}));
    files.insert(file);
  }
  EXPECT_EQ(files.size(), 3u);
  EXPECT_EQ(readFileBytes(userDir + "highscorefile.dat"), scoreFile({{"Shared", 10, difficulty_level::kEasy}}));
}

// A game run from an install prefix keeps its scores per user even where it could write beside
// itself (as root); a puzzle in a folder of its own keeps them beside itself.
TEST(SessionHighScores, OnlyAPuzzleOutsideAnInstallKeepsItsFileBesideItself) {
  // The executable's path inside the rig's folder, and whether its scores belong beside it. The
  // prefix has a share/jigsaw folder in every row, but the last executable lies outside that
  // prefix.
  struct Case {
    const char* exe;
    bool beside;
  } const cases[] = {{"prefix/bin/jigsaw", false}, {"prefix/games/jigsaw", false}, {"puzzles/my-puzzle", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    SessionRig rig;
    std::filesystem::create_directories(rig.dir.file("prefix/share/jigsaw"));
    // The folder really exists and can be written, so a score file kept elsewhere is the game's
    // choice and not the result of a failed write.
    std::filesystem::create_directories(extractFilePath(rig.dir.file(c.exe)));
    rig.ws.exePath = rig.dir.file(c.exe);
    rig.ws.userDir = rig.dir.file("user") + "/";
    std::filesystem::create_directories(rig.ws.userDir);
    rig.writePackageFile(makePackage(1));
    GameSession& main = rig.start();
    const std::string besideFile = extractFilePath(rig.ws.exePath) + "highscorefile.dat";
    EXPECT_EQ(main.highScoreFileName() == besideFile, c.beside) << main.highScoreFileName();
    EXPECT_EQ(extractFilePath(main.highScoreFileName()) == rig.ws.userDir, !c.beside);
    main.highScore().addScore({"Ann", 20, difficulty_level::kEasy});
    rig.stop();
    std::set<std::string> written;
    for (const auto& e : std::filesystem::directory_iterator(extractFilePath(rig.ws.exePath)))
      if (e.path() != rig.ws.exePath) written.insert(e.path().filename().string());
    if (c.beside)
      EXPECT_TRUE(written.count("highscorefile.dat"));
    else
      EXPECT_EQ(written, std::set<std::string>{}) << "nothing beside the installed program";
  }
}

// Another game or jigsaw-pack adds entries while this game runs; the game's own entries are
// merged into the file as it is then, so none is lost.
TEST(SessionHighScores, EntriesWrittenMeanwhileByOthersStay) {
  SessionRig rig;
  rig.writeExe(makePackage(1));
  writeFileBytes(rig.highScoreFile(), scoreFile({{"Ann", 40, difficulty_level::kEasy}}));
  GameSession& main = rig.start();
  // Plays the part of another program, after the game has read the file and before it saves. The
  // session's own table knows nothing of these two entries.
  mergeIntoHighScoreFile(rig.highScoreFile(), {{"Other", 35, difficulty_level::kEasy}, {"Tool", 9, difficulty_level::kHard}}, HighScoreTable(), false);
  main.highScore().addScore({"Bob", 30, difficulty_level::kEasy});
  rig.stop();
  HighScoreTable back;
  back.loadFromFile(rig.highScoreFile());
  // Bob comes from the session and Other from the merge. Ann was both on disk and in the session's
  // table, yet she must appear only once.
  EXPECT_EQ(back.entries(difficulty_level::kEasy), (std::vector<HighScoreEntry>{{"Bob", 30, difficulty_level::kEasy}, {"Other", 35, difficulty_level::kEasy}, {"Ann", 40, difficulty_level::kEasy}}));
  EXPECT_EQ(back.entries(difficulty_level::kHard), (std::vector<HighScoreEntry>{{"Tool", 9, difficulty_level::kHard}}));
}

// Only what this session added goes into the file: a level emptied on disk meanwhile does not
// get back the entries the game read at start.
TEST(SessionHighScores, OnlyTheSessionsOwnEntriesAreMergedAtExit) {
  SessionRig rig;
  rig.writeExe(makePackage(1));
  writeFileBytes(rig.highScoreFile(), scoreFile({{"Ann", 40, difficulty_level::kEasy}, {"Cy", 7, difficulty_level::kHard}}));
  GameSession& main = rig.start();
  ASSERT_EQ(main.highScore().entries(difficulty_level::kHard).size(), 1u);
  // Drops Cy from the file while the session's table still holds him, as the check above confirms.
  // Writing the whole table at exit would bring him back; merging what was added since the start
  // brings only Bob.
  writeFileBytes(rig.highScoreFile(), scoreFile({{"Ann", 40, difficulty_level::kEasy}}));
  main.highScore().addScore({"Bob", 30, difficulty_level::kEasy});
  rig.stop();
  HighScoreTable back;
  back.loadFromFile(rig.highScoreFile());
  EXPECT_EQ(back.entries(difficulty_level::kEasy), (std::vector<HighScoreEntry>{{"Bob", 30, difficulty_level::kEasy}, {"Ann", 40, difficulty_level::kEasy}}));
  EXPECT_TRUE(back.entries(difficulty_level::kHard).empty());
}

// A file that cannot be written at exit is said where it can still be seen.
TEST(SessionHighScores, AFailedSaveAtExitIsReported) {
  SessionRig rig;
  rig.writeExe(makePackage(1));
  rig.start();
  {
    // The block keeps the limit to this one stop(): it is lifted before the second session below
    // writes its file.
    FileSizeLimit full(4);
    rig.stop();
  }
  ASSERT_EQ(rig.ws.exitFailures.size(), 1u);
  EXPECT_NE(rig.ws.exitFailures[0].find("Unable to save the high scores into file " + rig.highScoreFile()),
            std::string::npos)
      << rig.ws.exitFailures[0];
  EXPECT_TRUE(rig.ws.messages.empty()) << "no message box at exit";

  // A second session without the limit shows that an ordinary save records no failure, so the
  // single entry above comes from the write that failed.
  SessionRig fine;
  fine.writeExe(makePackage(1));
  fine.start();
  fine.stop();
  EXPECT_TRUE(fine.ws.exitFailures.empty());
}

}  // namespace
