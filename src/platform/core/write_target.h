// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <sys/stat.h>

#include <string>

namespace jig::core {

// Where a write to a name lands: the folder, held open, and the name in it that a chain of
// symlinks ends at. The links are read one by one relative to the folders they sit in, so what
// is checked here and what is later created or renamed there (openat, renameat) is one folder,
// whatever is swapped on the way.
// - A name that is no link and does not exist is new: it will be created where it was named.
// - A link that ends at nothing is refused: following it would create a file in a folder the
//   link's maker chose.
// Throws FileCreateError "<failure> \"fileName\". <why>" (a dangling link, a loop, a folder that
// cannot be opened).
class WriteTarget {
 public:
  explicit WriteTarget(const std::string& fileName, const std::string& failure = "Cannot create file");
  ~WriteTarget();
  WriteTarget(const WriteTarget&) = delete;
  WriteTarget& operator=(const WriteTarget&) = delete;

  int folder() const { return m_folder; }          // an O_PATH descriptor of the folder
  const std::string& name() const { return m_name; }  // the name inside folder()
  const std::string& path() const { return m_path; }  // folder and name as text, for messages
  bool exists() const { return m_exists; }
  // The name's own status (never a link's target): only meaningful when exists().
  const struct stat& status() const { return m_status; }

 private:
  int m_folder = -1;
  std::string m_name;
  std::string m_path;
  bool m_exists = false;
  struct stat m_status {};
};

}  // namespace jig::core
