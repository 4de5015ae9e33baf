// SPDX-License-Identifier: GPL-2.0-or-later
// The game's sounds end to end: the demo's clips on the media players and a sound device, played
// at the moments of a round. The device is SDL's disk driver writing into /dev/null with no delay,
// wrapped so that every call the players make on a clip is logged; its post-mix meter shows that
// sound was really produced.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl_sound/gui_task_queue.h"
#include "platform/sdl_sound/sdl_mixer_session.h"
#include "platform/sdl_sound/sdl_sound_device.h"
#include "session/session_test_util.h"

using namespace std::chrono_literals;

namespace {

// ---- a device that logs what is done with its clips ----

using TLog = std::vector<std::string>;

class TLoggingClip : public ISoundClip {
 public:
  TLoggingClip(std::unique_ptr<ISoundClip> Inner, std::string Name, TLog& Log)
      : FInner(std::move(Inner)), FName(std::move(Name)), FLog(Log) {
    if (FInner)
      FInner->OnFinished = [this] {
        FLog.push_back("end " + FName);
        if (OnFinished) OnFinished();
      };
  }
  void Play(bool looped) override {
    FLog.push_back("play " + FName + (looped ? " looped" : ""));
    if (FInner) FInner->Play(looped);
    FPlaying = true;
  }
  void Stop() override {
    FLog.push_back("stop " + FName);
    if (FInner) FInner->Stop();
    FPlaying = false;
  }
  void Pause() override {
    FLog.push_back("pause " + FName);
    if (FInner) FInner->Pause();
    FPlaying = false;
  }
  void Resume() override {
    if (FInner) FInner->Resume();
  }
  bool Playing() const override { return FInner ? FInner->Playing() : FPlaying; }
  bool Paused() const override { return FInner && FInner->Paused(); }
  int64_t Position() const override { return FInner ? FInner->Position() : 0; }
  int64_t Length() const override { return FInner ? FInner->Length() : 1000; }
  void SetPosition(int64_t ms) override {
    if (FInner) FInner->SetPosition(ms);
  }

 private:
  std::unique_ptr<ISoundClip> FInner;
  std::string FName;
  TLog& FLog;
  bool FPlaying = false;
};

// Names each clip by the file its bytes came from (the bytes as a string are the key). Without an inner
// device the clips only log.
class TLoggingDevice : public ISoundDevice {
 public:
  TLoggingDevice(std::unique_ptr<ISoundDevice> Inner, TLog& Log,
                 const std::map<std::string, std::string>& Names)
      : FInner(std::move(Inner)), FLog(Log), FNames(Names) {}
  void Initialize() override {
    if (FInner) FInner->Initialize();
  }
  bool Initialized() const override { return !FInner || FInner->Initialized(); }
  std::unique_ptr<ISoundClip> OpenClip(const uint8_t* data, size_t size, TClipFormat format) override {
    const auto found = FNames.find(std::string(data, data + size));
    const std::string name = found == FNames.end() ? "unknown clip" : found->second;
    FLog.push_back("open " + name);
    std::unique_ptr<ISoundClip> inner = FInner ? FInner->OpenClip(data, size, format) : nullptr;
    return std::make_unique<TLoggingClip>(std::move(inner), name, FLog);
  }

 private:
  std::unique_ptr<ISoundDevice> FInner;
  TLog& FLog;
  const std::map<std::string, std::string>& FNames;
};

// ---- the demo's sounds ----

struct TDemoSound {
  uint32_t ID;
  const char* File;
  uint8_t FormatCode;  // of the sound-format table
  int Slot;            // the event that plays it
};
// As the demo package carries them: click, turn, placed piece, win, loss, quit and the music.
const TDemoSound kDemoSounds[] = {
    {1, "click.wav", 1, 9}, {2, "turn.wav", 1, 8}, {3, "place.wav", 1, 7},     {4, "win.wav", 1, 6},
    {5, "lose.wav", 1, 5},  {6, "quit.wav", 1, 4}, {0x100, "music.mid", 2, 0},
};

Bytes DemoSoundBytes(const std::string& File) {
  return ReadFileBytes(SourceDir() + "/data/demo/sounds/" + File);
}
Bytes FixtureSoundBytes(const std::string& File) {
  return ReadFileBytes(SourceDir() + "/tests/fixtures/sound/" + File);
}

void AddSound(TJigsawProject2& p, uint32_t ID, const Bytes& Data, uint8_t FormatCode, int Slot) {
  auto sound = std::make_unique<TWaveData>();
  sound->ID = ID;
  sound->Name = "sound " + std::to_string(ID);
  sound->Data.WriteBuffer(Data.data(), int64_t(Data.size()));
  p.FSounds.push_back(std::move(sound));
  p.FSoundFormats.Add(ID, FormatCode);
  if (Slot >= 0) p.FEventSounds[size_t(Slot)].SoundIDs = {ID};
}

// The demo's sounds and event slots on a one-picture package, with the sound switch as a
// top-level popup item and the play-again question after a win.
struct TDemoOptions {
  bool Music = true;
  std::string Mp3Music;  // a fixture file that plays as the music instead of the MIDI tune
};

Bytes DemoLikePackage(const TDemoOptions& Options) {
  return MakePackage(1, [&](TJigsawProject2& p) {
    for (const TDemoSound& s : kDemoSounds) {
      const bool music = s.Slot == 0;
      if (music && (!Options.Music || !Options.Mp3Music.empty())) continue;
      AddSound(p, s.ID, DemoSoundBytes(s.File), s.FormatCode, s.Slot);
    }
    if (!Options.Mp3Music.empty()) AddSound(p, 7, FixtureSoundBytes(Options.Mp3Music), 4, 0);
    p.NewMenuItem("mnuSound", "Sound", p.FMenuTree, 1, sidSound, 0, 1);
    AddScript(p.FWinActions, sidPlayAgainPrompt);
  });
}

class SessionSoundDevice : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
  }

  SessionSoundDevice() {
    const auto key = [](const Bytes& b) { return std::string(b.begin(), b.end()); };
    for (const TDemoSound& s : kDemoSounds) names[key(DemoSoundBytes(s.File))] = s.File;
    names[key(FixtureSoundBytes("tone.mp3"))] = "tone.mp3";
  }

  enum class TDevice { Real, LogOnly, Failing };

  // Starts the game on the package with the media players over a logging device.
  TfrmMain& Start(const TDemoOptions& Options, TDevice Device) {
    rig.WriteExe(DemoLikePackage(Options));
    auto players = MakeMediaSoundPlayers(
        [this, Device]() -> std::unique_ptr<ISoundDevice> {
          std::unique_ptr<ISoundDevice> inner;
          if (Device != TDevice::LogOnly) {
            TSdlSoundOptions options{queue.Poster(), "", kDefaultSoundFont, true};
            if (Device == TDevice::Failing) options.Driver = "no-such-driver";
            auto sdlDevice = std::make_unique<TSdlSoundDevice>(std::move(options));
            sdl = sdlDevice.get();
            inner = std::move(sdlDevice);
          }
          return std::make_unique<TLoggingDevice>(std::move(inner), log, names);
        },
        &rig.WS);
    TfrmMain& main = rig.Start(std::move(players));
    if (Device == TDevice::Failing) sdl = nullptr;  // it was dropped when it failed to start
    return main;
  }

  int Index(const std::string& Line, int From = 0) const {
    for (size_t i = size_t(From); i < log.size(); ++i)
      if (log[i] == Line) return int(i);
    return -1;
  }
  bool Logged(const std::string& Line) const { return Index(Line) >= 0; }
  std::vector<std::string> Plays() const {
    std::vector<std::string> plays;
    for (const std::string& line : log)
      if (line.rfind("play ", 0) == 0) plays.push_back(line);
    return plays;
  }

  bool Pump(const std::function<bool()>& Done) { return queue.ProcessUntil(Done, 10s); }
  bool Sounded() const {
    const TSoundMeter m = sdl->Meter();
    return m.Frames > 0 && m.Peak > 0.01;
  }
  // Lets the audio thread's last reports arrive: pumps until the meter has not moved for 50 ms.
  void Settle() {
    for (int i = 0; i < 40; ++i) {
      const int64_t before = sdl->Meter().Frames;
      queue.ProcessUntil([] { return false; }, 50ms);
      if (sdl->Meter().Frames == before) return;
    }
  }

  // Declared before the rig, so they outlive the players that use them.
  TGuiTaskQueue queue;
  TLog log;
  std::map<std::string, std::string> names;
  TSdlSoundDevice* sdl = nullptr;
  SessionRig rig;
};

TEST_F(SessionSoundDevice, ARoundStartsTheMusicThenSoundsTheJoinAndTheWinInOrder) {
  TfrmMain& main = Start({}, TDevice::Real);
  ASSERT_NE(main.Engine(), nullptr);
  ASSERT_NE(sdl, nullptr);
  EXPECT_EQ(sdl->DriverName(), "disk");
  // One player per package sound, the music looping from the round's start.
  for (const TDemoSound& s : kDemoSounds) EXPECT_TRUE(Logged(std::string("open ") + s.File)) << s.File;
  EXPECT_EQ(Plays(), std::vector<std::string>{"play music.mid looped"});
  EXPECT_TRUE(Pump([&] { return Sounded(); })) << "the music is heard";

  rig.SolveAllBut(0, 0);
  log.clear();
  ASSERT_TRUE(rig.DropPiece(0, 0));
  EXPECT_EQ(Plays(), (std::vector<std::string>{"play click.wav", "play place.wav"}));

  rig.WS.Answer(haNo);  // "Play again?"
  rig.WS.RunPosted();
  const int place = Index("play place.wav");
  const int musicStop = Index("stop music.mid", place);
  const int win = Index("play win.wav", place);
  EXPECT_LT(place, musicStop);
  EXPECT_LT(musicStop, win) << "the music stops before the win sounds";
  EXPECT_EQ(Index("play music.mid looped", place), -1) << "no music after the win";
  EXPECT_EQ(rig.WS.MessageTexts().back(), "Play again?");
  // The window closes without the question, but with its cue.
  EXPECT_GT(Index("play quit.wav", win), win);
  EXPECT_TRUE(Pump([&] { return Logged("end win.wav"); })) << "the win sound plays to its end";
}

TEST_F(SessionSoundDevice, TheDeviceAndTheMusicOpenOnlyAfterTheFirstBoardFrame) {
  rig.WS.View.ReportsPaints = true;
  TfrmMain& main = Start({}, TDevice::Real);
  ASSERT_NE(main.Engine(), nullptr);
  EXPECT_EQ(sdl, nullptr) << "the device opened before the board was on the screen";
  EXPECT_TRUE(log.empty());
  rig.WS.RunPosted();
  EXPECT_EQ(sdl, nullptr) << "nothing but the frame starts the sounds";

  rig.WS.View.Painted();
  EXPECT_EQ(sdl, nullptr) << "not inside the paint";
  rig.WS.RunPosted();
  ASSERT_NE(sdl, nullptr);
  for (const TDemoSound& s : kDemoSounds) EXPECT_TRUE(Logged(std::string("open ") + s.File)) << s.File;
  EXPECT_EQ(Plays(), std::vector<std::string>{"play music.mid looped"});
  EXPECT_TRUE(Pump([&] { return Sounded(); })) << "the music is heard";

  // Later frames open nothing again.
  log.clear();
  rig.WS.View.Painted();
  rig.WS.RunPosted();
  EXPECT_TRUE(log.empty());
}

TEST_F(SessionSoundDevice, AnEarlySoundOpensTheDeviceAtOnce) {
  rig.WS.View.ReportsPaints = true;
  TfrmMain& main = Start({}, TDevice::LogOnly);
  ASSERT_NE(main.Engine(), nullptr);
  EXPECT_TRUE(log.empty());
  rig.SolveAllBut(0, 0);
  ASSERT_TRUE(rig.DropPiece(0, 0));
  EXPECT_TRUE(Logged("open music.mid"));
  // The waiting music starts as the sounds open, then the click sounds.
  EXPECT_EQ(Plays(), (std::vector<std::string>{"play music.mid looped", "play click.wav", "play place.wav"}));
}

TEST_F(SessionSoundDevice, TheJoinAndTheWinAreHeard) {
  // Without music only the event sounds make the meter move.
  TfrmMain& main = Start({.Music = false, .Mp3Music = ""}, TDevice::Real);
  ASSERT_NE(main.Engine(), nullptr);
  Settle();
  sdl->ResetMeter();
  rig.SolveAllBut(0, 0);
  ASSERT_TRUE(rig.DropPiece(0, 0));
  ASSERT_TRUE(Pump([&] { return Logged("end place.wav"); }));
  Settle();
  EXPECT_TRUE(Sounded()) << "the placed piece";
  EXPECT_GE(sdl->Meter().Frames, 44100 * 14 / 100) << "as long as the clip (0.15 s)";

  sdl->ResetMeter();
  rig.WS.Answer(haNo);
  rig.WS.RunPosted();
  ASSERT_TRUE(Pump([&] { return Logged("end win.wav"); }));
  Settle();
  EXPECT_TRUE(Sounded()) << "the win";
  EXPECT_GE(sdl->Meter().Frames, 44100 * 7 / 10) << "as long as the clip (0.78 s)";
}

TEST_F(SessionSoundDevice, TheSoundSwitchSilencesAndResumes) {
  TfrmMain& main = Start({}, TDevice::Real);
  ASSERT_NE(main.Engine(), nullptr);
  ASSERT_TRUE(Pump([&] { return Sounded(); }));
  const int32_t item = rig.WS.View.FindItem("Sound", true)->Handle;

  log.clear();
  rig.WS.View.ClickMenu(item);
  EXPECT_FALSE(main.SoundEnabled());
  EXPECT_TRUE(rig.WS.View.Checked.at(item)) << "checked while the sound is off";
  EXPECT_TRUE(Logged("stop music.mid"));
  // Every wave player is stopped with it.
  for (const char* wave : {"click.wav", "place.wav", "win.wav", "quit.wav"})
    EXPECT_TRUE(Logged(std::string("stop ") + wave)) << wave;

  // Clicks and joins make no sound while it is off.
  Settle();
  sdl->ResetMeter();
  rig.SolveAllBut(0, 0);
  ASSERT_TRUE(rig.DropPiece(0, 0));
  EXPECT_TRUE(Plays().empty());
  Settle();
  EXPECT_EQ(sdl->Meter().Frames, 0);

  rig.WS.View.ClickMenu(item);
  EXPECT_TRUE(main.SoundEnabled());
  EXPECT_FALSE(rig.WS.View.Checked.at(item));
  EXPECT_EQ(Plays(), std::vector<std::string>{"play music.mid looped"});
  EXPECT_TRUE(Pump([&] { return Sounded(); })) << "the music is heard again";
}

TEST_F(SessionSoundDevice, TheSwitchHoldsUntilTheNextRoundAndItsMarkStays) {
  TfrmMain& main = Start({}, TDevice::LogOnly);
  const int32_t item = rig.WS.View.FindItem("Sound", true)->Handle;
  rig.WS.View.ClickMenu(item);
  ASSERT_FALSE(main.SoundEnabled());
  log.clear();
  main.NewGame();
  // The package's setting is on again, so the new round's music plays; the mark was not touched.
  EXPECT_TRUE(main.SoundEnabled());
  EXPECT_EQ(Plays(), std::vector<std::string>{"play music.mid looped"});
  EXPECT_TRUE(rig.WS.View.FindItem("Sound", true)->Checked);
}

TEST_F(SessionSoundDevice, Mp3MusicOpensOnTheMainWindowAndLoops) {
  TfrmMain& main = Start({.Music = true, .Mp3Music = "tone.mp3"}, TDevice::Real);
  ASSERT_NE(main.Engine(), nullptr);
  // MP3 clips open only once their player has a window; the music then starts again at every end.
  ASSERT_TRUE(Logged("open tone.mp3"));
  ASSERT_TRUE(Logged("play tone.mp3"));
  ASSERT_TRUE(Pump([&] { return Logged("end tone.mp3"); }));
  const int end = Index("end tone.mp3");
  EXPECT_GT(Index("play tone.mp3", end), end);
  EXPECT_TRUE(Pump([&] { return Sounded(); }));
}

TEST_F(SessionSoundDevice, WithoutASoundDeviceTheGamePlaysOnInSilence) {
  TfrmMain& main = Start({}, TDevice::Failing);
  ASSERT_NE(main.Engine(), nullptr);
  const uint32_t round = main.RoundNumber();
  rig.SolveAllBut(0, 0);
  ASSERT_TRUE(rig.DropPiece(0, 0));
  rig.WS.Answer(haYes);  // "Play again?"
  rig.WS.RunPosted();
  rig.WS.View.ClickMenu(rig.WS.View.FindItem("Sound", true)->Handle);
  rig.WS.View.ClickMenu(rig.WS.View.FindItem("Sound", true)->Handle);
  EXPECT_EQ(rig.WS.MessageTexts(), std::vector<std::string>{"Play again?"});
  EXPECT_EQ(main.RoundNumber(), round + 1) << "the next round started";
  EXPECT_TRUE(log.empty()) << "no clip was opened";
}

TEST_F(SessionSoundDevice, TheGamesPlayersOpenTheSoundDeviceForTheRound) {
  rig.WriteExe(DemoLikePackage({}));
  // As the game makes them, with the device linked in instead of from its module.
  TfrmMain& main = rig.Start(MakeMediaSoundPlayers(
      [post = queue.Poster()] {
        TSdlSoundOptions options;
        options.Post = post;
        return std::make_unique<TSdlSoundDevice>(std::move(options));
      },
      &rig.WS));
  ASSERT_NE(main.Engine(), nullptr);
  std::shared_ptr<TMixerSession> mixer = TMixerSession::Current();
  ASSERT_NE(mixer, nullptr);
  EXPECT_EQ(mixer->Driver(), "disk");
  EXPECT_TRUE(Mix_PlayingMusic()) << "the music plays";
  std::weak_ptr<TMixerSession> held = mixer;
  rig.Stop();
  EXPECT_FALSE(Mix_PlayingMusic()) << "and stops with the window";
  mixer.reset();
  EXPECT_TRUE(held.expired()) << "the device goes with the players";
}

}  // namespace
