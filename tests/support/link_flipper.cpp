// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/link_flipper.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace {
void pointTo(const std::string& name, const std::string& to) {
  const std::string fresh = name + ".flip";
  ::unlink(fresh.c_str());
  if (::symlink(to.c_str(), fresh.c_str()) == 0) std::rename(fresh.c_str(), name.c_str());
}
}  // namespace

LinkFlipper::LinkFlipper(std::vector<Link> links) : m_links(std::move(links)) {
  for (const Link& l : m_links) pointTo(l.name, l.one);
  m_thread = std::thread([this] {
    for (bool one = false; !m_stop; one = !one)
      for (const Link& l : m_links) pointTo(l.name, one ? l.one : l.other);
  });
}

LinkFlipper::~LinkFlipper() {
  m_stop = true;
  m_thread.join();
}
