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

#include "app/all_layers.h"
#include "platform/sdl_sound/gui_task_queue.h"
#include "platform/sdl_sound/sdl_mixer_session.h"
#include "platform/sdl_sound/sdl_sound_device.h"
#include "session/session_test_util.h"

using namespace std::chrono_literals;

namespace {

// ---- a device that logs what is done with its clips ----

using SoundLog = std::vector<std::string>;

class LoggingClip : public SoundClip {
 public:
  LoggingClip(std::unique_ptr<SoundClip> inner, std::string name, SoundLog& log)
      : m_inner(std::move(inner)), m_name(std::move(name)), m_log(log) {
    if (m_inner)
      m_inner->onFinished = [this] {
        m_log.push_back("end " + m_name);
        if (onFinished) onFinished();
      };
  }
  void play(bool looped) override {
    m_log.push_back("play " + m_name + (looped ? " looped" : ""));
    if (m_inner) m_inner->play(looped);
    m_playing = true;
  }
  void stop() override {
    m_log.push_back("stop " + m_name);
    if (m_inner) m_inner->stop();
    m_playing = false;
  }
  void pause() override {
    m_log.push_back("pause " + m_name);
    if (m_inner) m_inner->pause();
    m_playing = false;
  }
  void resume() override {
    if (m_inner) m_inner->resume();
  }
  bool playing() const override { return m_inner ? m_inner->playing() : m_playing; }
  bool paused() const override { return m_inner && m_inner->paused(); }
  int64_t position() const override { return m_inner ? m_inner->position() : 0; }
  int64_t length() const override { return m_inner ? m_inner->length() : 1000; }
  void setPosition(int64_t ms) override {
    if (m_inner) m_inner->setPosition(ms);
  }

 private:
  std::unique_ptr<SoundClip> m_inner;
  std::string m_name;
  SoundLog& m_log;
  bool m_playing = false;
};

// Names each clip by the file its bytes came from (the bytes as a string are the key). Without an inner
// device the clips only log.
class LoggingDevice : public SoundDevice {
 public:
  LoggingDevice(std::unique_ptr<SoundDevice> inner, SoundLog& log,
                 const std::map<std::string, std::string>& names)
      : m_inner(std::move(inner)), m_log(log), m_names(names) {}
  void initialize() override {
    if (m_inner) m_inner->initialize();
  }
  bool initialized() const override { return !m_inner || m_inner->initialized(); }
  std::unique_ptr<SoundClip> openClip(const uint8_t* data, size_t size, ClipFormat format) override {
    const auto found = m_names.find(std::string(data, data + size));
    const std::string name = found == m_names.end() ? "unknown clip" : found->second;
    m_log.push_back("open " + name);
    std::unique_ptr<SoundClip> inner = m_inner ? m_inner->openClip(data, size, format) : nullptr;
    return std::make_unique<LoggingClip>(std::move(inner), name, m_log);
  }

 private:
  std::unique_ptr<SoundDevice> m_inner;
  SoundLog& m_log;
  const std::map<std::string, std::string>& m_names;
};

// ---- the demo's sounds ----

struct DemoSound {
  uint32_t id;
  const char* file;
  uint8_t formatCode;  // of the sound-format table
  int slot;            // the event that plays it
};
// As the demo package carries them: click, turn, placed piece, win, loss, quit and the music.
const DemoSound kDemoSounds[] = {
    {1, "click.wav", 1, 9}, {2, "turn.wav", 1, 8}, {3, "place.wav", 1, 7},     {4, "win.wav", 1, 6},
    {5, "lose.wav", 1, 5},  {6, "quit.wav", 1, 4}, {0x100, "music.mid", 2, 0},
};

Bytes demoSoundBytes(const std::string& file) {
  return readFileBytes(sourceDir() + "/data/demo/sounds/" + file);
}
Bytes fixtureSoundBytes(const std::string& file) {
  return readFileBytes(sourceDir() + "/tests/fixtures/sound/" + file);
}

void addSound(PuzzleProject& p, uint32_t id, const Bytes& data, uint8_t formatCode, int slot) {
  auto sound = std::make_unique<SoundClipData>();
  sound->id = id;
  sound->name = "sound " + std::to_string(id);
  sound->data.writeExactly(data.data(), int64_t(data.size()));
  p.sounds.push_back(std::move(sound));
  p.soundFormats.append(id, formatCode);
  if (slot >= 0) p.eventSounds[size_t(slot)].soundIDs = {id};
}

// The demo's sounds and event slots on a one-picture package, with the sound switch as a
// top-level popup item and the play-again question after a win.
struct DemoOptions {
  bool music = true;
  std::string mp3Music;  // a fixture file that plays as the music instead of the MIDI tune
};

Bytes demoLikePackage(const DemoOptions& options) {
  return makePackage(1, [&](PuzzleProject& p) {
    for (const DemoSound& s : kDemoSounds) {
      const bool music = s.slot == 0;
      if (music && (!options.music || !options.mp3Music.empty())) continue;
      addSound(p, s.id, demoSoundBytes(s.file), s.formatCode, s.slot);
    }
    if (!options.mp3Music.empty()) addSound(p, 7, fixtureSoundBytes(options.mp3Music), 4, 0);
    p.addMenuEntry("mnuSound", "Sound", p.menuTree, 1, script_id::kSound, 0, 1);
    addScript(p.winActions, script_id::kPlayAgainPrompt);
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
    for (const DemoSound& s : kDemoSounds) m_names[key(demoSoundBytes(s.file))] = s.file;
    m_names[key(fixtureSoundBytes("tone.mp3"))] = "tone.mp3";
  }

  enum class SoundDeviceKind { Real, LogOnly, Failing };

  // Starts the game on the package with the media players over a logging device.
  GameSession& start(const DemoOptions& options, SoundDeviceKind device) {
    m_rig.writeExe(demoLikePackage(options));
    auto players = makeMediaSoundPlayers(
        [this, device]() -> std::unique_ptr<SoundDevice> {
          std::unique_ptr<SoundDevice> inner;
          if (device != SoundDeviceKind::LogOnly) {
            SdlSoundOptions soundOptions{m_queue.poster(), "", kDefaultSoundFont, true};
            if (device == SoundDeviceKind::Failing) soundOptions.driver = "no-such-driver";
            auto sdlDevice = std::make_unique<SdlSoundDevice>(std::move(soundOptions));
            m_sdl = sdlDevice.get();
            inner = std::move(sdlDevice);
          }
          return std::make_unique<LoggingDevice>(std::move(inner), m_log, m_names);
        },
        &m_rig.ws);
    GameSession& main = m_rig.start(std::move(players));
    if (device == SoundDeviceKind::Failing) m_sdl = nullptr;  // it was dropped when it failed to start
    return main;
  }

  int index(const std::string& line, int from = 0) const {
    for (size_t i = size_t(from); i < m_log.size(); ++i)
      if (m_log[i] == line) return int(i);
    return -1;
  }
  bool logged(const std::string& line) const { return index(line) >= 0; }
  std::vector<std::string> plays() const {
    std::vector<std::string> plays;
    for (const std::string& line : m_log)
      if (line.rfind("play ", 0) == 0) plays.push_back(line);
    return plays;
  }

  bool pump(const std::function<bool()>& done) { return m_queue.processUntil(done, 10s); }
  bool sounded() const {
    const SoundMeter m = m_sdl->meter();
    return m.frames > 0 && m.peak > 0.01;
  }
  // Lets the audio thread's last reports arrive: pumps until the meter has not moved for 50 ms.
  void settle() {
    for (int i = 0; i < 40; ++i) {
      const int64_t before = m_sdl->meter().frames;
      m_queue.processUntil([] { return false; }, 50ms);
      if (m_sdl->meter().frames == before) return;
    }
  }

  // Declared before the rig, so they outlive the players that use them.
  GuiTaskQueue m_queue;
  SoundLog m_log;
  std::map<std::string, std::string> m_names;
  SdlSoundDevice* m_sdl = nullptr;
  SessionRig m_rig;
};

TEST_F(SessionSoundDevice, ARoundStartsTheMusicThenSoundsTheJoinAndTheWinInOrder) {
  GameSession& main = start({}, SoundDeviceKind::Real);
  ASSERT_NE(main.board(), nullptr);
  ASSERT_NE(m_sdl, nullptr);
  EXPECT_EQ(m_sdl->driverName(), "disk");
  // One player per package sound, the music looping from the round's start.
  for (const DemoSound& s : kDemoSounds) EXPECT_TRUE(logged(std::string("open ") + s.file)) << s.file;
  EXPECT_EQ(plays(), std::vector<std::string>{"play music.mid looped"});
  EXPECT_TRUE(pump([&] { return sounded(); })) << "the music is heard";

  m_rig.solveAllBut(0, 0);
  m_log.clear();
  ASSERT_TRUE(m_rig.dropPiece(0, 0));
  EXPECT_EQ(plays(), (std::vector<std::string>{"play click.wav", "play place.wav"}));

  m_rig.ws.answer(MessageBoxAnswer::No);  // "Play again?"
  m_rig.ws.runPosted();
  const int place = index("play place.wav");
  const int musicStop = index("stop music.mid", place);
  const int win = index("play win.wav", place);
  EXPECT_LT(place, musicStop);
  EXPECT_LT(musicStop, win) << "the music stops before the win sounds";
  EXPECT_EQ(index("play music.mid looped", place), -1) << "no music after the win";
  EXPECT_EQ(m_rig.ws.messageTexts().back(), "Play again?");
  // The window closes without the question, but with its cue.
  EXPECT_GT(index("play quit.wav", win), win);
  EXPECT_TRUE(pump([&] { return logged("end win.wav"); })) << "the win sound plays to its end";
}

TEST_F(SessionSoundDevice, TheDeviceAndTheMusicOpenOnlyAfterTheFirstBoardFrame) {
  m_rig.ws.view.reportsPaints = true;
  GameSession& main = start({}, SoundDeviceKind::Real);
  ASSERT_NE(main.board(), nullptr);
  EXPECT_EQ(m_sdl, nullptr) << "the device opened before the board was on the screen";
  EXPECT_TRUE(m_log.empty());
  m_rig.ws.runPosted();
  EXPECT_EQ(m_sdl, nullptr) << "nothing but the frame starts the sounds";

  m_rig.ws.view.painted();
  EXPECT_EQ(m_sdl, nullptr) << "not inside the paint";
  m_rig.ws.runPosted();
  ASSERT_NE(m_sdl, nullptr);
  for (const DemoSound& s : kDemoSounds) EXPECT_TRUE(logged(std::string("open ") + s.file)) << s.file;
  EXPECT_EQ(plays(), std::vector<std::string>{"play music.mid looped"});
  EXPECT_TRUE(pump([&] { return sounded(); })) << "the music is heard";

  // Later frames open nothing again.
  m_log.clear();
  m_rig.ws.view.painted();
  m_rig.ws.runPosted();
  EXPECT_TRUE(m_log.empty());
}

TEST_F(SessionSoundDevice, AnEarlySoundOpensTheDeviceAtOnce) {
  m_rig.ws.view.reportsPaints = true;
  GameSession& main = start({}, SoundDeviceKind::LogOnly);
  ASSERT_NE(main.board(), nullptr);
  EXPECT_TRUE(m_log.empty());
  m_rig.solveAllBut(0, 0);
  ASSERT_TRUE(m_rig.dropPiece(0, 0));
  EXPECT_TRUE(logged("open music.mid"));
  // The waiting music starts as the sounds open, then the click sounds.
  EXPECT_EQ(plays(), (std::vector<std::string>{"play music.mid looped", "play click.wav", "play place.wav"}));
}

TEST_F(SessionSoundDevice, TheJoinAndTheWinAreHeard) {
  // Without music only the event sounds make the meter move.
  GameSession& main = start({.music = false, .mp3Music = ""}, SoundDeviceKind::Real);
  ASSERT_NE(main.board(), nullptr);
  settle();
  m_sdl->resetMeter();
  m_rig.solveAllBut(0, 0);
  ASSERT_TRUE(m_rig.dropPiece(0, 0));
  ASSERT_TRUE(pump([&] { return logged("end place.wav"); }));
  settle();
  EXPECT_TRUE(sounded()) << "the placed piece";
  EXPECT_GE(m_sdl->meter().frames, 44100 * 14 / 100) << "as long as the clip (0.15 s)";

  m_sdl->resetMeter();
  m_rig.ws.answer(MessageBoxAnswer::No);
  m_rig.ws.runPosted();
  ASSERT_TRUE(pump([&] { return logged("end win.wav"); }));
  settle();
  EXPECT_TRUE(sounded()) << "the win";
  EXPECT_GE(m_sdl->meter().frames, 44100 * 7 / 10) << "as long as the clip (0.78 s)";
}

TEST_F(SessionSoundDevice, TheSoundSwitchSilencesAndResumes) {
  GameSession& main = start({}, SoundDeviceKind::Real);
  ASSERT_NE(main.board(), nullptr);
  ASSERT_TRUE(pump([&] { return sounded(); }));
  const int32_t item = m_rig.ws.view.findItem("Sound", true)->commandId;
  EXPECT_TRUE(m_rig.ws.view.shownChecked("Sound", true)) << "checked while the sound is on";

  m_log.clear();
  m_rig.ws.view.clickMenu(item);
  EXPECT_FALSE(main.soundEnabled());
  EXPECT_FALSE(m_rig.ws.view.checked.at(item)) << "unchecked while the sound is off";
  EXPECT_TRUE(logged("stop music.mid"));
  // Every wave player is stopped with it.
  for (const char* wave : {"click.wav", "place.wav", "win.wav", "quit.wav"})
    EXPECT_TRUE(logged(std::string("stop ") + wave)) << wave;

  // Clicks and joins make no sound while it is off.
  settle();
  m_sdl->resetMeter();
  m_rig.solveAllBut(0, 0);
  ASSERT_TRUE(m_rig.dropPiece(0, 0));
  EXPECT_TRUE(plays().empty());
  settle();
  EXPECT_EQ(m_sdl->meter().frames, 0);

  m_rig.ws.view.clickMenu(item);
  EXPECT_TRUE(main.soundEnabled());
  EXPECT_TRUE(m_rig.ws.view.checked.at(item));
  EXPECT_EQ(plays(), std::vector<std::string>{"play music.mid looped"});
  EXPECT_TRUE(pump([&] { return sounded(); })) << "the music is heard again";
}

TEST_F(SessionSoundDevice, TheSwitchHoldsUntilTheNextRoundAndItsMarkFollows) {
  GameSession& main = start({}, SoundDeviceKind::LogOnly);
  const int32_t item = m_rig.ws.view.findItem("Sound", true)->commandId;
  m_rig.ws.view.clickMenu(item);
  ASSERT_FALSE(main.soundEnabled());
  m_log.clear();
  main.newGame();
  // The package's setting is on again, so the new round's music plays, and the mark says so.
  EXPECT_TRUE(main.soundEnabled());
  EXPECT_EQ(plays(), std::vector<std::string>{"play music.mid looped"});
  EXPECT_TRUE(m_rig.ws.view.shownChecked("Sound", true));
}

TEST_F(SessionSoundDevice, Mp3MusicOpensOnTheMainWindowAndLoops) {
  GameSession& main = start({.music = true, .mp3Music = "tone.mp3"}, SoundDeviceKind::Real);
  ASSERT_NE(main.board(), nullptr);
  // MP3 clips open only once their player has a window; the music then starts again at every end.
  ASSERT_TRUE(logged("open tone.mp3"));
  ASSERT_TRUE(logged("play tone.mp3"));
  ASSERT_TRUE(pump([&] { return logged("end tone.mp3"); }));
  const int end = index("end tone.mp3");
  EXPECT_GT(index("play tone.mp3", end), end);
  EXPECT_TRUE(pump([&] { return sounded(); }));
}

TEST_F(SessionSoundDevice, WithoutASoundDeviceTheGamePlaysOnInSilence) {
  GameSession& main = start({}, SoundDeviceKind::Failing);
  ASSERT_NE(main.board(), nullptr);
  const uint32_t round = main.roundCount();
  m_rig.solveAllBut(0, 0);
  ASSERT_TRUE(m_rig.dropPiece(0, 0));
  m_rig.ws.answer(MessageBoxAnswer::Yes);  // "Play again?"
  m_rig.ws.runPosted();
  m_rig.ws.view.clickMenu(m_rig.ws.view.findItem("Sound", true)->commandId);
  m_rig.ws.view.clickMenu(m_rig.ws.view.findItem("Sound", true)->commandId);
  EXPECT_EQ(m_rig.ws.messageTexts(), std::vector<std::string>{"Play again?"});
  EXPECT_EQ(main.roundCount(), round + 1) << "the next round started";
  EXPECT_TRUE(m_log.empty()) << "no clip was opened";
}

TEST_F(SessionSoundDevice, TheGamesPlayersOpenTheSoundDeviceForTheRound) {
  m_rig.writeExe(demoLikePackage({}));
  // As the game makes them, with the device linked in instead of from its module.
  GameSession& main = m_rig.start(makeMediaSoundPlayers(
      [post = m_queue.poster()] {
        SdlSoundOptions options;
        options.post = post;
        return std::make_unique<SdlSoundDevice>(std::move(options));
      },
      &m_rig.ws));
  ASSERT_NE(main.board(), nullptr);
  std::shared_ptr<SdlMixerSession> mixer = SdlMixerSession::current();
  ASSERT_NE(mixer, nullptr);
  EXPECT_EQ(mixer->driver(), "disk");
  EXPECT_TRUE(Mix_PlayingMusic()) << "the music plays";
  std::weak_ptr<SdlMixerSession> held = mixer;
  m_rig.stop();
  EXPECT_FALSE(Mix_PlayingMusic()) << "and stops with the window";
  mixer.reset();
  EXPECT_TRUE(held.expired()) << "the device goes with the players";
}

}  // namespace
