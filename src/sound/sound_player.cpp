// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound/sound_player.h"

#include "platform/core/paths.h"
#include "sound/sound_layer.h"

namespace jig::sound {

namespace {

constexpr int kLoopInterval = 10;

std::vector<uint8_t> readClip(ByteStream& stream) {
  const int64_t size = stream.size();
  // Checked before the buffer is allocated, so an oversized stream costs no memory; exactly 256
  // MiB still passes.
  if (size > kMaxSoundClipBytes) throw SoundError("The sound is too large");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  stream.readBuffer(bytes.data(), size);
  return bytes;
}

}  // namespace

ClipFormat clipFormatOf(SoundFormat format) {
  switch (format) {
    case SoundFormat::Wav:
      return ClipFormat::Wav;
    case SoundFormat::Midi:
      return ClipFormat::Midi;
    case SoundFormat::Mp3:
      return ClipFormat::Mp3;
    case SoundFormat::Wma:
      return ClipFormat::Wma;
    case SoundFormat::Unknown:
      break;
  }
  // Reached by Unknown, and by any value outside the enum, since every other case returns.
  throw SoundError("The sound's format is unknown");
}

// ---- SoundPlayer ----------------------------------------------------------------------------

SoundPlayer::SoundPlayer(TimerFactory* timers) {
  if (timers) {
    m_loopTimer = timers->createTimer();
    m_loopTimer->setInterval(kLoopInterval);
    // The timer stays off until setContinue(true) enables it.
    m_loopTimer->setEnabled(false);
    m_loopTimer->onTimer = [this] {
      try {
        loopTick();
      } catch (const Error&) {
        // A tick that fails is skipped; the next one tries again.
      }
    };
  }
}

SoundPlayer::~SoundPlayer() {
  m_loopTimer.reset();
  m_waveItem.reset();
  m_midiItem.reset();
  m_mciPlayer.reset();
}

void SoundPlayer::setParent(EventSender* parent) {
  m_parent = parent;
  // A control made later takes m_parent in readFrom(), so the order of setting the parent and
  // loading does not matter. It must be set before openIfNeeded(), which does nothing without it.
  if (m_mciPlayer) m_mciPlayer->setParent(parent);
}

void SoundPlayer::setFilename(const std::string& fileName) {
  m_filename = fileName;
  if (fileExists(fileName)) loadFromFile(fileName);
}

void SoundPlayer::setContinue(bool value) {
  // A WAV or MIDI clip is given this flag when play() starts it, so a change shows at the next
  // play(). For MP3 and WMA, mciNotify() reads it at each end, so a change counts for the pass now
  // sounding.
  m_continue = value;
  if (m_loopTimer) m_loopTimer->setEnabled(value);
}

int64_t SoundPlayer::position() const { return m_mciPlayer ? m_mciPlayer->position() : 0; }

int64_t SoundPlayer::length() const { return m_mciPlayer ? m_mciPlayer->length() : 0; }

void SoundPlayer::finished() {
  if (!onFinished) return;
  auto handler = onFinished;  // the handler may free this player
  handler(this);
}

void SoundPlayer::readFrom(ByteStream& stream) {
  // stop() goes by the format set now, which setSoundFormat() may have changed since the old clip
  // was loaded. That is why the old clips and the control are also dealt with one by one below.
  stop();
  m_waveItem.reset();
  // A MIDI clip of an earlier load must not sound on under a player that now holds another format.
  if (m_midiItem) m_midiItem->stop();
  m_isOpen = false;
  m_mciPlayer.reset();
  // Clips play from memory, so there is no temporary file to remove or write.

  stream.setPosition(0);
  switch (m_soundFormat) {
    case SoundFormat::Wav:
      // With no device the load succeeds without a clip, and play() then finds nothing to start.
      if (m_fdxSound) {
        const std::vector<uint8_t> bytes = readClip(stream);
        m_waveItem = m_fdxSound->openClip(bytes.data(), bytes.size(), ClipFormat::Wav);
        m_waveItem->onFinished = [this] { finished(); };
      }
      break;
    case SoundFormat::Midi:
      if (m_fdxSound) {
        const std::vector<uint8_t> bytes = readClip(stream);
        // The new bytes are already read when the old clip is freed, and it is freed before the
        // device opens the next one. If openClip() throws, the player is left with no MIDI clip.
        m_midiItem.reset();
        m_midiItem = m_fdxSound->openClip(bytes.data(), bytes.size(), ClipFormat::Midi);
        m_midiItem->onFinished = [this] { finished(); };
      }
      break;
    case SoundFormat::Mp3:
    case SoundFormat::Wma: {
      auto control = std::make_unique<ClipPlayer>(m_fdxSound);
      control->setParent(m_parent);
      control->setWait(false);
      control->setNotify(true);
      // The handler goes through m_mciPlayer because the local control is moved away before a
      // notice can arrive.
      control->onNotify = [this](EventSender*) { mciNotify(m_mciPlayer->mode()); };
      control->close();
      control->setMedia(readClip(stream), clipFormatOf(m_soundFormat));
      // Handed over only once the bytes are in, so a failed read leaves the player without a
      // control.
      m_mciPlayer = std::move(control);
      break;
    }
    case SoundFormat::Unknown:
      break;
  }
}

void SoundPlayer::loadFromFile(const std::string& fileName) {
  FileStream stream(fileName, FileMode::OpenRead);
  readFrom(stream);
}

void SoundPlayer::openIfNeeded() {
  // When nothing is tried, m_openError keeps the text of the last attempt.
  if (!m_mciPlayer || m_isOpen || !m_parent) return;
  try {
    m_mciPlayer->open();
    // Set only after open() returns, so a throw leaves it false and a later call tries again.
    // Errors other than SoundError go on to the caller.
    m_isOpen = true;
    m_openError.clear();
  } catch (const SoundError& e) {
    // A clip the control cannot play leaves it closed; playing it then does nothing.
    m_openError = e.message();
  }
}

void SoundPlayer::play() {
  switch (m_soundFormat) {
    case SoundFormat::Wav:
      if (m_waveItem) {
        m_waveItem->stop();  // an event sound starts over when it comes again
        m_waveItem->play(m_continue);
      }
      break;
    case SoundFormat::Midi:
      if (m_midiItem) {
        m_midiItem->stop();
        m_midiItem->play(m_continue);
      }
      break;
    case SoundFormat::Mp3:
    case SoundFormat::Wma:
      // Unlike the WAV and MIDI cases, this does not start the clip over: stop() only pauses the
      // control, so a clip cut off midway goes on from there.
      stop();
      if (m_mciPlayer && m_isOpen) m_mciPlayer->play();
      break;
    case SoundFormat::Unknown:
      break;
  }
  // Set after the switch because stop() clears it; without it mciNotify() would not loop the clip.
  m_playRequested = true;
}

void SoundPlayer::stop() {
  // Cleared before the control is touched, so a Stopped notice arriving from here on ends the
  // playback instead of restarting it.
  m_playRequested = false;
  switch (m_soundFormat) {
    case SoundFormat::Wav:
      // A sounding wave is cut off, so that after Stop the player is silent and a later Play
      // starts the clip from its beginning.
      if (m_waveItem) m_waveItem->stop();
      break;
    case SoundFormat::Midi:
      if (m_midiItem) m_midiItem->stop();
      break;
    case SoundFormat::Mp3:
    case SoundFormat::Wma:
      if (m_mciPlayer && m_isOpen) m_mciPlayer->stop();
      break;
    case SoundFormat::Unknown:
      break;
  }
  m_isPlaying = false;
}

// What is let go depends on the format. A WAV clip is freed and must be read again before it can
// play. An MP3 or WMA control is closed but keeps its bytes, so openIfNeeded() is enough to bring
// it back. A MIDI clip is only stopped.
void SoundPlayer::unload() {
  stop();
  if (m_soundFormat == SoundFormat::Wav) {
    m_waveItem.reset();
  } else if (m_mciPlayer) {
    const bool wait = m_mciPlayer->wait();
    m_mciPlayer->setWait(true);
    m_mciPlayer->close();
    m_mciPlayer->setWait(wait);
    m_isOpen = false;
  }
}

// ClipPlayer sets Stopped before it notifies, so its notices take that case; the other cases serve
// direct callers of this method.
void SoundPlayer::mciNotify(ClipPlayerMode mode) {
  bool ended = false;
  switch (mode) {
    case ClipPlayerMode::NotReady:
      m_isOpen = false;
      break;
    case ClipPlayerMode::Stopped:
      m_isPlaying = false;
      // Both flags are needed: stop() withdraws the request, while setContinue(false) lets the
      // current pass finish and then ends the loop. The rewind comes first so that the new pass
      // starts at 0.
      if (m_playRequested && m_continue && m_mciPlayer) {
        m_mciPlayer->rewind();
        m_mciPlayer->play();
        m_isPlaying = true;
        m_playRequested = true;
      }
      ended = true;  // also when the loop has just started again
      break;
    case ClipPlayerMode::Playing:
      if (m_isPlaying) {
        // Only a repeated Playing notice gets here; the first one just sets m_isPlaying. At 5000
        // of 5000 ms the clip counts as ended, at 4999 it is still playing.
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
    case ClipPlayerMode::Paused:
      m_isPlaying = false;
      break;
    case ClipPlayerMode::Open:
      m_isOpen = true;
      break;
    case ClipPlayerMode::Recording:
    case ClipPlayerMode::Seeking:
      break;
  }
  if (m_mciPlayer) m_mciPlayer->setNotify(true);
  if (ended) finished();  // last: the handler may free this player
}

void SoundPlayer::loopTick() {
  // Only the position moves here; starting the clip again is left to mciNotify().
  if (m_mciPlayer && m_isOpen && m_soundFormat != SoundFormat::Wav && m_mciPlayer->position() == m_mciPlayer->length())
    m_mciPlayer->setPosition(0);
}

// ---- SoundPlayerList ------------------------------------------------------------------

SoundPlayerList::SoundPlayerList(SoundDeviceFactory deviceFactory, TimerFactory* timers)
    : m_deviceFactory(std::move(deviceFactory)), m_timers(timers) {}

SoundPlayerList::~SoundPlayerList() {
  // The players hold clips opened by the device and a raw pointer to it, so they go first.
  clear();
  m_fdxSound.reset();
}

void SoundPlayerList::ensureSoundDevice() {
  if (m_fdxSound || m_soundInitFailed || !m_deviceFactory) return;
  std::unique_ptr<SoundDevice> device;
  try {
    device = m_deviceFactory();
    // A factory that returns null does not count as a failure, so the next append() asks it again;
    // only an exception sets m_soundInitFailed.
    if (!device) return;
    device->initialize();
  } catch (const Error&) {
    // The game plays on without sound and never asks the device again.
    m_soundInitFailed = true;
    return;
  }
  // A device that came up without starting is dropped; the next Add tries again.
  if (device->initialized()) m_fdxSound = std::move(device);
}

SoundPlayer* SoundPlayerList::append() {
  auto player = std::make_unique<SoundPlayer>(m_timers);
  player->setParent(m_parent);
  ensureSoundDevice();
  // The pointer may be null. The player is added all the same, so indices still match the order of
  // the clips. It has to be set before readFrom(), which opens WAV and MIDI clips on it.
  player->setDxSound(m_fdxSound.get());
  m_players.push_back(std::move(player));
  // The list owns the player. The pointer survives later appends, since the vector moves only the
  // unique_ptrs, and ends with clear().
  return m_players.back().get();
}

SoundPlayer* SoundPlayerList::at(int32_t index) const {
  if (index < 0 || index >= count()) return nullptr;
  return m_players[static_cast<size_t>(index)].get();
}

// The device and the failure flag are kept, so clips added afterwards use the same device, and one
// that failed is not started again.
void SoundPlayerList::clear() { m_players.clear(); }

void SoundPlayerList::setParent(EventSender* parent) {
  // Kept for players still to come, which get it in append(), and passed on to those already in
  // the list.
  m_parent = parent;
  for (auto& player : m_players) player->setParent(parent);
}

}  // namespace jig::sound
