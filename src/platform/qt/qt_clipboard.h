// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/desktop/clipboard.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// The system clipboard; each format name is used as the MIME type of its data.
class QtClipboard : public Clipboard {
 public:
  bool hasFormat(const std::string& format) override;
  std::vector<uint8_t> getData(const std::string& format) override;
  void setData(const std::string& format, const std::vector<uint8_t>& data) override;
};

}  // namespace jig::qtui
