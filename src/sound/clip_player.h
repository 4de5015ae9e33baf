// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The hidden media-player control that plays a player's MP3 and WMA clips: the clip is opened on
// the sound device from memory, play goes on from where it stopped, and a play that reaches the
// end of the clip reports its completion with the mode it left the control in.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event_sender.h"
#include "platform/desktop/sound_device.h"
#include "sound/sound_layer.h"

namespace jig::sound {

enum class ClipPlayerMode : uint8_t { NotReady, Stopped, Playing, Recording, Seeking, Paused, Open };

class ClipPlayer : public EventSender {
 public:
  // device may be null: then nothing opens.
  explicit ClipPlayer(SoundDevice* device);
  ~ClipPlayer() override;
  ClipPlayer(const ClipPlayer&) = delete;
  ClipPlayer& operator=(const ClipPlayer&) = delete;

  // What Open opens: the clip's bytes, kept in memory (a control that reads files gets a file
  // name here instead).
  void setMedia(std::vector<uint8_t> bytes, ClipFormat format);

  EventSender* parent() const { return m_parent; }
  void setParent(EventSender* parent) { m_parent = parent; }
  // Every command here finishes at once; the setting is kept for callers that save and restore it.
  bool wait() const { return m_wait; }
  void setWait(bool wait) { m_wait = wait; }
  // Whether a play that reaches the end reports it through OnNotify. Stays as set.
  bool notify() const { return m_notify; }
  void setNotify(bool notify) { m_notify = notify; }

  // Decodes the media; throws SoundError when there is none, no device, or it cannot be played.
  void open();
  void close();
  // From the current position; from the start when the last play reached the end.
  void play();
  // Holds the position, so the next Play goes on from there.
  void stop();
  void rewind();

  ClipPlayerMode mode() const { return m_mode; }
  // Milliseconds; 0 while closed.
  int64_t position() const;
  void setPosition(int64_t ms);
  int64_t length() const;

  // A play reached the end of the media; mode() is then ClipPlayerMode::Stopped.
  std::function<void(EventSender* sender)> onNotify;

 private:
  void clipFinished();

  SoundDevice* m_device;
  EventSender* m_parent = nullptr;
  std::vector<uint8_t> m_media;
  ClipFormat m_format = ClipFormat::Mp3;
  std::unique_ptr<SoundClip> m_clip;
  ClipPlayerMode m_mode = ClipPlayerMode::NotReady;
  bool m_wait = true;
  bool m_notify = true;
};

}  // namespace jig::sound
