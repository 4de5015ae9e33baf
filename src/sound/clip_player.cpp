// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound/clip_player.h"
#include "sound/sound_layer.h"

namespace jig::sound {

ClipPlayer::ClipPlayer(SoundDevice* device) : m_device(device) {}

ClipPlayer::~ClipPlayer() = default;

void ClipPlayer::setMedia(std::vector<uint8_t> bytes, ClipFormat format) {
  m_media = std::move(bytes);
  m_format = format;
}

void ClipPlayer::open() {
  // Closing first means that a throw below leaves the control in NotReady with no clip, rather
  // than with the earlier clip still loaded.
  close();
  if (m_media.empty()) throw SoundError("No sound to open");
  if (!m_device) throw SoundError("There is no sound device");
  m_clip = m_device->openClip(m_media.data(), m_media.size(), m_format);
  m_clip->onFinished = [this] { clipFinished(); };
  m_mode = ClipPlayerMode::Stopped;
}

void ClipPlayer::close() {
  m_clip.reset();
  m_mode = ClipPlayerMode::NotReady;
}

void ClipPlayer::play() {
  if (!m_clip) return;
  // A clip held by stop() resumes where it was, and one already sounding is left alone. The clip
  // itself is never told to loop, because clipFinished() has to run at each end for SoundPlayer to
  // restart it.
  if (m_clip->paused())
    m_clip->resume();
  else if (!m_clip->playing())
    m_clip->play(false);
  m_mode = ClipPlayerMode::Playing;
}

void ClipPlayer::stop() {
  if (!m_clip) return;
  m_clip->pause();
  m_mode = ClipPlayerMode::Stopped;
}

void ClipPlayer::rewind() { setPosition(0); }

int64_t ClipPlayer::position() const { return m_clip ? m_clip->position() : 0; }

void ClipPlayer::setPosition(int64_t ms) {
  if (m_clip) m_clip->setPosition(ms);
}

int64_t ClipPlayer::length() const { return m_clip ? m_clip->length() : 0; }

void ClipPlayer::clipFinished() {
  // Set before the handler runs, because SoundPlayer reads mode() in it and loops only on Stopped.
  m_mode = ClipPlayerMode::Stopped;
  if (m_notify && onNotify) {
    auto notify = onNotify;  // the handler may free this control
    notify(this);
  }
}

}  // namespace jig::sound
