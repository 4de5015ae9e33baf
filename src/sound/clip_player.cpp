// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound/clip_player.h"

TSimpleMediaPlayer::TSimpleMediaPlayer(ISoundDevice* device) : m_device(device) {}

TSimpleMediaPlayer::~TSimpleMediaPlayer() = default;

void TSimpleMediaPlayer::setMedia(std::vector<uint8_t> bytes, TClipFormat format) {
  m_media = std::move(bytes);
  m_format = format;
}

void TSimpleMediaPlayer::open() {
  close();
  if (m_media.empty()) throw ESoundError("No sound to open");
  if (!m_device) throw ESoundError("There is no sound device");
  m_clip = m_device->openClip(m_media.data(), m_media.size(), m_format);
  m_clip->onFinished = [this] { clipFinished(); };
  m_mode = mpStopped;
}

void TSimpleMediaPlayer::close() {
  m_clip.reset();
  m_mode = mpNotReady;
}

void TSimpleMediaPlayer::play() {
  if (!m_clip) return;
  if (m_clip->paused())
    m_clip->resume();
  else if (!m_clip->playing())
    m_clip->play(false);
  m_mode = mpPlaying;
}

void TSimpleMediaPlayer::stop() {
  if (!m_clip) return;
  m_clip->pause();
  m_mode = mpStopped;
}

void TSimpleMediaPlayer::rewind() { setPosition(0); }

int64_t TSimpleMediaPlayer::position() const { return m_clip ? m_clip->position() : 0; }

void TSimpleMediaPlayer::setPosition(int64_t ms) {
  if (m_clip) m_clip->setPosition(ms);
}

int64_t TSimpleMediaPlayer::length() const { return m_clip ? m_clip->length() : 0; }

void TSimpleMediaPlayer::clipFinished() {
  m_mode = mpStopped;
  if (m_notify && onNotify) {
    auto notify = onNotify;  // the handler may free this control
    notify(this);
  }
}
