// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "platform/desktop/desktop_layer.h"

namespace jig::desktop {

// The system clipboard as the game uses it: whole blobs under a registered format name. The desktop
// layer implements it; tests use a fake. Failures are raised as exceptions.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual bool hasFormat(const std::string& format) = 0;
  virtual std::vector<uint8_t> getData(const std::string& format) = 0;
  // Replaces whatever the clipboard held by data under format.
  virtual void setData(const std::string& format, const std::vector<uint8_t>& data) = 0;
};

}  // namespace jig::desktop
