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
#include "platform/sdl_sound/sdlsound_layer.h"

namespace jig::sdlsound {

// A clip as the mixer's notices reach it.
class SdlClip : public SoundClip {
 public:
  SdlClip();
  ~SdlClip() override;
  uint32_t id() const { return m_id; }
  // A channel play's progress: bytes consumed since the last report; ended when it is over.
  virtual void channelProgress(uint32_t /*serial*/, int64_t /*bytes*/, bool /*ended*/) {}
  // The channel it played on has been given to another clip after its play ended.
  virtual void channelLost() {}
  // The music stream it played on has reached its end / has been taken by another clip.
  virtual void musicEnded(uint32_t /*serial*/) {}
  virtual void musicLost() {}

  static SdlClip* find(uint32_t id);

 private:
  uint32_t m_id;
};

// Holds the audio device's lock: the audio thread cannot mix while it is held, so a look at a
// channel and what is done about it happen as one step.
class SdlAudioLock {
 public:
  explicit SdlAudioLock(SDL_AudioDeviceID id) : m_id(id) {
    if (m_id) SDL_LockAudioDevice(m_id);
  }
  ~SdlAudioLock() {
    if (m_id) SDL_UnlockAudioDevice(m_id);
  }
  SdlAudioLock(const SdlAudioLock&) = delete;
  SdlAudioLock& operator=(const SdlAudioLock&) = delete;

 private:
  SDL_AudioDeviceID m_id;
};

class SdlMixerSession {
 public:
  // The open mixer, opened now with these options when none is. Throws SoundError.
  static std::shared_ptr<SdlMixerSession> acquire(const SdlSoundOptions& options);
  static std::shared_ptr<SdlMixerSession> current();
  ~SdlMixerSession();
  SdlMixerSession(const SdlMixerSession&) = delete;
  SdlMixerSession& operator=(const SdlMixerSession&) = delete;

  const std::string& driver() const { return m_driver; }
  const SdlSoundOptions& options() const { return m_options; }
  SDL_AudioDeviceID deviceId() const { return m_deviceId; }

  // Starts the chunk on a free channel for that clip's play; -1 when none could be had.
  int playChunk(Mix_Chunk* chunk, int loops, uint32_t clipId, uint32_t serial);
  // Halts the channel if that clip still holds it; no end notice follows.
  void haltChannel(int channel, uint32_t clipId);
  void pauseChannel(int channel, uint32_t clipId, bool pause);
  // The clip's play on the channel has ended by itself.
  void channelEnded(int channel, uint32_t clipId);

  // Plays the music for that clip, taking the music stream from whoever held it.
  bool playMusic(Mix_Music* music, int loops, uint32_t clipId, uint32_t serial);
  void haltMusic(uint32_t clipId);
  void pauseMusic(uint32_t clipId, bool pause);
  bool holdsMusic(uint32_t clipId) const { return m_musicOwner.clipId == clipId; }
  // The task the music-finished hook posts.
  void deliverMusicEnd();

 private:
  SdlMixerSession() = default;
  void open(const SdlSoundOptions& options);
  bool tryDriver(const char* driver);
  void releaseMusicLocked(uint32_t requester);

  struct ChannelPlay {
    uint32_t clipId = 0;
    uint32_t serial = 0;
  };
  SdlSoundOptions m_options;
  std::string m_driver;
  SDL_AudioDeviceID m_deviceId = 0;
  bool m_mixerOpen = false;
  std::vector<uint32_t> m_channelOwner;  // clip id per channel, 0 for none
  ChannelPlay m_musicOwner;
  // Plays whose music ended by itself while the notice is still on its way, oldest first: the
  // notices arrive in this order, and none of them belongs to the owner that came after.
  std::deque<ChannelPlay> m_musicEnds;
};

// The GUI side of the meter.
SoundMeter& meterTotals();

}  // namespace jig::sdlsound
