// SPDX-License-Identifier: GPL-2.0-or-later
// The players and their collection, against a scripted sound device and hand-fired timers: which
// clip each format opens, how Play, Stop, Unload, looping and the completion handler behave.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sound/sound_player.h"
#include "platform/core/errors.h"
#include "platform/core/streams.h"
#include "support/test_files.h"

namespace {

class FakeDevice;

// A clip that moves only when the test says so.
class FakeClip : public ISoundClip {
 public:
  FakeClip(FakeDevice* device, TClipFormat format, Bytes bytes);
  ~FakeClip() override;
  void Play(bool looped) override {
    if (pos >= length) pos = 0;
    playing = true;
    paused = false;
    this->looped = looped;
    ++plays;
  }
  void Stop() override {
    playing = paused = false;
    pos = 0;
  }
  void Pause() override {
    if (!playing) return;
    playing = false;
    paused = true;
  }
  void Resume() override {
    if (!paused) return;
    paused = false;
    playing = true;
  }
  bool Playing() const override { return playing; }
  bool Paused() const override { return paused; }
  int64_t Position() const override { return pos; }
  int64_t Length() const override { return length; }
  void SetPosition(int64_t ms) override { pos = std::clamp<int64_t>(ms, 0, length); }

  // The sound reaches the end of the clip.
  void RunToEnd() {
    ASSERT_TRUE(playing);
    if (looped) {
      pos = 0;
      return;
    }
    pos = length;
    playing = false;
    if (OnFinished) OnFinished();
  }

  FakeDevice* device;
  TClipFormat format;
  Bytes bytes;
  int64_t length = 1000;
  int64_t pos = 0;
  bool playing = false, paused = false, looped = false;
  int plays = 0;
};

class FakeDevice : public ISoundDevice {
 public:
  ~FakeDevice() override { EXPECT_TRUE(clips.empty()) << "a clip outlived its device"; }
  void Initialize() override {
    ++initCalls;
    if (initThrows) throw ESoundError("no sound card");
    initialized = initSucceeds;
  }
  bool Initialized() const override { return initialized; }
  std::unique_ptr<ISoundClip> OpenClip(const uint8_t* data, size_t size, TClipFormat format) override {
    ++opened;
    Bytes b(data, data + size);
    if (size >= 3 && std::string(b.begin(), b.begin() + 3) == "BAD") throw ESoundError("cannot decode");
    return std::make_unique<FakeClip>(this, format, std::move(b));
  }
  FakeClip* Last() const { return clips.empty() ? nullptr : clips.back(); }

  bool initThrows = false, initSucceeds = true, initialized = false;
  int initCalls = 0, opened = 0;
  std::vector<FakeClip*> clips;  // alive, oldest first
};

FakeClip::FakeClip(FakeDevice* d, TClipFormat f, Bytes b) : device(d), format(f), bytes(std::move(b)) {
  device->clips.push_back(this);
}
FakeClip::~FakeClip() { std::erase(device->clips, this); }

class FakeTimer : public ITimer {
 public:
  explicit FakeTimer(std::vector<FakeTimer*>* all) : FAll(all) { FAll->push_back(this); }
  ~FakeTimer() override { std::erase(*FAll, this); }
  void SetInterval(int ms) override { interval = ms; }
  int Interval() const override { return interval; }
  void SetEnabled(bool e) override { enabled = e; }
  bool Enabled() const override { return enabled; }
  void Fire() {
    if (enabled && interval > 0 && OnTimer) OnTimer();
  }
  int interval = 0;
  bool enabled = false;

 private:
  std::vector<FakeTimer*>* FAll;
};

class FakeTimers : public ITimerFactory {
 public:
  std::unique_ptr<ITimer> CreateTimer() override { return std::make_unique<FakeTimer>(&all); }
  std::vector<FakeTimer*> all;
};

const Bytes kClip = {'C', 'L', 'I', 'P', 1, 2, 3};
const Bytes kBad = {'B', 'A', 'D', 0};

void Load(TQVMediaPlayer& p, TSoundFormat format, const Bytes& bytes = kClip) {
  p.SetSoundFormat(format);
  TMemoryStream s(bytes);
  s.SetPosition(static_cast<int64_t>(bytes.size()));  // the player must read from the start anyway
  p.LoadFromStream(s);
}

// A player on the fake device with a parent and a finish counter.
struct Rig {
  FakeDevice device;
  FakeTimers timers;
  TObject window;
  TQVMediaPlayer player{&timers};
  int finished = 0;
  TObject* sender = nullptr;
  Rig() {
    player.SetDXSound(&device);
    player.SetParent(&window);
    player.OnFinished = [this](TObject* s) {
      ++finished;
      sender = s;
    };
  }
  // Loaded and, for MP3 and WMA, opened.
  FakeClip* Ready(TSoundFormat format, const Bytes& bytes = kClip) {
    Load(player, format, bytes);
    player.OpenIfNeeded();
    return device.Last();
  }
};

}  // namespace

TEST(MediaPlayer, WaveAndMidiPlayOnTheDeviceAndLoopWithContinue) {
  for (TSoundFormat format : {sfWAV, sfMIDI}) {
    SCOPED_TRACE(format == sfWAV ? "WAV" : "MIDI");
    Rig r;
    FakeClip* clip = r.Ready(format);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->format, format == sfWAV ? cfWAV : cfMIDI);
    EXPECT_EQ(clip->bytes, kClip);
    EXPECT_FALSE(r.player.isOpen());

    r.player.Play();
    EXPECT_TRUE(clip->playing);
    EXPECT_FALSE(clip->looped);
    clip->pos = 400;
    r.player.Play();  // comes again: starts over
    EXPECT_EQ(clip->pos, 0);
    EXPECT_EQ(clip->plays, 2);
    clip->RunToEnd();
    EXPECT_EQ(r.finished, 1);
    EXPECT_EQ(r.sender, &r.player);

    r.player.SetContinue(true);
    r.player.Play();
    EXPECT_TRUE(clip->looped);
    clip->RunToEnd();
    EXPECT_TRUE(clip->playing);
    EXPECT_EQ(r.finished, 1);

    r.player.Stop();
    EXPECT_FALSE(clip->playing);
    EXPECT_FALSE(r.player.isPlaying());
    // No control: position and length are 0 whatever the clip says.
    clip->pos = 300;
    EXPECT_EQ(r.player.Position(), 0);
    EXPECT_EQ(r.player.Length(), 0);
  }
}

TEST(MediaPlayer, UnloadFreesAWaveButOnlyStopsAMidiClip) {
  Rig wave;
  wave.Ready(sfWAV);
  wave.player.Play();
  wave.player.Unload();
  EXPECT_TRUE(wave.device.clips.empty());
  wave.player.Play();  // nothing left to play
  EXPECT_TRUE(wave.device.clips.empty());

  Rig midi;
  FakeClip* clip = midi.Ready(sfMIDI);
  midi.player.Play();
  midi.player.Unload();
  ASSERT_EQ(midi.device.clips.size(), 1u);
  EXPECT_FALSE(clip->playing);
  midi.player.Play();  // the music starts again after a stop of the music
  EXPECT_TRUE(clip->playing);
}

TEST(MediaPlayer, ReloadingReplacesTheClipAndSilencesTheOldOne) {
  Rig r;
  FakeClip* midi = r.Ready(sfMIDI);
  r.player.Play();
  r.Ready(sfMIDI, {'N', 'E', 'W'});
  ASSERT_EQ(r.device.clips.size(), 1u);
  EXPECT_EQ(r.device.Last()->bytes, (Bytes{'N', 'E', 'W'}));

  midi = r.device.Last();
  r.player.Play();
  r.Ready(sfWAV);  // another format now: the MIDI clip must not sound on
  EXPECT_FALSE(midi->playing);
  EXPECT_EQ(r.device.Last()->format, cfWAV);
}

TEST(MediaPlayer, WithoutADeviceNothingLoadsAndNothingFails) {
  for (TSoundFormat format : {sfWAV, sfMIDI, sfMP3, sfWMA, sfUnknown}) {
    SCOPED_TRACE(static_cast<int>(format));
    TObject window;
    TQVMediaPlayer p;
    p.SetParent(&window);
    Load(p, format);
    p.OpenIfNeeded();
    p.Play();
    p.Stop();
    p.Unload();
    EXPECT_FALSE(p.isOpen());
    EXPECT_EQ(p.Position(), 0);
  }
}

TEST(MediaPlayer, ARefusedWaveOrMidiClipRaisesTheDevicesError) {
  for (TSoundFormat format : {sfWAV, sfMIDI}) {
    Rig r;
    EXPECT_THROW(Load(r.player, format, kBad), ESoundError);
    r.player.Play();  // keeps no clip
    EXPECT_TRUE(r.device.clips.empty());
  }
}

TEST(MediaPlayer, UnknownFormatLoadsAndPlaysNothing) {
  Rig r;
  Load(r.player, sfUnknown);
  r.player.OpenIfNeeded();
  r.player.Play();
  EXPECT_EQ(r.device.opened, 0);
}

TEST(MediaPlayerControl, OpensOnlyWhenAskedAndOnlyWithAParent) {
  struct Case {
    const char* name;
    TSoundFormat format;
    TClipFormat clip;
  } cases[] = {{"MP3", sfMP3, cfMP3}, {"WMA", sfWMA, cfWMA}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    Load(r.player, c.format);
    EXPECT_EQ(r.device.opened, 0) << "decoded before it was opened";
    EXPECT_FALSE(r.player.isOpen());

    r.player.SetParent(nullptr);
    r.player.OpenIfNeeded();
    EXPECT_FALSE(r.player.isOpen());
    r.player.SetParent(&r.window);  // passed on to the control
    r.player.OpenIfNeeded();
    ASSERT_TRUE(r.player.isOpen());
    ASSERT_NE(r.device.Last(), nullptr);
    EXPECT_EQ(r.device.Last()->format, c.clip);
    EXPECT_EQ(r.device.Last()->bytes, kClip);
    r.player.OpenIfNeeded();  // already open: no second decode
    EXPECT_EQ(r.device.opened, 1);
  }
}

TEST(MediaPlayerControl, StopThenPlayResumesAndPlayAfterTheEndStartsOver) {
  Rig r;
  FakeClip* clip = r.Ready(sfMP3);
  r.player.Play();
  EXPECT_TRUE(clip->playing);
  clip->pos = 400;
  EXPECT_EQ(r.player.Position(), 400);
  EXPECT_EQ(r.player.Length(), 1000);

  r.player.Stop();
  EXPECT_FALSE(clip->playing);
  EXPECT_EQ(clip->pos, 400);
  r.player.Play();
  EXPECT_TRUE(clip->playing);
  EXPECT_EQ(clip->pos, 400);
  r.player.Play();  // playing already: goes on where it is
  EXPECT_EQ(clip->pos, 400);

  clip->RunToEnd();
  EXPECT_EQ(r.finished, 1);
  EXPECT_FALSE(r.player.isPlaying());
  EXPECT_FALSE(clip->playing);
  r.player.Play();
  EXPECT_TRUE(clip->playing);
  EXPECT_EQ(clip->pos, 0);
}

TEST(MediaPlayerControl, ContinueRaisesOnFinishedAtEveryEndAndPlaysOn) {
  Rig r;
  FakeClip* clip = r.Ready(sfWMA);
  r.player.SetContinue(true);
  r.player.Play();
  for (int end = 1; end <= 3; ++end) {
    clip->pos = 700;
    clip->RunToEnd();
    EXPECT_EQ(r.finished, end);
    EXPECT_TRUE(clip->playing);
    EXPECT_EQ(clip->pos, 0);
    EXPECT_TRUE(r.player.isPlaying());
  }
  r.player.Stop();  // no longer requested: the next end does not restart
  r.player.Play();
  r.player.SetContinue(false);
  clip->RunToEnd();
  EXPECT_FALSE(clip->playing);
  EXPECT_EQ(r.finished, 4);
}

TEST(MediaPlayerControl, PlayBeforeOpenOnlyRequestsPlay) {
  Rig r;
  Load(r.player, sfMP3);
  r.player.SetContinue(true);
  r.player.Play();  // never opened: nothing sounds, but play is requested
  EXPECT_EQ(r.device.opened, 0);
  r.player.OpenIfNeeded();
  FakeClip* clip = r.device.Last();
  EXPECT_FALSE(clip->playing);
  r.player.MciNotify(mpStopped);  // the request makes the completion handler start the loop
  EXPECT_TRUE(clip->playing);
  EXPECT_TRUE(r.player.isPlaying());
}

TEST(MediaPlayerControl, CompletionHandlerByMode) {
  struct Case {
    const char* name;
    bool playingBefore;  // isPlaying before the notice
    bool continueOn;
    int64_t pos;  // of a 1000 ms clip
    TMPModes mode;
    bool isOpen, isPlaying, restarted;
    int finished;
  } cases[] = {
      {"not ready closes", false, false, 0, mpNotReady, false, false, false, 0},
      {"open opens", false, false, 0, mpOpen, true, false, false, 0},
      {"paused stops playing", true, false, 500, mpPaused, true, false, false, 0},
      {"playing, first notice", false, false, 500, mpPlaying, true, true, false, 0},
      {"playing, before the end", true, false, 500, mpPlaying, true, true, false, 0},
      {"playing, at the end", true, false, 1000, mpPlaying, true, false, false, 1},
      {"playing, at the end, looping", true, true, 1000, mpPlaying, true, false, true, 0},
      {"stopped, not looping", true, false, 1000, mpStopped, true, false, false, 1},
      {"stopped, looping", true, true, 1000, mpStopped, true, true, true, 1},
      {"recording changes nothing", true, false, 500, mpRecording, true, true, false, 0},
      {"seeking changes nothing", false, false, 500, mpSeeking, true, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    FakeClip* clip = r.Ready(sfMP3);
    r.player.SetContinue(c.continueOn);
    r.player.Play();
    if (c.playingBefore) r.player.MciNotify(mpPlaying);
    ASSERT_EQ(r.player.isPlaying(), c.playingBefore);
    clip->pos = c.pos;
    if (c.pos >= clip->length) clip->playing = false;  // the control stopped at the end
    const int playsBefore = clip->plays;
    r.player.MciNotify(c.mode);
    EXPECT_EQ(r.player.isOpen(), c.isOpen);
    EXPECT_EQ(r.player.isPlaying(), c.isPlaying);
    EXPECT_EQ(clip->plays > playsBefore, c.restarted);
    EXPECT_EQ(r.finished, c.finished);
  }
}

TEST(MediaPlayerControl, LoadingAgainFreesTheFirstClipAndUnloadCloses) {
  Rig r;
  r.Ready(sfMP3);
  r.Ready(sfMP3, {'T', 'W', 'O'});
  ASSERT_EQ(r.device.clips.size(), 1u);
  EXPECT_EQ(r.device.Last()->bytes, (Bytes{'T', 'W', 'O'}));

  r.player.Play();
  r.player.Unload();
  EXPECT_FALSE(r.player.isOpen());
  EXPECT_TRUE(r.device.clips.empty());
  r.player.OpenIfNeeded();  // the clip is still loaded: it opens again
  EXPECT_TRUE(r.player.isOpen());
}

TEST(MediaPlayerControl, AClipTheDeviceRefusesStaysClosedWithItsReason) {
  Rig r;
  Load(r.player, sfMP3, kBad);  // MP3 is decoded on opening, not on loading
  r.player.OpenIfNeeded();
  EXPECT_FALSE(r.player.isOpen());
  EXPECT_EQ(r.player.OpenError(), "cannot decode");
  r.player.Play();
  EXPECT_TRUE(r.device.clips.empty());
}

TEST(MediaPlayerControl, LoopTimerRunsWhileContinueAndRewindsAtTheEnd) {
  Rig r;
  FakeClip* clip = r.Ready(sfMP3);
  ASSERT_EQ(r.timers.all.size(), 1u);
  FakeTimer* timer = r.timers.all[0];
  EXPECT_EQ(timer->interval, 10);
  EXPECT_FALSE(timer->enabled);
  r.player.SetContinue(true);
  EXPECT_TRUE(timer->enabled);

  clip->pos = 600;
  timer->Fire();
  EXPECT_EQ(clip->pos, 600);
  clip->pos = clip->length;
  timer->Fire();
  EXPECT_EQ(clip->pos, 0);

  r.player.SetContinue(false);
  EXPECT_FALSE(timer->enabled);
}

TEST(MediaPlayer, FilenameLoadsAFileThatExistsAndOnlyKeepsOtherNames) {
  TempDir dir;
  Rig r;
  r.player.SetSoundFormat(sfWAV);
  r.player.SetFilename(dir.File("missing.wav"));
  EXPECT_EQ(r.player.Filename(), dir.File("missing.wav"));
  EXPECT_EQ(r.device.opened, 0);

  WriteFileBytes(dir.File("clip.wav"), kClip);
  r.player.SetFilename(dir.File("clip.wav"));
  ASSERT_NE(r.device.Last(), nullptr);
  EXPECT_EQ(r.device.Last()->bytes, kClip);
  EXPECT_THROW(r.player.LoadFromFile(dir.File("missing.wav")), EFOpenError);
}

TEST(MediaPlayerCollection, AddHandsEveryPlayerTheOneDeviceAndTheParent) {
  int made = 0;
  FakeDevice* device = nullptr;
  TObject window;
  {
    TQVMediaPlayerCollection c([&] {
      ++made;
      auto d = std::make_unique<FakeDevice>();
      device = d.get();
      return d;
    });
    c.SetParent(&window);
    TQVMediaPlayer* a = c.Add();
    TQVMediaPlayer* b = c.Add();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Items(0), a);
    EXPECT_EQ(c.Items(1), b);
    EXPECT_EQ(c.Items(2), nullptr);
    EXPECT_EQ(c.Items(-1), nullptr);
    EXPECT_EQ(a->DXSound(), device);
    EXPECT_EQ(c.DXSound(), device);
    EXPECT_EQ(b->Parent(), &window);
    TObject other;
    c.SetParent(&other);
    EXPECT_EQ(a->Parent(), &other);

    Load(*a, sfWAV);
    Load(*b, sfMIDI);
    EXPECT_EQ(device->clips.size(), 2u);
    c.Clear();
    EXPECT_EQ(c.Count(), 0);
    EXPECT_TRUE(device->clips.empty());
    Load(*c.Add(), sfWAV);  // left loaded: the collection frees the players before the device
  }
  EXPECT_EQ(made, 1);
}

TEST(MediaPlayerCollection, ADeviceThatFailsIsNeverAskedAgainOneThatDidNotStartIs) {
  struct Case {
    const char* name;
    bool throws, starts;
    int madeAfterTwoAdds;
    bool failed, hasDevice;
  } cases[] = {
      {"raises while starting", true, false, 1, true, false},
      {"comes up without starting", false, false, 2, false, false},
      {"starts", false, true, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int made = 0;
    TQVMediaPlayerCollection col([&] {
      ++made;
      auto d = std::make_unique<FakeDevice>();
      d->initThrows = c.throws;
      d->initSucceeds = c.starts;
      return d;
    });
    TQVMediaPlayer* p = col.Add();
    col.Add();
    EXPECT_EQ(made, c.madeAfterTwoAdds);
    EXPECT_EQ(col.SoundInitFailed(), c.failed);
    EXPECT_EQ(col.DXSound() != nullptr, c.hasDevice);
    EXPECT_EQ(p->DXSound() != nullptr, c.hasDevice);
    Load(*p, sfWAV);  // with no device: silently nothing
    p->Play();
  }
}
