// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The players of a package's sounds: one per clip, all kept by one collection that owns the
// sound device. WAV and MIDI clips play on the device directly; MP3 and WMA through a media-player
// control whose completion notices carry their looping.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event_sender.h"
#include "platform/core/streams.h"
#include "platform/desktop/sound_device.h"
#include "platform/desktop/timer.h"
#include "sound/clip_player.h"
#include "sound/sound_format.h"
#include "sound/sound_layer.h"

namespace jig::sound {

// The largest clip a player reads from its stream.
constexpr int64_t kMaxSoundClipBytes = int64_t(256) << 20;

ClipFormat clipFormatOf(SoundFormat format);  // SoundFormat::Unknown has none: raises SoundError

class SoundPlayer : public EventSender {
 public:
  // The loop timer comes from timers; without a factory the player has none (loopTick never runs).
  explicit SoundPlayer(TimerFactory* timers = nullptr);
  ~SoundPlayer() override;
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  bool isOpen() const { return m_isOpen; }
  bool isPlaying() const { return m_isPlaying; }
  SoundFormat soundFormat() const { return m_soundFormat; }
  void setSoundFormat(SoundFormat format) { m_soundFormat = format; }
  EventSender* parent() const { return m_parent; }
  void setParent(EventSender* parent);
  const std::string& filename() const { return m_filename; }
  // Loads the file when it exists; otherwise only keeps the name.
  void setFilename(const std::string& fileName);
  bool continues() const { return m_continue; }
  void setContinue(bool value);
  SoundDevice* dxSound() const { return m_fdxSound; }
  void setDxSound(SoundDevice* device) { m_fdxSound = device; }
  // The control's position and length in milliseconds for players that have one (MP3, WMA); 0
  // for the others.
  int64_t position() const;
  int64_t length() const;
  // Why the last openIfNeeded left the control closed; empty when it opened.
  const std::string& openError() const { return m_openError; }

  // Playback ended: every end of an MP3 or WMA clip (also when continues() goes on playing), and the
  // end of a WAV or MIDI play that does not loop.
  std::function<void(EventSender* sender)> onFinished;

  // Reads the whole stream from its start as a clip of soundFormat. WAV and MIDI are decoded now,
  // and a clip the device refuses raises SoundError; MP3 and WMA are decoded when opened.
  void readFrom(ByteStream& stream);
  void loadFromFile(const std::string& fileName);
  void openIfNeeded();
  void play();
  void stop();
  void unload();

  // The control's completion handler, by the mode the control is in.
  void mciNotify(ClipPlayerMode mode);
  // The loop timer's tick: an MP3 or WMA clip at its end is put back to the start.
  void loopTick();

 private:
  void finished();

  SoundDevice* m_fdxSound = nullptr;
  std::unique_ptr<ClipPlayer> m_mciPlayer;  // MP3 and WMA only, after loading
  std::unique_ptr<SoundClip> m_waveItem;
  std::unique_ptr<SoundClip> m_midiItem;
  SoundFormat m_soundFormat = SoundFormat::Unknown;
  EventSender* m_parent = nullptr;
  std::string m_filename;
  std::string m_openError;
  bool m_isOpen = false;
  bool m_continue = false;
  bool m_isPlaying = false;
  bool m_playRequested = false;
  std::unique_ptr<Timer> m_loopTimer;  // last, so it is freed first and never ticks into a half-freed player
};

class SoundPlayerList : public EventSender {
 public:
  // deviceFactory makes the sound device on the first Add; timers gives the players their loop
  // timers. Either may be empty: then there is no device, or no loop timer.
  explicit SoundPlayerList(SoundDeviceFactory deviceFactory, TimerFactory* timers = nullptr);
  ~SoundPlayerList() override;
  SoundPlayerList(const SoundPlayerList&) = delete;
  SoundPlayerList& operator=(const SoundPlayerList&) = delete;

  SoundPlayer* append();
  // nullptr outside 0 .. count() - 1.
  SoundPlayer* at(int32_t index) const;
  int32_t count() const { return static_cast<int32_t>(m_players.size()); }
  void clear();

  // One device plays both the waves and the music.
  SoundDevice* dxSound() const { return m_fdxSound.get(); }
  // The device raised an error while starting; it is not tried again.
  bool soundInitFailed() const { return m_soundInitFailed; }
  EventSender* parent() const { return m_parent; }
  void setParent(EventSender* parent);

 private:
  void ensureSoundDevice();

  SoundDeviceFactory m_deviceFactory;
  TimerFactory* m_timers;
  std::unique_ptr<SoundDevice> m_fdxSound;  // before FPlayers: the players' clips go first
  std::vector<std::unique_ptr<SoundPlayer>> m_players;
  bool m_soundInitFailed = false;
  EventSender* m_parent = nullptr;
};

}  // namespace jig::sound
