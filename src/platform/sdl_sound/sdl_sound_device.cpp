// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl_sound/sdl_sound_device.h"

#include <cstdlib>
#include <cstring>

#include "platform/sdl_sound/ffmpeg_decoder.h"
#include "platform/sdl_sound/clip_headers.h"
#include "platform/sdl_sound/sdl_clips.h"
#include "platform/sdl_sound/sdl_mixer_session.h"
#include "platform/core/files.h"

namespace {

constexpr int64_t kMaxFrames = kMaxClipMilliseconds / 1000 * kMixRate;

SDL_RWops* readOnly(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(INT32_MAX)) throw ESoundError("The sound is too large");
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) throw ESoundError("Out of memory loading the sound");
  return rw;
}

std::string mixerError(const char* what) {
  const char* reason = Mix_GetError();
  return reason && *reason ? std::string(what) + ": " + reason : std::string(what);
}

// Samples we decoded: the chunk borrows them, the clip keeps them.
std::unique_ptr<ISoundClip> pcmClip(const std::shared_ptr<TMixerSession>& session, std::vector<int16_t> pcm) {
  auto storage = std::make_shared<std::vector<int16_t>>(std::move(pcm));
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(storage->data()),
                                       static_cast<Uint32>(storage->size() * sizeof(int16_t)));
  if (!chunk) throw ESoundError(mixerError("The sound could not be loaded"));
  return std::make_unique<TChunkClip>(session, chunk, storage);
}

std::unique_ptr<ISoundClip> ownedChunkClip(const std::shared_ptr<TMixerSession>& session, Mix_Chunk* chunk) {
  if (!chunk) throw ESoundError(mixerError("The sound could not be loaded"));
  const int64_t frames = chunk->alen / kMixFrameBytes;
  if (frames > kMaxFrames) {
    Mix_FreeChunk(chunk);
    throw ESoundError("The sound is longer than 10 minutes");
  }
  return std::make_unique<TChunkClip>(session, chunk, nullptr);
}

std::unique_ptr<ISoundClip> openWave(const std::shared_ptr<TMixerSession>& session, const uint8_t* data,
                                     size_t size) {
  const TWaveInfo info = readWaveInfo(data, size);
  if (!info.plain()) return pcmClip(session, avDecodeToPcm(data, size, TAvContainer::acWAV, kMaxFrames));
  if (!info.dataCutShort) return ownedChunkClip(session, Mix_LoadWAV_RW(readOnly(data, size), 1));
  // The wave loader allocates what the data chunk states before it reads: it is told the size
  // the file really holds.
  std::vector<uint8_t> fixed(data, data + size);
  const auto stated = static_cast<uint32_t>(info.dataSize);
  for (int i = 0; i < 4; ++i) fixed[info.dataSizeOffset + i] = static_cast<uint8_t>(stated >> (8 * i));
  return ownedChunkClip(session, Mix_LoadWAV_RW(readOnly(fixed.data(), fixed.size()), 1));
}

std::unique_ptr<ISoundClip> openMp3(const std::shared_ptr<TMixerSession>& session, const uint8_t* data,
                                    size_t size) {
  const size_t tag = checkMp3Start(data, size);
  // The stream decoder tells the length without decoding; only a clip within the limit is decoded.
  Mix_Music* probe = Mix_LoadMUSType_RW(readOnly(data, size), MUS_MP3, 1);
  if (!probe) throw ESoundError(mixerError("The MP3 file could not be read"));
  const double seconds = Mix_MusicDuration(probe);
  Mix_FreeMusic(probe);
  if (seconds < 0) throw ESoundError("The MP3 file's length cannot be told");
  if (seconds * 1000 > double(kMaxClipMilliseconds)) throw ESoundError("The sound is longer than 10 minutes");
  // The whole-clip loader picks its decoder by the first bytes and takes only MPEG-1 frame
  // headers for MP3; an ID3 tag of nothing but padding in front makes every MP3 one.
  if (tag > 0) return ownedChunkClip(session, Mix_LoadWAV_RW(readOnly(data, size), 1));
  static const uint8_t kEmptyId3[20] = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10};
  std::vector<uint8_t> tagged(sizeof kEmptyId3 + size);
  std::memcpy(tagged.data(), kEmptyId3, sizeof kEmptyId3);
  std::memcpy(tagged.data() + sizeof kEmptyId3, data, size);
  return ownedChunkClip(session, Mix_LoadWAV_RW(readOnly(tagged.data(), tagged.size()), 1));
}

std::unique_ptr<ISoundClip> openMidi(const std::shared_ptr<TMixerSession>& session, const uint8_t* data,
                                     size_t size) {
  const TMidiInfo info = readMidiInfo(data, size);
  std::vector<uint8_t> smf(data + info.offset, data + info.offset + info.size);
  // Without its soundfont the synthesiser would only play its dither; with no synthesiser at all
  // the stream would not load. Either way the clip keeps its length in silence, so whatever waits
  // for its end still gets it.
  const std::string soundFont = session->options().soundFont.value_or(std::string());
  if (!soundFont.empty() && fileExists(soundFont)) {
    auto music = std::make_unique<TMusicClip>(session, std::move(smf), info.milliseconds);
    if (music->load()) return music;
  }
  // calloc leaves the pages untouched until they are mixed.
  const int64_t frames = std::max<int64_t>(1, info.milliseconds * kMixRate / 1000);
  const size_t bytes = static_cast<size_t>(frames) * kMixFrameBytes;
  std::shared_ptr<void> silence(std::calloc(bytes, 1), std::free);
  if (!silence) throw ESoundError("Out of memory loading the sound");
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(static_cast<Uint8*>(silence.get()), static_cast<Uint32>(bytes));
  if (!chunk) throw ESoundError(mixerError("The sound could not be loaded"));
  return std::make_unique<TChunkClip>(session, chunk, silence);
}

}  // namespace

TSdlSoundDevice::TSdlSoundDevice(TSdlSoundOptions options) : m_options(std::move(options)) {}

TSdlSoundDevice::~TSdlSoundDevice() = default;

void TSdlSoundDevice::initialize() {
  if (m_session) return;
  if (!m_options.post) throw ESoundError("The sound device has no way to reach the GUI thread");
  m_session = TMixerSession::acquire(m_options);
}

std::string TSdlSoundDevice::driverName() const { return m_session ? m_session->driver() : std::string(); }

TSoundMeter TSdlSoundDevice::meter() const { return meterTotals(); }

void TSdlSoundDevice::resetMeter() { meterTotals() = {}; }

std::unique_ptr<ISoundClip> TSdlSoundDevice::openClip(const uint8_t* data, size_t size, TClipFormat format) {
  if (!m_session) throw ESoundError("The sound device is not initialised");
  if (!data || size == 0) throw ESoundError("The sound is empty");
  switch (format) {
    case cfWAV:
      return openWave(m_session, data, size);
    case cfMIDI:
      return openMidi(m_session, data, size);
    case cfMP3:
      return openMp3(m_session, data, size);
    case cfWMA:
      checkAsfStart(data, size);
      return pcmClip(m_session, avDecodeToPcm(data, size, TAvContainer::acASF, kMaxFrames));
  }
  throw ESoundError("The sound's format is unknown");
}

TClipFormat sniffClipFormat(const uint8_t* data, size_t size) {
  if (auto format = detectClipFormat(data, size)) return *format;
  throw ESoundError("The file is not a WAV, MIDI, MP3 or WMA sound");
}
