// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl_sound/sdl_sound_device.h"

#include <cstdlib>
#include <cstring>

#include "platform/core/paths.h"
#include "platform/sdl_sound/clip_headers.h"
#include "platform/sdl_sound/ffmpeg_decoder.h"
#include "platform/sdl_sound/sdl_clips.h"
#include "platform/sdl_sound/sdl_mixer_session.h"
#include "platform/sdl_sound/sdlsound_layer.h"

namespace jig::sdlsound {

namespace {

constexpr int64_t kMaxFrames = kMaxClipMilliseconds / 1000 * kMixRate;

SDL_RWops* readOnly(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(INT32_MAX)) throw SoundError("The sound is too large");
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) throw SoundError("Out of memory loading the sound");
  return rw;
}

std::string mixerError(const char* what) {
  const char* reason = Mix_GetError();
  return reason && *reason ? std::string(what) + ": " + reason : std::string(what);
}

// Samples we decoded: the chunk borrows them, the clip keeps them.
std::unique_ptr<SoundClip> pcmClip(const std::shared_ptr<SdlMixerSession>& session, std::vector<int16_t> pcm) {
  auto storage = std::make_shared<std::vector<int16_t>>(std::move(pcm));
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(storage->data()),
                                       static_cast<Uint32>(storage->size() * sizeof(int16_t)));
  if (!chunk) throw SoundError(mixerError("The sound could not be loaded"));
  return std::make_unique<SdlChunkClip>(session, chunk, storage);
}

std::unique_ptr<SoundClip> ownedChunkClip(const std::shared_ptr<SdlMixerSession>& session, Mix_Chunk* chunk) {
  if (!chunk) throw SoundError(mixerError("The sound could not be loaded"));
  const int64_t frames = chunk->alen / kMixFrameBytes;
  if (frames > kMaxFrames) {
    Mix_FreeChunk(chunk);
    throw SoundError("The sound is longer than 10 minutes");
  }
  return std::make_unique<SdlChunkClip>(session, chunk, nullptr);
}

std::unique_ptr<SoundClip> openWave(const std::shared_ptr<SdlMixerSession>& session, const uint8_t* data,
                                     size_t size) {
  const WaveHeader info = readWaveInfo(data, size);
  if (!info.plain()) return pcmClip(session, avDecodeToPcm(data, size, FfmpegContainer::Wav, kMaxFrames));
  if (!info.dataCutShort) return ownedChunkClip(session, Mix_LoadWAV_RW(readOnly(data, size), 1));
  // The wave loader allocates what the data chunk states before it reads: it is told the size
  // the file really holds.
  std::vector<uint8_t> fixed(data, data + size);
  const auto stated = static_cast<uint32_t>(info.dataSize);
  for (int i = 0; i < 4; ++i) fixed[info.dataSizeOffset + i] = static_cast<uint8_t>(stated >> (8 * i));
  return ownedChunkClip(session, Mix_LoadWAV_RW(readOnly(fixed.data(), fixed.size()), 1));
}

std::unique_ptr<SoundClip> openMp3(const std::shared_ptr<SdlMixerSession>& session, const uint8_t* data,
                                    size_t size) {
  const size_t tag = checkMp3Start(data, size);
  // The stream decoder tells the length without decoding; only a clip within the limit is decoded.
  Mix_Music* probe = Mix_LoadMUSType_RW(readOnly(data, size), MUS_MP3, 1);
  if (!probe) throw SoundError(mixerError("The MP3 file could not be read"));
  const double seconds = Mix_MusicDuration(probe);
  Mix_FreeMusic(probe);
  if (seconds < 0) throw SoundError("The MP3 file's length cannot be told");
  if (seconds * 1000 > double(kMaxClipMilliseconds)) throw SoundError("The sound is longer than 10 minutes");
  // The whole-clip loader picks its decoder by the first bytes and takes only MPEG-1 frame
  // headers for MP3; an ID3 tag of nothing but padding in front makes every MP3 one.
  if (tag > 0) return ownedChunkClip(session, Mix_LoadWAV_RW(readOnly(data, size), 1));
  static const uint8_t kEmptyId3[20] = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10};
  std::vector<uint8_t> tagged(sizeof kEmptyId3 + size);
  std::memcpy(tagged.data(), kEmptyId3, sizeof kEmptyId3);
  std::memcpy(tagged.data() + sizeof kEmptyId3, data, size);
  return ownedChunkClip(session, Mix_LoadWAV_RW(readOnly(tagged.data(), tagged.size()), 1));
}

std::unique_ptr<SoundClip> openMidi(const std::shared_ptr<SdlMixerSession>& session, const uint8_t* data,
                                     size_t size) {
  const MidiHeader info = readMidiInfo(data, size);
  std::vector<uint8_t> smf(data + info.offset, data + info.offset + info.size);
  // Without its soundfont the synthesiser would only play its dither; with no synthesiser at all
  // the stream would not load. Either way the clip keeps its length in silence, so whatever waits
  // for its end still gets it.
  const std::string soundFont = session->options().soundFont.value_or(std::string());
  if (!soundFont.empty() && fileExists(soundFont)) {
    auto music = std::make_unique<SdlMusicClip>(session, std::move(smf), info.milliseconds);
    if (music->load()) return music;
  }
  // calloc leaves the pages untouched until they are mixed.
  const int64_t frames = std::max<int64_t>(1, info.milliseconds * kMixRate / 1000);
  const size_t bytes = static_cast<size_t>(frames) * kMixFrameBytes;
  std::shared_ptr<void> silence(std::calloc(bytes, 1), std::free);
  if (!silence) throw SoundError("Out of memory loading the sound");
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(static_cast<Uint8*>(silence.get()), static_cast<Uint32>(bytes));
  if (!chunk) throw SoundError(mixerError("The sound could not be loaded"));
  return std::make_unique<SdlChunkClip>(session, chunk, silence);
}

}  // namespace

SdlSoundDevice::SdlSoundDevice(SdlSoundOptions options) : m_options(std::move(options)) {}

SdlSoundDevice::~SdlSoundDevice() = default;

void SdlSoundDevice::initialize() {
  if (m_session) return;
  if (!m_options.post) throw SoundError("The sound device has no way to reach the GUI thread");
  m_session = SdlMixerSession::acquire(m_options);
}

std::string SdlSoundDevice::driverName() const { return m_session ? m_session->driver() : std::string(); }

SoundMeter SdlSoundDevice::meter() const { return meterTotals(); }

void SdlSoundDevice::resetMeter() { meterTotals() = {}; }

std::unique_ptr<SoundClip> SdlSoundDevice::openClip(const uint8_t* data, size_t size, ClipFormat format) {
  if (!m_session) throw SoundError("The sound device is not initialised");
  if (!data || size == 0) throw SoundError("The sound is empty");
  switch (format) {
    case ClipFormat::Wav:
      return openWave(m_session, data, size);
    case ClipFormat::Midi:
      return openMidi(m_session, data, size);
    case ClipFormat::Mp3:
      return openMp3(m_session, data, size);
    case ClipFormat::Wma:
      checkAsfStart(data, size);
      return pcmClip(m_session, avDecodeToPcm(data, size, FfmpegContainer::Asf, kMaxFrames));
  }
  throw SoundError("The sound's format is unknown");
}

}  // namespace jig::sdlsound
