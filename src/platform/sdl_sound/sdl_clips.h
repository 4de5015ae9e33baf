// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The two kinds of clip on the mixer: decoded samples played on a mixing channel, and MIDI
// streamed through the mixer's one music stream.

#include <memory>
#include <vector>

#include "platform/sdl_sound/sdl_mixer_session.h"
#include "platform/sdl_sound/sdlsound_layer.h"

namespace jig::sdlsound {

// Samples in the mix format on a channel. Any number of them sound at once.
class SdlChunkClip final : public SdlClip {
 public:
  // Takes the chunk; storage, when given, holds the samples a borrowed chunk points into.
  SdlChunkClip(std::shared_ptr<SdlMixerSession> session, Mix_Chunk* chunk, std::shared_ptr<void> storage);
  ~SdlChunkClip() override;

  void play(bool looped) override;
  void stop() override;
  void pause() override;
  void resume() override;
  bool playing() const override { return m_state == State::Sounding; }
  bool paused() const override { return m_state == State::Held; }
  int64_t position() const override;
  int64_t length() const override;
  void setPosition(int64_t ms) override;

  void channelProgress(uint32_t serial, int64_t bytes, bool ended) override;
  void channelLost() override { m_channel = -1; }

 private:
  enum class State { Idle, Sounding, Held };
  int64_t positionBytes() const;
  void start(int64_t fromBytes);
  void halt();

  std::shared_ptr<SdlMixerSession> m_session;
  Mix_Chunk* m_whole;
  Mix_Chunk* m_part = nullptr;  // the tail of FWhole for a play that starts part way
  std::shared_ptr<void> m_storage;
  State m_state = State::Idle;
  bool m_looped = false;
  int m_channel = -1;
  uint32_t m_serial = 0;
  int64_t m_start = 0;     // bytes: where the current play started
  int64_t m_consumed = 0;  // bytes reported played since then
  int64_t m_rest = 0;      // bytes: the position outside a play
};

// MIDI on the music stream: one sounds at a time, a new one cuts off the last.
class SdlMusicClip final : public SdlClip {
 public:
  SdlMusicClip(std::shared_ptr<SdlMixerSession> session, std::vector<uint8_t> bytes, int64_t lengthMs);
  ~SdlMusicClip() override;
  // Opens the stream; false when the decoder refuses it (no soundfont, say).
  bool load();

  void play(bool looped) override;
  void stop() override;
  void pause() override;
  void resume() override;
  bool playing() const override { return m_state == State::Sounding; }
  bool paused() const override { return m_state == State::Held; }
  int64_t position() const override { return 0; }
  int64_t length() const override { return m_length; }
  void setPosition(int64_t ms) override;

  void musicEnded(uint32_t serial) override;
  void musicLost() override { m_state = State::Idle; }

 private:
  enum class State { Idle, Sounding, Held };
  std::shared_ptr<SdlMixerSession> m_session;
  std::vector<uint8_t> m_bytes;  // the stream reads from them for as long as the music exists
  Mix_Music* m_music = nullptr;
  int64_t m_length;
  State m_state = State::Idle;
  bool m_looped = false;
  uint32_t m_serial = 0;
};

}  // namespace jig::sdlsound
