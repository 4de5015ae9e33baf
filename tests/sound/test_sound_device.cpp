// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL2_mixer and FFmpeg sound device and the players on it, on SDL's disk driver writing into
// /dev/null with no delay: clips play far faster than real time, and a post-mix meter shows that
// sound was really produced (a clip can "end" in silence too).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "sound/sound_player.h"
#include "platform/sdl_sound/clip_headers.h"
#include "platform/sdl_sound/gui_task_queue.h"
#include "platform/sdl_sound/sdl_sound_device.h"
#include "platform/sdl_sound/sound_font_lookup.h"
#include "platform/core/errors.h"
#include "support/test_files.h"

using namespace std::chrono_literals;

namespace {

constexpr int kRate = 44100;

struct Fixture {
  const char* name;
  const char* file;
  TSoundFormat sound;
  TClipFormat clip;
  int64_t minMs, maxMs;  // the decoded length: encoders pad a little
};
const Fixture kFixtures[] = {
    {"PCM wave", "tone_pcm.wav", sfWAV, cfWAV, 495, 505},
    {"IMA ADPCM wave", "tone_ima.wav", sfWAV, cfWAV, 495, 600},
    {"MP3", "tone.mp3", sfMP3, cfMP3, 450, 650},
    {"WMA", "tone.wma", sfWMA, cfWMA, 400, 650},
    {"MIDI", "tune.mid", sfMIDI, cfMIDI, 480, 480},
};

Bytes FixtureBytes(const char* file) { return ReadFileBytes(SourceDir() + "/tests/fixtures/sound/" + file); }

int64_t FramesOf(int64_t ms) { return ms * kRate / 1000; }

const uint8_t kDataTag[] = {'d', 'a', 't', 'a'};

class SdlSound : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
  }

  std::unique_ptr<TSdlSoundDevice> MakeDevice(const std::string& soundFont = kDefaultSoundFont) {
    return std::make_unique<TSdlSoundDevice>(TSdlSoundOptions{queue.Poster(), "", soundFont, true});
  }
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    return queue.ProcessUntil(done, timeout);
  }
  // Lets the audio thread's last reports arrive: pumps until the meter has not moved for 50 ms.
  void Settle(const TSdlSoundDevice& device) {
    for (int i = 0; i < 40; ++i) {
      const int64_t before = device.Meter().Frames;
      queue.ProcessUntil([] { return false; }, 50ms);
      if (device.Meter().Frames == before) return;
    }
  }

  TGuiTaskQueue queue;
};

}  // namespace

TEST_F(SdlSound, EveryFormatDecodesAndPlaysToItsEndWithSound) {
  auto device = MakeDevice();
  device->Initialize();
  ASSERT_TRUE(device->Initialized());
  EXPECT_EQ(device->DriverName(), "disk");
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const Bytes bytes = FixtureBytes(f.file);
    auto clip = device->OpenClip(bytes.data(), bytes.size(), f.clip);
    EXPECT_GE(clip->Length(), f.minMs);
    EXPECT_LE(clip->Length(), f.maxMs);
    int finished = 0;
    clip->OnFinished = [&] { ++finished; };
    Settle(*device);
    device->ResetMeter();
    clip->Play(false);
    EXPECT_TRUE(clip->Playing());
    ASSERT_TRUE(PumpUntil([&] { return finished > 0; }));
    Settle(*device);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(clip->Playing());
    const TSoundMeter m = device->Meter();
    EXPECT_GE(m.Frames, FramesOf(f.minMs) * 9 / 10);
    EXPECT_GT(m.Peak, 0.05);  // the tones are a little under 1/8 of full scale
    if (f.clip != cfMIDI) {
      EXPECT_EQ(clip->Position(), clip->Length());
    }
  }
}

TEST_F(SdlSound, ALoopedClipPlaysOnUntilStopped) {
  auto device = MakeDevice();
  device->Initialize();
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const Bytes bytes = FixtureBytes(f.file);
    auto clip = device->OpenClip(bytes.data(), bytes.size(), f.clip);
    int finished = 0;
    clip->OnFinished = [&] { ++finished; };
    device->ResetMeter();
    clip->Play(true);
    const int64_t clipFrames = FramesOf(f.minMs);
    // Several times the clip's length, far past the soundfont's release tail for the MIDI tune.
    ASSERT_TRUE(PumpUntil([&] { return device->Meter().Frames > 10 * clipFrames; }));
    EXPECT_TRUE(clip->Playing());
    EXPECT_EQ(finished, 0);
    clip->Stop();
    EXPECT_FALSE(clip->Playing());
    EXPECT_EQ(clip->Position(), 0);
    Settle(*device);
    const int64_t after = device->Meter().Frames;
    Settle(*device);
    EXPECT_EQ(device->Meter().Frames, after) << "still sounding after Stop";
    EXPECT_EQ(finished, 0);
  }
}

TEST_F(SdlSound, PauseHoldsTheSoundAndResumeGoesOn) {
  auto device = MakeDevice();
  device->Initialize();
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const Bytes bytes = FixtureBytes(f.file);
    auto clip = device->OpenClip(bytes.data(), bytes.size(), f.clip);
    device->ResetMeter();
    clip->Play(true);
    ASSERT_TRUE(PumpUntil([&] { return device->Meter().Frames > FramesOf(f.minMs); }));
    clip->Pause();
    EXPECT_TRUE(clip->Paused());
    EXPECT_FALSE(clip->Playing());
    Settle(*device);
    const int64_t held = device->Meter().Frames;
    const int64_t at = clip->Position();
    Settle(*device);
    EXPECT_EQ(device->Meter().Frames, held);
    EXPECT_EQ(clip->Position(), at);
    clip->Resume();
    EXPECT_TRUE(clip->Playing());
    EXPECT_TRUE(PumpUntil([&] { return device->Meter().Frames > held + FramesOf(f.minMs); }));
    clip->Stop();
  }
}

TEST_F(SdlSound, PositionMovesAndAPlayFromPartWayEndsSooner) {
  auto device = MakeDevice();
  device->Initialize();
  const Bytes bytes = FixtureBytes("tone_pcm.wav");
  auto clip = device->OpenClip(bytes.data(), bytes.size(), cfWAV);
  bool finished = false;
  clip->OnFinished = [&] { finished = true; };
  clip->SetPosition(400);
  EXPECT_EQ(clip->Position(), 400);
  Settle(*device);
  device->ResetMeter();
  clip->Play(false);
  ASSERT_TRUE(PumpUntil([&] { return finished; }));
  Settle(*device);
  EXPECT_LT(device->Meter().Frames, FramesOf(250));  // a tail of 100 ms, in whole mixing buffers
  EXPECT_EQ(clip->Position(), 500);
  clip->SetPosition(10000);  // clamped to the end
  EXPECT_EQ(clip->Position(), 500);
}

TEST_F(SdlSound, ManyClipsSoundAtOnceAndMidiTakesTheMusicStream) {
  auto device = MakeDevice();
  device->Initialize();
  const Bytes wave = FixtureBytes("tone_pcm.wav"), midi = FixtureBytes("tune.mid");
  std::vector<std::unique_ptr<ISoundClip>> waves;
  int finished = 0;
  for (int i = 0; i < 40; ++i) {  // more than the mixer's first channels
    waves.push_back(device->OpenClip(wave.data(), wave.size(), cfWAV));
    waves.back()->OnFinished = [&] { ++finished; };
  }
  for (auto& c : waves) c->Play(false);
  EXPECT_TRUE(PumpUntil([&] { return finished == 40; }));

  auto first = device->OpenClip(midi.data(), midi.size(), cfMIDI);
  auto second = device->OpenClip(midi.data(), midi.size(), cfMIDI);
  int firstEnds = 0, secondEnds = 0;
  first->OnFinished = [&] { ++firstEnds; };
  second->OnFinished = [&] { ++secondEnds; };
  first->Play(true);
  second->Play(false);  // cuts the first off, without an end notice
  EXPECT_FALSE(first->Playing());
  ASSERT_TRUE(PumpUntil([&] { return secondEnds > 0; }));
  Settle(*device);
  EXPECT_EQ(firstEnds, 0);
  EXPECT_EQ(secondEnds, 1);
}

TEST_F(SdlSound, AMidiClipWithoutItsSoundfontPlaysSilenceToItsEnd) {
  // A missing file, and none at all (what the search gives on a desktop without one).
  for (const char* font : {"/nonexistent/none.sf2", ""}) {
    SCOPED_TRACE(font);
    auto device = MakeDevice(font);
    device->Initialize();
    const Bytes midi = FixtureBytes("tune.mid");
    auto clip = device->OpenClip(midi.data(), midi.size(), cfMIDI);
    EXPECT_EQ(clip->Length(), 480);
    bool finished = false;
    clip->OnFinished = [&] { finished = true; };
    device->ResetMeter();
    clip->Play(false);
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    Settle(*device);
    EXPECT_GE(device->Meter().Frames, FramesOf(480));
    EXPECT_LT(device->Meter().Frames, FramesOf(600));
    EXPECT_EQ(device->Meter().Peak, 0);
  }
}

TEST(SoundFont, FoundAsTheDesktopFindsIt) {
  TempDir dir;
  const std::string a = dir.File("a.sf2"), b = dir.File("b.sf2"), c = dir.File("c.sf2");
  WriteFileBytes(b, Bytes{1});
  WriteFileBytes(c, Bytes{1});
  const std::string missing = dir.File("missing.sf2");
  const std::vector<std::string> system = {a, b, c};  // a (the default alternative) is not there
  struct Case {
    const char* name;
    std::optional<std::string> env;
    std::vector<std::string> candidates;
    std::string expected;
  };
  const Case cases[] = {
      {"no variable: the first system file there", std::nullopt, system, b},
      {"the variable first", c, system, c},
      {"a list with ':'", missing + ":" + c, system, c},
      {"a list with ';'", missing + ";" + c + ";" + b, system, c},
      {"names that are not there are passed over", missing, system, b},
      {"an empty variable", std::string(), system, b},
      {"a folder is no soundfont", dir.Path(), system, b},
      {"nothing anywhere", missing, {a, missing}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(FindSoundFont(k.env ? k.env->c_str() : nullptr, k.candidates), k.expected);
  }
  EXPECT_EQ(SystemSoundFonts().front(), "/usr/share/sounds/sf2/default-GM.sf2");
}

TEST_F(SdlSound, BadClipsAreRefusedOrPlaySafelyToAnEnd) {
  auto device = MakeDevice();
  device->Initialize();
  std::mt19937 rng(7);
  Bytes noise(3000);
  for (auto& b : noise) b = static_cast<uint8_t>(rng());
  auto cut = [](const char* file, size_t keep) {
    Bytes b = FixtureBytes(file);
    b.resize(std::min(keep, b.size()));
    return b;
  };
  auto withNoise = [&](const char* file, size_t keep) {
    Bytes b = cut(file, keep);
    b.insert(b.end(), noise.begin(), noise.end());
    return b;
  };
  // The data chunk of the PCM fixture, stated 2.9 GB long in a file of a few hundred bytes.
  Bytes overlong = cut("tone_pcm.wav", 500);
  const size_t data =
      std::search(overlong.begin(), overlong.end(), kDataTag, kDataTag + 4) - overlong.begin();
  ASSERT_LT(data + 8, overlong.size());
  for (int i = 0; i < 4; ++i) overlong[data + 4 + i] = static_cast<uint8_t>(0xAC2B0012u >> (8 * i));
  enum Expect { kRefused, kEither };
  struct Case {
    const char* name;
    Bytes bytes;
    TClipFormat format;
    Expect expect;
  } cases[] = {
      {"noise as WAV", noise, cfWAV, kRefused},
      {"noise as MIDI", noise, cfMIDI, kRefused},
      {"noise as MP3", noise, cfMP3, kRefused},
      {"noise as WMA", noise, cfWMA, kRefused},
      {"MP3 as WAV", FixtureBytes("tone.mp3"), cfWAV, kRefused},
      {"WAV as MIDI", FixtureBytes("tone_pcm.wav"), cfMIDI, kRefused},
      {"MIDI as MP3", FixtureBytes("tune.mid"), cfMP3, kRefused},
      {"WAV as WMA", FixtureBytes("tone_ima.wav"), cfWMA, kRefused},
      {"WMA as MP3", FixtureBytes("tone.wma"), cfMP3, kRefused},
      {"WAV header only", cut("tone_pcm.wav", 44), cfWAV, kRefused},
      {"WAV cut in its header", cut("tone_pcm.wav", 30), cfWAV, kRefused},
      {"IMA wave cut short", cut("tone_ima.wav", 300), cfWAV, kEither},
      {"IMA wave header then noise", withNoise("tone_ima.wav", 60), cfWAV, kEither},
      {"PCM wave cut short", cut("tone_pcm.wav", 2000), cfWAV, kEither},
      {"PCM wave stating far more data than it holds", overlong, cfWAV, kEither},
      {"MIDI cut in a track", cut("tune.mid", 40), cfMIDI, kRefused},
      {"MIDI header then noise", withNoise("tune.mid", 22), cfMIDI, kEither},
      {"MP3 cut short", cut("tone.mp3", 700), cfMP3, kEither},
      {"MP3 frame header then noise", withNoise("tone.mp3", 4), cfMP3, kEither},
      {"WMA cut short", cut("tone.wma", 2000), cfWMA, kEither},
      {"WMA header then noise", withNoise("tone.wma", 40), cfWMA, kEither},
      {"empty", Bytes{}, cfWAV, kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ISoundClip> clip;
    try {
      clip = device->OpenClip(c.bytes.data(), c.bytes.size(), c.format);
    } catch (const ESoundError& e) {
      EXPECT_FALSE(std::string(e.what()).empty());
      continue;
    }
    EXPECT_NE(c.expect, kRefused) << "accepted";
    EXPECT_LE(clip->Length(), kMaxClipMilliseconds);
    bool finished = false;
    clip->OnFinished = [&] { finished = true; };
    clip->Play(false);
    EXPECT_TRUE(PumpUntil([&] { return finished; }, 30s));
  }
}

TEST_F(SdlSound, APlayerPlaysEveryFormatToItsEnd) {
  TQVMediaPlayerCollection players([this] { return MakeDevice(); });
  TObject window;
  players.SetParent(&window);
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    TQVMediaPlayer* p = players.Add();
    auto* device = dynamic_cast<TSdlSoundDevice*>(players.DXSound());
    ASSERT_NE(device, nullptr);
    p->SetSoundFormat(f.sound);
    TMemoryStream s(FixtureBytes(f.file));
    p->LoadFromStream(s);
    p->OpenIfNeeded();
    const bool control = f.sound == sfMP3 || f.sound == sfWMA;
    EXPECT_EQ(p->isOpen(), control);
    int finished = 0;
    p->OnFinished = [&](TObject*) { ++finished; };
    Settle(*device);
    device->ResetMeter();
    p->Play();
    ASSERT_TRUE(PumpUntil([&] { return finished > 0; }));
    Settle(*device);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_GT(device->Meter().Peak, 0.05);
    if (control) {
      EXPECT_GE(p->Length(), f.minMs);
      EXPECT_EQ(p->Position(), p->Length());
    } else {
      EXPECT_EQ(p->Length(), 0);
    }
  }
}

TEST_F(SdlSound, AnMp3PlayerWithContinueLoopsUntilStoppedAndUnloadSilencesIt) {
  TQVMediaPlayerCollection players([this] { return MakeDevice(); });
  TObject window;
  players.SetParent(&window);
  TQVMediaPlayer* p = players.Add();
  auto* device = dynamic_cast<TSdlSoundDevice*>(players.DXSound());
  p->SetSoundFormat(sfMP3);
  TMemoryStream s(FixtureBytes("tone.mp3"));
  p->LoadFromStream(s);
  p->OpenIfNeeded();
  int finished = 0;
  p->OnFinished = [&](TObject*) { ++finished; };
  p->SetContinue(true);
  p->Play();
  ASSERT_TRUE(PumpUntil([&] { return finished >= 3; }));
  EXPECT_TRUE(p->isPlaying());
  p->Stop();
  Settle(*device);
  const int ends = finished;
  const int64_t frames = device->Meter().Frames;
  Settle(*device);
  EXPECT_EQ(finished, ends);
  EXPECT_EQ(device->Meter().Frames, frames);

  p->Unload();
  EXPECT_FALSE(p->isOpen());
  p->Play();
  Settle(*device);
  EXPECT_EQ(device->Meter().Frames, frames);
}

TEST_F(SdlSound, ADriverThatCannotStartFailsOnceAndTheGamePlaysOnSilently) {
  int made = 0;
  TQVMediaPlayerCollection players([&] {
    ++made;
    return std::make_unique<TSdlSoundDevice>(
        TSdlSoundOptions{queue.Poster(), "no-such-driver", kDefaultSoundFont});
  });
  TQVMediaPlayer* p = players.Add();
  players.Add();
  EXPECT_TRUE(players.SoundInitFailed());
  EXPECT_EQ(made, 1);
  EXPECT_EQ(players.DXSound(), nullptr);
  p->SetSoundFormat(sfWAV);
  TMemoryStream s(FixtureBytes("tone_pcm.wav"));
  p->LoadFromStream(s);
  p->Play();

  TSdlSoundDevice bare(TSdlSoundOptions{queue.Poster(), "no-such-driver"});
  EXPECT_THROW(bare.Initialize(), ESoundError);
  EXPECT_THROW(bare.OpenClip(s.Memory(), static_cast<size_t>(s.Size()), cfWAV), ESoundError);
  TSdlSoundDevice noHook(TSdlSoundOptions{});
  EXPECT_THROW(noHook.Initialize(), ESoundError);
}

TEST_F(SdlSound, WithoutASoundCardTheDefaultFallsBackToASilentDriver) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto device = MakeDevice();
  device->Initialize();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  EXPECT_EQ(device->DriverName(), "dummy");
}

// ---- what the device checks before any decoder sees the bytes ----------------------------------

TEST(ClipHeaders, TheFixturesAnnounceTheirFormats) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const Bytes b = FixtureBytes(f.file);
    EXPECT_EQ(DetectClipFormat(b.data(), b.size()), f.clip);
  }
  const Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
  EXPECT_EQ(DetectClipFormat(text.data(), text.size()), std::nullopt);
  EXPECT_THROW(SniffClipFormat(text.data(), text.size()), ESoundError);
}

TEST(ClipHeaders, WaveInfoTellsPlainFromCompressedSamples) {
  const Bytes pcm = FixtureBytes("tone_pcm.wav"), ima = FixtureBytes("tone_ima.wav");
  const TWaveInfo a = ReadWaveInfo(pcm.data(), pcm.size());
  EXPECT_EQ(a.FormatTag, 1);
  EXPECT_EQ(a.SamplesPerSec, 11025u);
  EXPECT_EQ(a.Channels, 1);
  EXPECT_TRUE(a.Plain());
  EXPECT_EQ(a.Milliseconds, 500);
  const TWaveInfo b = ReadWaveInfo(ima.data(), ima.size());
  EXPECT_EQ(b.FormatTag, 0x11);
  EXPECT_FALSE(b.Plain());
}

namespace {

Bytes Smf(const Bytes& track, uint16_t division = 96) {
  Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, uint8_t(division >> 8), uint8_t(division)};
  const uint32_t n = static_cast<uint32_t>(track.size());
  Bytes head = {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
  b.insert(b.end(), head.begin(), head.end());
  b.insert(b.end(), track.begin(), track.end());
  return b;
}

}  // namespace

TEST(ClipHeaders, MidiLengthFollowsTheTempoMapAndIsCapped) {
  const Bytes tune = FixtureBytes("tune.mid");
  EXPECT_EQ(ReadMidiInfo(tune.data(), tune.size()).Milliseconds, 480);

  // 96 ticks at the default 120 beats a minute, a tempo of 1 s a beat, 96 ticks more, running status.
  const Bytes tempo = Smf({0x00, 0x90, 60,   100,  0x60, 60, 0,   0x00, 0xFF, 0x51, 3,
                           0x0F, 0x42, 0x40, 0x60, 0x90, 62, 100, 0x00, 0xFF, 0x2F, 0x00});
  EXPECT_EQ(ReadMidiInfo(tempo.data(), tempo.size()).Milliseconds, 1500);

  // A RIFF MIDI wrapper is looked through.
  Bytes rmid = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'};
  const uint32_t n = static_cast<uint32_t>(tempo.size());
  for (int i = 0; i < 4; ++i) rmid.push_back(uint8_t(n >> (8 * i)));
  rmid.insert(rmid.end(), tempo.begin(), tempo.end());
  EXPECT_EQ(DetectClipFormat(rmid.data(), rmid.size()), cfMIDI);
  const TMidiInfo wrapped = ReadMidiInfo(rmid.data(), rmid.size());
  EXPECT_EQ(wrapped.Offset, 20u);
  EXPECT_EQ(wrapped.Milliseconds, 1500);

  // One note held for 2^28 - 1 ticks: a 24-byte file that would play for days.
  const Bytes endless =
      Smf({0x00, 0x90, 60, 100, 0xFF, 0xFF, 0xFF, 0x7F, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
  EXPECT_THROW(ReadMidiInfo(endless.data(), endless.size()), ESoundError);
}

TEST(ClipHeaders, DamagedMidiFilesAreRefused) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"data with no status", Smf({0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00})},
      {"event cut off", Smf({0x00, 0x90, 60})},
      {"meta longer than the track", Smf({0x00, 0xFF, 0x01, 0x40, 'a'})},
      {"number of five bytes", Smf({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 0})},
      {"system message in a file", Smf({0x00, 0xF8, 0x00, 0xFF, 0x2F, 0x00})},
      {"no tracks", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}},
      {"zero division", Smf({0x00, 0xFF, 0x2F, 0x00}, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(ReadMidiInfo(c.bytes.data(), c.bytes.size()), ESoundError);
  }
}

TEST(ClipHeaders, AWaveLongerThanTenMinutesIsRefusedBeforeDecoding) {
  // 8-bit mono at 8 kHz: 601 s of it are 4.8 MB.
  const uint32_t dataSize = 8000 * 601;
  Bytes b = {'R', 'I', 'F', 'F'};
  PutU32(b, 36 + dataSize);
  for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
  PutU32(b, 16);
  PutU16(b, 1);
  PutU16(b, 1);
  PutU32(b, 8000);
  PutU32(b, 8000);
  PutU16(b, 1);
  PutU16(b, 8);
  for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
  PutU32(b, dataSize);
  b.resize(b.size() + dataSize, 0x80);
  EXPECT_THROW(ReadWaveInfo(b.data(), b.size()), ESoundError);
}

TEST(ClipHeaders, Mp3StartsWithATagOrALayerThreeFrame) {
  const Bytes mp3 = FixtureBytes("tone.mp3");
  EXPECT_EQ(CheckMp3Start(mp3.data(), mp3.size()), 0u);
  const Bytes tagged = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 2, 0, 0, 0xFF, 0xFB, 0x90, 0x00};
  EXPECT_EQ(CheckMp3Start(tagged.data(), tagged.size()), 12u);
  const Bytes onlyTag = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20, 0, 0};
  EXPECT_THROW(CheckMp3Start(onlyTag.data(), onlyTag.size()), ESoundError);
  const Bytes layer2 = {0xFF, 0xFD, 0x90, 0x00};  // MPEG-1 layer II
  EXPECT_THROW(CheckMp3Start(layer2.data(), layer2.size()), ESoundError);
}

// ---- jigsaw-pack sound -------------------------------------------------------------------------

TEST(PackSound, PlaysEachFixtureAndReportsItsSound) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const ToolResult r = RunPack({"sound", SourceDir() + "/tests/fixtures/sound/" + f.file});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    const char* expected = f.clip == cfWAV    ? "wav"
                           : f.clip == cfMIDI ? "midi"
                           : f.clip == cfMP3  ? "mp3"
                                              : "wma";
    EXPECT_EQ(j["format"], expected);
    EXPECT_GE(j["seconds"].get<double>(), f.minMs / 1000.0);
    EXPECT_LE(j["seconds"].get<double>(), f.maxMs / 1000.0);
    EXPECT_GE(j["frames"].get<int64_t>(), FramesOf(f.minMs) * 9 / 10);
    EXPECT_GT(j["peak"].get<double>(), 0.05);
  }
}

TEST(PackSound, AClipThatCannotBePlayedIsAnErrorWithTheReason) {
  TempDir dir;
  WriteFileBytes(dir.File("text.wav"), {'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd'});
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"no format in the bytes",
       {"sound", dir.File("text.wav")},
       "The file is not a WAV, MIDI, MP3 or WMA sound"},
      {"MP3 told to be WMA",
       {"sound", SourceDir() + "/tests/fixtures/sound/tone.mp3", "--format", "wma"},
       "The sound is not a WMA file"},
      {"missing file", {"sound", dir.File("missing.mid")}, "missing.mid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolResult r = RunPack(c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("jigsaw-pack: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}
