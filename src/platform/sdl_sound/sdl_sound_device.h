// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The sound device on SDL2_mixer: it mixes every clip, loads plain waves and MP3 itself, plays MIDI
// through its FluidSynth backend with a General MIDI soundfont, and gets WMA and compressed waves
// decoded by FFmpeg. All devices of a process share the one mixer, opened by the first to start.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/sound_device.h"
#include "platform/sdl_sound/sdlsound_layer.h"

namespace jig::sdlsound {

constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct SdlSoundOptions {
  PostToGuiThread post;  // required: the device's threads reach the GUI thread only through it
  // Empty: SDL's choice (its SDL_AUDIODRIVER variable included), then the silent "dummy" driver,
  // then "disk" into /dev/null, so a machine without a sound card plays on in silence. Named: that
  // driver only.
  std::string driver;
  // The General MIDI soundfont; unset: found as the desktop finds it (findSoundFont), saying once
  // on stderr when there is none. A MIDI clip plays silent for its length when there is no
  // soundfont, the named file does not exist or no synthesiser takes the clip.
  std::optional<std::string> soundFont = std::nullopt;
  // Measures the mixed output on the audio thread (see Meter); off in the game.
  bool meter = false;
};

// What the mixer produced since the last resetMeter: frames mixed while a clip was sounding, and
// the largest sample among them (0 … 1).
struct SoundMeter {
  int64_t frames = 0;
  double peak = 0;
};

class SdlMixerSession;

// A device that measures what it mixed: the module's device as seen by a program that does not
// link the mixer (jigsaw-pack's sound command).
class MeteredSoundDevice : public SoundDevice {
 public:
  // As delivered to the GUI thread so far; the last few milliseconds may still be on their way.
  virtual SoundMeter meter() const = 0;
  virtual void resetMeter() = 0;
};

class SdlSoundDevice : public MeteredSoundDevice {
 public:
  explicit SdlSoundDevice(SdlSoundOptions options);
  ~SdlSoundDevice() override;
  SdlSoundDevice(const SdlSoundDevice&) = delete;
  SdlSoundDevice& operator=(const SdlSoundDevice&) = delete;

  void initialize() override;
  bool initialized() const override { return m_session != nullptr; }
  std::unique_ptr<SoundClip> openClip(const uint8_t* data, size_t size, ClipFormat format) override;

  // The SDL audio driver in use; empty before Initialize.
  std::string driverName() const;
  SoundMeter meter() const override;
  void resetMeter() override;

 private:
  SdlSoundOptions m_options;
  std::shared_ptr<SdlMixerSession> m_session;
};


}  // namespace jig::sdlsound
