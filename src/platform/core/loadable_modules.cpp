// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/core/loadable_modules.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "platform/core/paths.h"
#include "platform/core/search_dirs.h"

namespace jig::core {

namespace {
struct LoadedModule {
  void* handle = nullptr;
  std::string error;
};
}  // namespace

void* loadModuleEntry(const std::string& name, const char* entry, std::string& error) {
  return loadModuleEntry(name, entry, error, moduleSearchDirs(executablePath()));
}

void* loadModuleEntry(const std::string& name, const char* entry, std::string& error,
                      const std::vector<std::string>& dirs) {
  static std::mutex mutex;
  static std::map<std::string, LoadedModule> loaded;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = loaded.find(name);
  if (it == loaded.end()) {
    LoadedModule l;
    const std::string file = "lib" + name + ".so";
    std::string tried;
    for (std::string dir : dirs) {
      if (dir.empty()) continue;
      if (dir.back() != '/') dir += '/';
      struct stat st {};
      if (::stat((dir + file).c_str(), &st) != 0) {
        tried += (tried.empty() ? "" : ", ") + dir;
        continue;
      }
      // Code is run only from a file that no other user could have put or changed there (a
      // puzzle may sit in a shared folder such as /tmp).
      if (!S_ISREG(st.st_mode) || (st.st_uid != 0 && st.st_uid != ::geteuid()) || (st.st_mode & S_IWOTH)) {
        l.error = "The module " + dir + file + " is not loaded: it is not a file of this user or the system's";
        break;
      }
      // Bound at once, so a module that does not fit this program fails here with the missing
      // name instead of in the middle of a call.
      l.handle = ::dlopen((dir + file).c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!l.handle) {
        const char* why = ::dlerror();
        l.error = "The module " + file + " cannot be loaded: " + (why ? why : "unknown error");
      }
      break;
    }
    if (!l.handle && l.error.empty()) l.error = "The module " + file + " was not found (looked in " + tried + ")";
    it = loaded.emplace(name, std::move(l)).first;
  }
  if (!it->second.handle) {
    error = it->second.error;
    return nullptr;
  }
  ::dlerror();
  void* sym = ::dlsym(it->second.handle, entry);
  if (!sym) error = "The module lib" + name + ".so has no entry " + entry;
  return sym;
}

}  // namespace jig::core
