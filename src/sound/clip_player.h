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

enum TMPModes : uint8_t { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };

class TSimpleMediaPlayer : public TObject {
 public:
  // device may be null: then nothing opens.
  explicit TSimpleMediaPlayer(ISoundDevice* device);
  ~TSimpleMediaPlayer() override;
  TSimpleMediaPlayer(const TSimpleMediaPlayer&) = delete;
  TSimpleMediaPlayer& operator=(const TSimpleMediaPlayer&) = delete;

  // What Open opens: the clip's bytes, kept in memory (a control that reads files gets a file
  // name here instead).
  void SetMedia(std::vector<uint8_t> bytes, TClipFormat format);

  TObject* Parent() const { return FParent; }
  void SetParent(TObject* parent) { FParent = parent; }
  // Every command here finishes at once; the setting is kept for callers that save and restore it.
  bool Wait() const { return FWait; }
  void SetWait(bool wait) { FWait = wait; }
  // Whether a play that reaches the end reports it through OnNotify. Stays as set.
  bool Notify() const { return FNotify; }
  void SetNotify(bool notify) { FNotify = notify; }

  // Decodes the media; throws ESoundError when there is none, no device, or it cannot be played.
  void Open();
  void Close();
  // From the current position; from the start when the last play reached the end.
  void Play();
  // Holds the position, so the next Play goes on from there.
  void Stop();
  void Rewind();

  TMPModes Mode() const { return FMode; }
  // Milliseconds; 0 while closed.
  int64_t Position() const;
  void SetPosition(int64_t ms);
  int64_t Length() const;

  // A play reached the end of the media; Mode() is then mpStopped.
  std::function<void(TObject* sender)> OnNotify;

 private:
  void ClipFinished();

  ISoundDevice* FDevice;
  TObject* FParent = nullptr;
  std::vector<uint8_t> FMedia;
  TClipFormat FFormat = cfMP3;
  std::unique_ptr<ISoundClip> FClip;
  TMPModes FMode = mpNotReady;
  bool FWait = true;
  bool FNotify = true;
};
