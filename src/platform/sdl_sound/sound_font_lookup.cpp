// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl_sound/sound_font_lookup.h"

#include <sys/stat.h>

namespace {
bool RegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

const std::vector<std::string>& SystemSoundFonts() {
  static const std::vector<std::string> fonts = {
      "/usr/share/sounds/sf2/default-GM.sf2",
      "/usr/share/sounds/sf2/TimGM6mb.sf2",
      "/usr/share/sounds/sf2/FluidR3_GM.sf2",
  };
  return fonts;
}

std::string FindSoundFont(const char* EnvironmentValue, const std::vector<std::string>& Candidates) {
  if (EnvironmentValue) {
    const std::string list = EnvironmentValue;
    size_t start = 0;
    while (start <= list.size()) {
      const size_t end = list.find_first_of(":;", start);
      const std::string name = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (RegularFile(name)) return name;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  for (const std::string& f : Candidates)
    if (RegularFile(f)) return f;
  return {};
}
