// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/core/search_dirs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/core/paths.h"

namespace jig::core {

namespace {
// Turns the executable's path, the environment and build-time folders into ordered lists of
// folders, then probes those for data files or modules. The lists grow through addDataDir, which
// drops empty and repeated entries, so the first mention of a folder fixes its rank.
// dataSearchDirs and moduleSearchDirs rebuild their list on each call, so a changed environment
// takes effect at the next one.
void addDataDir(std::vector<std::string>& dirs, std::string dir) {
  if (dir.empty()) return;
  // The slash goes on before the comparison, so "/opt/x" and "/opt/x/" count as one folder. The
  // match is by text alone and does not see through links.
  if (dir.back() != '/') dir += '/';
  for (const std::string& d : dirs)
    if (d == dir) return;
  dirs.push_back(std::move(dir));
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The absolute entries of a colon-separated list of folders, each ending with '/'.
std::vector<std::string> absoluteEntries(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= list.size()) {
    // With no colon left, min turns npos into the list's size, and start then passes the end and
    // stops the loop. "/a::b:/c/" yields "/a/" and "/c/".
    const size_t colon = std::min(list.find(':', start), list.size());
    const std::string entry = list.substr(start, colon - start);
    if (!entry.empty() && entry[0] == '/') out.push_back(entry + (entry.back() == '/' ? "" : "/"));
    start = colon + 1;
  }
  return out;
}

// jigsaw/ in each XDG data folder.
void addXdgDataDirs(std::vector<std::string>& dirs) {
  std::string home = env("XDG_DATA_HOME");
  // An unset or relative XDG_DATA_HOME falls back to HOME; if that is unusable too, home stays
  // empty and adds no folder.
  if (home.empty() || home[0] != '/') {
    const std::string h = env("HOME");
    home = h.empty() || h[0] != '/' ? std::string() : h + "/.local/share";
  }
  if (!home.empty()) addDataDir(dirs, home + "/jigsaw/");
  std::string list = env("XDG_DATA_DIRS");
  if (list.empty()) list = "/usr/local/share/:/usr/share/";
  for (const std::string& entry : absoluteEntries(list)) addDataDir(dirs, entry + "jigsaw/");
}

// The module folder of an install whose programs are in binDir.
std::string installModuleDir(const std::string& binDir) {
  // The ".." parts are folded as text, without touching the disk, so an install found both through
  // PATH and through its data folder can give one string and be listed once.
  return std::filesystem::path(binDir + JIG_MODULE_RELDIR).lexically_normal().string();
}
}  // namespace

std::vector<std::string> dataSearchDirs(const std::string& exePath) {
  std::vector<std::string> dirs;
  // extractFilePath would turn an empty path into "./" and so bring in the current folder.
  if (!exePath.empty()) {
    const std::string exeDir = extractFilePath(exePath);
    addDataDir(dirs, exeDir);
    addDataDir(dirs, exeDir + "../share/jigsaw/");
  }
  addXdgDataDirs(dirs);
  return dirs;
}

std::vector<std::string> moduleSearchDirs(const std::string& exePath) {
  std::vector<std::string> dirs;
  if (!exePath.empty()) {
    const std::string exeDir = extractFilePath(exePath);
    addDataDir(dirs, exeDir);
    addDataDir(dirs, exeDir + JIG_MODULE_RELDIR);
  }
  addDataDir(dirs, JIG_MODULE_DIR);
  addDataDir(dirs, JIG_PACKAGE_MODULE_DIR);
  // A puzzle written anywhere by a game installed elsewhere: the modules of the game on the
  // PATH, then those of an install whose data is in an XDG data folder (<prefix>/share/jigsaw/).
  for (const std::string& bin : absoluteEntries(env("PATH")))
    if (fileExists(bin + "jigsaw")) addDataDir(dirs, installModuleDir(bin));
  // A separate list, because these data folders are only clues to an install: "/usr/share/jigsaw/"
  // leads to "/usr/bin/", and from there to the modules.
  std::vector<std::string> data;
  addXdgDataDirs(data);
  for (const std::string& d : data)
    if (fileExists(d + "demo.jigpkg")) addDataDir(dirs, installModuleDir(d + "../../bin/"));
  return dirs;
}

bool gameModulesReachable(const std::string& exePath) {
  for (const std::string& dir : moduleSearchDirs(exePath))
    for (const char* file : {"libjigsaw-sound.so", "libjigsaw-html.so"})
      if (fileExists(dir + file)) return true;
  return false;
}

bool runsFromInstallPrefix(const std::string& exePath) {
  // The trailing slash must go before the comparisons: "/usr/bin/jigsaw" gives "/usr/bin/", then
  // "/usr/bin". A lone "/" is kept.
  std::string dir = extractFilePath(exePath);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  for (const char* system : {"/bin", "/sbin", "/usr/bin", "/usr/sbin", "/usr/games", "/usr/local/bin",
                             "/usr/local/sbin", "/usr/local/games"})
    if (dir == system) return true;
  const std::string name = extractFileName(dir);
  if (name != "bin" && name != "games") return false;
  struct stat st {};
  return ::stat((dir + "/../share/jigsaw").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string findDataFile(const std::string& name, const std::string& exePath) {
  for (const std::string& dir : dataSearchDirs(exePath))
    if (fileExists(dir + name)) return dir + name;
  return std::string();
}

}  // namespace jig::core
