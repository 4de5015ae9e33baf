// SPDX-License-Identifier: GPL-2.0-or-later
// The dispatcher of script IDs, the commands only it reaches, and the sound cues.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "app/all_layers.h"
#include "scripts/script_actions.h"
#include "session/open_address.h"
#include "session/session_test_util.h"
#include "support/test_files.h"

namespace {

// The order of the rows is checked along with their content, so a new command has to go in at the
// row its id calls for, and the size, the id formula and the named rows below must change with it.
TEST(SessionDispatchTable, CoversEveryIDOnce) {
  const auto& table = scriptCommandTable();
  // -1 to 26, then the play comforts from 100 on.
  ASSERT_EQ(table.size(), 32u);
  // Rows 0 to 27 hold their index minus one and rows 28 to 31 their index plus 72: row 27 has id
  // 26, row 28 has id 100 and row 31 has id 103.
  for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].id, i < 28 ? int32_t(i) - 1 : int32_t(i) + 72);
  // The names are sampled at both ends of each run of ids, plus row 15 (id 14), so a name that
  // slipped to a neighbouring row shows up.
  EXPECT_STREQ(table[0].name, "sidClose");
  EXPECT_STREQ(table[15].name, "sidPlayPicture");
  EXPECT_STREQ(table[27].name, "sidDeselectAll");
  EXPECT_STREQ(table[28].name, "sidUndo");
  EXPECT_STREQ(table[31].name, "sidSpreadPieces");
  // Entries with an empty command are collected in table order, which is ascending by id, so the
  // expected list must be ascending too.
  std::vector<int32_t> withoutCommand;
  for (const ScriptCommandEntry& c : table)
    if (!c.command) withoutCommand.push_back(c.id);
  EXPECT_EQ(withoutCommand, (std::vector<int32_t>{script_id::kClose, script_id::kNone, script_id::kPlayAgainPrompt}));
}

// Each test gets a fresh rig with a started session. Commands go in through Run, and their effects
// are read from the records of m_rig.ws and from the session itself.
class SessionDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // PlayPictureByPosition depends on this order setting and on the count of three: it expects
    // position n to play pictures[n] for 0 to 2.
    m_rig.writeExe(makePackage(3, [](PuzzleProject& p) { p.pictureOrder = 1; }));
    m_main = &m_rig.start();
    // A fatal failure in SetUp keeps the test body from running, so the tests may use board()
    // without a null check of their own.
    ASSERT_NE(m_main->board(), nullptr);
  }
  // Runs a script the way every clickable thing does: through the window's executor.
  void Run(int32_t id, const std::unique_ptr<ScriptArguments>& param = nullptr) {
    // A null param leaves the call without any parameter, which is a case of its own and not the
    // same as an empty text.
    ScriptCall script;
    script.setId(id);
    if (param) script.setParameter(*param);
    script.execute(m_main->scriptExecutor());
  }

  SessionRig m_rig;
  GameSession* m_main = nullptr;
};

TEST_F(SessionDispatch, IDsWithoutACommandDoNothing) {
  // Besides the three ids that have a row but no command, these are the neighbours of both runs
  // (-2 and 27, 99 and 104) and one far outside. Each gets a text parameter, so that an id wrongly
  // led to a command that opens something would leave a record.
  for (int32_t id : {script_id::kClose, script_id::kNone, script_id::kPlayAgainPrompt, -2, 27, 99, 104, 1000}) {
    SCOPED_TRACE(id);
    // Read again for each id, so one id that starts a round does not make the later ones fail as
    // well. The message and dialog records are not cleared and do carry over.
    const uint32_t round = m_main->roundCount();
    Run(id, textParam("page.html"));
    EXPECT_TRUE(m_rig.ws.messages.empty());
    EXPECT_TRUE(m_rig.ws.dialogs.empty());
    EXPECT_TRUE(m_rig.ws.shellOpened.empty());
    EXPECT_EQ(m_main->roundCount(), round);
    EXPECT_FALSE(m_main->board()->gamePaused());
    EXPECT_FALSE(m_rig.ws.terminated());
  }
}

// Five runs, of which the first two leave a record. An integer, two text items and a missing
// parameter must each be dropped.
TEST_F(SessionDispatch, OpenDocumentNeedsOneTextItem) {
  writeFileBytes(m_rig.dir.file("notes.txt"), Bytes{'n'});
  Run(script_id::kOpenHidden, textParam("notes.txt"));
  Run(script_id::kOpenDocument, textParam("http://example.test/"));
  Run(script_id::kOpenDocument, intParam(5));
  auto two = textParam("a");
  // The size counts the one character without its terminating zero.
  two->append(argument_kind::kText, 1, "b");
  Run(script_id::kOpenHidden, two);
  Run(script_id::kOpenDocument);
  // A file is opened by its full name, inside the package's folder.
  char real[PATH_MAX];
  // The temporary folder may itself be reached through a link, so the expected name is resolved
  // before it is compared.
  ASSERT_NE(::realpath(m_rig.dir.file("notes.txt").c_str(), real), nullptr);
  // The flag tells the two commands apart: true for kOpenHidden, false for kOpenDocument. The
  // records are in the order of the runs.
  EXPECT_EQ(m_rig.ws.shellOpened, (std::vector<std::pair<std::string, bool>>{{real, true},
                                                                          {"http://example.test/", false}}));
}

// What commands 11 and 17 may open: web and mail addresses, and the package's own files that are
// neither programs nor desktop entries. Nothing else reaches the desktop.
TEST(OpenableTarget, OnlyAddressesAndThePackagesPlainFiles) {
  // The package folder is the one root passed to openableTarget. The other folder must have the
  // same parent, because the "../" case climbs one level and comes down by its last name: for
  // /tmp/x it asks for "../x/secret.txt".
  TempDir package, elsewhere;
  writeFileBytes(package.file("readme.txt"), Bytes{'r'});
  writeFileBytes(package.file("run.sh"), Bytes{'#'});
  ::chmod(package.file("run.sh").c_str(), 0755);
  // Unlike run.sh this file gets no chmod, so its refusal must not depend on an execute bit.
  writeFileBytes(package.file("app.desktop"), Bytes{'['});
  writeFileBytes(elsewhere.file("secret.txt"), Bytes{'s'});
  // The link's own name lies inside the package, so comparing names would accept it. Its refusal
  // needs the resolved path.
  ASSERT_EQ(::symlink(elsewhere.file("secret.txt").c_str(), package.file("link.txt").c_str()), 0);
  // The folder serves two cases: it must exist for "sub/../readme.txt" to resolve, and as a target
  // of its own it is refused for not being a plain file.
  ASSERT_EQ(::mkdir(package.file("sub").c_str(), 0755), 0);
  char real[PATH_MAX];
  ASSERT_NE(::realpath(package.file("readme.txt").c_str(), real), nullptr);
  const std::string readme = real;
  struct Case {
    std::string text;
    std::string target;  // empty: refused
  };
  // Accepted addresses come back unchanged, even with the scheme in capitals, while accepted files
  // come back as their resolved path, whichever way they were written.
  const Case cases[] = {
      {"http://example.test/a?b=c", "http://example.test/a?b=c"},
      {"HTTPS://example.test/", "HTTPS://example.test/"},
      {"mailto:someone@example.test", "mailto:someone@example.test"},
      {"readme.txt", readme},
      {"file://" + package.file("readme.txt"), readme},
      {"file://" + package.file("sub/../readme.txt"), readme},
      {"javascript:alert(1)", ""},
      {"ftp://example.test/", ""},
      {"button", ""},  // no guessing "http://button"
      {"example.test", ""},
      {"file:///etc/passwd", ""},
      {"/etc/passwd", ""},
      {"../" + std::string(elsewhere.path().substr(elsewhere.path().rfind('/') + 1)) + "/secret.txt", ""},
      {"link.txt", ""},  // a link out of the folder
      {"run.sh", ""},
      {"app.desktop", ""},
      {"sub", ""},
      {"file://otherhost/x", ""},
      {"http://a b/", ""},
      {"http://a\n/", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string why;
    EXPECT_EQ(openableTarget(c.text, {package.path()}, why), c.target);
    if (c.target.empty()) {
      // A refusal has to give its reason as well as an empty target. For accepted targets the
      // reason is not checked.
      EXPECT_FALSE(why.empty());
    }
  }
}

// Without a launcher on the desktop (no xdg-utils), links and the help say so once per session,
// in a message box; each is still handed to the desktop, which may have gained one meanwhile.
TEST_F(SessionDispatch, ADesktopWithoutALauncherIsReportedOnce) {
  m_rig.ws.hasLauncher = false;
  const std::string help = m_rig.dir.file("jigsawhelp.hlp");
  writeFileBytes(help, {1});
  Run(script_id::kOpenDocument, textParam("http://example.test/"));
  // Fatal, because the next lines index the first message.
  ASSERT_EQ(m_rig.ws.messages.size(), 1u);
  EXPECT_EQ(m_rig.ws.messages[0].type, MessageBoxIcon::Warning);
  EXPECT_NE(m_rig.ws.messages[0].text.find("http://example.test/"), std::string::npos) << m_rig.ws.messages[0].text;
  EXPECT_NE(m_rig.ws.messages[0].text.find("xdg-utils"), std::string::npos) << m_rig.ws.messages[0].text;
  writeFileBytes(m_rig.dir.file("notes.txt"), Bytes{'n'});
  // A file and the help follow the web address, so the single notice is shared by all three ways
  // of opening and not counted for each. The three records in shellOpened show that nothing was
  // held back.
  Run(script_id::kOpenHidden, textParam("notes.txt"));
  m_main->openHelp();
  EXPECT_EQ(m_rig.ws.messages.size(), 1u) << "once per session";
  EXPECT_EQ(m_rig.ws.shellOpened.size(), 3u);
  EXPECT_EQ(m_rig.ws.shellOpened.back().first, help);
}

TEST_F(SessionDispatch, PlayPictureByPosition) {
  // The bytes hold 1 in little-endian order, which would be a valid position here. If the declared
  // size were ignored, picture 1 would start and the case would fail.
  auto shortInteger = [](int32_t size) {
    auto p = std::make_unique<ScriptArguments>();
    const uint8_t bytes[4] = {1, 0, 0, 0};
    p->append(argument_kind::kInteger, size, bytes);
    return p;
  };
  enum class Outcome { Plays, Invalid, Nothing };
  struct Case {
    const char* name;
    std::unique_ptr<ScriptArguments> param;
    Outcome outcome;
    int32_t position;  // the picture played, or the sequence index kept
  };
  // With three pictures, 2 is the last valid position and 3 the first refused one. A parameter of
  // the wrong kind or size is dropped silently, while a proper integer out of range gets a
  // message.
  Case cases[] = {
      {"the last picture", intParam(2), Outcome::Plays, 2},
      {"the first picture", intParam(0), Outcome::Plays, 0},
      {"the position equal to the number of pictures", intParam(3), Outcome::Invalid, 3},
      {"far past the end", intParam(99), Outcome::Invalid, 99},
      {"negative", intParam(-1), Outcome::Invalid, -1},
      {"a text parameter", textParam("2"), Outcome::Nothing, 0},
      {"no parameter", nullptr, Outcome::Nothing, 0},
      {"an integer of two bytes", shortInteger(2), Outcome::Nothing, 0},
      {"an integer of no bytes", shortInteger(0), Outcome::Nothing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_rig.ws.messages.clear();
    // Brings every case back to sequence index 0, which the Nothing cases expect to find
    // unchanged. It starts a round itself, so the count is read after it.
    m_main->playPictureNumber(*intParam(0));  // a running round on picture 0
    const uint32_t round = m_main->roundCount();
    Run(script_id::kPlayPicture, c.param);
    switch (c.outcome) {
      case Outcome::Plays:
        EXPECT_EQ(m_main->roundCount(), round + 1);
        EXPECT_EQ(m_main->roundPictureId(), m_main->project()->pictures[size_t(c.position)]->id);
        EXPECT_EQ(m_main->sequenceIndex(), c.position);
        EXPECT_TRUE(m_rig.ws.view.visible());
        EXPECT_TRUE(m_rig.ws.messages.empty());
        break;
      case Outcome::Invalid:
        EXPECT_EQ(m_rig.ws.messageTexts(), std::vector<std::string>{"Invalid picture index."});
        EXPECT_EQ(m_main->roundCount(), round) << "the current round stays";
        // The refused number stays as the sequence index, even -1 or 99, although the picture on
        // the board does not change. Code that uses the index must therefore check its range
        // first.
        EXPECT_EQ(m_main->sequenceIndex(), c.position);
        break;
      case Outcome::Nothing:
        EXPECT_TRUE(m_rig.ws.messages.empty());
        EXPECT_EQ(m_main->roundCount(), round);
        EXPECT_EQ(m_main->sequenceIndex(), 0);
        EXPECT_FALSE(m_main->board()->gamePaused()) << "the round was not even stopped";
        break;
    }
  }
}

TEST_F(SessionDispatch, NewGameAndExits) {
  const uint32_t round = m_main->roundCount();
  Run(script_id::kNewGame);
  EXPECT_EQ(m_main->roundCount(), round + 1);

  // The answer is queued first, because the question is asked while the command runs.
  m_rig.ws.answer(MessageBoxAnswer::No);
  Run(script_id::kExit);
  EXPECT_EQ(m_rig.ws.messageTexts(), std::vector<std::string>{"Quit Test Puzzle?"});
  EXPECT_FALSE(m_rig.ws.terminated());
  EXPECT_FALSE(m_main->exitRequested());

  Run(script_id::kExitNoConfirm);
  // Still the one message from the declined exit, so this command asked nothing.
  EXPECT_EQ(m_rig.ws.messages.size(), 1u);
  EXPECT_TRUE(m_rig.ws.terminated());
  EXPECT_TRUE(m_rig.ws.view.closed);
}

TEST_F(SessionDispatch, SolvingAids) {
  m_rig.ws.answer(MessageBoxAnswer::No);
  Run(script_id::kAutoSolve);
  EXPECT_EQ(m_rig.ws.messageTexts(), std::vector<std::string>{"Solve all pieces?"});
  // A declined question solves nothing, so it is no cheat.
  EXPECT_FALSE(m_main->board()->autoSolving());
  EXPECT_EQ(m_main->cheatCount(), 0);

  // The cheat is counted when the piece sets off. No time is advanced before the next command, so
  // the piece is still moving when that one arrives.
  Run(script_id::kOnePieceSolve);
  EXPECT_EQ(m_main->cheatCount(), 1);
  Run(script_id::kAutoSolveNoConfirm);  // refused while the piece is on its way
  EXPECT_EQ(m_main->cheatCount(), 1);
}

TEST_F(SessionDispatch, SelectionAndPause) {
  Run(script_id::kSelectAll);
  EXPECT_TRUE(m_main->board()->allSelected());
  Run(script_id::kDeselectAll);
  EXPECT_FALSE(m_main->board()->allSelected());
  Run(script_id::kPause);
  EXPECT_TRUE(m_main->board()->gamePaused());
  Run(script_id::kPause);
  EXPECT_FALSE(m_main->board()->gamePaused());
  // The clock is on when a round starts, so one run turns it off.
  Run(script_id::kTimer);
  EXPECT_FALSE(m_main->board()->enabledTimer());
}

TEST_F(SessionDispatch, HighScoreListPausesTheRound) {
  // 61 seconds must be listed as 00:01:01, after the rank and the name.
  m_main->highScore().addScore({"Ann", 61, difficulty_level::kVeryEasy});
  bool pausedMeanwhile = false;
  // The pause lasts only while the list is open, so it has to be sampled inside the handler. After
  // Run returns, the round is already going again.
  m_rig.ws.onDialog(DialogKind::HighScoreList, [&](DialogModel& d) {
    pausedMeanwhile = m_main->board()->gamePaused();
    d.buttonClick(0);
  });
  Run(script_id::kHighScores);
  ASSERT_EQ(m_rig.ws.dialogs.size(), 1u);
  EXPECT_EQ(m_rig.ws.dialogs[0].caption, "High Score");
  EXPECT_EQ(m_rig.ws.dialogs[0].fields.at("Rows"), "1,Ann,00:01:01");
  EXPECT_TRUE(pausedMeanwhile);
  EXPECT_FALSE(m_main->board()->gamePaused());
}

// Pages of a package in the executable are looked up in the executable's folder, whatever the
// arguments say. Otherwise the package file's folder is used, unless a third argument names a
// page: "/pages/index" gives "/pages/". The result ends with a slash.
TEST(SessionDispatchBaseDir, HTMLPagesAreLookedUpBesideTheirSource) {
  struct Case {
    const char* name;
    bool inExe;
    std::vector<std::string> args;
    std::string expected;  // relative to the test folder
  };
  SessionRig rig;
  const std::string d = rig.dir.path() + "/";
  const Case cases[] = {
      {"package in the executable", true, {"/elsewhere/p.jig"}, d},
      {"package file", false, {"/pkgs/p.jig"}, "/pkgs/"},
      {"page folder as third argument", false, {"/pkgs/p.jig", "-T", "/pages/index"}, "/pages/"},
      {"two arguments", false, {"/pkgs/p.jig", "-T"}, "/pkgs/"},
  };
  rig.writeExe();
  GameSession& main = rig.start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The arguments change after the session has started, so htmlBaseDir has to read them at each
    // call and not keep them from the start.
    rig.ws.args = c.args;
    EXPECT_EQ(main.htmlBaseDir(c.inExe), c.expected);
  }
  rig.ws.args.clear();
}

// ---- sounds ----

void addSound(PuzzleProject& p, uint32_t id, uint8_t format) {
  auto sound = std::make_unique<SoundClipData>();
  sound->id = id;
  sound->name = "sound" + std::to_string(id);
  // Each sound begins with the same four letters, the music too, so its format must come from
  // soundFormats and not from the data. The length of five bytes reappears in the log as "Add 2 5"
  // and "Add 1 5".
  const Bytes data = {'R', 'I', 'F', 'F', uint8_t(id)};
  sound->data.writeExactly(data.data(), int64_t(data.size()));
  p.sounds.push_back(std::move(sound));
  p.soundFormats.append(id, format);
}

// The log names players by their position in the package, not by sound id: "Play 0" is the music
// with id 1 and "Play 1" the click with id 2.
class SessionSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    m_rig.writeExe(makePackage(1, [](PuzzleProject& p) {
      addSound(p, 1, 2);  // music, MIDI
      addSound(p, 2, 1);  // click, WAV
      p.eventSounds[0].soundIDs = {1};
      p.eventSounds[4].soundIDs = {2};
      p.eventSounds[9].soundIDs = {2, 1};
      p.eventSounds[6].soundIDs = {77};  // no such sound
    }));
    m_main = &m_rig.start();
    ASSERT_NE(m_main->board(), nullptr);
  }
  bool logged(const std::string& line) const {
    return std::find(m_rig.soundLog.begin(), m_rig.soundLog.end(), line) != m_rig.soundLog.end();
  }

  SessionRig m_rig;
  GameSession* m_main = nullptr;
};

TEST_F(SessionSounds, PlayersFollowThePackageAndMusicLoops) {
  // One player per sound in package order, with its format, then the music started looping.
  const std::vector<std::string> expectedStart = {"Clear", "Add 2 5", "Add 1 5", "Continue 0 on", "Open 0", "Play 0"};
  // Every "Clear" restarts the tail, so it ends up holding the log from the last one on. Lines
  // after the six expected ones are allowed.
  std::vector<std::string> tail;
  for (size_t i = 0; i < m_rig.soundLog.size(); ++i)
    if (m_rig.soundLog[i] == "Clear") tail.assign(m_rig.soundLog.begin() + long(i), m_rig.soundLog.end());
  ASSERT_GE(tail.size(), expectedStart.size());
  EXPECT_EQ(std::vector<std::string>(tail.begin(), tail.begin() + long(expectedStart.size())), expectedStart);
}

TEST_F(SessionSounds, QuitQuestionStopsMusicAndPlaysItsCue) {
  m_rig.soundLog.clear();
  m_rig.ws.answer(MessageBoxAnswer::No);
  // The answer No keeps the session open, so the music must come back after the cue. The full log
  // is compared, because the music has to be stopped and unloaded before the click plays.
  m_main->close();
  EXPECT_EQ(m_rig.soundLog, (std::vector<std::string>{"Stop 0", "UnloadMidi", "Open 1", "Play 1", "Continue 0 on",
                                                    "Open 0", "Play 0"}));
}

TEST_F(SessionSounds, SoundSwitchSilencesEverything) {
  m_rig.soundLog.clear();
  m_main->toggleSound(nullptr);
  EXPECT_FALSE(m_main->soundEnabled());
  EXPECT_EQ(m_rig.soundLog, (std::vector<std::string>{"Stop 0", "UnloadMidi", "StopWave"}));
  m_rig.soundLog.clear();
  // Event 9 lists both sounds, so a leak of either player would show in the log.
  m_main->playEventSound(9);
  m_main->resumeMusic();
  EXPECT_FALSE(logged("Play 1"));
  EXPECT_FALSE(logged("Play 0"));
  // The second switch must bring the music back by itself, without a call to resumeMusic.
  m_main->toggleSound(nullptr);
  EXPECT_TRUE(logged("Play 0"));
}

// Event 6 lists an id that no sound has, and event 3 is given none in SetUp. The log must stay
// empty, so not even an "Open" is allowed.
TEST_F(SessionSounds, EventWithUnknownSoundPlaysNothing) {
  m_rig.soundLog.clear();
  m_main->playEventSound(6);
  m_main->playEventSound(3);
  EXPECT_TRUE(m_rig.soundLog.empty());
}

}  // namespace
