// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/session_sounds.h"

#include "sound/sound_player.h"

namespace {

class TSilentSoundPlayers : public ISessionSoundPlayers {
 public:
  void clear() override { m_count = 0; }
  void add(TSoundFormat, TStream&) override { ++m_count; }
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

std::unique_ptr<ISessionSoundPlayers> makeSilentSoundPlayers() { return std::make_unique<TSilentSoundPlayers>(); }

// ---- the media layer's players ----

namespace {

class TMediaSoundPlayers : public ISessionSoundPlayers {
 public:
  TMediaSoundPlayers(TSoundDeviceFactory deviceFactory, ITimerFactory* timers)
      : m_players(std::move(deviceFactory), timers) {}

  void clear() override { m_players.clear(); }
  void add(TSoundFormat format, TStream& data) override {
    TQVMediaPlayer* player = m_players.add();
    if (format != sfUnknown) player->setSoundFormat(format);
    quietly([&] { player->loadFromStream(data); });
  }
  int32_t count() const override { return m_players.count(); }
  void setContinue(int32_t index, bool loop) override {
    if (TQVMediaPlayer* p = m_players.items(index)) quietly([&] { p->setContinue(loop); });
  }
  void openIfNeeded(int32_t index) override {
    if (TQVMediaPlayer* p = m_players.items(index)) quietly([&] { p->openIfNeeded(); });
  }
  void play(int32_t index) override {
    if (TQVMediaPlayer* p = m_players.items(index)) quietly([&] { p->play(); });
  }
  void stop(int32_t index) override {
    if (TQVMediaPlayer* p = m_players.items(index)) quietly([&] { p->stop(); });
  }
  void unloadMidi() override {
    for (int32_t i = 0; i < m_players.count(); ++i) {
      TQVMediaPlayer* p = m_players.items(i);
      if (p->soundFormat() == sfMIDI) quietly([&] { p->unload(); });
    }
  }
  // The system's own wave output is not used here: the wave clips are the players' WAV clips.
  // A WAV player does not track whether its clip still sounds, so every one is stopped; stopping
  // a silent clip does nothing.
  void stopWaveSounds() override {
    for (int32_t i = 0; i < m_players.count(); ++i) {
      TQVMediaPlayer* p = m_players.items(i);
      if (p->soundFormat() == sfWAV) quietly([&] { p->stop(); });
    }
  }
  void setParent(TObject* parent) override { m_players.setParent(parent); }

 private:
  template <typename F>
  static void quietly(F&& f) {
    try {
      f();
    } catch (const Exception&) {
      // A sound that cannot play stays silent.
    }
  }

  TQVMediaPlayerCollection m_players;
};

}  // namespace

std::unique_ptr<ISessionSoundPlayers> makeMediaSoundPlayers(TSoundDeviceFactory deviceFactory, ITimerFactory* timers) {
  return std::make_unique<TMediaSoundPlayers>(std::move(deviceFactory), timers);
}
