#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "PackCommand.h"
#include "media/uQVMediaPlayer.h"
#include "platform/sdl/uGuiTaskQueue.h"
#include "platform/sdl/uSdlSoundDevice.h"
#include "platform/uFiles.h"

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

// Plays the clip to its end through a player, as the game would, on SDL's disk driver writing
// into /dev/null with no delay: far faster than real time and silent.
nlohmann::json PlayClip(const std::string& fileName, const std::string& formatName) {
  const std::vector<uint8_t> bytes = ReadWholeFile(fileName, kMaxSoundClipBytes);
  const TFormatName& format = formatName.empty() ? FormatOfClip(SniffClipFormat(bytes.data(), bytes.size()))
                                                 : FormatNamed(formatName);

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
