/*
 * Reads and replaces whole files, splits paths and locates installed data. The lookup builds an
 * ordered folder list from the executable's path and the environment, then takes the first folder
 * that holds the wanted file. No state is kept between calls, so a changed environment shows up in
 * the next lookup. Errors in reading or writing are thrown, while a lookup that finds nothing
 * returns an empty string.
 */
#include "platform/uFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/uException.h"
#include "platform/uStreams.h"

void AtomicWriteFile(const std::string& fileName, const void* data, size_t size, unsigned mode) {
  // The temporary file sits beside the target because rename cannot cross file systems.
  // "save/a.dat" gives "save/.a.dat.XXXXXX", whose X's mkstemp overwrites in place, hence the
  // writable, terminated buffer.
  std::string tmpl = ExtractFilePath(fileName) + "." + ExtractFileName(fileName) + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(errno));
  const std::string tmp(name.data());
  // Always throws, so no caller continues past it. The reason is passed as text made beforehand,
  // since close and unlink may change errno.
  auto fail = [&](const std::string& reason) {
    ::close(fd);
    ::unlink(tmp.c_str());
    throw EWriteError("Cannot write file \"" + fileName + "\". " + reason);
  };
  const auto* p = static_cast<const uint8_t*>(data);
  size_t done = 0;
  // write may take only part of the data, so each round resumes at done; an interrupted call is
  // simply repeated.
  while (done < size) {
    const ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(std::strerror(n < 0 ? errno : ENOSPC));
    done += static_cast<size_t>(n);
  }
  // mkstemp creates the file readable by its owner only, so the mode is set here, unaffected by
  // the umask. Syncing before the rename keeps the target's name from pointing at data not yet on
  // disk.
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0 || ::fsync(fd) != 0) fail(std::strerror(errno));
  // Not routed through fail, which would close the descriptor a second time.
  if (::close(fd) != 0) {
    ::unlink(tmp.c_str());
    throw EWriteError("Cannot write file \"" + fileName + "\". " + std::strerror(errno));
  }
  if (::rename(tmp.c_str(), fileName.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    ::unlink(tmp.c_str());
    throw EWriteError("Cannot write file \"" + fileName + "\". " + reason);
  }
}

std::vector<uint8_t> ReadWholeFile(const std::string& fileName, uint64_t maxSize) {
  TFileStream f(fileName, fmOpenRead);
  const int64_t size = f.Size();
  // The sign is tested before the cast, which would turn a negative size into a huge one; both
  // tests precede the allocation.
  if (size < 0 || static_cast<uint64_t>(size) > maxSize)
    throw EReadError("File \"" + fileName + "\" is too large");
  std::vector<uint8_t> data(static_cast<size_t>(size));
  f.ReadBuffer(data.data(), size);
  return data;
}

bool FileExists(const std::string& fileName) {
  struct stat st {};
  return ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A bare name yields "./", so appending a file name to the result still gives a usable path.
std::string ExtractFilePath(const std::string& fileName) {
  const auto slash = fileName.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : fileName.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& fileName) {
  const auto slash = fileName.find_last_of('/');
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

std::string ExecutablePath() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return std::string();
  // readlink adds no terminator, so the length comes from its result.
  return std::string(buf.data(), static_cast<size_t>(n));
}

namespace {
void AddDataDir(std::vector<std::string>& dirs, std::string dir) {
  if (dir.empty()) return;
  // The slash is added before comparing, so "/x" and "/x/" count as one folder, which keeps its
  // earliest place.
  if (dir.back() != '/') dir += '/';
  for (const std::string& d : dirs)
    if (d == dir) return;
  dirs.push_back(std::move(dir));
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
}  // namespace

std::vector<std::string> DataSearchDirs(const std::string& exePath) {
  std::vector<std::string> dirs;
  if (!exePath.empty()) {
    const std::string exeDir = ExtractFilePath(exePath);
    AddDataDir(dirs, exeDir);
    AddDataDir(dirs, exeDir + "../share/jigsaw/");
  }
  std::string home = Env("XDG_DATA_HOME");
  if (home.empty() || home[0] != '/') {
    const std::string h = Env("HOME");
    home = h.empty() || h[0] != '/' ? std::string() : h + "/.local/share";
  }
  if (!home.empty()) AddDataDir(dirs, home + "/jigsaw/");
  std::string list = Env("XDG_DATA_DIRS");
  if (list.empty()) list = "/usr/local/share/:/usr/share/";
  size_t start = 0;
  while (start <= list.size()) {
    // Without another colon the end becomes the list's size, so the next start lies past it and
    // the loop stops: "/a:/b" gives starts 0, 3 and 6, against a size of 5.
    const size_t colon = std::min(list.find(':', start), list.size());
    const std::string entry = list.substr(start, colon - start);
    if (!entry.empty() && entry[0] == '/')
      AddDataDir(dirs, entry + (entry.back() == '/' ? "" : "/") + "jigsaw/");
    start = colon + 1;
  }
  return dirs;
}

std::string FindDataFile(const std::string& name, const std::string& exePath) {
  for (const std::string& dir : DataSearchDirs(exePath))
    if (FileExists(dir + name)) return dir + name;
  return std::string();
}
