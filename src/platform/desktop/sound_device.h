// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The sound device the music players talk to: clips opened from memory, played once or looped,
// stopped, paused, positioned, and a notice when a play reaches its end. The notice always arrives
// on the GUI thread, through the posting hook the host gives the device; the device's own threads
// hand everything over that way and touch nothing else of the host.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/errors.h"
#include "platform/desktop/desktop_layer.h"

namespace jig::desktop {

// Anything the sound layer refuses: a clip it cannot decode, a device that cannot start.
class SoundError : public Error {
 public:
  using Error::Error;
};

// How a clip's bytes are encoded.
enum class ClipFormat : uint8_t {
  Wav = 1,   // RIFF WAVE: PCM, float or a compressed wave format such as IMA ADPCM
  Midi = 2,  // Standard MIDI File, or one wrapped in a RIFF RMID
  Mp3 = 3,
  Wma = 4,  // Windows Media Audio in an ASF file
};

// The longest clip a device decodes: longer ones are refused, so a small hostile file cannot make
// the device allocate without bound.
constexpr int64_t kMaxClipMilliseconds = 10 * 60 * 1000;

// Runs a task on the GUI thread. Called from any thread; must not run the task at once on the
// caller's thread unless that is the GUI thread and no device lock is held (queue it instead).
using PostToGuiThread = std::function<void(std::function<void()> task)>;

// One clip on the device, like a tape: it has a position, which playing moves on.
class SoundClip {
 public:
  virtual ~SoundClip() = default;
  // Sounds from the current position, or from the start when the position is at the end; a looped
  // play goes on from the start at every end until stopped. A clip that is sounding starts over
  // from its current position.
  virtual void play(bool looped) = 0;
  // Ends the sound and puts the position back to the start; no end notice follows.
  virtual void stop() = 0;
  // Holds the sound where it is; Resume goes on from there. Both do nothing in the wrong state.
  virtual void pause() = 0;
  virtual void resume() = 0;
  // Sounding now: played and neither paused, stopped nor at its end.
  virtual bool playing() const = 0;
  virtual bool paused() const = 0;
  // Milliseconds. Clips whose decoder cannot tell (streamed MIDI) report a position of 0.
  virtual int64_t position() const = 0;
  virtual int64_t length() const = 0;
  // Moves the position (clamped to the clip); a sounding clip goes on from there.
  virtual void setPosition(int64_t ms) = 0;

  // A play that was not looped has reached the end of the clip. On the GUI thread.
  std::function<void()> onFinished;
};

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // Starts the device. Throws SoundError when no audio output at all can be had; returns with
  // initialized() false when it could not start this time but may on a later try.
  virtual void initialize() = 0;
  virtual bool initialized() const = 0;
  // Decodes a clip from a copy of the bytes. Throws SoundError for bytes that are not a playable
  // clip of that format, and when the device is not initialised. The clip must be freed before
  // the device.
  virtual std::unique_ptr<SoundClip> openClip(const uint8_t* data, size_t size, ClipFormat format) = 0;
};

// Makes a device when the game first needs one (the host chooses the implementation).
using SoundDeviceFactory = std::function<std::unique_ptr<SoundDevice>()>;

}  // namespace jig::desktop
