// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl_sound/sdl_mixer_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "platform/sdl_sound/ffmpeg_decoder.h"
#include "platform/sdl_sound/sdlsound_layer.h"
#include "platform/sdl_sound/sound_font_lookup.h"

namespace jig::sdlsound {

namespace {

// How often, in wall-clock milliseconds, the audio thread reports progress. With the disk driver
// and no delay it mixes far faster than real time; this keeps the posts few all the same.
constexpr uint32_t kReportMs = 10;
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 1024;

std::weak_ptr<SdlMixerSession>& sessionSlot() {
  static std::weak_ptr<SdlMixerSession> slot;
  return slot;
}

std::map<uint32_t, SdlClip*>& clips() {
  static std::map<uint32_t, SdlClip*> clips;
  return clips;
}

// ---- audio thread ------------------------------------------------------------------------------

// Set by channel effects during one mixing pass and read by the post-mix hook at its end; both run
// on the audio thread only.
bool gChannelsSounded = false;

// The music-finished hook has no user data; this is set before the hook is installed and cleared
// after it is removed, both under the audio lock.
PostToGuiThread* gMusicPost = nullptr;

void safePost(const PostToGuiThread& post, std::function<void()> task) {
  try {
    post(std::move(task));
  } catch (...) {
    // Out of memory on the audio thread: the notice is lost, the sound goes on.
  }
}

// One channel play: owned by its effect registration, freed by the effect's done callback.
struct ChannelEffectToken {
  PostToGuiThread post;
  uint32_t clipId;
  uint32_t serial;
  int64_t pending = 0;
  uint32_t lastReport = 0;
};

void report(ChannelEffectToken& t, bool ended) {
  const uint32_t id = t.clipId, serial = t.serial;
  const int64_t bytes = t.pending;
  t.pending = 0;
  t.lastReport = SDL_GetTicks();
  safePost(t.post, [id, serial, bytes, ended] {
    if (SdlClip* clip = SdlClip::find(id)) clip->channelProgress(serial, bytes, ended);
  });
}

void channelEffect(int, void*, int len, void* udata) {
  auto* t = static_cast<ChannelEffectToken*>(udata);
  t->pending += len;
  gChannelsSounded = true;
  if (SDL_GetTicks() - t->lastReport >= kReportMs) report(*t, false);
}

// Called when the channel's play ends, by itself (audio thread) or halted (the halting thread).
void channelEffectDone(int, void* udata) {
  std::unique_ptr<ChannelEffectToken> t(static_cast<ChannelEffectToken*>(udata));
  report(*t, true);
}

void musicFinished() {
  if (!gMusicPost) return;
  safePost(*gMusicPost, [] {
    if (auto session = SdlMixerSession::current()) session->deliverMusicEnd();
  });
}

struct MeterState {
  PostToGuiThread post;
  int64_t frames = 0;
  int peak = 0;
  uint32_t lastReport = 0;
};

void postMix(void* udata, Uint8* stream, int len) {
  auto* m = static_cast<MeterState*>(udata);
  const bool sounded = gChannelsSounded || (Mix_PlayingMusic() && !Mix_PausedMusic());
  gChannelsSounded = false;
  if (sounded) {
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    const int count = len / 2;
    int peak = m->peak;
    for (int i = 0; i < count; ++i) peak = std::max(peak, std::abs(int(s[i])));
    m->peak = peak;
    m->frames += len / kMixFrameBytes;
  }
  // Report at the end of a sounding stretch at once, so a finished clip's measure comes right
  // behind its end notice.
  if (m->frames > 0 && (!sounded || SDL_GetTicks() - m->lastReport >= kReportMs)) {
    const int64_t frames = m->frames;
    const double peak = m->peak / 32768.0;
    m->frames = 0;
    m->peak = 0;
    m->lastReport = SDL_GetTicks();
    safePost(m->post, [frames, peak] {
      SoundMeter& totals = meterTotals();
      totals.frames += frames;
      totals.peak = std::max(totals.peak, peak);
    });
  }
}

MeterState* gMeter = nullptr;

// SDL_mixer does not tell which audio device it opened; it is the one of this process that plays.
SDL_AudioDeviceID findMixerDevice() {
  for (SDL_AudioDeviceID id = 2; id < 64; ++id)
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
  return 0;
}

}  // namespace

SoundMeter& meterTotals() {
  static SoundMeter totals;
  return totals;
}

// ---- clips -------------------------------------------------------------------------------------

SdlClip::SdlClip() {
  static uint32_t next = 0;
  do {
    m_id = ++next;
  } while (m_id == 0 || clips().count(m_id));
  clips()[m_id] = this;
}

SdlClip::~SdlClip() { clips().erase(m_id); }

SdlClip* SdlClip::find(uint32_t id) {
  auto it = clips().find(id);
  return it == clips().end() ? nullptr : it->second;
}

// ---- session -----------------------------------------------------------------------------------

std::shared_ptr<SdlMixerSession> SdlMixerSession::current() { return sessionSlot().lock(); }

std::shared_ptr<SdlMixerSession> SdlMixerSession::acquire(const SdlSoundOptions& options) {
  if (auto open = current()) return open;
  std::shared_ptr<SdlMixerSession> session(new SdlMixerSession());
  session->open(options);
  sessionSlot() = session;
  return session;
}

bool SdlMixerSession::tryDriver(const char* driver) {
  // A named driver overrides SDL_AUDIODRIVER; with none, that variable and SDL's order decide.
  if (driver)
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  else
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudioDevice(kMixRate, AUDIO_S16SYS, kMixChannels, 1024, nullptr, 0) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  const char* name = SDL_GetCurrentAudioDriver();
  m_driver = name ? name : "";
  return true;
}

void SdlMixerSession::open(const SdlSoundOptions& options) {
  m_options = options;
  // SDL would take SIGINT and SIGTERM for a quit event that nothing here reads; the program's own
  // handlers (or the default actions) must keep them. Set before any other SDL call.
  SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
  // The disk driver announces itself as a critical message on every open; it is a stand-in here.
  SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
  // The disk driver's output must never land in the working folder.
  if (!SDL_getenv("SDL_DISKAUDIOFILE")) SDL_setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
  bool ok = false;
  if (!options.driver.empty()) {
    ok = tryDriver(options.driver.c_str());
  } else {
    ok = tryDriver(nullptr) || tryDriver("dummy") || tryDriver("disk");
  }
  if (!ok) throw SoundError(std::string("No sound output could be opened: ") + SDL_GetError());
  m_mixerOpen = true;
  Mix_Init(MIX_INIT_MID | MIX_INIT_MP3);
  if (!m_options.soundFont) {
    m_options.soundFont = findSoundFont(SDL_getenv("SDL_SOUNDFONTS"));
    static bool told = false;
    if (m_options.soundFont->empty() && !std::exchange(told, true))
      std::fprintf(stderr, "jigsaw: no General MIDI soundfont found (SDL_SOUNDFONTS, %s and the others of "
                           "/usr/share/sounds/sf2/); MIDI music plays as silence.\n",
                   systemSoundFonts().front().c_str());
  }
  if (!m_options.soundFont->empty()) Mix_SetSoundFonts(m_options.soundFont->c_str());
  Mix_AllocateChannels(kInitialChannels);
  m_channelOwner.assign(kInitialChannels, 0);
  m_deviceId = findMixerDevice();
  {
    SdlAudioLock lock(m_deviceId);
    gMusicPost = &m_options.post;
    Mix_HookMusicFinished(musicFinished);
  }
  if (options.meter) {
    gMeter = new MeterState{options.post};
    Mix_SetPostMix(postMix, gMeter);
  }
}

SdlMixerSession::~SdlMixerSession() {
  if (!m_mixerOpen) return;
  {
    SdlAudioLock lock(m_deviceId);
    Mix_HookMusicFinished(nullptr);
    gMusicPost = nullptr;
    Mix_SetPostMix(nullptr, nullptr);
  }
  delete gMeter;
  gMeter = nullptr;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerSession::playChunk(Mix_Chunk* chunk, int loops, uint32_t clipId, uint32_t serial) {
  SdlAudioLock lock(m_deviceId);
  int channel = -1;
  for (size_t i = 0; i < m_channelOwner.size(); ++i) {
    // A paused channel counts as playing, so it stays with its clip.
    if (!Mix_Playing(static_cast<int>(i))) {
      channel = static_cast<int>(i);
      break;
    }
  }
  if (channel < 0) {
    const int have = static_cast<int>(m_channelOwner.size());
    if (have >= kMaxChannels) return -1;
    Mix_AllocateChannels(have * 2);
    m_channelOwner.resize(static_cast<size_t>(have) * 2, 0);
    channel = have;
  }
  if (uint32_t previous = m_channelOwner[channel]; previous != 0 && previous != clipId) {
    // Its play has ended by itself; its end notice is still on the way.
    if (SdlClip* clip = SdlClip::find(previous)) clip->channelLost();
  }
  m_channelOwner[channel] = 0;
  auto* token = new ChannelEffectToken{m_options.post, clipId, serial, 0, SDL_GetTicks()};
  if (!Mix_RegisterEffect(channel, channelEffect, channelEffectDone, token)) {
    delete token;
    return -1;
  }
  if (Mix_PlayChannel(channel, chunk, loops) < 0) {
    Mix_UnregisterAllEffects(channel);  // frees the token; its end notice reports the failed play
    return -1;
  }
  m_channelOwner[channel] = clipId;
  return channel;
}

void SdlMixerSession::haltChannel(int channel, uint32_t clipId) {
  SdlAudioLock lock(m_deviceId);
  if (channel < 0 || static_cast<size_t>(channel) >= m_channelOwner.size() || m_channelOwner[channel] != clipId)
    return;
  Mix_HaltChannel(channel);
  m_channelOwner[channel] = 0;
}

void SdlMixerSession::pauseChannel(int channel, uint32_t clipId, bool pause) {
  SdlAudioLock lock(m_deviceId);
  if (channel < 0 || static_cast<size_t>(channel) >= m_channelOwner.size() || m_channelOwner[channel] != clipId)
    return;
  if (pause)
    Mix_Pause(channel);
  else
    Mix_Resume(channel);
}

void SdlMixerSession::channelEnded(int channel, uint32_t clipId) {
  if (channel >= 0 && static_cast<size_t>(channel) < m_channelOwner.size() && m_channelOwner[channel] == clipId)
    m_channelOwner[channel] = 0;
}

void SdlMixerSession::releaseMusicLocked(uint32_t requester) {
  if (m_musicOwner.clipId == 0) return;
  const ChannelPlay previous = m_musicOwner;
  m_musicOwner = {};
  if (Mix_PlayingMusic()) {
    // Cut off: with the hook away, halting posts no end notice.
    Mix_HookMusicFinished(nullptr);
    Mix_HaltMusic();
    Mix_HookMusicFinished(musicFinished);
    if (previous.clipId != requester)
      if (SdlClip* clip = SdlClip::find(previous.clipId)) clip->musicLost();
  } else {
    m_musicEnds.push_back(previous);
  }
}

bool SdlMixerSession::playMusic(Mix_Music* music, int loops, uint32_t clipId, uint32_t serial) {
  SdlAudioLock lock(m_deviceId);
  releaseMusicLocked(clipId);
  if (Mix_PlayMusic(music, loops) != 0) return false;
  m_musicOwner = {clipId, serial};
  return true;
}

void SdlMixerSession::haltMusic(uint32_t clipId) {
  SdlAudioLock lock(m_deviceId);
  if (m_musicOwner.clipId == clipId) releaseMusicLocked(clipId);
}

void SdlMixerSession::pauseMusic(uint32_t clipId, bool pause) {
  SdlAudioLock lock(m_deviceId);
  if (m_musicOwner.clipId != clipId) return;
  if (pause)
    Mix_PauseMusic();
  else
    Mix_ResumeMusic();
}

void SdlMixerSession::deliverMusicEnd() {
  ChannelPlay ended;
  if (!m_musicEnds.empty()) {
    ended = m_musicEnds.front();
    m_musicEnds.pop_front();
  } else if (m_musicOwner.clipId != 0) {
    ended = m_musicOwner;
    m_musicOwner = {};
  } else {
    return;
  }
  if (SdlClip* clip = SdlClip::find(ended.clipId)) clip->musicEnded(ended.serial);
}

}  // namespace jig::sdlsound
