// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl_sound/sound_font_lookup.h"

#include <sys/stat.h>
#include "platform/sdl_sound/sdlsound_layer.h"

namespace jig::sdlsound {

namespace {
// stat follows symbolic links, so a link counts when its target is a regular file; a directory or
// a dangling link does not.
bool regularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

const std::vector<std::string>& systemSoundFonts() {
  static const std::vector<std::string> kFonts = {
      "/usr/share/sounds/sf2/default-GM.sf2",
      "/usr/share/sounds/sf2/TimGM6mb.sf2",
      "/usr/share/sounds/sf2/FluidR3_GM.sf2",
  };
  return kFonts;
}

std::string findSoundFont(const char* environmentValue, const std::vector<std::string>& candidates) {
  if (environmentValue) {
    const std::string list = environmentValue;
    size_t start = 0;
    // An empty name, from a doubled or trailing separator, is rejected by regularFile and the scan
    // goes on. For "/a;/b" the first name ends at 2, the second starts at 3, and finding no
    // further separator ends the loop.
    while (start <= list.size()) {
      const size_t end = list.find_first_of(":;", start);
      const std::string name = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (regularFile(name)) return name;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  for (const std::string& f : candidates)
    if (regularFile(f)) return f;
  return {};
}

}  // namespace jig::sdlsound
