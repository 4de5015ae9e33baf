// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The players of a package's sounds: one per clip, all kept by one collection that owns the
// sound device. WAV and MIDI clips play on the device directly; MP3 and WMA through a media-player
// control whose completion notices carry their looping.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sound/clip_player.h"
#include "sound/sound_format.h"
#include "platform/core/event_sender.h"
#include "platform/desktop/sound_device.h"
#include "platform/core/streams.h"
#include "platform/desktop/timer.h"

// The largest clip a player reads from its stream.
constexpr int64_t kMaxSoundClipBytes = int64_t(256) << 20;

TClipFormat ClipFormatOf(TSoundFormat format);  // sfUnknown has none: raises ESoundError

class TQVMediaPlayer : public TObject {
 public:
  // The loop timer comes from timers; without a factory the player has none (LoopTick never runs).
  explicit TQVMediaPlayer(ITimerFactory* timers = nullptr);
  ~TQVMediaPlayer() override;
  TQVMediaPlayer(const TQVMediaPlayer&) = delete;
  TQVMediaPlayer& operator=(const TQVMediaPlayer&) = delete;

  bool isOpen() const { return FIsOpen; }
  bool isPlaying() const { return FIsPlaying; }
  TSoundFormat SoundFormat() const { return FSoundFormat; }
  void SetSoundFormat(TSoundFormat format) { FSoundFormat = format; }
  TObject* Parent() const { return FParent; }
  void SetParent(TObject* parent);
  const std::string& Filename() const { return FFilename; }
  // Loads the file when it exists; otherwise only keeps the name.
  void SetFilename(const std::string& fileName);
  bool Continue() const { return FContinue; }
  void SetContinue(bool value);
  ISoundDevice* DXSound() const { return FDXSound; }
  void SetDXSound(ISoundDevice* device) { FDXSound = device; }
  // The control's position and length in milliseconds for players that have one (MP3, WMA); 0
  // for the others.
  int64_t Position() const;
  int64_t Length() const;
  // Why the last OpenIfNeeded left the control closed; empty when it opened.
  const std::string& OpenError() const { return FOpenError; }

  // Playback ended: every end of an MP3 or WMA clip (also when Continue goes on playing), and the
  // end of a WAV or MIDI play that does not loop.
  std::function<void(TObject* sender)> OnFinished;

  // Reads the whole stream from its start as a clip of SoundFormat. WAV and MIDI are decoded now,
  // and a clip the device refuses raises ESoundError; MP3 and WMA are decoded when opened.
  void LoadFromStream(TStream& stream);
  void LoadFromFile(const std::string& fileName);
  void OpenIfNeeded();
  void Play();
  void Stop();
  void Unload();

  // The control's completion handler, by the mode the control is in.
  void MciNotify(TMPModes mode);
  // The loop timer's tick: an MP3 or WMA clip at its end is put back to the start.
  void LoopTick();

 private:
  void Finished();

  ISoundDevice* FDXSound = nullptr;
  std::unique_ptr<TSimpleMediaPlayer> FMciPlayer;  // MP3 and WMA only, after loading
  std::unique_ptr<ISoundClip> FWaveItem;
  std::unique_ptr<ISoundClip> FMidiItem;
  TSoundFormat FSoundFormat = sfUnknown;
  TObject* FParent = nullptr;
  std::string FFilename;
  std::string FOpenError;
  bool FIsOpen = false;
  bool FContinue = false;
  bool FIsPlaying = false;
  bool FPlayRequested = false;
  std::unique_ptr<ITimer> FLoopTimer;  // last, so it is freed first and never ticks into a half-freed player
};

class TQVMediaPlayerCollection : public TObject {
 public:
  // deviceFactory makes the sound device on the first Add; timers gives the players their loop
  // timers. Either may be empty: then there is no device, or no loop timer.
  explicit TQVMediaPlayerCollection(TSoundDeviceFactory deviceFactory, ITimerFactory* timers = nullptr);
  ~TQVMediaPlayerCollection() override;
  TQVMediaPlayerCollection(const TQVMediaPlayerCollection&) = delete;
  TQVMediaPlayerCollection& operator=(const TQVMediaPlayerCollection&) = delete;

  TQVMediaPlayer* Add();
  // nullptr outside 0 .. Count-1.
  TQVMediaPlayer* Items(int32_t index) const;
  int32_t Count() const { return static_cast<int32_t>(FPlayers.size()); }
  void Clear();

  // One device plays both the waves and the music.
  ISoundDevice* DXSound() const { return FDXSound.get(); }
  // The device raised an error while starting; it is not tried again.
  bool SoundInitFailed() const { return FSoundInitFailed; }
  TObject* Parent() const { return FParent; }
  void SetParent(TObject* parent);

 private:
  void EnsureSoundDevice();

  TSoundDeviceFactory FDeviceFactory;
  ITimerFactory* FTimers;
  std::unique_ptr<ISoundDevice> FDXSound;  // before FPlayers: the players' clips go first
  std::vector<std::unique_ptr<TQVMediaPlayer>> FPlayers;
  bool FSoundInitFailed = false;
  TObject* FParent = nullptr;
};
