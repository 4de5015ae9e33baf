// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/open_address.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdlib>

#include "scripts/html_event_sink.h"
#include "session/session_layer.h"

namespace jig::session {

namespace {
std::string lower(std::string s) {
  // The cast keeps bytes above 0x7f from reaching tolower as negative values, for which its
  // behaviour is undefined.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The name with every link and "." or ".." resolved; empty when it does not exist.
std::string realPath(const std::string& name) {
  char buffer[PATH_MAX];
  return ::realpath(name.c_str(), buffer) ? std::string(buffer) : std::string();
}

// Path must already be resolved; only the folder is resolved here, and one that doesn't exist
// contains nothing. The character after the prefix has to be a slash: for folder "/a/b", "/a/b/x"
// is inside but "/a/bc" is not, since its character at index 4 is 'c'. "/" is the exception,
// because its own slash is already part of the prefix. The folder itself doesn't count as inside.
bool isInside(const std::string& path, const std::string& folder) {
  const std::string f = realPath(folder);
  if (f.empty()) return false;
  return path.size() > f.size() && path.compare(0, f.size(), f) == 0 && (f == "/" || path[f.size()] == '/');
}
}  // namespace

std::string openableTarget(const std::string& text, const std::vector<std::string>& folders, std::string& why) {
  if (text.empty()) {
    why = "nothing named";
    return {};
  }
  for (const char c : text)
    if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') {
      why = "a control character in the address";
      return {};
    }
  const std::string l = lower(text);
  for (const char* scheme : {"http://", "https://", "mailto:"})
    if (l.rfind(scheme, 0) == 0) {
      if (text.find(' ') != std::string::npos) {
        why = "a space in the address";
        return {};
      }
      return text;
    }
  std::string path = text;
  if (l.rfind("file:", 0) == 0) {
    path = localPathOf(text);
    if (path.empty()) {
      why = "not a local file";
      return {};
    }
  } else {
    // Any other scheme ("javascript:", "ftp:", "x-scheme-handler"s) is refused; a colon after a
    // slash is part of a file name.
    const size_t colon = text.find(':'), slash = text.find('/');
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) {
      why = "not a web or mail address";
      return {};
    }
  }
  if (path.empty() || path[0] != '/') {
    if (folders.empty()) {
      why = "no folder to look in";
      return {};
    }
    std::string base = folders.front();
    if (!base.empty() && base.back() != '/') base += '/';
    path = base + path;
  }
  // Resolving comes before the checks below, so a link or ".." is judged by the file it leads to,
  // and that resolved path is what gets returned.
  const std::string real = realPath(path);
  struct stat st {};
  if (real.empty() || ::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "no such file";
    return {};
  }
  bool inside = false;
  for (const std::string& f : folders) inside = inside || isInside(real, f);
  if (!inside) {
    why = "outside the package's folders";
    return {};
  }
  if ((st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) {
    why = "a program";
    return {};
  }
  // Lowering works byte by byte and keeps the length, so real.size() also fits the lowered copy;
  // the size test keeps the subtraction from wrapping.
  if (lower(real).size() >= 8 && lower(real).compare(real.size() - 8, 8, ".desktop") == 0) {
    why = "a desktop entry";
    return {};
  }
  return real;
}

}  // namespace jig::session
