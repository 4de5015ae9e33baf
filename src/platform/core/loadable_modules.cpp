// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/core/loadable_modules.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "platform/core/paths.h"
#include "platform/core/search_dirs.h"

namespace jig::core {

namespace {
constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on symlinks in one path

struct LoadedModule {
  void* handle = nullptr;
  std::string error;
};

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : m_fd(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) reset(std::exchange(other.m_fd, -1));
    return *this;
  }
  int get() const { return m_fd; }
  int release() { return std::exchange(m_fd, -1); }
  void reset(int fd = -1) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
  }

 private:
  int m_fd;
};

// This user's or the system's: no one else may have put it there or changed it.
bool isOurs(const struct stat& st) { return st.st_uid == 0 || st.st_uid == ::geteuid(); }

std::string ofAnotherUser(const struct stat& st) { return "another user (uid " + std::to_string(st.st_uid) + ")"; }

// Why another user could put or swap code in the folder, or "" when no one could: in a sticky
// folder (/tmp) others may add names but not replace ours.
std::string folderDoubt(const struct stat& st, const std::string& path) {
  if (!isOurs(st)) return "its folder " + path + " belongs to " + ofAnotherUser(st);
  if ((st.st_mode & S_IWOTH) && !(st.st_mode & S_ISVTX)) return "its folder " + path + " is writable by others";
  return {};
}

void pushParts(std::deque<std::string>& rest, const std::string& path) {
  std::deque<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = slash + 1;
  }
  rest.insert(rest.begin(), parts.begin(), parts.end());
}

std::string parentOf(const std::string& folder) {
  if (folder == "/") return folder;
  if (folder.size() >= 3 && folder.compare(folder.size() - 3, 3, "../") == 0) return folder + "../";
  const size_t slash = folder.find_last_of('/', folder.size() - 2);
  return slash == std::string::npos ? folder + "../" : folder.substr(0, slash + 1);
}

// Where the walk to a module file has got: the folder reached (held open) and its name.
struct Step {
  Descriptor folder;
  struct stat status {};
  std::string path;  // with its trailing '/'
};

bool enter(Step& step, Descriptor next, std::string path) {
  if (next.get() < 0 || ::fstat(next.get(), &step.status) != 0) return false;
  step.folder = std::move(next);
  step.path = std::move(path);
  return true;
}

// Opens the file at path, one name at a time, each relative to the folder before it and without
// following links by the kernel: a link is read and followed here, only when it is this user's
// or root's and sits in a folder no one else may change, and from then on every folder on the
// way must be such a folder too. Returns the file opened for reading, and in step the folder it
// was found in; otherwise sets c.error (refused) or leaves c.found false (nothing there).
Descriptor openStepByStep(const std::string& path, ModuleCandidate& c, Step& step) {
  auto refuse = [&](const std::string& why) {
    c.found = true;
    c.error = "The module " + path + " is not loaded: " + why;
    return Descriptor();
  };
  const bool absolute = !path.empty() && path[0] == '/';
  if (!enter(step, Descriptor(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC)), absolute ? "/" : "./"))
    return refuse(std::strerror(errno));
  std::deque<std::string> rest;
  pushParts(rest, path);
  int hops = 0;
  while (!rest.empty()) {
    const std::string part = std::move(rest.front());
    rest.pop_front();
    const bool last = rest.empty();
    const std::string named = step.path + part;
    Descriptor next;
    if (part == "..") {
      next.reset(::openat(step.folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    } else {
      // The file itself is opened for reading at once (non-blocking, so a FIFO cannot hang us);
      // a link under its name fails with ELOOP and is then looked at as a link.
      next.reset(::openat(step.folder.get(), part.c_str(),
                          (last ? O_RDONLY | O_NONBLOCK | O_NOCTTY : O_PATH) | O_NOFOLLOW | O_CLOEXEC));
      if (next.get() < 0 && last && errno == ELOOP)
        next.reset(::openat(step.folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    }
    struct stat st {};
    if (next.get() < 0 || ::fstat(next.get(), &st) != 0) {
      // Nothing there (also at the end of a link), or a folder on the way that cannot be
      // entered: the next folder is looked in. A file that is there but cannot be read is not.
      if (errno == ENOENT || errno == ENOTDIR || (!last && hops == 0)) return Descriptor();
      return refuse(named + ": " + std::strerror(errno));
    }
    if (S_ISLNK(st.st_mode)) {
      if (++hops > kMaxLinkHops) return refuse(std::strerror(ELOOP));
      if (!isOurs(st)) return refuse("it goes through the link " + named + " of " + ofAnotherUser(st));
      const std::string doubt = folderDoubt(step.status, step.path);
      if (!doubt.empty()) return refuse("it goes through the link " + named + ", and " + doubt);
      std::string link(PATH_MAX + 1, '\0');
      const ssize_t n = ::readlinkat(next.get(), "", link.data(), link.size() - 1);
      if (n <= 0) return refuse(named + ": " + std::strerror(n < 0 ? errno : ENOENT));
      link.resize(static_cast<size_t>(n));
      if (link[0] == '/' && !enter(step, Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)), "/"))
        return refuse(std::strerror(errno));
      pushParts(rest, link);
      continue;
    }
    if (last && part != "..") return next;
    if (!S_ISDIR(st.st_mode)) return Descriptor();
    const std::string folder = part == ".." ? parentOf(step.path) : named + "/";
    // After a link, a folder someone else may change could redirect the rest of the way.
    if (hops > 0) {
      const std::string doubt = folderDoubt(st, folder);
      if (!doubt.empty()) return refuse("it goes through a link, and " + doubt);
    }
    if (!enter(step, std::move(next), folder)) return refuse(std::strerror(errno));
  }
  return Descriptor();  // the name ends in a folder
}
}  // namespace

ModuleCandidate loadModuleFile(const std::string& folder, const std::string& fileName) {
  ModuleCandidate c;
  const std::string path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + fileName;
  Step step;
  Descriptor file = openStepByStep(path, c, step);
  if (file.get() < 0) return c;
  c.found = true;
  auto refuse = [&](const std::string& why) {
    c.error = "The module " + path + " is not loaded: " + why;
    return c;
  };
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return refuse(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return refuse("it is not a regular file");
  if (!isOurs(st)) return refuse("it belongs to " + ofAnotherUser(st));
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return refuse("its group or others may write it");
  const std::string doubt = folderDoubt(step.status, step.path);
  if (!doubt.empty()) return refuse(doubt);
  // The very file checked above, whatever its name stands for by now. Bound at once, so a module
  // that does not fit this program fails here with the missing name instead of in a call.
  const std::string self = "/proc/self/fd/" + std::to_string(file.get());
  c.handle = ::dlopen(self.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!c.handle) {
    const char* why = ::dlerror();
    std::string text = why ? why : "unknown error";
    if (text.rfind(self, 0) == 0) text = path + text.substr(self.size());
    c.error = "The module " + fileName + " cannot be loaded: " + text;
    return c;
  }
  c.fd = file.release();
  return c;
}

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
      // A module is never unloaded, so the descriptor it came through stays open with it.
      ModuleCandidate c = loadModuleFile(dir, file);
      if (!c.found) {
        tried += (tried.empty() ? "" : ", ") + dir;
        continue;
      }
      l.handle = c.handle;
      l.error = std::move(c.error);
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
