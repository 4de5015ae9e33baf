// SPDX-License-Identifier: GPL-2.0-or-later
// The sound device's loading path for every clip format: the header checks, SDL_mixer's wave and
// MP3 loaders, the MIDI reader and FFmpeg's WMA and compressed-wave decoding. The first byte picks
// the format (0 WAV, 1 MIDI, 2 MP3, 3 WMA, then round again); the rest is the clip. Clips are
// decoded, never played; the mixer runs on SDL's disk driver into /dev/null.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/all_layers.h"
#include "platform/core/errors.h"
#include "platform/sdl_sound/gui_task_queue.h"
#include "platform/sdl_sound/sdl_sound_device.h"

namespace {

SdlSoundDevice& device() {
  static GuiTaskQueue queue;
  static std::unique_ptr<SdlSoundDevice> device = [] {
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    // No soundfont: loading one for every MIDI input would take most of the time; the MIDI reader
    // still checks every clip in full.
    auto d = std::make_unique<SdlSoundDevice>(SdlSoundOptions{queue.poster(), "disk", "/nonexistent.sf2"});
    d->initialize();
    return d;
  }();
  return *device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto format = static_cast<ClipFormat>(int(ClipFormat::Wav) + data[0] % 4);
  try {
    auto clip = device().openClip(data + 1, size - 1, format);
    if (clip->length() < 0 || clip->length() > kMaxClipMilliseconds + 1000) std::abort();
  } catch (const Error&) {
    // A clip the device refuses must fail with one of the system's errors.
  }
  return 0;
}
