// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Inside the SDL sound device: the one open mixer of the process, and the clips on it.
//
// Threads: SDL_mixer calls back on its audio thread. Those callbacks only post tasks to the GUI
// thread and keep their own counters; everything below is touched on the GUI thread alone. A task
// names its clip by id and play serial, so a notice about a play that has since been stopped, or a
// clip that has been freed, is dropped when it arrives.

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl_sound/sdl_sound_device.h"

// A clip as the mixer's notices reach it.
class TSdlClip : public ISoundClip {
 public:
  TSdlClip();
  ~TSdlClip() override;
  uint32_t Id() const { return FId; }
  // A channel play's progress: bytes consumed since the last report; ended when it is over.
  virtual void ChannelProgress(uint32_t /*serial*/, int64_t /*bytes*/, bool /*ended*/) {}
  // The channel it played on has been given to another clip after its play ended.
  virtual void ChannelLost() {}
  // The music stream it played on has reached its end / has been taken by another clip.
  virtual void MusicEnded(uint32_t /*serial*/) {}
  virtual void MusicLost() {}

  static TSdlClip* Find(uint32_t id);

 private:
  uint32_t FId;
};

// Holds the audio device's lock: the audio thread cannot mix while it is held, so a look at a
// channel and what is done about it happen as one step.
class TAudioLock {
 public:
  explicit TAudioLock(SDL_AudioDeviceID id) : FId(id) {
    if (FId) SDL_LockAudioDevice(FId);
  }
  ~TAudioLock() {
    if (FId) SDL_UnlockAudioDevice(FId);
  }
  TAudioLock(const TAudioLock&) = delete;
  TAudioLock& operator=(const TAudioLock&) = delete;

 private:
  SDL_AudioDeviceID FId;
};

class TMixerSession {
 public:
  // The open mixer, opened now with these options when none is. Throws ESoundError.
  static std::shared_ptr<TMixerSession> Acquire(const TSdlSoundOptions& options);
  static std::shared_ptr<TMixerSession> Current();
  ~TMixerSession();
  TMixerSession(const TMixerSession&) = delete;
  TMixerSession& operator=(const TMixerSession&) = delete;

  const std::string& Driver() const { return FDriver; }
  const TSdlSoundOptions& Options() const { return FOptions; }
  SDL_AudioDeviceID DeviceId() const { return FDeviceId; }

  // Starts the chunk on a free channel for that clip's play; -1 when none could be had.
  int PlayChunk(Mix_Chunk* chunk, int loops, uint32_t clipId, uint32_t serial);
  // Halts the channel if that clip still holds it; no end notice follows.
  void HaltChannel(int channel, uint32_t clipId);
  void PauseChannel(int channel, uint32_t clipId, bool pause);
  // The clip's play on the channel has ended by itself.
  void ChannelEnded(int channel, uint32_t clipId);

  // Plays the music for that clip, taking the music stream from whoever held it.
  bool PlayMusic(Mix_Music* music, int loops, uint32_t clipId, uint32_t serial);
  void HaltMusic(uint32_t clipId);
  void PauseMusic(uint32_t clipId, bool pause);
  bool HoldsMusic(uint32_t clipId) const { return FMusicOwner.ClipId == clipId; }
  // The task the music-finished hook posts.
  void DeliverMusicEnd();

 private:
  TMixerSession() = default;
  void Open(const TSdlSoundOptions& options);
  bool TryDriver(const char* driver);
  void ReleaseMusicLocked(uint32_t requester);

  struct TPlay {
    uint32_t ClipId = 0;
    uint32_t Serial = 0;
  };
  TSdlSoundOptions FOptions;
  std::string FDriver;
  SDL_AudioDeviceID FDeviceId = 0;
  bool FMixerOpen = false;
  std::vector<uint32_t> FChannelOwner;  // clip id per channel, 0 for none
  TPlay FMusicOwner;
  // Plays whose music ended by itself while the notice is still on its way, oldest first: the
  // notices arrive in this order, and none of them belongs to the owner that came after.
  std::deque<TPlay> FMusicEnds;
};

// The GUI side of the meter.
TSoundMeter& MeterTotals();
