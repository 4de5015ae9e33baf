// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/session_sounds.h"

#include "session/session_layer.h"
#include "sound/sound_player.h"

namespace jig::session {

namespace {

class SilentSoundPlayers : public SessionSoundPlayers {
 public:
  void clear() override { m_count = 0; }
  void append(SoundFormat, ByteStream&) override { ++m_count; }
  int32_t count() const override { return m_count; }
  void setContinue(int32_t, bool) override {}
  void openIfNeeded(int32_t) override {}
  void play(int32_t) override {}
  void stop(int32_t) override {}
  void unloadMidi() override {}
  void stopWaveSounds() override {}

 private:
  int32_t m_count = 0;
};

}  // namespace

std::unique_ptr<SessionSoundPlayers> makeSilentSoundPlayers() { return std::make_unique<SilentSoundPlayers>(); }

// ---- the media layer's players ----

namespace {

class DeviceSoundPlayers : public SessionSoundPlayers {
 public:
  DeviceSoundPlayers(SoundDeviceFactory deviceFactory, TimerFactory* timers)
      : m_players(std::move(deviceFactory), timers) {}

  void clear() override { m_players.clear(); }
  void append(SoundFormat format, ByteStream& data) override {
    SoundPlayer* player = m_players.append();
    if (format != SoundFormat::Unknown) player->setSoundFormat(format);
    quietly([&] { player->readFrom(data); });
  }
  int32_t count() const override { return m_players.count(); }
  void setContinue(int32_t index, bool loop) override {
    if (SoundPlayer* p = m_players.at(index)) quietly([&] { p->setContinue(loop); });
  }
  void openIfNeeded(int32_t index) override {
    if (SoundPlayer* p = m_players.at(index)) quietly([&] { p->openIfNeeded(); });
  }
  void play(int32_t index) override {
    if (SoundPlayer* p = m_players.at(index)) quietly([&] { p->play(); });
  }
  void stop(int32_t index) override {
    if (SoundPlayer* p = m_players.at(index)) quietly([&] { p->stop(); });
  }
  void unloadMidi() override {
    for (int32_t i = 0; i < m_players.count(); ++i) {
      SoundPlayer* p = m_players.at(i);
      if (p->soundFormat() == SoundFormat::Midi) quietly([&] { p->unload(); });
    }
  }
  // The system's own wave output is not used here: the wave clips are the players' WAV clips.
  // A WAV player does not track whether its clip still sounds, so every one is stopped; stopping
  // a silent clip does nothing.
  void stopWaveSounds() override {
    for (int32_t i = 0; i < m_players.count(); ++i) {
      SoundPlayer* p = m_players.at(i);
      if (p->soundFormat() == SoundFormat::Wav) quietly([&] { p->stop(); });
    }
  }
  void setParent(EventSender* parent) override { m_players.setParent(parent); }

 private:
  template <typename F>
  static void quietly(F&& f) {
    try {
      f();
    } catch (const Error&) {
      // A sound that cannot play stays silent.
    }
  }

  SoundPlayerList m_players;
};

}  // namespace

std::unique_ptr<SessionSoundPlayers> makeMediaSoundPlayers(SoundDeviceFactory deviceFactory, TimerFactory* timers) {
  return std::make_unique<DeviceSoundPlayers>(std::move(deviceFactory), timers);
}

}  // namespace jig::session
