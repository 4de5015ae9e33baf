// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound/sound_player.h"

#include "platform/core/files.h"

namespace {

constexpr int kLoopInterval = 10;

std::vector<uint8_t> readClip(TStream& stream) {
  const int64_t size = stream.size();
  if (size > kMaxSoundClipBytes) throw ESoundError("The sound is too large");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  stream.readBuffer(bytes.data(), size);
  return bytes;
}

}  // namespace

TClipFormat clipFormatOf(TSoundFormat format) {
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
    m_loopTimer = timers->createTimer();
    m_loopTimer->setInterval(kLoopInterval);
    m_loopTimer->setEnabled(false);
    m_loopTimer->onTimer = [this] {
      try {
        loopTick();
      } catch (const Exception&) {
        // A tick that fails is skipped; the next one tries again.
      }
    };
  }
}

TQVMediaPlayer::~TQVMediaPlayer() {
  m_loopTimer.reset();
  m_waveItem.reset();
  m_midiItem.reset();
  m_mciPlayer.reset();
}

void TQVMediaPlayer::setParent(TObject* parent) {
  m_parent = parent;
  if (m_mciPlayer) m_mciPlayer->setParent(parent);
}

void TQVMediaPlayer::setFilename(const std::string& fileName) {
  m_filename = fileName;
  if (fileExists(fileName)) loadFromFile(fileName);
}

void TQVMediaPlayer::setContinue(bool value) {
  m_continue = value;
  if (m_loopTimer) m_loopTimer->setEnabled(value);
}

int64_t TQVMediaPlayer::position() const { return m_mciPlayer ? m_mciPlayer->position() : 0; }

int64_t TQVMediaPlayer::length() const { return m_mciPlayer ? m_mciPlayer->length() : 0; }

void TQVMediaPlayer::finished() {
  if (!onFinished) return;
  auto handler = onFinished;  // the handler may free this player
  handler(this);
}

void TQVMediaPlayer::loadFromStream(TStream& stream) {
  stop();
  m_waveItem.reset();
  // A MIDI clip of an earlier load must not sound on under a player that now holds another format.
  if (m_midiItem) m_midiItem->stop();
  m_isOpen = false;
  m_mciPlayer.reset();
  // Clips play from memory, so there is no temporary file to remove or write.

  stream.setPosition(0);
  switch (m_soundFormat) {
    case sfWAV:
      if (m_fdxSound) {
        const std::vector<uint8_t> bytes = readClip(stream);
        m_waveItem = m_fdxSound->openClip(bytes.data(), bytes.size(), cfWAV);
        m_waveItem->onFinished = [this] { finished(); };
      }
      break;
    case sfMIDI:
      if (m_fdxSound) {
        const std::vector<uint8_t> bytes = readClip(stream);
        m_midiItem.reset();
        m_midiItem = m_fdxSound->openClip(bytes.data(), bytes.size(), cfMIDI);
        m_midiItem->onFinished = [this] { finished(); };
      }
      break;
    case sfMP3:
    case sfWMA: {
      auto control = std::make_unique<TSimpleMediaPlayer>(m_fdxSound);
      control->setParent(m_parent);
      control->setWait(false);
      control->setNotify(true);
      control->onNotify = [this](TObject*) { mciNotify(m_mciPlayer->mode()); };
      control->close();
      control->setMedia(readClip(stream), clipFormatOf(m_soundFormat));
      m_mciPlayer = std::move(control);
      break;
    }
    case sfUnknown:
      break;
  }
}

void TQVMediaPlayer::loadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead);
  loadFromStream(stream);
}

void TQVMediaPlayer::openIfNeeded() {
  if (!m_mciPlayer || m_isOpen || !m_parent) return;
  try {
    m_mciPlayer->open();
    m_isOpen = true;
    m_openError.clear();
  } catch (const ESoundError& e) {
    // A clip the control cannot play leaves it closed; playing it then does nothing.
    m_openError = e.message();
  }
}

void TQVMediaPlayer::play() {
  switch (m_soundFormat) {
    case sfWAV:
      if (m_waveItem) {
        m_waveItem->stop();  // an event sound starts over when it comes again
        m_waveItem->play(m_continue);
      }
      break;
    case sfMIDI:
      if (m_midiItem) {
        m_midiItem->stop();
        m_midiItem->play(m_continue);
      }
      break;
    case sfMP3:
    case sfWMA:
      stop();
      if (m_mciPlayer && m_isOpen) m_mciPlayer->play();
      break;
    case sfUnknown:
      break;
  }
  m_playRequested = true;
}

void TQVMediaPlayer::stop() {
  m_playRequested = false;
  switch (m_soundFormat) {
    case sfWAV:
      // A sounding wave is cut off, so that after Stop the player is silent and a later Play
      // starts the clip from its beginning.
      if (m_waveItem) m_waveItem->stop();
      break;
    case sfMIDI:
      if (m_midiItem) m_midiItem->stop();
      break;
    case sfMP3:
    case sfWMA:
      if (m_mciPlayer && m_isOpen) m_mciPlayer->stop();
      break;
    case sfUnknown:
      break;
  }
  m_isPlaying = false;
}

void TQVMediaPlayer::unload() {
  stop();
  if (m_soundFormat == sfWAV) {
    m_waveItem.reset();
  } else if (m_mciPlayer) {
    const bool wait = m_mciPlayer->wait();
    m_mciPlayer->setWait(true);
    m_mciPlayer->close();
    m_mciPlayer->setWait(wait);
    m_isOpen = false;
  }
}

void TQVMediaPlayer::mciNotify(TMPModes mode) {
  bool ended = false;
  switch (mode) {
    case mpNotReady:
      m_isOpen = false;
      break;
    case mpStopped:
      m_isPlaying = false;
      if (m_playRequested && m_continue && m_mciPlayer) {
        m_mciPlayer->rewind();
        m_mciPlayer->play();
        m_isPlaying = true;
        m_playRequested = true;
      }
      ended = true;  // also when the loop has just started again
      break;
    case mpPlaying:
      if (m_isPlaying) {
        const bool atEnd = position() >= length();
        m_isPlaying = !atEnd;
        if (atEnd) {
          if (m_continue && m_mciPlayer)
            m_mciPlayer->play();
          else
            ended = true;
        }
      } else {
        m_isPlaying = true;
      }
      break;
    case mpPaused:
      m_isPlaying = false;
      break;
    case mpOpen:
      m_isOpen = true;
      break;
    case mpRecording:
    case mpSeeking:
      break;
  }
  if (m_mciPlayer) m_mciPlayer->setNotify(true);
  if (ended) finished();  // last: the handler may free this player
}

void TQVMediaPlayer::loopTick() {
  if (m_mciPlayer && m_isOpen && m_soundFormat != sfWAV && m_mciPlayer->position() == m_mciPlayer->length())
    m_mciPlayer->setPosition(0);
}

// ---- TQVMediaPlayerCollection ------------------------------------------------------------------

TQVMediaPlayerCollection::TQVMediaPlayerCollection(TSoundDeviceFactory deviceFactory, ITimerFactory* timers)
    : m_deviceFactory(std::move(deviceFactory)), m_timers(timers) {}

TQVMediaPlayerCollection::~TQVMediaPlayerCollection() {
  clear();
  m_fdxSound.reset();
}

void TQVMediaPlayerCollection::ensureSoundDevice() {
  if (m_fdxSound || m_soundInitFailed || !m_deviceFactory) return;
  std::unique_ptr<ISoundDevice> device;
  try {
    device = m_deviceFactory();
    if (!device) return;
    device->initialize();
  } catch (const Exception&) {
    // The game plays on without sound and never asks the device again.
    m_soundInitFailed = true;
    return;
  }
  // A device that came up without starting is dropped; the next Add tries again.
  if (device->initialized()) m_fdxSound = std::move(device);
}

TQVMediaPlayer* TQVMediaPlayerCollection::add() {
  auto player = std::make_unique<TQVMediaPlayer>(m_timers);
  player->setParent(m_parent);
  ensureSoundDevice();
  player->setDxSound(m_fdxSound.get());
  m_players.push_back(std::move(player));
  return m_players.back().get();
}

TQVMediaPlayer* TQVMediaPlayerCollection::items(int32_t index) const {
  if (index < 0 || index >= count()) return nullptr;
  return m_players[static_cast<size_t>(index)].get();
}

void TQVMediaPlayerCollection::clear() { m_players.clear(); }

void TQVMediaPlayerCollection::setParent(TObject* parent) {
  m_parent = parent;
  for (auto& player : m_players) player->setParent(parent);
}
