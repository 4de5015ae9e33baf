// SPDX-License-Identifier: GPL-2.0-or-later
// The dispatcher of script IDs, the commands only it reaches, and the sound cues.

#include <gtest/gtest.h>

#include "scripts/script_actions.h"
#include "session/session_test_util.h"

namespace {

TEST(SessionDispatchTable, CoversEveryIDOnce) {
  const auto& table = ScriptCommandTable();
  ASSERT_EQ(table.size(), 28u);
  for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].ID, int32_t(i) - 1);
  EXPECT_STREQ(table[0].Name, "sidClose");
  EXPECT_STREQ(table[15].Name, "sidPlayPicture");
  EXPECT_STREQ(table[27].Name, "sidDeselectAll");
  std::vector<int32_t> later;
  for (const TScriptCommand& c : table)
    if (!c.Implemented) later.push_back(c.ID);
  EXPECT_TRUE(later.empty()) << "every ID has its command";
}

class SessionDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.WriteExe(MakePackage(3, [](TJigsawProject2& p) { p.FPictureOrder = 1; }));
    main = &rig.Start();
    ASSERT_NE(main->Engine(), nullptr);
  }
  // Runs a script the way every clickable thing does: through the global hook.
  void Run(int32_t id, const std::unique_ptr<TScriptParameter>& param = nullptr) {
    TScriptItem script;
    script.SetID(id);
    if (param) script.SetParameter(*param);
    script.Execute();
  }

  SessionRig rig;
  TfrmMain* main = nullptr;
};

TEST_F(SessionDispatch, IDsWithoutACommandDoNothing) {
  for (int32_t id : {sidClose, sidNone, sidPlayAgainPrompt, 27, 1000}) {
    SCOPED_TRACE(id);
    const uint32_t round = main->RoundNumber();
    Run(id, TextParam("page.html"));
    EXPECT_TRUE(rig.WS.Messages.empty());
    EXPECT_TRUE(rig.WS.Dialogs.empty());
    EXPECT_TRUE(rig.WS.ShellOpened.empty());
    EXPECT_EQ(main->RoundNumber(), round);
    EXPECT_FALSE(main->Engine()->GamePaused());
    EXPECT_FALSE(rig.WS.Terminated());
  }
}

TEST_F(SessionDispatch, OpenDocumentNeedsOneTextItem) {
  Run(sidOpenHidden, TextParam("notes.txt"));
  Run(sidOpenDocument, TextParam("http://example.test/"));
  Run(sidOpenDocument, IntParam(5));
  auto two = TextParam("a");
  two->Add(spkText, 1, "b");
  Run(sidOpenHidden, two);
  Run(sidOpenDocument);
  EXPECT_EQ(rig.WS.ShellOpened, (std::vector<std::pair<std::string, bool>>{{"notes.txt", true},
                                                                          {"http://example.test/", false}}));
}

TEST_F(SessionDispatch, PlayPictureByPosition) {
  auto shortInteger = [](int32_t size) {
    auto p = std::make_unique<TScriptParameter>();
    const uint8_t bytes[4] = {1, 0, 0, 0};
    p->Add(spkInteger, size, bytes);
    return p;
  };
  enum TOutcome { ocPlays, ocInvalid, ocNothing };
  struct Case {
    const char* name;
    std::unique_ptr<TScriptParameter> param;
    TOutcome outcome;
    int32_t position;  // the picture played, or the sequence index kept
  };
  Case cases[] = {
      {"the last picture", IntParam(2), ocPlays, 2},
      {"the first picture", IntParam(0), ocPlays, 0},
      {"the position equal to the number of pictures", IntParam(3), ocInvalid, 3},
      {"far past the end", IntParam(99), ocInvalid, 99},
      {"negative", IntParam(-1), ocInvalid, -1},
      {"a text parameter", TextParam("2"), ocNothing, 0},
      {"no parameter", nullptr, ocNothing, 0},
      {"an integer of two bytes", shortInteger(2), ocNothing, 0},
      {"an integer of no bytes", shortInteger(0), ocNothing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.WS.Messages.clear();
    main->PlayPictureNumber(*IntParam(0));  // a running round on picture 0
    const uint32_t round = main->RoundNumber();
    Run(sidPlayPicture, c.param);
    switch (c.outcome) {
      case ocPlays:
        EXPECT_EQ(main->RoundNumber(), round + 1);
        EXPECT_EQ(main->RoundPictureID(), main->Project()->FPictures[size_t(c.position)]->ID);
        EXPECT_EQ(main->SequenceIndex(), c.position);
        EXPECT_TRUE(rig.WS.View.Visible());
        EXPECT_TRUE(rig.WS.Messages.empty());
        break;
      case ocInvalid:
        EXPECT_EQ(rig.WS.MessageTexts(), std::vector<std::string>{"Invalid picture index."});
        EXPECT_EQ(main->RoundNumber(), round) << "the current round stays";
        EXPECT_EQ(main->SequenceIndex(), c.position);
        break;
      case ocNothing:
        EXPECT_TRUE(rig.WS.Messages.empty());
        EXPECT_EQ(main->RoundNumber(), round);
        EXPECT_EQ(main->SequenceIndex(), 0);
        EXPECT_FALSE(main->Engine()->GamePaused()) << "the round was not even stopped";
        break;
    }
  }
}

TEST_F(SessionDispatch, NewGameAndExits) {
  const uint32_t round = main->RoundNumber();
  Run(sidNewGame);
  EXPECT_EQ(main->RoundNumber(), round + 1);

  rig.WS.Answer(haNo);
  Run(sidExit);
  EXPECT_EQ(rig.WS.MessageTexts(), std::vector<std::string>{"Quit Test Puzzle?"});
  EXPECT_FALSE(rig.WS.Terminated());
  EXPECT_FALSE(main->ExitRequested());

  Run(sidExitNoConfirm);
  EXPECT_EQ(rig.WS.Messages.size(), 1u);
  EXPECT_TRUE(rig.WS.Terminated());
  EXPECT_TRUE(rig.WS.View.Closed);
}

TEST_F(SessionDispatch, SolvingAids) {
  rig.WS.Answer(haNo);
  Run(sidAutoSolve);
  EXPECT_EQ(rig.WS.MessageTexts(), std::vector<std::string>{"Solve all pieces?"});
  // The count is taken whether or not the question was declined.
  EXPECT_EQ(main->CheatCount(), main->Engine()->PiecesTotal());

  main->OnePieceSolve();
  EXPECT_EQ(main->CheatCount(), main->Engine()->PiecesTotal() + 1);
}

TEST_F(SessionDispatch, SelectionAndPause) {
  Run(sidSelectAll);
  EXPECT_TRUE(main->Engine()->AllSelected());
  Run(sidDeselectAll);
  EXPECT_FALSE(main->Engine()->AllSelected());
  Run(sidPause);
  EXPECT_TRUE(main->Engine()->GamePaused());
  Run(sidPause);
  EXPECT_FALSE(main->Engine()->GamePaused());
  Run(sidTimer);
  EXPECT_FALSE(main->Engine()->EnabledTimer());
}

TEST_F(SessionDispatch, HighScoreListPausesTheRound) {
  main->HighScore().AddScore({"Ann", 61, hlVeryEasy});
  bool pausedMeanwhile = false;
  rig.WS.OnDialog(TDialogKind::dkHighScore, [&](TDialogLogic& d) {
    pausedMeanwhile = main->Engine()->GamePaused();
    d.ButtonClick(0);
  });
  Run(sidHighScores);
  ASSERT_EQ(rig.WS.Dialogs.size(), 1u);
  EXPECT_EQ(rig.WS.Dialogs[0].Caption, "High Score");
  EXPECT_EQ(rig.WS.Dialogs[0].Fields.at("Rows"), "1,Ann,00:01:01");
  EXPECT_TRUE(pausedMeanwhile);
  EXPECT_FALSE(main->Engine()->GamePaused());
}

TEST(SessionDispatchBaseDir, HTMLPagesAreLookedUpBesideTheirSource) {
  struct Case {
    const char* name;
    bool inExe;
    std::vector<std::string> args;
    std::string expected;  // relative to the test folder
  };
  SessionRig rig;
  const std::string d = rig.Dir.Path() + "/";
  const Case cases[] = {
      {"package in the executable", true, {"/elsewhere/p.jig"}, d},
      {"package file", false, {"/pkgs/p.jig"}, "/pkgs/"},
      {"page folder as third argument", false, {"/pkgs/p.jig", "-T", "/pages/index"}, "/pages/"},
      {"two arguments", false, {"/pkgs/p.jig", "-T"}, "/pkgs/"},
  };
  rig.WriteExe();
  TfrmMain& main = rig.Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.WS.Args = c.args;
    EXPECT_EQ(main.HTMLBaseDir(c.inExe), c.expected);
  }
  rig.WS.Args.clear();
}

// ---- sounds ----

void AddSound(TJigsawProject2& p, uint32_t id, uint8_t format) {
  auto sound = std::make_unique<TWaveData>();
  sound->ID = id;
  sound->Name = "sound" + std::to_string(id);
  const Bytes data = {'R', 'I', 'F', 'F', uint8_t(id)};
  sound->Data.WriteBuffer(data.data(), int64_t(data.size()));
  p.FSounds.push_back(std::move(sound));
  p.FSoundFormats.Add(id, format);
}

class SessionSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) {
      AddSound(p, 1, 2);  // music, MIDI
      AddSound(p, 2, 1);  // click, WAV
      p.FEventSounds[0].SoundIDs = {1};
      p.FEventSounds[4].SoundIDs = {2};
      p.FEventSounds[9].SoundIDs = {2, 1};
      p.FEventSounds[6].SoundIDs = {77};  // no such sound
    }));
    main = &rig.Start();
    ASSERT_NE(main->Engine(), nullptr);
  }
  bool Logged(const std::string& line) const {
    return std::find(rig.SoundLog.begin(), rig.SoundLog.end(), line) != rig.SoundLog.end();
  }

  SessionRig rig;
  TfrmMain* main = nullptr;
};

TEST_F(SessionSounds, PlayersFollowThePackageAndMusicLoops) {
  // One player per sound in package order, with its format, then the music started looping.
  const std::vector<std::string> expectedStart = {"Clear", "Add 2 5", "Add 1 5", "Continue 0 on", "Open 0", "Play 0"};
  std::vector<std::string> tail;
  for (size_t i = 0; i < rig.SoundLog.size(); ++i)
    if (rig.SoundLog[i] == "Clear") tail.assign(rig.SoundLog.begin() + long(i), rig.SoundLog.end());
  ASSERT_GE(tail.size(), expectedStart.size());
  EXPECT_EQ(std::vector<std::string>(tail.begin(), tail.begin() + long(expectedStart.size())), expectedStart);
}

TEST_F(SessionSounds, QuitQuestionStopsMusicAndPlaysItsCue) {
  rig.SoundLog.clear();
  rig.WS.Answer(haNo);
  main->Close();
  EXPECT_EQ(rig.SoundLog, (std::vector<std::string>{"Stop 0", "UnloadMidi", "Open 1", "Play 1", "Continue 0 on",
                                                    "Open 0", "Play 0"}));
}

TEST_F(SessionSounds, SoundSwitchSilencesEverything) {
  rig.SoundLog.clear();
  main->tbxSoundClick(nullptr);
  EXPECT_FALSE(main->SoundEnabled());
  EXPECT_EQ(rig.SoundLog, (std::vector<std::string>{"Stop 0", "UnloadMidi", "StopWave"}));
  rig.SoundLog.clear();
  main->PlayEventSound(9);
  main->ResumeMusic();
  EXPECT_FALSE(Logged("Play 1"));
  EXPECT_FALSE(Logged("Play 0"));
  main->tbxSoundClick(nullptr);
  EXPECT_TRUE(Logged("Play 0"));
}

TEST_F(SessionSounds, EventWithUnknownSoundPlaysNothing) {
  rig.SoundLog.clear();
  main->PlayEventSound(6);
  main->PlayEventSound(3);
  EXPECT_TRUE(rig.SoundLog.empty());
}

}  // namespace
