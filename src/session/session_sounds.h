// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/event_sender.h"
#include "platform/core/streams.h"
#include "platform/desktop/sound_device.h"
#include "platform/desktop/timer.h"
#include "session/session_layer.h"
#include "sound/sound_format.h"

namespace jig::session {

// The players of the package's sounds as the main window drives them: one player per sound,
// in the package's order, so a sound's position is its player's index. The media layer supplies
// the real players; a silent set serves when there is no sound device, and tests record calls.
class SessionSoundPlayers {
 public:
  virtual ~SessionSoundPlayers() = default;
  virtual void clear() = 0;
  // A new player for one clip; SoundFormat::Unknown keeps the player's default format.
  virtual void append(SoundFormat format, ByteStream& data) = 0;
  virtual int32_t count() const = 0;
  virtual void setContinue(int32_t index, bool loop) = 0;
  // Opens the player when its format needs opening before it can play.
  virtual void openIfNeeded(int32_t index) = 0;
  virtual void play(int32_t index) = 0;
  virtual void stop(int32_t index) = 0;
  // Unloads every player of a MIDI clip (one MIDI device is shared by all of them).
  virtual void unloadMidi() = 0;
  // Stops any wave sound the system is playing.
  virtual void stopWaveSounds() = 0;
  // The window that hosts the players: MP3 and WMA players open only once they have one.
  virtual void setParent(EventSender* /*Parent*/) {}
};

// Plays nothing.
std::unique_ptr<SessionSoundPlayers> makeSilentSoundPlayers();

// The package's players on a sound device made by DeviceFactory when the first clip is added.
// A clip the device refuses, or a device that cannot start, leaves that sound silent: sounds
// are never worth interrupting the game for.
std::unique_ptr<SessionSoundPlayers> makeMediaSoundPlayers(SoundDeviceFactory deviceFactory, TimerFactory* timers);

}  // namespace jig::session
