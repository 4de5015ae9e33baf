// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl_sound/sdl_clips.h"

#include <algorithm>

#include "platform/sdl_sound/ffmpeg_decoder.h"

namespace {

int64_t MsToBytes(int64_t ms) { return ms * kMixRate / 1000 * kMixFrameBytes; }
int64_t BytesToMs(int64_t bytes) { return bytes / kMixFrameBytes * 1000 / kMixRate; }

}  // namespace

// ---- TChunkClip --------------------------------------------------------------------------------

TChunkClip::TChunkClip(std::shared_ptr<TMixerSession> session, Mix_Chunk* chunk,
                       std::shared_ptr<void> storage)
    : FSession(std::move(session)), FWhole(chunk), FStorage(std::move(storage)) {}

TChunkClip::~TChunkClip() {
  Halt();
  Mix_FreeChunk(FWhole);
}

int64_t TChunkClip::Length() const { return BytesToMs(FWhole->alen); }

int64_t TChunkClip::PositionBytes() const {
  if (FState == TState::Idle || (FState == TState::Held && FChannel < 0)) return FRest;
  const int64_t length = FWhole->alen;
  int64_t at = FStart + FConsumed;
  if (FLooped && !FPart && length > 0) at %= length;
  return std::min(at, length);
}

int64_t TChunkClip::Position() const { return BytesToMs(PositionBytes()); }

void TChunkClip::Halt() {
  if (FChannel >= 0) FSession->HaltChannel(FChannel, Id());
  FChannel = -1;
  ++FSerial;  // whatever the halted play still reports is stale
  if (FPart) {
    Mix_FreeChunk(FPart);  // borrowed samples: frees the header only
    FPart = nullptr;
  }
}

void TChunkClip::Start(int64_t fromBytes) {
  Halt();
  fromBytes -= fromBytes % kMixFrameBytes;
  if (fromBytes >= FWhole->alen) fromBytes = 0;
  Mix_Chunk* chunk = FWhole;
  if (fromBytes > 0) {
    FPart = Mix_QuickLoad_RAW(FWhole->abuf + fromBytes, static_cast<Uint32>(FWhole->alen - fromBytes));
    chunk = FPart ? FPart : FWhole;
    if (!FPart) fromBytes = 0;
  }
  FStart = fromBytes;
  FConsumed = 0;
  FState = TState::Sounding;
  // A looped play from part way sounds the tail once, then loops the whole clip.
  const int loops = FLooped && !FPart ? -1 : 0;
  FChannel = FSession->PlayChunk(chunk, loops, Id(), FSerial);
}

void TChunkClip::Play(bool looped) {
  const int64_t from = PositionBytes();
  FLooped = looped;
  Start(from >= FWhole->alen ? 0 : from);
}

void TChunkClip::Stop() {
  Halt();
  FState = TState::Idle;
  FRest = 0;
}

void TChunkClip::Pause() {
  if (FState != TState::Sounding) return;
  if (FChannel >= 0) FSession->PauseChannel(FChannel, Id(), true);
  FState = TState::Held;
}

void TChunkClip::Resume() {
  if (FState != TState::Held) return;
  if (FChannel >= 0) {
    FSession->PauseChannel(FChannel, Id(), false);
    FState = TState::Sounding;
  } else {
    Start(FRest);
  }
}

void TChunkClip::SetPosition(int64_t ms) {
  const int64_t bytes = std::clamp<int64_t>(MsToBytes(std::max<int64_t>(ms, 0)), 0, FWhole->alen);
  switch (FState) {
    case TState::Sounding:
      Start(bytes);
      break;
    case TState::Held:
      Halt();
      FRest = bytes;
      break;
    case TState::Idle:
      FRest = bytes;
      break;
  }
}

void TChunkClip::ChannelProgress(uint32_t serial, int64_t bytes, bool ended) {
  if (serial != FSerial) return;
  FConsumed += bytes;
  if (!ended) return;
  FSession->ChannelEnded(FChannel, Id());
  FChannel = -1;
  if (FLooped && FPart) {
    Start(0);  // the tail of a looped play is done; now the whole clip, over and over
    return;
  }
  Halt();
  FState = TState::Idle;
  FRest = FWhole->alen;
  if (auto finished = OnFinished) finished();  // a copy, and last: the handler may free this clip
}

// ---- TMusicClip --------------------------------------------------------------------------------

TMusicClip::TMusicClip(std::shared_ptr<TMixerSession> session, std::vector<uint8_t> bytes, int64_t lengthMs)
    : FSession(std::move(session)), FBytes(std::move(bytes)), FLength(lengthMs) {}

TMusicClip::~TMusicClip() {
  FSession->HaltMusic(Id());
  if (FMusic) Mix_FreeMusic(FMusic);
}

bool TMusicClip::Load() {
  SDL_RWops* rw = SDL_RWFromConstMem(FBytes.data(), static_cast<int>(FBytes.size()));
  if (!rw) return false;
  FMusic = Mix_LoadMUSType_RW(rw, MUS_MID, 1);
  return FMusic != nullptr;
}

void TMusicClip::Play(bool looped) {
  FLooped = looped;
  ++FSerial;
  FState = FSession->PlayMusic(FMusic, looped ? -1 : 1, Id(), FSerial) ? TState::Sounding : TState::Idle;
}

void TMusicClip::Stop() {
  FSession->HaltMusic(Id());
  ++FSerial;
  FState = TState::Idle;
}

void TMusicClip::Pause() {
  if (FState != TState::Sounding) return;
  FSession->PauseMusic(Id(), true);
  FState = TState::Held;
}

void TMusicClip::Resume() {
  if (FState != TState::Held) return;
  if (FSession->HoldsMusic(Id())) {
    FSession->PauseMusic(Id(), false);
    FState = TState::Sounding;
  } else {
    Play(FLooped);
  }
}

void TMusicClip::SetPosition(int64_t ms) {
  // The MIDI stream cannot seek; the start is the one place it can be put, by playing anew.
  if (ms <= 0 && FState == TState::Sounding) Play(FLooped);
}

void TMusicClip::MusicEnded(uint32_t serial) {
  if (serial != FSerial || FState == TState::Idle) return;
  FState = TState::Idle;
  if (auto finished = OnFinished) finished();  // a copy, and last: the handler may free this clip
}
