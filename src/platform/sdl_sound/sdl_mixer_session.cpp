// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl_sound/sdl_mixer_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "platform/sdl_sound/ffmpeg_decoder.h"
#include "platform/sdl_sound/sound_font_lookup.h"

namespace {

// How often, in wall-clock milliseconds, the audio thread reports progress. With the disk driver
// and no delay it mixes far faster than real time; this keeps the posts few all the same.
constexpr uint32_t kReportMs = 10;
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 1024;

std::weak_ptr<TMixerSession>& SessionSlot() {
  static std::weak_ptr<TMixerSession> slot;
  return slot;
}

std::map<uint32_t, TSdlClip*>& Clips() {
  static std::map<uint32_t, TSdlClip*> clips;
  return clips;
}

// ---- audio thread ------------------------------------------------------------------------------

// Set by channel effects during one mixing pass and read by the post-mix hook at its end; both run
// on the audio thread only.
bool gChannelsSounded = false;

// The music-finished hook has no user data; this is set before the hook is installed and cleared
// after it is removed, both under the audio lock.
TGuiPost* gMusicPost = nullptr;

void SafePost(const TGuiPost& post, std::function<void()> task) {
  try {
    post(std::move(task));
  } catch (...) {
    // Out of memory on the audio thread: the notice is lost, the sound goes on.
  }
}

// One channel play: owned by its effect registration, freed by the effect's done callback.
struct TPlayToken {
  TGuiPost Post;
  uint32_t ClipId;
  uint32_t Serial;
  int64_t Pending = 0;
  uint32_t LastReport = 0;
};

void Report(TPlayToken& t, bool ended) {
  const uint32_t id = t.ClipId, serial = t.Serial;
  const int64_t bytes = t.Pending;
  t.Pending = 0;
  t.LastReport = SDL_GetTicks();
  SafePost(t.Post, [id, serial, bytes, ended] {
    if (TSdlClip* clip = TSdlClip::Find(id)) clip->ChannelProgress(serial, bytes, ended);
  });
}

void ChannelEffect(int, void*, int len, void* udata) {
  auto* t = static_cast<TPlayToken*>(udata);
  t->Pending += len;
  gChannelsSounded = true;
  if (SDL_GetTicks() - t->LastReport >= kReportMs) Report(*t, false);
}

// Called when the channel's play ends, by itself (audio thread) or halted (the halting thread).
void ChannelEffectDone(int, void* udata) {
  std::unique_ptr<TPlayToken> t(static_cast<TPlayToken*>(udata));
  Report(*t, true);
}

void MusicFinished() {
  if (!gMusicPost) return;
  SafePost(*gMusicPost, [] {
    if (auto session = TMixerSession::Current()) session->DeliverMusicEnd();
  });
}

struct TMeterState {
  TGuiPost Post;
  int64_t Frames = 0;
  int Peak = 0;
  uint32_t LastReport = 0;
};

void PostMix(void* udata, Uint8* stream, int len) {
  auto* m = static_cast<TMeterState*>(udata);
  const bool sounded = gChannelsSounded || (Mix_PlayingMusic() && !Mix_PausedMusic());
  gChannelsSounded = false;
  if (sounded) {
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    const int count = len / 2;
    int peak = m->Peak;
    for (int i = 0; i < count; ++i) peak = std::max(peak, std::abs(int(s[i])));
    m->Peak = peak;
    m->Frames += len / kMixFrameBytes;
  }
  // Report at the end of a sounding stretch at once, so a finished clip's measure comes right
  // behind its end notice.
  if (m->Frames > 0 && (!sounded || SDL_GetTicks() - m->LastReport >= kReportMs)) {
    const int64_t frames = m->Frames;
    const double peak = m->Peak / 32768.0;
    m->Frames = 0;
    m->Peak = 0;
    m->LastReport = SDL_GetTicks();
    SafePost(m->Post, [frames, peak] {
      TSoundMeter& totals = MeterTotals();
      totals.Frames += frames;
      totals.Peak = std::max(totals.Peak, peak);
    });
  }
}

TMeterState* gMeter = nullptr;

// SDL_mixer does not tell which audio device it opened; it is the one of this process that plays.
SDL_AudioDeviceID FindMixerDevice() {
  for (SDL_AudioDeviceID id = 2; id < 64; ++id)
    if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
  return 0;
}

}  // namespace

TSoundMeter& MeterTotals() {
  static TSoundMeter totals;
  return totals;
}

// ---- clips -------------------------------------------------------------------------------------

TSdlClip::TSdlClip() {
  static uint32_t next = 0;
  do {
    FId = ++next;
  } while (FId == 0 || Clips().count(FId));
  Clips()[FId] = this;
}

TSdlClip::~TSdlClip() { Clips().erase(FId); }

TSdlClip* TSdlClip::Find(uint32_t id) {
  auto it = Clips().find(id);
  return it == Clips().end() ? nullptr : it->second;
}

// ---- session -----------------------------------------------------------------------------------

std::shared_ptr<TMixerSession> TMixerSession::Current() { return SessionSlot().lock(); }

std::shared_ptr<TMixerSession> TMixerSession::Acquire(const TSdlSoundOptions& options) {
  if (auto open = Current()) return open;
  std::shared_ptr<TMixerSession> session(new TMixerSession());
  session->Open(options);
  SessionSlot() = session;
  return session;
}

bool TMixerSession::TryDriver(const char* driver) {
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
  FDriver = name ? name : "";
  return true;
}

void TMixerSession::Open(const TSdlSoundOptions& options) {
  FOptions = options;
  // SDL would take SIGINT and SIGTERM for a quit event that nothing here reads; the program's own
  // handlers (or the default actions) must keep them. Set before any other SDL call.
  SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
  // The disk driver announces itself as a critical message on every open; it is a stand-in here.
  SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
  // The disk driver's output must never land in the working folder.
  if (!SDL_getenv("SDL_DISKAUDIOFILE")) SDL_setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
  bool ok = false;
  if (!options.Driver.empty()) {
    ok = TryDriver(options.Driver.c_str());
  } else {
    ok = TryDriver(nullptr) || TryDriver("dummy") || TryDriver("disk");
  }
  if (!ok) throw ESoundError(std::string("No sound output could be opened: ") + SDL_GetError());
  FMixerOpen = true;
  Mix_Init(MIX_INIT_MID | MIX_INIT_MP3);
  if (!FOptions.SoundFont) {
    FOptions.SoundFont = FindSoundFont(SDL_getenv("SDL_SOUNDFONTS"));
    static bool told = false;
    if (FOptions.SoundFont->empty() && !std::exchange(told, true))
      std::fprintf(stderr, "jigsaw: no General MIDI soundfont found (SDL_SOUNDFONTS, %s and the others of "
                           "/usr/share/sounds/sf2/); MIDI music plays as silence.\n",
                   SystemSoundFonts().front().c_str());
  }
  if (!FOptions.SoundFont->empty()) Mix_SetSoundFonts(FOptions.SoundFont->c_str());
  Mix_AllocateChannels(kInitialChannels);
  FChannelOwner.assign(kInitialChannels, 0);
  FDeviceId = FindMixerDevice();
  {
    TAudioLock lock(FDeviceId);
    gMusicPost = &FOptions.Post;
    Mix_HookMusicFinished(MusicFinished);
  }
  if (options.Meter) {
    gMeter = new TMeterState{options.Post};
    Mix_SetPostMix(PostMix, gMeter);
  }
}

TMixerSession::~TMixerSession() {
  if (!FMixerOpen) return;
  {
    TAudioLock lock(FDeviceId);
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

int TMixerSession::PlayChunk(Mix_Chunk* chunk, int loops, uint32_t clipId, uint32_t serial) {
  TAudioLock lock(FDeviceId);
  int channel = -1;
  for (size_t i = 0; i < FChannelOwner.size(); ++i) {
    // A paused channel counts as playing, so it stays with its clip.
    if (!Mix_Playing(static_cast<int>(i))) {
      channel = static_cast<int>(i);
      break;
    }
  }
  if (channel < 0) {
    const int have = static_cast<int>(FChannelOwner.size());
    if (have >= kMaxChannels) return -1;
    Mix_AllocateChannels(have * 2);
    FChannelOwner.resize(static_cast<size_t>(have) * 2, 0);
    channel = have;
  }
  if (uint32_t previous = FChannelOwner[channel]; previous != 0 && previous != clipId) {
    // Its play has ended by itself; its end notice is still on the way.
    if (TSdlClip* clip = TSdlClip::Find(previous)) clip->ChannelLost();
  }
  FChannelOwner[channel] = 0;
  auto* token = new TPlayToken{FOptions.Post, clipId, serial, 0, SDL_GetTicks()};
  if (!Mix_RegisterEffect(channel, ChannelEffect, ChannelEffectDone, token)) {
    delete token;
    return -1;
  }
  if (Mix_PlayChannel(channel, chunk, loops) < 0) {
    Mix_UnregisterAllEffects(channel);  // frees the token; its end notice reports the failed play
    return -1;
  }
  FChannelOwner[channel] = clipId;
  return channel;
}

void TMixerSession::HaltChannel(int channel, uint32_t clipId) {
  TAudioLock lock(FDeviceId);
  if (channel < 0 || static_cast<size_t>(channel) >= FChannelOwner.size() || FChannelOwner[channel] != clipId)
    return;
  Mix_HaltChannel(channel);
  FChannelOwner[channel] = 0;
}

void TMixerSession::PauseChannel(int channel, uint32_t clipId, bool pause) {
  TAudioLock lock(FDeviceId);
  if (channel < 0 || static_cast<size_t>(channel) >= FChannelOwner.size() || FChannelOwner[channel] != clipId)
    return;
  if (pause)
    Mix_Pause(channel);
  else
    Mix_Resume(channel);
}

void TMixerSession::ChannelEnded(int channel, uint32_t clipId) {
  if (channel >= 0 && static_cast<size_t>(channel) < FChannelOwner.size() && FChannelOwner[channel] == clipId)
    FChannelOwner[channel] = 0;
}

void TMixerSession::ReleaseMusicLocked(uint32_t requester) {
  if (FMusicOwner.ClipId == 0) return;
  const TPlay previous = FMusicOwner;
  FMusicOwner = {};
  if (Mix_PlayingMusic()) {
    // Cut off: with the hook away, halting posts no end notice.
    Mix_HookMusicFinished(nullptr);
    Mix_HaltMusic();
    Mix_HookMusicFinished(MusicFinished);
    if (previous.ClipId != requester)
      if (TSdlClip* clip = TSdlClip::Find(previous.ClipId)) clip->MusicLost();
  } else {
    FMusicEnds.push_back(previous);
  }
}

bool TMixerSession::PlayMusic(Mix_Music* music, int loops, uint32_t clipId, uint32_t serial) {
  TAudioLock lock(FDeviceId);
  ReleaseMusicLocked(clipId);
  if (Mix_PlayMusic(music, loops) != 0) return false;
  FMusicOwner = {clipId, serial};
  return true;
}

void TMixerSession::HaltMusic(uint32_t clipId) {
  TAudioLock lock(FDeviceId);
  if (FMusicOwner.ClipId == clipId) ReleaseMusicLocked(clipId);
}

void TMixerSession::PauseMusic(uint32_t clipId, bool pause) {
  TAudioLock lock(FDeviceId);
  if (FMusicOwner.ClipId != clipId) return;
  if (pause)
    Mix_PauseMusic();
  else
    Mix_ResumeMusic();
}

void TMixerSession::DeliverMusicEnd() {
  TPlay ended;
  if (!FMusicEnds.empty()) {
    ended = FMusicEnds.front();
    FMusicEnds.pop_front();
  } else if (FMusicOwner.ClipId != 0) {
    ended = FMusicOwner;
    FMusicOwner = {};
  } else {
    return;
  }
  if (TSdlClip* clip = TSdlClip::Find(ended.ClipId)) clip->MusicEnded(ended.Serial);
}
