// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace jig::core {


// The tiny polymorphic base every event sender derives from.
class EventSender {
 public:
  virtual ~EventSender() = default;
};

}  // namespace jig::core
