// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl_sound/sdl_clips.h"

#include <algorithm>

#include "platform/sdl_sound/ffmpeg_decoder.h"
#include "platform/sdl_sound/sdlsound_layer.h"

namespace jig::sdlsound {

namespace {

// Runs sample clips and MIDI clips as state machines (idle, sounding, held) on top of a shared
// mixer session. Calls such as play() and pause() go down to the session, and its notices come
// back through channelProgress() and musicEnded(). Each play carries a serial number, so a notice
// from an earlier play can be told apart and ignored. Sample clips work out their position from
// the bytes reported played, while MIDI clips learn only that the music ended.
int64_t msToBytes(int64_t ms) { return ms * kMixRate / 1000 * kMixFrameBytes; }
// Both conversions round down, so a round trip may lose a millisecond: 1 ms is 44 frames or 176
// bytes, which reads back as 0 ms, while 10 ms is 1764 bytes and reads back as 10.
int64_t bytesToMs(int64_t bytes) { return bytes / kMixFrameBytes * 1000 / kMixRate; }

}  // namespace

// ---- SdlChunkClip --------------------------------------------------------------------------------

SdlChunkClip::SdlChunkClip(std::shared_ptr<SdlMixerSession> session, Mix_Chunk* chunk,
                       std::shared_ptr<void> storage)
    : m_session(std::move(session)), m_whole(chunk), m_storage(std::move(storage)) {}

SdlChunkClip::~SdlChunkClip() {
  halt();
  Mix_FreeChunk(m_whole);
}

int64_t SdlChunkClip::length() const { return bytesToMs(m_whole->alen); }

int64_t SdlChunkClip::positionBytes() const {
  if (m_state == State::Idle || (m_state == State::Held && m_channel < 0)) return m_rest;
  const int64_t length = m_whole->alen;
  int64_t at = m_start + m_consumed;
  // Only a looped play of the whole clip wraps: 9000 bytes played of a 4000-byte clip stand at
  // 1000.
  if (m_looped && !m_part && length > 0) at %= length;
  return std::min(at, length);
}

int64_t SdlChunkClip::position() const { return bytesToMs(positionBytes()); }

// Stops the channel before freeing m_part, which the mixer uses while it sounds.
void SdlChunkClip::halt() {
  if (m_channel >= 0) m_session->haltChannel(m_channel, id());
  m_channel = -1;
  ++m_serial;  // whatever the halted play still reports is stale
  if (m_part) {
    Mix_FreeChunk(m_part);  // borrowed samples: frees the header only
    m_part = nullptr;
  }
}

void SdlChunkClip::start(int64_t fromBytes) {
  halt();
  // Keeps to whole frames, so the left and right samples stay in step; 10 becomes 8.
  fromBytes -= fromBytes % kMixFrameBytes;
  if (fromBytes >= m_whole->alen) fromBytes = 0;
  Mix_Chunk* chunk = m_whole;
  if (fromBytes > 0) {
    m_part = Mix_QuickLoad_RAW(m_whole->abuf + fromBytes, static_cast<Uint32>(m_whole->alen - fromBytes));
    chunk = m_part ? m_part : m_whole;
    if (!m_part) fromBytes = 0;
  }
  m_start = fromBytes;
  m_consumed = 0;
  m_state = State::Sounding;
  // A looped play from part way sounds the tail once, then loops the whole clip.
  const int loops = m_looped && !m_part ? -1 : 0;
  m_channel = m_session->playChunk(chunk, loops, id(), m_serial);
}

void SdlChunkClip::play(bool looped) {
  // Read before m_looped changes and start() resets the counters, since both feed the position.
  const int64_t from = positionBytes();
  m_looped = looped;
  start(from >= m_whole->alen ? 0 : from);
}

void SdlChunkClip::stop() {
  halt();
  m_state = State::Idle;
  m_rest = 0;
}

void SdlChunkClip::pause() {
  if (m_state != State::Sounding) return;
  if (m_channel >= 0) m_session->pauseChannel(m_channel, id(), true);
  m_state = State::Held;
}

void SdlChunkClip::resume() {
  if (m_state != State::Held) return;
  if (m_channel >= 0) {
    m_session->pauseChannel(m_channel, id(), false);
    m_state = State::Sounding;
  } else {
    start(m_rest);
  }
}

void SdlChunkClip::setPosition(int64_t ms) {
  const int64_t bytes = std::clamp<int64_t>(msToBytes(std::max<int64_t>(ms, 0)), 0, m_whole->alen);
  switch (m_state) {
    case State::Sounding:
      start(bytes);
      break;
    case State::Held:
      // The channel is given up, so resume() takes its start(m_rest) path from the new position.
      halt();
      m_rest = bytes;
      break;
    case State::Idle:
      m_rest = bytes;
      break;
  }
}

void SdlChunkClip::channelProgress(uint32_t serial, int64_t bytes, bool ended) {
  // Notices can arrive after the play they tell of was halted or replaced; those are dropped here.
  if (serial != m_serial) return;
  m_consumed += bytes;
  if (!ended) return;
  m_session->channelEnded(m_channel, id());
  // Forgotten before start() or halt() runs, so neither tries to halt a channel that is already
  // done.
  m_channel = -1;
  if (m_looped && m_part) {
    start(0);  // the tail of a looped play is done; now the whole clip, over and over
    return;
  }
  halt();
  m_state = State::Idle;
  m_rest = m_whole->alen;
  if (auto finished = onFinished) finished();  // a copy, and last: the handler may free this clip
}

// ---- SdlMusicClip --------------------------------------------------------------------------------

SdlMusicClip::SdlMusicClip(std::shared_ptr<SdlMixerSession> session, std::vector<uint8_t> bytes, int64_t lengthMs)
    : m_session(std::move(session)), m_bytes(std::move(bytes)), m_length(lengthMs) {}

SdlMusicClip::~SdlMusicClip() {
  m_session->haltMusic(id());
  if (m_music) Mix_FreeMusic(m_music);
}

bool SdlMusicClip::load() {
  SDL_RWops* rw = SDL_RWFromConstMem(m_bytes.data(), static_cast<int>(m_bytes.size()));
  if (!rw) return false;
  // The final 1 hands rw to SDL_mixer, which closes it.
  m_music = Mix_LoadMUSType_RW(rw, MUS_MID, 1);
  return m_music != nullptr;
}

void SdlMusicClip::play(bool looped) {
  m_looped = looped;
  ++m_serial;
  // Music counts plays, so 1 is once, whereas a chunk's 0 means no repeats; -1 is endless for
  // both.
  m_state = m_session->playMusic(m_music, looped ? -1 : 1, id(), m_serial) ? State::Sounding : State::Idle;
}

void SdlMusicClip::stop() {
  m_session->haltMusic(id());
  ++m_serial;
  m_state = State::Idle;
}

void SdlMusicClip::pause() {
  if (m_state != State::Sounding) return;
  m_session->pauseMusic(id(), true);
  m_state = State::Held;
}

void SdlMusicClip::resume() {
  if (m_state != State::Held) return;
  if (m_session->holdsMusic(id())) {
    m_session->pauseMusic(id(), false);
    m_state = State::Sounding;
  } else {
    play(m_looped);
  }
}

void SdlMusicClip::setPosition(int64_t ms) {
  // The MIDI stream cannot seek; the start is the one place it can be put, by playing anew.
  if (ms <= 0 && m_state == State::Sounding) play(m_looped);
}

void SdlMusicClip::musicEnded(uint32_t serial) {
  if (serial != m_serial || m_state == State::Idle) return;
  m_state = State::Idle;
  if (auto finished = onFinished) finished();  // a copy, and last: the handler may free this clip
}

}  // namespace jig::sdlsound
