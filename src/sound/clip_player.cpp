// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound/clip_player.h"

TSimpleMediaPlayer::TSimpleMediaPlayer(ISoundDevice* device) : FDevice(device) {}

TSimpleMediaPlayer::~TSimpleMediaPlayer() = default;

void TSimpleMediaPlayer::SetMedia(std::vector<uint8_t> bytes, TClipFormat format) {
  FMedia = std::move(bytes);
  FFormat = format;
}

void TSimpleMediaPlayer::Open() {
  Close();
  if (FMedia.empty()) throw ESoundError("No sound to open");
  if (!FDevice) throw ESoundError("There is no sound device");
  FClip = FDevice->OpenClip(FMedia.data(), FMedia.size(), FFormat);
  FClip->OnFinished = [this] { ClipFinished(); };
  FMode = mpStopped;
}

void TSimpleMediaPlayer::Close() {
  FClip.reset();
  FMode = mpNotReady;
}

void TSimpleMediaPlayer::Play() {
  if (!FClip) return;
  if (FClip->Paused())
    FClip->Resume();
  else if (!FClip->Playing())
    FClip->Play(false);
  FMode = mpPlaying;
}

void TSimpleMediaPlayer::Stop() {
  if (!FClip) return;
  FClip->Pause();
  FMode = mpStopped;
}

void TSimpleMediaPlayer::Rewind() { SetPosition(0); }

int64_t TSimpleMediaPlayer::Position() const { return FClip ? FClip->Position() : 0; }

void TSimpleMediaPlayer::SetPosition(int64_t ms) {
  if (FClip) FClip->SetPosition(ms);
}

int64_t TSimpleMediaPlayer::Length() const { return FClip ? FClip->Length() : 0; }

void TSimpleMediaPlayer::ClipFinished() {
  FMode = mpStopped;
  if (FNotify && OnNotify) {
    auto notify = OnNotify;  // the handler may free this control
    notify(this);
  }
}
