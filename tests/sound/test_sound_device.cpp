// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL2_mixer and FFmpeg sound device and the players on it, on SDL's disk driver writing into
// /dev/null with no delay: clips play far faster than real time, and a post-mix meter shows that
// sound was really produced (a clip can "end" in silence too).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "platform/core/errors.h"
#include "platform/sdl_sound/clip_headers.h"
#include "platform/sdl_sound/gui_task_queue.h"
#include "platform/sdl_sound/sdl_sound_device.h"
#include "platform/sdl_sound/sound_font_lookup.h"
#include "sound/sound_player.h"
#include "support/test_files.h"

using namespace std::chrono_literals;

namespace {

// Opens the sound fixtures in three ways: straight through a device's clips, through a list of
// players that shares one device, and through the command-line tool. Device and player tests start
// sound on the test thread, then pump the fixture's task queue until an end notice or a frame
// count is reached, and read the device's meter to judge what was heard. A device must be
// initialised before it opens clips, and the meter is reset before a measured run. The header
// tests need no device: they feed hand-built or damaged bytes to the format readers and check
// lengths, offsets and refusals.
constexpr int kRate = 44100;

// Ties one file to both enumerations: `sound` is what a player is told through setSoundFormat,
// `clip` is what openClip and the header readers use.
struct Fixture {
  const char* name;
  const char* file;
  SoundFormat sound;
  ClipFormat clip;
  int64_t minMs, maxMs;  // the decoded length: encoders pad a little
};
// The two MIDI bounds are equal because its length is worked out from ticks and tempo, with no
// encoder padding to allow for.
const Fixture kFixtures[] = {
    {"PCM wave", "tone_pcm.wav", SoundFormat::Wav, ClipFormat::Wav, 495, 505},
    {"IMA ADPCM wave", "tone_ima.wav", SoundFormat::Wav, ClipFormat::Wav, 495, 600},
    {"MP3", "tone.mp3", SoundFormat::Mp3, ClipFormat::Mp3, 450, 650},
    {"WMA", "tone.wma", SoundFormat::Wma, ClipFormat::Wma, 400, 650},
    {"MIDI", "tune.mid", SoundFormat::Midi, ClipFormat::Midi, 480, 480},
};

Bytes fixtureBytes(const char* file) { return readFileBytes(sourceDir() + "/tests/fixtures/sound/" + file); }

// Integer division rounds down: 480 ms give 21168 frames, and 495 ms give 21829 rather than
// 21829.5.
int64_t framesOf(int64_t ms) { return ms * kRate / 1000; }

// Spelled as single characters so that there is no terminating zero; a string literal would add a
// fifth byte to the array.
const uint8_t kDataTag[] = {'d', 'a', 't', 'a'};

class SdlSound : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the variables are in place before SDL looks
  // for an audio driver. A test that changes one must put it back, since it is not run again
  // between tests.
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
  }

  // The empty second option names no driver, which leaves the choice to SDL_AUDIODRIVER. The
  // device comes back uninitialised: a test calls initialize() itself, or a player list does so.
  std::unique_ptr<SdlSoundDevice> makeDevice(const std::string& soundFont = kDefaultSoundFont) {
    return std::make_unique<SdlSoundDevice>(SdlSoundOptions{m_queue.poster(), "", soundFont, true});
  }
  // The device is given only the queue's poster, so what it posts waits until a test pumps here. A
  // test that merely slept would never see its end notice. The result is false when the time runs
  // out first.
  bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    return m_queue.processUntil(done, timeout);
  }
  // Lets the audio thread's last reports arrive: pumps until the meter has not moved for 50 ms.
  void settle(const SdlSoundDevice& device) {
    // At most 40 rounds of 50 ms, so a clip that keeps sounding delays a test by about two seconds
    // instead of hanging it. The method then returns without complaint, and the caller's own check
    // has to notice.
    for (int i = 0; i < 40; ++i) {
      const int64_t before = device.meter().frames;
      // The condition is never true, so the queue is served for the full 50 ms and the two meter
      // readings lie that far apart.
      m_queue.processUntil([] { return false; }, 50ms);
      if (device.meter().frames == before) return;
    }
  }

  // Belongs to the fixture object, so it outlives the devices and player lists that are local to a
  // test body and post into it.
  GuiTaskQueue m_queue;
};

}  // namespace

TEST_F(SdlSound, EveryFormatDecodesAndPlaysToItsEndWithSound) {
  auto device = makeDevice();
  device->initialize();
  ASSERT_TRUE(device->initialized());
  EXPECT_EQ(device->driverName(), "disk");
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const Bytes bytes = fixtureBytes(f.file);
    auto clip = device->openClip(bytes.data(), bytes.size(), f.clip);
    EXPECT_GE(clip->length(), f.minMs);
    EXPECT_LE(clip->length(), f.maxMs);
    int finished = 0;
    clip->onFinished = [&] { ++finished; };
    // Lets the tail of the previous fixture reach the meter before the reset; otherwise its frames
    // would be counted for this clip.
    settle(*device);
    device->resetMeter();
    clip->play(false);
    EXPECT_TRUE(clip->playing());
    ASSERT_TRUE(pumpUntil([&] { return finished > 0; }));
    settle(*device);
    // Checked after settling, so a second end notice arriving late would be caught too.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(clip->playing());
    const SoundMeter m = device->meter();
    // A tenth is allowed for on top of the shortest length: for the MP3, 450 ms are 19845 frames
    // and 17860 are enough.
    EXPECT_GE(m.frames, framesOf(f.minMs) * 9 / 10);
    EXPECT_GT(m.peak, 0.05);  // the tones are a little under 1/8 of full scale
    if (f.clip != ClipFormat::Midi) {
      EXPECT_EQ(clip->position(), clip->length());
    }
  }
}

TEST_F(SdlSound, ALoopedClipPlaysOnUntilStopped) {
  auto device = makeDevice();
  device->initialize();
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const Bytes bytes = fixtureBytes(f.file);
    auto clip = device->openClip(bytes.data(), bytes.size(), f.clip);
    int finished = 0;
    clip->onFinished = [&] { ++finished; };
    // No settle is needed first, because the loop body ends with the previous clip stopped and the
    // meter at rest.
    device->resetMeter();
    clip->play(true);
    const int64_t clipFrames = framesOf(f.minMs);
    // Several times the clip's length, far past the soundfont's release tail for the MIDI tune.
    ASSERT_TRUE(pumpUntil([&] { return device->meter().frames > 10 * clipFrames; }));
    EXPECT_TRUE(clip->playing());
    EXPECT_EQ(finished, 0);
    // Stop takes effect at once for the caller: playing() is false and the position is back at 0
    // before the queue is pumped again. Pause, by contrast, keeps the position.
    clip->stop();
    EXPECT_FALSE(clip->playing());
    EXPECT_EQ(clip->position(), 0);
    settle(*device);
    // The first settle lets buffers already on their way be counted. The reading is then compared
    // across a second settle, so only sound that goes on after the stop can fail the check.
    const int64_t after = device->meter().frames;
    settle(*device);
    EXPECT_EQ(device->meter().frames, after) << "still sounding after Stop";
    // Stopping is not an end: the notice is for a clip that runs out by itself.
    EXPECT_EQ(finished, 0);
  }
}

TEST_F(SdlSound, PauseHoldsTheSoundAndResumeGoesOn) {
  auto device = makeDevice();
  device->initialize();
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const Bytes bytes = fixtureBytes(f.file);
    auto clip = device->openClip(bytes.data(), bytes.size(), f.clip);
    device->resetMeter();
    // Looped, so that the clip cannot run out before the pause or during the wait after the
    // resume.
    clip->play(true);
    ASSERT_TRUE(pumpUntil([&] { return device->meter().frames > framesOf(f.minMs); }));
    clip->pause();
    EXPECT_TRUE(clip->paused());
    EXPECT_FALSE(clip->playing());
    settle(*device);
    // Frames and position are both read after settling and again after a further wait. A pause
    // that only muted the clip would let its position move on.
    const int64_t held = device->meter().frames;
    const int64_t at = clip->position();
    settle(*device);
    EXPECT_EQ(device->meter().frames, held);
    EXPECT_EQ(clip->position(), at);
    clip->resume();
    EXPECT_TRUE(clip->playing());
    // Measured from the held count, so the frames from before the pause do not help to meet it.
    EXPECT_TRUE(pumpUntil([&] { return device->meter().frames > held + framesOf(f.minMs); }));
    clip->stop();
  }
}

TEST_F(SdlSound, PositionMovesAndAPlayFromPartWayEndsSooner) {
  auto device = makeDevice();
  device->initialize();
  const Bytes bytes = fixtureBytes("tone_pcm.wav");
  auto clip = device->openClip(bytes.data(), bytes.size(), ClipFormat::Wav);
  bool finished = false;
  clip->onFinished = [&] { finished = true; };
  // play() starts from the position set here. From 400 ms of 500 about 4410 frames remain, while a
  // play from the start would give 22050 and break the limit of 11025 below.
  clip->setPosition(400);
  EXPECT_EQ(clip->position(), 400);
  settle(*device);
  device->resetMeter();
  clip->play(false);
  ASSERT_TRUE(pumpUntil([&] { return finished; }));
  settle(*device);
  EXPECT_LT(device->meter().frames, framesOf(250));  // a tail of 100 ms, in whole mixing buffers
  // A clip that has run out stays at its end, unlike a stopped one, which goes back to 0.
  EXPECT_EQ(clip->position(), 500);
  clip->setPosition(10000);  // clamped to the end
  EXPECT_EQ(clip->position(), 500);
}

TEST_F(SdlSound, ManyClipsSoundAtOnceAndMidiTakesTheMusicStream) {
  auto device = makeDevice();
  device->initialize();
  const Bytes wave = fixtureBytes("tone_pcm.wav"), midi = fixtureBytes("tune.mid");
  // Owns the clips until the test is over; destroying one inside the loop would take it away
  // before it had played.
  std::vector<std::unique_ptr<SoundClip>> waves;
  int finished = 0;
  for (int i = 0; i < 40; ++i) {  // more than the mixer's first channels
    waves.push_back(device->openClip(wave.data(), wave.size(), ClipFormat::Wav));
    waves.back()->onFinished = [&] { ++finished; };
  }
  for (auto& c : waves) c->play(false);
  // The count can reach 40 only if each clip got a channel and reported its end, so a clip dropped
  // for want of a channel shows up as a timeout.
  EXPECT_TRUE(pumpUntil([&] { return finished == 40; }));

  auto first = device->openClip(midi.data(), midi.size(), ClipFormat::Midi);
  auto second = device->openClip(midi.data(), midi.size(), ClipFormat::Midi);
  int firstEnds = 0, secondEnds = 0;
  first->onFinished = [&] { ++firstEnds; };
  second->onFinished = [&] { ++secondEnds; };
  first->play(true);
  second->play(false);  // cuts the first off, without an end notice
  // Holds before any pumping: starting the second clip changes the state of the first within the
  // call.
  EXPECT_FALSE(first->playing());
  ASSERT_TRUE(pumpUntil([&] { return secondEnds > 0; }));
  settle(*device);
  // Read after settling, so a late notice for the clip that was cut off would be seen. That clip
  // was looping, so an end notice could not be a natural one either.
  EXPECT_EQ(firstEnds, 0);
  EXPECT_EQ(secondEnds, 1);
}

TEST_F(SdlSound, AMidiClipWithoutItsSoundfontPlaysSilenceToItsEnd) {
  // A missing file, and none at all (what the search gives on a desktop without one).
  for (const char* font : {"/nonexistent/none.sf2", ""}) {
    SCOPED_TRACE(font);
    auto device = makeDevice(font);
    device->initialize();
    const Bytes midi = fixtureBytes("tune.mid");
    auto clip = device->openClip(midi.data(), midi.size(), ClipFormat::Midi);
    // The length comes from the file's events and tempo, so it is known without a soundfont.
    EXPECT_EQ(clip->length(), 480);
    bool finished = false;
    clip->onFinished = [&] { finished = true; };
    device->resetMeter();
    clip->play(false);
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    settle(*device);
    // The silence has to last as long as the tune: at least 21168 frames for 480 ms and fewer than
    // 26460. Owners waiting for the end notice thus get it at the usual time.
    EXPECT_GE(device->meter().frames, framesOf(480));
    EXPECT_LT(device->meter().frames, framesOf(600));
    // Exactly zero, to tell real silence from a very quiet sound.
    EXPECT_EQ(device->meter().peak, 0);
  }
}

TEST(SoundFont, FoundAsTheDesktopFindsIt) {
  TempDir dir;
  const std::string a = dir.file("a.sf2"), b = dir.file("b.sf2"), c = dir.file("c.sf2");
  // One byte is enough because the search goes by whether the file is there, not by what it holds.
  // The path `a` is never written.
  writeFileBytes(b, Bytes{1});
  writeFileBytes(c, Bytes{1});
  const std::string missing = dir.file("missing.sf2");
  const std::vector<std::string> system = {a, b, c};  // a (the default alternative) is not there
  // `env` keeps an unset variable (nullopt, passed on as a null pointer) apart from one that is
  // set but empty. Both must lead to the candidates.
  struct Case {
    const char* name;
    std::optional<std::string> env;
    std::vector<std::string> candidates;
    std::string expected;
  };
  // An entry of the variable wins over the candidates, and the first one that exists is taken:
  // "missing;c;b" gives c, though b comes before c in the system list. When nothing exists the
  // answer is an empty string.
  const Case cases[] = {
      {"no variable: the first system file there", std::nullopt, system, b},
      {"the variable first", c, system, c},
      {"a list with ':'", missing + ":" + c, system, c},
      {"a list with ';'", missing + ";" + c + ";" + b, system, c},
      {"names that are not there are passed over", missing, system, b},
      {"an empty variable", std::string(), system, b},
      {"a folder is no soundfont", dir.path(), system, b},
      {"nothing anywhere", missing, {a, missing}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(findSoundFont(k.env ? k.env->c_str() : nullptr, k.candidates), k.expected);
  }
  EXPECT_EQ(systemSoundFonts().front(), "/usr/share/sounds/sf2/default-GM.sf2");
}

TEST_F(SdlSound, BadClipsAreRefusedOrPlaySafelyToAnEnd) {
  auto device = makeDevice();
  device->initialize();
  // A fixed seed gives the same noise on every run, so a case that fails can be repeated.
  std::mt19937 rng(7);
  Bytes noise(3000);
  for (auto& b : noise) b = static_cast<uint8_t>(rng());
  // Keeps the first `keep` bytes. The minimum matters: resize() with a larger number would pad a
  // short file with zeros instead of leaving it whole.
  auto cut = [](const char* file, size_t keep) {
    Bytes b = fixtureBytes(file);
    b.resize(std::min(keep, b.size()));
    return b;
  };
  // A genuine beginning followed by 3000 bytes of noise, meant to get beyond the first look at the
  // format and into the parsing or decoding.
  auto withNoise = [&](const char* file, size_t keep) {
    Bytes b = cut(file, keep);
    b.insert(b.end(), noise.begin(), noise.end());
    return b;
  };
  // The data chunk of the PCM fixture, stated 2.9 GB long in a file of a few hundred bytes.
  Bytes overlong = cut("tone_pcm.wav", 500);
  const size_t data =
      std::search(overlong.begin(), overlong.end(), kDataTag, kDataTag + 4) - overlong.begin();
  // If the tag was not found, `data` equals the size and the test stops here. Otherwise this makes
  // sure that the four size bytes after the tag lie inside the buffer before they are overwritten.
  ASSERT_LT(data + 8, overlong.size());
  // Little-endian, as RIFF sizes are: the bytes become 12 00 2B AC, or 2888499218. That is above
  // 2^31, so it would turn negative in a signed 32-bit number.
  for (int i = 0; i < 4; ++i) overlong[data + 4 + i] = static_cast<uint8_t>(0xAC2B0012u >> (8 * i));
  // Refused means that openClip must throw. Either leaves it free to throw or to accept, but an
  // accepted clip must still play to an end.
  enum class Expect { Refused, Either };
  // The cut lengths follow the layout of the files. A plain wave header takes 44 bytes, so 44
  // leaves no samples and 30 ends inside the format chunk; 22 bytes of a MIDI file are its 14-byte
  // header and the 8-byte head of the first track.
  struct Case {
    const char* name;
    Bytes bytes;
    ClipFormat format;
    Expect expect;
  } cases[] = {
      {"noise as WAV", noise, ClipFormat::Wav, Expect::Refused},
      {"noise as MIDI", noise, ClipFormat::Midi, Expect::Refused},
      {"noise as MP3", noise, ClipFormat::Mp3, Expect::Refused},
      {"noise as WMA", noise, ClipFormat::Wma, Expect::Refused},
      {"MP3 as WAV", fixtureBytes("tone.mp3"), ClipFormat::Wav, Expect::Refused},
      {"WAV as MIDI", fixtureBytes("tone_pcm.wav"), ClipFormat::Midi, Expect::Refused},
      {"MIDI as MP3", fixtureBytes("tune.mid"), ClipFormat::Mp3, Expect::Refused},
      {"WAV as WMA", fixtureBytes("tone_ima.wav"), ClipFormat::Wma, Expect::Refused},
      {"WMA as MP3", fixtureBytes("tone.wma"), ClipFormat::Mp3, Expect::Refused},
      {"WAV header only", cut("tone_pcm.wav", 44), ClipFormat::Wav, Expect::Refused},
      {"WAV cut in its header", cut("tone_pcm.wav", 30), ClipFormat::Wav, Expect::Refused},
      {"IMA wave cut short", cut("tone_ima.wav", 300), ClipFormat::Wav, Expect::Either},
      {"IMA wave header then noise", withNoise("tone_ima.wav", 60), ClipFormat::Wav, Expect::Either},
      {"PCM wave cut short", cut("tone_pcm.wav", 2000), ClipFormat::Wav, Expect::Either},
      {"PCM wave stating far more data than it holds", overlong, ClipFormat::Wav, Expect::Either},
      {"MIDI cut in a track", cut("tune.mid", 40), ClipFormat::Midi, Expect::Refused},
      {"MIDI header then noise", withNoise("tune.mid", 22), ClipFormat::Midi, Expect::Either},
      {"MP3 cut short", cut("tone.mp3", 700), ClipFormat::Mp3, Expect::Either},
      {"MP3 frame header then noise", withNoise("tone.mp3", 4), ClipFormat::Mp3, Expect::Either},
      {"WMA cut short", cut("tone.wma", 2000), ClipFormat::Wma, Expect::Either},
      {"WMA header then noise", withNoise("tone.wma", 40), ClipFormat::Wma, Expect::Either},
      {"empty", Bytes{}, ClipFormat::Wav, Expect::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<SoundClip> clip;
    try {
      clip = device->openClip(c.bytes.data(), c.bytes.size(), c.format);
    } catch (const SoundError& e) {
      EXPECT_FALSE(std::string(e.what()).empty());
      continue;
    }
    EXPECT_NE(c.expect, Expect::Refused) << "accepted";
    EXPECT_LE(clip->length(), kMaxClipMilliseconds);
    bool finished = false;
    clip->onFinished = [&] { finished = true; };
    clip->play(false);
    // Waits longer than usual, because an accepted clip may be far longer than the fixtures, up to
    // the cap checked above.
    EXPECT_TRUE(pumpUntil([&] { return finished; }, 30s));
  }
}

TEST_F(SdlSound, APlayerPlaysEveryFormatToItsEnd) {
  SoundPlayerList players([this] { return makeDevice(); });
  EventSender window;
  players.setParent(&window);
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    SoundPlayer* p = players.append();
    // The list hands out its device as a base type; the cast reaches the meter, which the tests
    // need.
    auto* device = dynamic_cast<SdlSoundDevice*>(players.dxSound());
    ASSERT_NE(device, nullptr);
    p->setSoundFormat(f.sound);
    MemoryStream s(fixtureBytes(f.file));
    p->readFrom(s);
    p->openIfNeeded();
    // MP3 and WMA players report being open and have a length and position. Wave and MIDI players
    // do not: isOpen() stays false and length() is 0 even after they have played.
    const bool control = f.sound == SoundFormat::Mp3 || f.sound == SoundFormat::Wma;
    EXPECT_EQ(p->isOpen(), control);
    int finished = 0;
    p->onFinished = [&](EventSender*) { ++finished; };
    settle(*device);
    device->resetMeter();
    p->play();
    ASSERT_TRUE(pumpUntil([&] { return finished > 0; }));
    settle(*device);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_GT(device->meter().peak, 0.05);
    if (control) {
      EXPECT_GE(p->length(), f.minMs);
      EXPECT_EQ(p->position(), p->length());
    } else {
      EXPECT_EQ(p->length(), 0);
    }
  }
}

TEST_F(SdlSound, AnMp3PlayerWithContinueLoopsUntilStoppedAndUnloadSilencesIt) {
  SoundPlayerList players([this] { return makeDevice(); });
  EventSender window;
  players.setParent(&window);
  SoundPlayer* p = players.append();
  auto* device = dynamic_cast<SdlSoundDevice*>(players.dxSound());
  p->setSoundFormat(SoundFormat::Mp3);
  MemoryStream s(fixtureBytes("tone.mp3"));
  p->readFrom(s);
  p->openIfNeeded();
  int finished = 0;
  p->onFinished = [&](EventSender*) { ++finished; };
  // Unlike a looped clip, which gives no notice while it goes round, a continuing player reports
  // the end of each pass and starts again. Three notices therefore prove at least two restarts.
  p->setContinue(true);
  p->play();
  ASSERT_TRUE(pumpUntil([&] { return finished >= 3; }));
  EXPECT_TRUE(p->isPlaying());
  p->stop();
  settle(*device);
  // Taken after settling rather than at the stop, since passes that had already ended may still
  // have had notices in the queue.
  const int ends = finished;
  const int64_t frames = device->meter().frames;
  settle(*device);
  EXPECT_EQ(finished, ends);
  EXPECT_EQ(device->meter().frames, frames);

  p->unload();
  EXPECT_FALSE(p->isOpen());
  // With its sound unloaded the player has nothing to play, so the call must return quietly and
  // leave the meter where it was.
  p->play();
  settle(*device);
  EXPECT_EQ(device->meter().frames, frames);
}

TEST_F(SdlSound, ADriverThatCannotStartFailsOnceAndTheGamePlaysOnSilently) {
  int made = 0;
  SoundPlayerList players([&] {
    // Counts the attempts to make a device. Two players are appended but it stays at 1: the list
    // remembers the failure and does not try the driver again for each player.
    ++made;
    return std::make_unique<SdlSoundDevice>(
        SdlSoundOptions{m_queue.poster(), "no-such-driver", kDefaultSoundFont});
  });
  SoundPlayer* p = players.append();
  players.append();
  EXPECT_TRUE(players.soundInitFailed());
  EXPECT_EQ(made, 1);
  EXPECT_EQ(players.dxSound(), nullptr);
  p->setSoundFormat(SoundFormat::Wav);
  MemoryStream s(fixtureBytes("tone_pcm.wav"));
  p->readFrom(s);
  // There is no device behind the player now, and reading and playing must still return without an
  // exception.
  p->play();

  // Used directly, the device reports the failure itself, from initialize() and again from
  // openClip(). It is the list that turns this into silence.
  SdlSoundDevice bare(SdlSoundOptions{m_queue.poster(), "no-such-driver"});
  EXPECT_THROW(bare.initialize(), SoundError);
  EXPECT_THROW(bare.openClip(s.memory(), static_cast<size_t>(s.size()), ClipFormat::Wav), SoundError);
  // Default options carry no poster, so the device would have no way to deliver its notices, and
  // initialize() refuses.
  SdlSoundDevice noHook(SdlSoundOptions{});
  EXPECT_THROW(noHook.initialize(), SoundError);
}

TEST_F(SdlSound, WithoutASoundCardTheDefaultFallsBackToASilentDriver) {
  // The bad name comes from the environment here, not from the options. A driver named in the
  // options must start or throw, while the default choice may fall back.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto device = makeDevice();
  device->initialize();
  // The environment belongs to the whole process, so the disk driver is put back for the tests
  // that follow.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  EXPECT_EQ(device->driverName(), "dummy");
}

// ---- what the device checks before any decoder sees the bytes ----------------------------------

TEST(ClipHeaders, TheFixturesAnnounceTheirFormats) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const Bytes b = fixtureBytes(f.file);
    EXPECT_EQ(detectClipFormat(b.data(), b.size()), f.clip);
  }
  const Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
  // The same check in two manners: detectClipFormat gives an empty result for unknown bytes,
  // sniffClipFormat throws.
  EXPECT_EQ(detectClipFormat(text.data(), text.size()), std::nullopt);
  EXPECT_THROW(sniffClipFormat(text.data(), text.size()), SoundError);
}

TEST(ClipHeaders, WaveInfoTellsPlainFromCompressedSamples) {
  const Bytes pcm = fixtureBytes("tone_pcm.wav"), ima = fixtureBytes("tone_ima.wav");
  const WaveHeader a = readWaveInfo(pcm.data(), pcm.size());
  EXPECT_EQ(a.formatTag, 1);
  EXPECT_EQ(a.samplesPerSec, 11025u);
  EXPECT_EQ(a.channels, 1);
  EXPECT_TRUE(a.plain());
  EXPECT_EQ(a.milliseconds, 500);
  const WaveHeader b = readWaveInfo(ima.data(), ima.size());
  EXPECT_EQ(b.formatTag, 0x11);
  EXPECT_FALSE(b.plain());
}

namespace {

// Wraps event bytes in a format 0 file with a single track; `division` is the ticks in a beat.
// Numbers are big-endian, and the track length is taken from the bytes given, so the faults in the
// damaged cases lie in the events and not in the framing.
Bytes smf(const Bytes& track, uint16_t division = 96) {
  Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, uint8_t(division >> 8), uint8_t(division)};
  const uint32_t n = static_cast<uint32_t>(track.size());
  Bytes head = {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
  b.insert(b.end(), head.begin(), head.end());
  b.insert(b.end(), track.begin(), track.end());
  return b;
}

}  // namespace

TEST(ClipHeaders, MidiLengthFollowsTheTempoMapAndIsCapped) {
  const Bytes tune = fixtureBytes("tune.mid");
  EXPECT_EQ(readMidiInfo(tune.data(), tune.size()).milliseconds, 480);

  // 96 ticks at the default 120 beats a minute, a tempo of 1 s a beat, 96 ticks more, running status.
  const Bytes tempo = smf({0x00, 0x90, 60,   100,  0x60, 60, 0,   0x00, 0xFF, 0x51, 3,
                           0x0F, 0x42, 0x40, 0x60, 0x90, 62, 100, 0x00, 0xFF, 0x2F, 0x00});
  // The first 96 ticks (0x60) are one beat of 500 ms. The tempo bytes 0F 42 40 are 1000000
  // microseconds a beat, so the next 96 ticks take 1000 ms. Using either tempo for the whole track
  // would give 1000 or 2000.
  EXPECT_EQ(readMidiInfo(tempo.data(), tempo.size()).milliseconds, 1500);

  // A RIFF MIDI wrapper is looked through.
  Bytes rmid = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'};
  const uint32_t n = static_cast<uint32_t>(tempo.size());
  // Chunk sizes in the wrapper are little-endian, though the MIDI data inside is big-endian. The
  // outer RIFF size was left at 0, so the reader must not depend on it.
  for (int i = 0; i < 4; ++i) rmid.push_back(uint8_t(n >> (8 * i)));
  rmid.insert(rmid.end(), tempo.begin(), tempo.end());
  EXPECT_EQ(detectClipFormat(rmid.data(), rmid.size()), ClipFormat::Midi);
  const MidiHeader wrapped = readMidiInfo(rmid.data(), rmid.size());
  // 12 bytes of RIFF header and 8 of the data chunk's head come before the MIDI file proper.
  EXPECT_EQ(wrapped.offset, 20u);
  EXPECT_EQ(wrapped.milliseconds, 1500);

  // One note held for 2^28 - 1 ticks: a 24-byte file that would play for days.
  const Bytes endless =
      smf({0x00, 0x90, 60, 100, 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
  // FF FF FF 7F is the largest four-byte delta time, 268435455 ticks. At 96 ticks a beat and 500
  // ms a beat that is about 1398101 seconds, or 16 days.
  EXPECT_THROW(readMidiInfo(endless.data(), endless.size()), SoundError);
}

TEST(ClipHeaders, DamagedMidiFilesAreRefused) {
  // Each track breaks one rule: a data byte before there is a status to carry on, a note without
  // its velocity, a text event that states 64 bytes and holds one, a delta time beyond the four
  // bytes allowed. With a division of 0, ticks could not be turned into time.
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"data with no status", smf({0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00})},
      {"event cut off", smf({0x00, 0x90, 60})},
      {"meta longer than the track", smf({0x00, 0xFF, 0x01, 0x40, 'a'})},
      {"number of five bytes", smf({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 0})},
      {"system message in a file", smf({0x00, 0xF8, 0x00, 0xFF, 0x2F, 0x00})},
      {"no tracks", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}},
      {"zero division", smf({0x00, 0xFF, 0x2F, 0x00}, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(readMidiInfo(c.bytes.data(), c.bytes.size()), SoundError);
  }
}

TEST(ClipHeaders, AWaveLongerThanTenMinutesIsRefusedBeforeDecoding) {
  // 8-bit mono at 8 kHz: 601 s of it are 4.8 MB.
  const uint32_t dataSize = 8000 * 601;
  Bytes b = {'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's head make 36, plus the samples.
  putU32(b, 36 + dataSize);
  for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
  putU32(b, 16);
  // The format fields in order: plain PCM, one channel, 8000 samples a second, 8000 bytes a
  // second, 1 byte a frame, 8 bits a sample.
  putU16(b, 1);
  putU16(b, 1);
  putU32(b, 8000);
  putU32(b, 8000);
  putU16(b, 1);
  putU16(b, 8);
  for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
  putU32(b, dataSize);
  // The samples are really there, so the refusal is due to the length and not to a size that the
  // file does not back up. 0x80 is the middle value of unsigned 8-bit sound.
  b.resize(b.size() + dataSize, 0x80);
  EXPECT_THROW(readWaveInfo(b.data(), b.size()), SoundError);
}

TEST(ClipHeaders, Mp3StartsWithATagOrALayerThreeFrame) {
  const Bytes mp3 = fixtureBytes("tone.mp3");
  EXPECT_EQ(checkMp3Start(mp3.data(), mp3.size()), 0u);
  // The tag has a 10-byte header and states 2 bytes of content, so the frame starts at offset 12,
  // which is the value returned.
  const Bytes tagged = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 2, 0, 0, 0xFF, 0xFB, 0x90, 0x00};
  EXPECT_EQ(checkMp3Start(tagged.data(), tagged.size()), 12u);
  // States 20 bytes of content but ends after 2, so no frame can follow it.
  const Bytes onlyTag = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20, 0, 0};
  EXPECT_THROW(checkMp3Start(onlyTag.data(), onlyTag.size()), SoundError);
  // Differs from the layer III header above in the layer bits of the second byte: FD has 10 there
  // where FB has 01.
  const Bytes layer2 = {0xFF, 0xFD, 0x90, 0x00};  // MPEG-1 layer II
  EXPECT_THROW(checkMp3Start(layer2.data(), layer2.size()), SoundError);
}

// ---- jigsaw-pack sound -------------------------------------------------------------------------

TEST(PackSound, PlaysEachFixtureAndReportsItsSound) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const ToolResult r = runPack({"sound", sourceDir() + "/tests/fixtures/sound/" + f.file});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    const char* expected = f.clip == ClipFormat::Wav    ? "wav"
                           : f.clip == ClipFormat::Midi ? "midi"
                           : f.clip == ClipFormat::Mp3  ? "mp3"
                                              : "wma";
    EXPECT_EQ(j["format"], expected);
    EXPECT_GE(j["seconds"].get<double>(), f.minMs / 1000.0);
    // For the MIDI tune both bounds are 0.48, so the tool has to report exactly that.
    EXPECT_LE(j["seconds"].get<double>(), f.maxMs / 1000.0);
    EXPECT_GE(j["frames"].get<int64_t>(), framesOf(f.minMs) * 9 / 10);
    EXPECT_GT(j["peak"].get<double>(), 0.05);
  }
}

// The tool takes the sound stack from the game's module on first use, as the game does: it links
// none of it, runs every other command without it, and says why when the module is not there.
TEST(PackSound, TheSoundStackIsTheGamesModule) {
  const std::string tool = packToolPath();
  // The path goes in as $0, so the shell needs no quoting of it. The exit code is that of grep: 0
  // means at least one NEEDED line was found, so the searches below cannot pass on an empty
  // listing.
  const ToolResult needed = runTool("/bin/sh", {"-c", "readelf -d \"$0\" | grep NEEDED", tool});
  ASSERT_EQ(needed.exitCode, 0) << needed.err;
  for (const char* library : {"SDL2", "avcodec", "avformat", "swresample", "fluidsynth"})
    EXPECT_EQ(needed.out.find(library), std::string::npos) << library << " in\n" << needed.out;

  TempDir dir;  // the tool alone, away from the module beside it in the build
  std::filesystem::copy_file(tool, dir.file("jigsaw-pack"));
  std::filesystem::permissions(dir.file("jigsaw-pack"), std::filesystem::perms::owner_all);
  const std::string clip = sourceDir() + "/tests/fixtures/sound/tone_pcm.wav";
  const ToolResult alone = runTool(dir.file("jigsaw-pack"), {"sound", clip});
  // A module installed on the machine lets the lone copy play after all, and then there is no
  // failure message to check.
  if (alone.exitCode == 0) GTEST_SKIP() << "an installed module was found";
  EXPECT_EQ(alone.exitCode, 1);
  EXPECT_EQ(alone.err.rfind("jigsaw-pack: ", 0), 0u) << alone.err;
  EXPECT_NE(alone.err.find("jigsaw-sound"), std::string::npos) << alone.err;
  // Exactly one line: the reason, with no loader output or second message around it.
  EXPECT_EQ(std::count(alone.err.begin(), alone.err.end(), '\n'), 1) << alone.err;
  // The same lone copy still runs a command that has nothing to do with sound.
  EXPECT_EQ(runTool(dir.file("jigsaw-pack"), {"inspect", binaryDir() + "/bin/demo.jigpkg"}).exitCode, 0);
}

TEST(PackSound, AClipThatCannotBePlayedIsAnErrorWithTheReason) {
  TempDir dir;
  writeFileBytes(dir.file("text.wav"), {'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd'});
  // `message` is only a part of the expected error text; for the missing file it is enough that
  // the name appears.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"no format in the bytes",
       {"sound", dir.file("text.wav")},
       "The file is not a WAV, MIDI, MP3 or WMA sound"},
      {"MP3 told to be WMA",
       {"sound", sourceDir() + "/tests/fixtures/sound/tone.mp3", "--format", "wma"},
       "The sound is not a WMA file"},
      {"missing file", {"sound", dir.file("missing.mid")}, "missing.mid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolResult r = runPack(c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("jigsaw-pack: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}
