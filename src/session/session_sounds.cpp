// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/session_sounds.h"

#include "sound/sound_player.h"

namespace {

class TSilentSoundPlayers : public ISessionSoundPlayers {
 public:
  void Clear() override { FCount = 0; }
  void Add(TSoundFormat, TStream&) override { ++FCount; }
  int32_t Count() const override { return FCount; }
  void SetContinue(int32_t, bool) override {}
  void OpenIfNeeded(int32_t) override {}
  void Play(int32_t) override {}
  void Stop(int32_t) override {}
  void UnloadMidi() override {}
  void StopWaveSounds() override {}

 private:
  int32_t FCount = 0;
};

}  // namespace

std::unique_ptr<ISessionSoundPlayers> MakeSilentSoundPlayers() { return std::make_unique<TSilentSoundPlayers>(); }

// ---- the media layer's players ----

namespace {

class TMediaSoundPlayers : public ISessionSoundPlayers {
 public:
  TMediaSoundPlayers(TSoundDeviceFactory DeviceFactory, ITimerFactory* Timers)
      : FPlayers(std::move(DeviceFactory), Timers) {}

  void Clear() override { FPlayers.Clear(); }
  void Add(TSoundFormat Format, TStream& Data) override {
    TQVMediaPlayer* player = FPlayers.Add();
    if (Format != sfUnknown) player->SetSoundFormat(Format);
    Quietly([&] { player->LoadFromStream(Data); });
  }
  int32_t Count() const override { return FPlayers.Count(); }
  void SetContinue(int32_t Index, bool Loop) override {
    if (TQVMediaPlayer* p = FPlayers.Items(Index)) Quietly([&] { p->SetContinue(Loop); });
  }
  void OpenIfNeeded(int32_t Index) override {
    if (TQVMediaPlayer* p = FPlayers.Items(Index)) Quietly([&] { p->OpenIfNeeded(); });
  }
  void Play(int32_t Index) override {
    if (TQVMediaPlayer* p = FPlayers.Items(Index)) Quietly([&] { p->Play(); });
  }
  void Stop(int32_t Index) override {
    if (TQVMediaPlayer* p = FPlayers.Items(Index)) Quietly([&] { p->Stop(); });
  }
  void UnloadMidi() override {
    for (int32_t i = 0; i < FPlayers.Count(); ++i) {
      TQVMediaPlayer* p = FPlayers.Items(i);
      if (p->SoundFormat() == sfMIDI) Quietly([&] { p->Unload(); });
    }
  }
  // The system's own wave output is not used here: the wave clips are the players' WAV clips.
  // A WAV player does not track whether its clip still sounds, so every one is stopped; stopping
  // a silent clip does nothing.
  void StopWaveSounds() override {
    for (int32_t i = 0; i < FPlayers.Count(); ++i) {
      TQVMediaPlayer* p = FPlayers.Items(i);
      if (p->SoundFormat() == sfWAV) Quietly([&] { p->Stop(); });
    }
  }
  void SetParent(TObject* Parent) override { FPlayers.SetParent(Parent); }

 private:
  template <typename F>
  static void Quietly(F&& f) {
    try {
      f();
    } catch (const Exception&) {
      // A sound that cannot play stays silent.
    }
  }

  TQVMediaPlayerCollection FPlayers;
};

}  // namespace

std::unique_ptr<ISessionSoundPlayers> MakeMediaSoundPlayers(TSoundDeviceFactory DeviceFactory, ITimerFactory* Timers) {
  return std::make_unique<TMediaSoundPlayers>(std::move(DeviceFactory), Timers);
}
