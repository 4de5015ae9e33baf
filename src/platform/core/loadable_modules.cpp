// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/core/loadable_modules.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "platform/core/files.h"

namespace {
struct TLoaded {
  void* Handle = nullptr;
  std::string Error;
};
}  // namespace

void* LoadModuleEntry(const std::string& Name, const char* Entry, std::string& Error) {
  return LoadModuleEntry(Name, Entry, Error, ModuleSearchDirs(ExecutablePath()));
}

void* LoadModuleEntry(const std::string& Name, const char* Entry, std::string& Error,
                      const std::vector<std::string>& Dirs) {
  static std::mutex mutex;
  static std::map<std::string, TLoaded> loaded;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = loaded.find(Name);
  if (it == loaded.end()) {
    TLoaded l;
    const std::string file = "lib" + Name + ".so";
    std::string tried;
    for (std::string dir : Dirs) {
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
        l.Error = "The module " + dir + file + " is not loaded: it is not a file of this user or the system's";
        break;
      }
      // Bound at once, so a module that does not fit this program fails here with the missing
      // name instead of in the middle of a call.
      l.Handle = ::dlopen((dir + file).c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!l.Handle) {
        const char* why = ::dlerror();
        l.Error = "The module " + file + " cannot be loaded: " + (why ? why : "unknown error");
      }
      break;
    }
    if (!l.Handle && l.Error.empty()) l.Error = "The module " + file + " was not found (looked in " + tried + ")";
    it = loaded.emplace(Name, std::move(l)).first;
  }
  if (!it->second.Handle) {
    Error = it->second.Error;
    return nullptr;
  }
  ::dlerror();
  void* sym = ::dlsym(it->second.Handle, Entry);
  if (!sym) Error = "The module lib" + Name + ".so has no entry " + Entry;
  return sym;
}
