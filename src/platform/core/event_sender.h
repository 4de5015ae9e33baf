// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>

namespace jig::core {

// The tiny polymorphic base every event sender derives from.
class EventSender {
 public:
  virtual ~EventSender() = default;
};

// An event that tells only that something happened, and who says so.
using NotifyHandler = std::function<void(EventSender* sender)>;

}  // namespace jig::core
