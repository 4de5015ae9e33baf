// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound/sound_player.h"

#include "platform/core/files.h"

namespace {

constexpr int kLoopInterval = 10;

std::vector<uint8_t> ReadClip(TStream& stream) {
  const int64_t size = stream.Size();
  if (size > kMaxSoundClipBytes) throw ESoundError("The sound is too large");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  stream.ReadBuffer(bytes.data(), size);
  return bytes;
}

}  // namespace

TClipFormat ClipFormatOf(TSoundFormat format) {
  switch (format) {
    case sfWAV:
      return cfWAV;
    case sfMIDI:
      return cfMIDI;
    case sfMP3:
      return cfMP3;
    case sfWMA:
      return cfWMA;
    case sfUnknown:
      break;
  }
  throw ESoundError("The sound's format is unknown");
}

// ---- TQVMediaPlayer ----------------------------------------------------------------------------

TQVMediaPlayer::TQVMediaPlayer(ITimerFactory* timers) {
  if (timers) {
    FLoopTimer = timers->CreateTimer();
    FLoopTimer->SetInterval(kLoopInterval);
    FLoopTimer->SetEnabled(false);
    FLoopTimer->OnTimer = [this] {
      try {
        LoopTick();
      } catch (const Exception&) {
        // A tick that fails is skipped; the next one tries again.
      }
    };
  }
}

TQVMediaPlayer::~TQVMediaPlayer() {
  FLoopTimer.reset();
  FWaveItem.reset();
  FMidiItem.reset();
  FMciPlayer.reset();
}

void TQVMediaPlayer::SetParent(TObject* parent) {
  FParent = parent;
  if (FMciPlayer) FMciPlayer->SetParent(parent);
}

void TQVMediaPlayer::SetFilename(const std::string& fileName) {
  FFilename = fileName;
  if (FileExists(fileName)) LoadFromFile(fileName);
}

void TQVMediaPlayer::SetContinue(bool value) {
  FContinue = value;
  if (FLoopTimer) FLoopTimer->SetEnabled(value);
}

int64_t TQVMediaPlayer::Position() const { return FMciPlayer ? FMciPlayer->Position() : 0; }

int64_t TQVMediaPlayer::Length() const { return FMciPlayer ? FMciPlayer->Length() : 0; }

void TQVMediaPlayer::Finished() {
  if (!OnFinished) return;
  auto finished = OnFinished;  // the handler may free this player
  finished(this);
}

void TQVMediaPlayer::LoadFromStream(TStream& stream) {
  Stop();
  FWaveItem.reset();
  // A MIDI clip of an earlier load must not sound on under a player that now holds another format.
  if (FMidiItem) FMidiItem->Stop();
  FIsOpen = false;
  FMciPlayer.reset();
  // Clips play from memory, so there is no temporary file to remove or write.

  stream.SetPosition(0);
  switch (FSoundFormat) {
    case sfWAV:
      if (FDXSound) {
        const std::vector<uint8_t> bytes = ReadClip(stream);
        FWaveItem = FDXSound->OpenClip(bytes.data(), bytes.size(), cfWAV);
        FWaveItem->OnFinished = [this] { Finished(); };
      }
      break;
    case sfMIDI:
      if (FDXSound) {
        const std::vector<uint8_t> bytes = ReadClip(stream);
        FMidiItem.reset();
        FMidiItem = FDXSound->OpenClip(bytes.data(), bytes.size(), cfMIDI);
        FMidiItem->OnFinished = [this] { Finished(); };
      }
      break;
    case sfMP3:
    case sfWMA: {
      auto control = std::make_unique<TSimpleMediaPlayer>(FDXSound);
      control->SetParent(FParent);
      control->SetWait(false);
      control->SetNotify(true);
      control->OnNotify = [this](TObject*) { MciNotify(FMciPlayer->Mode()); };
      control->Close();
      control->SetMedia(ReadClip(stream), ClipFormatOf(FSoundFormat));
      FMciPlayer = std::move(control);
      break;
    }
    case sfUnknown:
      break;
  }
}

void TQVMediaPlayer::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead);
  LoadFromStream(stream);
}

void TQVMediaPlayer::OpenIfNeeded() {
  if (!FMciPlayer || FIsOpen || !FParent) return;
  try {
    FMciPlayer->Open();
    FIsOpen = true;
    FOpenError.clear();
  } catch (const ESoundError& e) {
    // A clip the control cannot play leaves it closed; playing it then does nothing.
    FOpenError = e.Message();
  }
}

void TQVMediaPlayer::Play() {
  switch (FSoundFormat) {
    case sfWAV:
      if (FWaveItem) {
        FWaveItem->Stop();  // an event sound starts over when it comes again
        FWaveItem->Play(FContinue);
      }
      break;
    case sfMIDI:
      if (FMidiItem) {
        FMidiItem->Stop();
        FMidiItem->Play(FContinue);
      }
      break;
    case sfMP3:
    case sfWMA:
      Stop();
      if (FMciPlayer && FIsOpen) FMciPlayer->Play();
      break;
    case sfUnknown:
      break;
  }
  FPlayRequested = true;
}

void TQVMediaPlayer::Stop() {
  FPlayRequested = false;
  switch (FSoundFormat) {
    case sfWAV:
      // A sounding wave is cut off, so that after Stop the player is silent and a later Play
      // starts the clip from its beginning.
      if (FWaveItem) FWaveItem->Stop();
      break;
    case sfMIDI:
      if (FMidiItem) FMidiItem->Stop();
      break;
    case sfMP3:
    case sfWMA:
      if (FMciPlayer && FIsOpen) FMciPlayer->Stop();
      break;
    case sfUnknown:
      break;
  }
  FIsPlaying = false;
}

void TQVMediaPlayer::Unload() {
  Stop();
  if (FSoundFormat == sfWAV) {
    FWaveItem.reset();
  } else if (FMciPlayer) {
    const bool wait = FMciPlayer->Wait();
    FMciPlayer->SetWait(true);
    FMciPlayer->Close();
    FMciPlayer->SetWait(wait);
    FIsOpen = false;
  }
}

void TQVMediaPlayer::MciNotify(TMPModes mode) {
  bool finished = false;
  switch (mode) {
    case mpNotReady:
      FIsOpen = false;
      break;
    case mpStopped:
      FIsPlaying = false;
      if (FPlayRequested && FContinue && FMciPlayer) {
        FMciPlayer->Rewind();
        FMciPlayer->Play();
        FIsPlaying = true;
        FPlayRequested = true;
      }
      finished = true;  // also when the loop has just started again
      break;
    case mpPlaying:
      if (FIsPlaying) {
        const bool atEnd = Position() >= Length();
        FIsPlaying = !atEnd;
        if (atEnd) {
          if (FContinue && FMciPlayer)
            FMciPlayer->Play();
          else
            finished = true;
        }
      } else {
        FIsPlaying = true;
      }
      break;
    case mpPaused:
      FIsPlaying = false;
      break;
    case mpOpen:
      FIsOpen = true;
      break;
    case mpRecording:
    case mpSeeking:
      break;
  }
  if (FMciPlayer) FMciPlayer->SetNotify(true);
  if (finished) Finished();  // last: the handler may free this player
}

void TQVMediaPlayer::LoopTick() {
  if (FMciPlayer && FIsOpen && FSoundFormat != sfWAV && FMciPlayer->Position() == FMciPlayer->Length())
    FMciPlayer->SetPosition(0);
}

// ---- TQVMediaPlayerCollection ------------------------------------------------------------------

TQVMediaPlayerCollection::TQVMediaPlayerCollection(TSoundDeviceFactory deviceFactory, ITimerFactory* timers)
    : FDeviceFactory(std::move(deviceFactory)), FTimers(timers) {}

TQVMediaPlayerCollection::~TQVMediaPlayerCollection() {
  Clear();
  FDXSound.reset();
}

void TQVMediaPlayerCollection::EnsureSoundDevice() {
  if (FDXSound || FSoundInitFailed || !FDeviceFactory) return;
  std::unique_ptr<ISoundDevice> device;
  try {
    device = FDeviceFactory();
    if (!device) return;
    device->Initialize();
  } catch (const Exception&) {
    // The game plays on without sound and never asks the device again.
    FSoundInitFailed = true;
    return;
  }
  // A device that came up without starting is dropped; the next Add tries again.
  if (device->Initialized()) FDXSound = std::move(device);
}

TQVMediaPlayer* TQVMediaPlayerCollection::Add() {
  auto player = std::make_unique<TQVMediaPlayer>(FTimers);
  player->SetParent(FParent);
  EnsureSoundDevice();
  player->SetDXSound(FDXSound.get());
  FPlayers.push_back(std::move(player));
  return FPlayers.back().get();
}

TQVMediaPlayer* TQVMediaPlayerCollection::Items(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FPlayers[static_cast<size_t>(index)].get();
}

void TQVMediaPlayerCollection::Clear() { FPlayers.clear(); }

void TQVMediaPlayerCollection::SetParent(TObject* parent) {
  FParent = parent;
  for (auto& player : FPlayers) player->SetParent(parent);
}
