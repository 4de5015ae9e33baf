// SPDX-License-Identifier: GPL-2.0-or-later
// The players and their collection, against a scripted sound device and hand-fired timers: which
// clip each format opens, how Play, Stop, Unload, looping and the completion handler behave.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "platform/core/errors.h"
#include "platform/core/streams.h"
#include "sound/sound_player.h"
#include "support/fakes/fake_timer.h"
#include "support/test_files.h"

namespace {

// FakeClip points back to the device that made it, and the device keeps a list of its living
// clips. Each needs the other, so the clip's constructor and destructor are defined below, once
// FakeDevice is complete.
class FakeDevice;

// A clip that moves only when the test says so.
class FakeClip : public SoundClip {
 public:
  FakeClip(FakeDevice* device, ClipFormat format, Bytes bytes);
  ~FakeClip() override;
  // Rewinds on its own just when the clip is at its end; from any other position it goes on from
  // there. A test can therefore set pos to 400 and see from it whether the player itself started
  // over.
  void play(bool loop) override {
    if (pos >= lengthMs) pos = 0;
    isPlaying = true;
    isPaused = false;
    this->looped = loop;
    ++plays;
  }
  // Goes back to 0, while pause keeps the position. That difference shows which of the two the
  // player used for its own stop.
  void stop() override {
    isPlaying = isPaused = false;
    pos = 0;
  }
  void pause() override {
    if (!isPlaying) return;
    isPlaying = false;
    isPaused = true;
  }
  void resume() override {
    if (!isPaused) return;
    isPaused = false;
    isPlaying = true;
  }
  bool playing() const override { return isPlaying; }
  bool paused() const override { return isPaused; }
  int64_t position() const override { return pos; }
  int64_t length() const override { return lengthMs; }
  void setPosition(int64_t ms) override { pos = std::clamp<int64_t>(ms, 0, lengthMs); }

  // The sound reaches the end of the clip.
  void runToEnd() {
    ASSERT_TRUE(isPlaying);
    // A looping clip wraps around without reporting an end, so finish counts stay unchanged for
    // clips that loop by themselves.
    if (looped) {
      pos = 0;
      return;
    }
    // The end state is set before the callback, because a handler may call play() again. Clearing
    // isPlaying afterwards would undo that restart.
    pos = lengthMs;
    isPlaying = false;
    if (onFinished) onFinished();
  }

  FakeDevice* device;
  ClipFormat format;
  Bytes bytes;
  int64_t lengthMs = 1000;
  int64_t pos = 0;
  bool isPlaying = false, isPaused = false, looped = false;
  // Counts play() calls, so a restart shows even when the clip was already playing.
  int plays = 0;
};

class FakeDevice : public SoundDevice {
 public:
  // Clips hold a raw pointer to the device and write to its list in their destructor, so whoever
  // owns both has to free the clips first.
  ~FakeDevice() override { EXPECT_TRUE(clips.empty()) << "a clip outlived its device"; }
  // Start-up can fail in two ways: by throwing, or by returning with initialized() still false.
  // The player list treats them differently.
  void initialize() override {
    ++initCalls;
    if (initThrows) throw SoundError("no sound card");
    isInitialized = initSucceeds;
  }
  bool initialized() const override { return isInitialized; }
  std::unique_ptr<SoundClip> openClip(const uint8_t* data, size_t size, ClipFormat format) override {
    ++opened;
    Bytes b(data, data + size);
    if (size >= 3 && std::string(b.begin(), b.begin() + 3) == "BAD") throw SoundError("cannot decode");
    return std::make_unique<FakeClip>(this, format, std::move(b));
  }
  FakeClip* last() const { return clips.empty() ? nullptr : clips.back(); }

  bool initThrows = false, initSucceeds = true, isInitialized = false;
  int initCalls = 0, opened = 0;
  // Not owning: the unique_ptr handed out by openClip owns the clip. The pointers here and from
  // last() go bad when the player frees it.
  std::vector<FakeClip*> clips;  // alive, oldest first
};

FakeClip::FakeClip(FakeDevice* d, ClipFormat f, Bytes b) : device(d), format(f), bytes(std::move(b)) {
  device->clips.push_back(this);
}
FakeClip::~FakeClip() { std::erase(device->clips, this); }

const Bytes kClip = {'C', 'L', 'I', 'P', 1, 2, 3};
const Bytes kBad = {'B', 'A', 'D', 0};

// The format is set before the read because reading acts on it: WAV and MIDI are opened right
// there, while MP3 and WMA wait for openIfNeeded. The stream ends with this function, so a later
// opening cannot depend on it.
void load(SoundPlayer& p, SoundFormat format, const Bytes& bytes = kClip) {
  p.setSoundFormat(format);
  MemoryStream s(bytes);
  s.setPosition(static_cast<int64_t>(bytes.size()));  // the player must read from the start anyway
  p.readFrom(s);
}

// A player on the fake device with a parent and a finish counter.
struct Rig {
  // Members are destroyed in reverse order, so the player goes first and frees its clips before
  // the device checks that none is left. The clock and the parent outlive it too. Keep the player
  // declared after them.
  FakeDevice device;
  FakeClock clock;
  EventSender window;
  SoundPlayer player{&clock};
  int finished = 0;
  EventSender* sender = nullptr;
  Rig() {
    player.setDxSound(&device);
    player.setParent(&window);
    player.onFinished = [this](EventSender* s) {
      ++finished;
      sender = s;
    };
  }
  // Loaded and, for MP3 and WMA, opened.
  FakeClip* ready(SoundFormat format, const Bytes& bytes = kClip) {
    load(player, format, bytes);
    player.openIfNeeded();
    return device.last();
  }
};

}  // namespace

TEST(SoundPlayer, WaveAndMidiPlayOnTheDeviceAndLoopWithContinue) {
  for (SoundFormat format : {SoundFormat::Wav, SoundFormat::Midi}) {
    SCOPED_TRACE(format == SoundFormat::Wav ? "WAV" : "MIDI");
    Rig r;
    FakeClip* clip = r.ready(format);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->format, format == SoundFormat::Wav ? ClipFormat::Wav : ClipFormat::Midi);
    EXPECT_EQ(clip->bytes, kClip);
    EXPECT_FALSE(r.player.isOpen());

    r.player.play();
    EXPECT_TRUE(clip->isPlaying);
    EXPECT_FALSE(clip->looped);
    clip->pos = 400;
    r.player.play();  // comes again: starts over
    EXPECT_EQ(clip->pos, 0);
    EXPECT_EQ(clip->plays, 2);
    clip->runToEnd();
    EXPECT_EQ(r.finished, 1);
    EXPECT_EQ(r.sender, &r.player);

    // Looping is handed to the clip itself here, which then wraps without a finish callback: the
    // count stays at 1 although the sound reached its end twice.
    r.player.setContinue(true);
    r.player.play();
    EXPECT_TRUE(clip->looped);
    clip->runToEnd();
    EXPECT_TRUE(clip->isPlaying);
    EXPECT_EQ(r.finished, 1);

    r.player.stop();
    EXPECT_FALSE(clip->isPlaying);
    EXPECT_FALSE(r.player.isPlaying());
    // No control: position and lengthMs are 0 whatever the clip says.
    clip->pos = 300;
    EXPECT_EQ(r.player.position(), 0);
    EXPECT_EQ(r.player.length(), 0);
  }
}

TEST(SoundPlayer, UnloadFreesAWaveButOnlyStopsAMidiClip) {
  Rig wave;
  wave.ready(SoundFormat::Wav);
  wave.player.play();
  wave.player.unload();
  EXPECT_TRUE(wave.device.clips.empty());
  wave.player.play();  // nothing left to play
  EXPECT_TRUE(wave.device.clips.empty());

  Rig midi;
  FakeClip* clip = midi.ready(SoundFormat::Midi);
  midi.player.play();
  midi.player.unload();
  ASSERT_EQ(midi.device.clips.size(), 1u);
  EXPECT_FALSE(clip->isPlaying);
  midi.player.play();  // the music starts again after a stop of the music
  EXPECT_TRUE(clip->isPlaying);
}

TEST(SoundPlayer, ReloadingReplacesTheClipAndSilencesTheOldOne) {
  Rig r;
  FakeClip* midi = r.ready(SoundFormat::Midi);
  r.player.play();
  r.ready(SoundFormat::Midi, {'N', 'E', 'W'});
  ASSERT_EQ(r.device.clips.size(), 1u);
  EXPECT_EQ(r.device.last()->bytes, (Bytes{'N', 'E', 'W'}));

  // The reload freed the clip midi pointed to, so the pointer has to be taken again before it is
  // used.
  midi = r.device.last();
  r.player.play();
  r.ready(SoundFormat::Wav);  // another format now: the MIDI clip must not sound on
  // Loading another format stops the MIDI clip but must leave it alive, as this check still reads
  // it.
  EXPECT_FALSE(midi->isPlaying);
  EXPECT_EQ(r.device.last()->format, ClipFormat::Wav);
}

TEST(SoundPlayer, WithoutADeviceNothingLoadsAndNothingFails) {
  for (SoundFormat format : {SoundFormat::Wav, SoundFormat::Midi, SoundFormat::Mp3, SoundFormat::Wma, SoundFormat::Unknown}) {
    SCOPED_TRACE(static_cast<int>(format));
    EventSender window;
    SoundPlayer p;
    p.setParent(&window);
    load(p, format);
    p.openIfNeeded();
    p.play();
    p.stop();
    p.unload();
    EXPECT_FALSE(p.isOpen());
    EXPECT_EQ(p.position(), 0);
  }
}

TEST(SoundPlayer, ARefusedWaveOrMidiClipRaisesTheDevicesError) {
  for (SoundFormat format : {SoundFormat::Wav, SoundFormat::Midi}) {
    Rig r;
    // The error leaves load itself, because these formats open while loading. A refused MP3 is
    // reported through openError instead.
    EXPECT_THROW(load(r.player, format, kBad), SoundError);
    r.player.play();  // keeps no clip
    EXPECT_TRUE(r.device.clips.empty());
  }
}

TEST(SoundPlayer, UnknownFormatLoadsAndPlaysNothing) {
  Rig r;
  load(r.player, SoundFormat::Unknown);
  r.player.openIfNeeded();
  r.player.play();
  EXPECT_EQ(r.device.opened, 0);
}

TEST(SoundPlayerControl, OpensOnlyWhenAskedAndOnlyWithAParent) {
  struct Case {
    const char* name;
    SoundFormat format;
    ClipFormat clip;
  } cases[] = {{"MP3", SoundFormat::Mp3, ClipFormat::Mp3}, {"WMA", SoundFormat::Wma, ClipFormat::Wma}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    load(r.player, c.format);
    EXPECT_EQ(r.device.opened, 0) << "decoded before it was opened";
    EXPECT_FALSE(r.player.isOpen());

    // A missing parent leaves the player closed without an error, and the loaded bytes stay for
    // the next try.
    r.player.setParent(nullptr);
    r.player.openIfNeeded();
    EXPECT_FALSE(r.player.isOpen());
    r.player.setParent(&r.window);  // passed on to the control
    r.player.openIfNeeded();
    ASSERT_TRUE(r.player.isOpen());
    ASSERT_NE(r.device.last(), nullptr);
    EXPECT_EQ(r.device.last()->format, c.clip);
    EXPECT_EQ(r.device.last()->bytes, kClip);
    r.player.openIfNeeded();  // already open: no second decode
    EXPECT_EQ(r.device.opened, 1);
  }
}

TEST(SoundPlayerControl, StopThenPlayResumesAndPlayAfterTheEndStartsOver) {
  Rig r;
  FakeClip* clip = r.ready(SoundFormat::Mp3);
  r.player.play();
  EXPECT_TRUE(clip->isPlaying);
  clip->pos = 400;
  EXPECT_EQ(r.player.position(), 400);
  EXPECT_EQ(r.player.length(), 1000);

  // Stopping an MP3 acts as a pause: the clip stays at 400, where FakeClip::stop would have put it
  // at 0.
  r.player.stop();
  EXPECT_FALSE(clip->isPlaying);
  EXPECT_EQ(clip->pos, 400);
  r.player.play();
  EXPECT_TRUE(clip->isPlaying);
  EXPECT_EQ(clip->pos, 400);
  r.player.play();  // playing already: goes on where it is
  EXPECT_EQ(clip->pos, 400);

  clip->runToEnd();
  EXPECT_EQ(r.finished, 1);
  EXPECT_FALSE(r.player.isPlaying());
  EXPECT_FALSE(clip->isPlaying);
  r.player.play();
  EXPECT_TRUE(clip->isPlaying);
  EXPECT_EQ(clip->pos, 0);
}

TEST(SoundPlayerControl, ContinueRaisesOnFinishedAtEveryEndAndPlaysOn) {
  Rig r;
  FakeClip* clip = r.ready(SoundFormat::Wma);
  r.player.setContinue(true);
  r.player.play();
  // The clip is not started with its own loop here: a looping FakeClip would wrap silently and
  // finished would stay 0. The player gets each end, counts it and starts the clip again.
  for (int end = 1; end <= 3; ++end) {
    clip->pos = 700;
    clip->runToEnd();
    EXPECT_EQ(r.finished, end);
    EXPECT_TRUE(clip->isPlaying);
    EXPECT_EQ(clip->pos, 0);
    EXPECT_TRUE(r.player.isPlaying());
  }
  r.player.stop();  // no longer requested: the next end does not restart
  r.player.play();
  r.player.setContinue(false);
  clip->runToEnd();
  EXPECT_FALSE(clip->isPlaying);
  EXPECT_EQ(r.finished, 4);
}

TEST(SoundPlayerControl, PlayBeforeOpenOnlyRequestsPlay) {
  Rig r;
  load(r.player, SoundFormat::Mp3);
  r.player.setContinue(true);
  r.player.play();  // never opened: nothing sounds, but play is requested
  EXPECT_EQ(r.device.opened, 0);
  r.player.openIfNeeded();
  FakeClip* clip = r.device.last();
  EXPECT_FALSE(clip->isPlaying);
  // Called by hand, as no clip has played and so none can report an end.
  r.player.mciNotify(ClipPlayerMode::Stopped);  // the request makes the completion handler start the loop
  EXPECT_TRUE(clip->isPlaying);
  EXPECT_TRUE(r.player.isPlaying());
}

// The two looping rows differ: a Playing notice at the end restarts the clip but raises no
// onFinished and leaves isPlaying() false, while a Stopped notice restarts it, raises onFinished
// once and leaves isPlaying() true.
TEST(SoundPlayerControl, CompletionHandlerByMode) {
  struct Case {
    const char* name;
    bool playingBefore;  // playing before the notice
    bool continueOn;
    int64_t pos;  // of a 1000 ms clip
    ClipPlayerMode mode;
    bool isOpen, isPlaying, restarted;
    int finished;
  } cases[] = {
      {"not ready closes", false, false, 0, ClipPlayerMode::NotReady, false, false, false, 0},
      {"open opens", false, false, 0, ClipPlayerMode::Open, true, false, false, 0},
      {"paused stops playing", true, false, 500, ClipPlayerMode::Paused, true, false, false, 0},
      {"playing, first notice", false, false, 500, ClipPlayerMode::Playing, true, true, false, 0},
      {"playing, before the end", true, false, 500, ClipPlayerMode::Playing, true, true, false, 0},
      {"playing, at the end", true, false, 1000, ClipPlayerMode::Playing, true, false, false, 1},
      {"playing, at the end, looping", true, true, 1000, ClipPlayerMode::Playing, true, false, true, 0},
      {"stopped, not looping", true, false, 1000, ClipPlayerMode::Stopped, true, false, false, 1},
      {"stopped, looping", true, true, 1000, ClipPlayerMode::Stopped, true, true, true, 1},
      {"recording changes nothing", true, false, 500, ClipPlayerMode::Recording, true, true, false, 0},
      {"seeking changes nothing", false, false, 500, ClipPlayerMode::Seeking, true, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    FakeClip* clip = r.ready(SoundFormat::Mp3);
    r.player.setContinue(c.continueOn);
    r.player.play();
    // play() alone starts the clip but leaves the player's isPlaying() false; the first Playing
    // notice sets it. Cases that begin in mid-play need this extra notice.
    if (c.playingBefore) r.player.mciNotify(ClipPlayerMode::Playing);
    ASSERT_EQ(r.player.isPlaying(), c.playingBefore);
    clip->pos = c.pos;
    // Set by hand because runToEnd would call onFinished itself, and the notice under test would
    // then be a second one.
    if (c.pos >= clip->lengthMs) clip->isPlaying = false;  // the control stopped at the end
    // Taken after the setup, whose own play() already counted.
    const int playsBefore = clip->plays;
    r.player.mciNotify(c.mode);
    EXPECT_EQ(r.player.isOpen(), c.isOpen);
    EXPECT_EQ(r.player.isPlaying(), c.isPlaying);
    EXPECT_EQ(clip->plays > playsBefore, c.restarted);
    EXPECT_EQ(r.finished, c.finished);
  }
}

TEST(SoundPlayerControl, LoadingAgainFreesTheFirstClipAndUnloadCloses) {
  Rig r;
  r.ready(SoundFormat::Mp3);
  r.ready(SoundFormat::Mp3, {'T', 'W', 'O'});
  ASSERT_EQ(r.device.clips.size(), 1u);
  EXPECT_EQ(r.device.last()->bytes, (Bytes{'T', 'W', 'O'}));

  r.player.play();
  r.player.unload();
  EXPECT_FALSE(r.player.isOpen());
  EXPECT_TRUE(r.device.clips.empty());
  r.player.openIfNeeded();  // the clip is still loaded: it opens again
  EXPECT_TRUE(r.player.isOpen());
}

TEST(SoundPlayerControl, AClipTheDeviceRefusesStaysClosedWithItsReason) {
  Rig r;
  load(r.player, SoundFormat::Mp3, kBad);  // MP3 is decoded on opening, not on loading
  r.player.openIfNeeded();
  EXPECT_FALSE(r.player.isOpen());
  EXPECT_EQ(r.player.openError(), "cannot decode");
  r.player.play();
  EXPECT_TRUE(r.device.clips.empty());
}

TEST(SoundPlayerControl, LoopTimerRunsWhileContinueAndRewindsAtTheEnd) {
  Rig r;
  FakeClip* clip = r.ready(SoundFormat::Mp3);
  ASSERT_EQ(r.clock.liveTimers(), 1u);
  FakeTimer* timer = r.clock.timer(0);
  EXPECT_EQ(timer->interval(), 10);
  EXPECT_FALSE(timer->enabled());
  r.player.setContinue(true);
  EXPECT_TRUE(timer->enabled());

  // A tick leaves a clip at 600 of 1000 ms alone and sends one at 1000 back to 0.
  clip->pos = 600;
  timer->fire();
  EXPECT_EQ(clip->pos, 600);
  clip->pos = clip->lengthMs;
  timer->fire();
  EXPECT_EQ(clip->pos, 0);

  r.player.setContinue(false);
  EXPECT_FALSE(timer->enabled());
}

TEST(SoundPlayer, FilenameLoadsAFileThatExistsAndOnlyKeepsOtherNames) {
  TempDir dir;
  Rig r;
  r.player.setSoundFormat(SoundFormat::Wav);
  // A missing file is no error here: the name is kept and nothing is opened. loadFromFile, by
  // contrast, throws for the same name.
  r.player.setFilename(dir.file("missing.wav"));
  EXPECT_EQ(r.player.filename(), dir.file("missing.wav"));
  EXPECT_EQ(r.device.opened, 0);

  writeFileBytes(dir.file("clip.wav"), kClip);
  r.player.setFilename(dir.file("clip.wav"));
  ASSERT_NE(r.device.last(), nullptr);
  EXPECT_EQ(r.device.last()->bytes, kClip);
  EXPECT_THROW(r.player.loadFromFile(dir.file("missing.wav")), FileOpenError);
}

TEST(SoundPlayerList, AddHandsEveryPlayerTheOneDeviceAndTheParent) {
  int made = 0;
  FakeDevice* device = nullptr;
  EventSender window;
  {
    SoundPlayerList c([&] {
      ++made;
      auto d = std::make_unique<FakeDevice>();
      device = d.get();
      return d;
    });
    c.setParent(&window);
    SoundPlayer* a = c.append();
    SoundPlayer* b = c.append();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(c.count(), 2);
    EXPECT_EQ(c.at(0), a);
    EXPECT_EQ(c.at(1), b);
    EXPECT_EQ(c.at(2), nullptr);
    EXPECT_EQ(c.at(-1), nullptr);
    EXPECT_EQ(a->dxSound(), device);
    EXPECT_EQ(c.dxSound(), device);
    EXPECT_EQ(b->parent(), &window);
    EventSender other;
    c.setParent(&other);
    EXPECT_EQ(a->parent(), &other);

    load(*a, SoundFormat::Wav);
    load(*b, SoundFormat::Midi);
    EXPECT_EQ(device->clips.size(), 2u);
    // Clearing frees the clips but keeps the device: the append below gets it again, so made is
    // still 1 at the end.
    c.clear();
    EXPECT_EQ(c.count(), 0);
    EXPECT_TRUE(device->clips.empty());
    load(*c.append(), SoundFormat::Wav);  // left loaded: the collection frees the players before the device
  }
  EXPECT_EQ(made, 1);
}

TEST(SoundPlayerList, ADeviceThatFailsIsNeverAskedAgainOneThatDidNotStartIs) {
  struct Case {
    const char* name;
    bool throws, starts;
    // A throw is remembered, so the second append does not call the factory again (1). A device
    // that returns unstarted is not kept, and the next append tries a new one (2). A started one
    // is kept and shared (1).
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
    SoundPlayerList col([&] {
      ++made;
      auto d = std::make_unique<FakeDevice>();
      // The flags go in before the factory returns, because the list starts the device after
      // receiving it.
      d->initThrows = c.throws;
      d->initSucceeds = c.starts;
      return d;
    });
    // p is used after the second append, so growing the list must not move its players.
    SoundPlayer* p = col.append();
    col.append();
    EXPECT_EQ(made, c.madeAfterTwoAdds);
    EXPECT_EQ(col.soundInitFailed(), c.failed);
    EXPECT_EQ(col.dxSound() != nullptr, c.hasDevice);
    EXPECT_EQ(p->dxSound() != nullptr, c.hasDevice);
    load(*p, SoundFormat::Wav);  // with no device: silently nothing
    p->play();
  }
}
