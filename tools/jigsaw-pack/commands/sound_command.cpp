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

#include "pack_layer.h"
#include "platform/core/file_contents.h"
#include "platform/sdl_sound/clip_headers.h"
#include "platform/sdl_sound/gui_task_queue.h"
#include "platform/sdl_sound/sdl_sound_module.h"
#include "sound/sound_player.h"
#include "platform/core/translation.h"
#include "subcommand.h"

namespace jig::pack {

namespace {

struct FormatName {
  const char* name;
  ClipFormat clip;
  SoundFormat sound;
};
constexpr FormatName kFormats[] = {
    {"wav", ClipFormat::Wav, SoundFormat::Wav}, {"midi", ClipFormat::Midi, SoundFormat::Midi}, {"mp3", ClipFormat::Mp3, SoundFormat::Mp3}, {"wma", ClipFormat::Wma, SoundFormat::Wma}};

const FormatName& formatNamed(const std::string& name) {
  for (const auto& f : kFormats)
    if (name == f.name) return f;
  throw Error(withArgs(translate("jigsaw-pack", "Unknown sound format \"%1\""), {name}));
}

const FormatName& formatOfClip(ClipFormat clip) {
  for (const auto& f : kFormats)
    if (f.clip == clip) return f;
  throw Error(translate("jigsaw-pack", "Unknown sound format"));
}

// While it lives, what the process writes on stderr (the decoders' own complaints, one line per
// damaged frame: thousands for a clip of garbage) is counted instead of shown; summary() gives
// one line for all of it. A thread drains the pipe, so a writer never blocks on a full one.
class StderrCounter {
 public:
  StderrCounter() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    std::fflush(stderr);
    m_saved = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (m_saved < 0 || ::dup2(fds[1], 2) < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      if (m_saved >= 0) ::close(m_saved);
      m_saved = -1;
      return;
    }
    ::close(fds[1]);
    m_reader = std::thread([this, in = fds[0]] {
      char buf[4096];
      for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
          if (buf[i] == '\n') {
            ++m_lines;
            m_inFirst = false;
          } else if (m_lines == 0 && m_inFirst && m_first.size() < 200) {
            m_first += buf[i];
          }
        }
      }
      ::close(in);
    });
  }
  ~StderrCounter() { stop(); }
  StderrCounter(const StderrCounter&) = delete;
  StderrCounter& operator=(const StderrCounter&) = delete;

  // Gives stderr back; the count is complete afterwards.
  void stop() {
    if (m_saved < 0) return;
    std::fflush(stderr);
    ::dup2(m_saved, 2);  // closes the pipe's last write end, so the reader sees its end
    ::close(m_saved);
    m_saved = -1;
    if (m_reader.joinable()) m_reader.join();
  }
  std::string summary() const {
    if (m_lines == 0 && m_first.empty()) return {};
    return withArgs(translate("jigsaw-pack", "the decoder reported %1 problem(s), the first: %2"), {std::to_string(std::max<int64_t>(m_lines, 1)), m_first});
  }

 private:
  int m_saved = -1;
  std::thread m_reader;
  int64_t m_lines = 0;
  bool m_inFirst = true;
  std::string m_first;
};

// Plays the clip to its end through a player, as the game would, on SDL's disk driver writing
// into /dev/null with no delay: far faster than real time and silent.
nlohmann::json playClip(const std::string& fileName, const std::string& formatName) {
  const std::vector<uint8_t> bytes = readWholeFile(fileName, kMaxSoundClipBytes);
  const FormatName& format = formatName.empty() ? formatOfClip(sniffClipFormat(bytes.data(), bytes.size()))
                                                 : formatNamed(formatName);

  StderrCounter decoderNoise;
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  GuiTaskQueue queue;
  // From the game's sound module, loaded as the game loads it: the tool links no mixer or decoder.
  std::unique_ptr<SoundDevice> device =
      createMeteredSdlSoundDeviceFromModule(SdlSoundOptions{queue.poster(), "disk", kDefaultSoundFont, true});
  device->initialize();  // its error is the reason to report; the collection would keep it quiet
  auto* sound = static_cast<MeteredSoundDevice*>(device.get());
  // The clip's own length, and a clear refusal of a clip the device cannot decode.
  const int64_t ms = sound->openClip(bytes.data(), bytes.size(), format.clip)->length();

  SoundPlayerList players([&device] { return std::move(device); });
  EventSender host;
  players.setParent(&host);
  SoundPlayer* player = players.append();
  player->setSoundFormat(format.sound);
  MemoryStream stream(bytes);
  player->readFrom(stream);
  player->openIfNeeded();
  if (!player->openError().empty()) throw Error(player->openError());

  bool finished = false;
  player->onFinished = [&finished](EventSender*) { finished = true; };
  sound->resetMeter();
  player->play();
  if (!queue.processUntil([&finished] { return finished; }, std::chrono::minutes(2)))
    throw Error(translate("jigsaw-pack", "The sound did not finish playing"));
  // The meter's last report comes right behind the end notice.
  queue.processUntil([] { return false; }, std::chrono::milliseconds(50));
  const SoundMeter meter = sound->meter();
  decoderNoise.stop();
  if (const std::string noise = decoderNoise.summary(); !noise.empty())
    std::fprintf(stderr, "jigsaw-pack: warning: %s\n", noise.c_str());
  return {{"format", format.name},
          {"seconds", ms / 1000.0},
          {"frames", meter.frames},
          {"peak", std::round(meter.peak * 10000) / 10000}};
}

}  // namespace

// sound FILE [--format wav|midi|mp3|wma]: plays a clip through the game's player, silently.
static SubcommandRegistration reg("sound",
                       JIG_TRANSLATE_NOOP("jigsaw-pack", "Play a sound clip through the game's player on a silent driver and measure it"),
                       [](CLI::App& sub) {
                         auto file = std::make_shared<std::string>();
                         auto format = std::make_shared<std::string>();
                         stdinAllowed(sub.add_option("FILE", *file, translate("jigsaw-pack", "the sound clip (- for standard input)")))
                             ->required();
                         sub.add_option("--format", *format,
                                        translate("jigsaw-pack", "wav, midi, mp3 or wma; by default from the file's content"))
                             ->check(CLI::IsMember({"wav", "midi", "mp3", "wma"}));
                         sub.callback([file, format] { printJson(playClip(*file, *format)); });
                       });

}  // namespace jig::pack
