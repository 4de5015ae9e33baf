// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The two kinds of clip on the mixer: decoded samples played on a mixing channel, and MIDI
// streamed through the mixer's one music stream.

#include <memory>
#include <vector>

#include "platform/sdl_sound/sdl_mixer_session.h"

// Samples in the mix format on a channel. Any number of them sound at once.
class TChunkClip final : public TSdlClip {
 public:
  // Takes the chunk; storage, when given, holds the samples a borrowed chunk points into.
  TChunkClip(std::shared_ptr<TMixerSession> session, Mix_Chunk* chunk, std::shared_ptr<void> storage);
  ~TChunkClip() override;

  void Play(bool looped) override;
  void Stop() override;
  void Pause() override;
  void Resume() override;
  bool Playing() const override { return FState == TState::Sounding; }
  bool Paused() const override { return FState == TState::Held; }
  int64_t Position() const override;
  int64_t Length() const override;
  void SetPosition(int64_t ms) override;

  void ChannelProgress(uint32_t serial, int64_t bytes, bool ended) override;
  void ChannelLost() override { FChannel = -1; }

 private:
  enum class TState { Idle, Sounding, Held };
  int64_t PositionBytes() const;
  void Start(int64_t fromBytes);
  void Halt();

  std::shared_ptr<TMixerSession> FSession;
  Mix_Chunk* FWhole;
  Mix_Chunk* FPart = nullptr;  // the tail of FWhole for a play that starts part way
  std::shared_ptr<void> FStorage;
  TState FState = TState::Idle;
  bool FLooped = false;
  int FChannel = -1;
  uint32_t FSerial = 0;
  int64_t FStart = 0;     // bytes: where the current play started
  int64_t FConsumed = 0;  // bytes reported played since then
  int64_t FRest = 0;      // bytes: the position outside a play
};

// MIDI on the music stream: one sounds at a time, a new one cuts off the last.
class TMusicClip final : public TSdlClip {
 public:
  TMusicClip(std::shared_ptr<TMixerSession> session, std::vector<uint8_t> bytes, int64_t lengthMs);
  ~TMusicClip() override;
  // Opens the stream; false when the decoder refuses it (no soundfont, say).
  bool Load();

  void Play(bool looped) override;
  void Stop() override;
  void Pause() override;
  void Resume() override;
  bool Playing() const override { return FState == TState::Sounding; }
  bool Paused() const override { return FState == TState::Held; }
  int64_t Position() const override { return 0; }
  int64_t Length() const override { return FLength; }
  void SetPosition(int64_t ms) override;

  void MusicEnded(uint32_t serial) override;
  void MusicLost() override { FState = TState::Idle; }

 private:
  enum class TState { Idle, Sounding, Held };
  std::shared_ptr<TMixerSession> FSession;
  std::vector<uint8_t> FBytes;  // the stream reads from them for as long as the music exists
  Mix_Music* FMusic = nullptr;
  int64_t FLength;
  TState FState = TState::Idle;
  bool FLooped = false;
  uint32_t FSerial = 0;
};
