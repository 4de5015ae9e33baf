// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "platform/core/event_sender.h"

// The component base of the play engine. It holds an owner that it does not own, and one field
// and one hook that the engine leaves as they are.
class TQVCustomApplication : public TObject {
 public:
  explicit TQVCustomApplication(TObject* owner);
  TQVCustomApplication(const TQVCustomApplication&) = delete;
  TQVCustomApplication& operator=(const TQVCustomApplication&) = delete;

  TObject* owner() const { return m_owner; }
  int32_t tag() const { return m_tag; }
  virtual void update();

 private:
  TObject* m_owner = nullptr;
  int32_t m_tag = 0;
};
