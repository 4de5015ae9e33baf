// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// A thread that, while the object lives, flips symlinks between two targets each as fast as it
// can, every flip one atomic rename, as another user racing a checker would.
class LinkFlipper {
 public:
  struct Link {
    std::string name;  // the link's own name
    std::string one;   // what it points to, in turn
    std::string other;
  };
  // Each link is made pointing to `one` before the thread starts.
  explicit LinkFlipper(std::vector<Link> links);
  ~LinkFlipper();
  LinkFlipper(const LinkFlipper&) = delete;
  LinkFlipper& operator=(const LinkFlipper&) = delete;

 private:
  std::vector<Link> m_links;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};
