// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Decoding through FFmpeg of the clips the mixer's own loaders cannot read (WMA, compressed waves),
// straight from memory, into the mixer's sample format.

#include <cstddef>
#include <cstdint>
#include <vector>
#include "platform/sdl_sound/sdlsound_layer.h"

namespace jig::sdlsound {

// The format every clip is turned into: interleaved signed 16-bit stereo at kMixRate.
constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
constexpr int kMixFrameBytes = 2 * kMixChannels;

enum class FfmpegContainer { Wav, Asf };

// Decodes the first audio stream of an in-memory file of that container. Packets the codec rejects
// are skipped; nothing decodable at all, or more than maxFrames of output, raises SoundError.
std::vector<int16_t> avDecodeToPcm(const uint8_t* data, size_t size, FfmpegContainer container,
                                   int64_t maxFrames);

}  // namespace jig::sdlsound
