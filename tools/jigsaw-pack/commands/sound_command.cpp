// SPDX-License-Identifier: GPL-2.0-or-later
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "subcommand.h"
#include "sound/sound_player.h"
#include "platform/sdl_sound/gui_task_queue.h"
#include "platform/sdl_sound/sdl_sound_device.h"
#include "platform/core/files.h"

namespace {

struct TFormatName {
  const char* Name;
  TClipFormat Clip;
  TSoundFormat Sound;
};
constexpr TFormatName kFormats[] = {
    {"wav", cfWAV, sfWAV}, {"midi", cfMIDI, sfMIDI}, {"mp3", cfMP3, sfMP3}, {"wma", cfWMA, sfWMA}};

const TFormatName& FormatNamed(const std::string& name) {
  for (const auto& f : kFormats)
    if (name == f.Name) return f;
  throw Exception("Unknown sound format \"" + name + "\"");
}

const TFormatName& FormatOfClip(TClipFormat clip) {
  for (const auto& f : kFormats)
    if (f.Clip == clip) return f;
  throw Exception("Unknown sound format");
}

// While it lives, what the process writes on stderr (the decoders' own complaints, one line per
// damaged frame: thousands for a clip of garbage) is counted instead of shown; Summary() gives
// one line for all of it. A thread drains the pipe, so a writer never blocks on a full one.
class TStderrCounter {
 public:
  TStderrCounter() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    std::fflush(stderr);
    FSaved = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (FSaved < 0 || ::dup2(fds[1], 2) < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      if (FSaved >= 0) ::close(FSaved);
      FSaved = -1;
      return;
    }
    ::close(fds[1]);
    FReader = std::thread([this, in = fds[0]] {
      char buf[4096];
      for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
          if (buf[i] == '\n') {
            ++FLines;
            FInFirst = false;
          } else if (FLines == 0 && FInFirst && FFirst.size() < 200) {
            FFirst += buf[i];
          }
        }
      }
      ::close(in);
    });
  }
  ~TStderrCounter() { Stop(); }
  TStderrCounter(const TStderrCounter&) = delete;
  TStderrCounter& operator=(const TStderrCounter&) = delete;

  // Gives stderr back; the count is complete afterwards.
  void Stop() {
    if (FSaved < 0) return;
    std::fflush(stderr);
    ::dup2(FSaved, 2);  // closes the pipe's last write end, so the reader sees its end
    ::close(FSaved);
    FSaved = -1;
    if (FReader.joinable()) FReader.join();
  }
  std::string Summary() const {
    if (FLines == 0 && FFirst.empty()) return {};
    return "the decoder reported " + std::to_string(std::max<int64_t>(FLines, 1)) + " problem(s), the first: " + FFirst;
  }

 private:
  int FSaved = -1;
  std::thread FReader;
  int64_t FLines = 0;
  bool FInFirst = true;
  std::string FFirst;
};

// Plays the clip to its end through a player, as the game would, on SDL's disk driver writing
// into /dev/null with no delay: far faster than real time and silent.
nlohmann::json PlayClip(const std::string& fileName, const std::string& formatName) {
  const std::vector<uint8_t> bytes = ReadWholeFile(fileName, kMaxSoundClipBytes);
  const TFormatName& format = formatName.empty() ? FormatOfClip(SniffClipFormat(bytes.data(), bytes.size()))
                                                 : FormatNamed(formatName);

  TStderrCounter decoderNoise;
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  TGuiTaskQueue queue;
  auto device =
      std::make_unique<TSdlSoundDevice>(TSdlSoundOptions{queue.Poster(), "disk", kDefaultSoundFont, true});
  device->Initialize();  // its error is the reason to report; the collection would keep it quiet
  TSdlSoundDevice* sound = device.get();
  // The clip's own length, and a clear refusal of a clip the device cannot decode.
  const int64_t ms = sound->OpenClip(bytes.data(), bytes.size(), format.Clip)->Length();

  TQVMediaPlayerCollection players([&device] { return std::move(device); });
  TObject host;
  players.SetParent(&host);
  TQVMediaPlayer* player = players.Add();
  player->SetSoundFormat(format.Sound);
  TMemoryStream stream(bytes);
  player->LoadFromStream(stream);
  player->OpenIfNeeded();
  if (!player->OpenError().empty()) throw Exception(player->OpenError());

  bool finished = false;
  player->OnFinished = [&finished](TObject*) { finished = true; };
  sound->ResetMeter();
  player->Play();
  if (!queue.ProcessUntil([&finished] { return finished; }, std::chrono::minutes(2)))
    throw Exception("The sound did not finish playing");
  // The meter's last report comes right behind the end notice.
  queue.ProcessUntil([] { return false; }, std::chrono::milliseconds(50));
  const TSoundMeter meter = sound->Meter();
  decoderNoise.Stop();
  if (const std::string noise = decoderNoise.Summary(); !noise.empty())
    std::fprintf(stderr, "jigsaw-pack: warning: %s\n", noise.c_str());
  return {{"format", format.Name},
          {"seconds", ms / 1000.0},
          {"frames", meter.Frames},
          {"peak", std::round(meter.Peak * 10000) / 10000}};
}

}  // namespace

// sound FILE [--format wav|midi|mp3|wma]: plays a clip through the game's player, silently.
static PackCommand reg("sound",
                       "Play a sound clip through the game's player on a silent driver and measure it",
                       [](CLI::App& sub) {
                         auto file = std::make_shared<std::string>();
                         auto format = std::make_shared<std::string>();
                         StdinAllowed(sub.add_option("FILE", *file, "the sound clip (- for standard input)"))
                             ->required();
                         sub.add_option("--format", *format,
                                        "wav, midi, mp3 or wma; by default from the file's content")
                             ->check(CLI::IsMember({"wav", "midi", "mp3", "wma"}));
                         sub.callback([file, format] { PrintJson(PlayClip(*file, *format)); });
                       });
