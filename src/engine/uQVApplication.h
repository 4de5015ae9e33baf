// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "platform/core/event_sender.h"

// The component base of the play engine. It holds an owner that it does not own, and one field
// and one hook that the engine leaves as they are.
class TQVCustomApplication : public TObject {
 public:
  explicit TQVCustomApplication(TObject* Owner);
  TQVCustomApplication(const TQVCustomApplication&) = delete;
  TQVCustomApplication& operator=(const TQVCustomApplication&) = delete;

  TObject* Owner() const { return FOwner; }
  int32_t Tag() const { return FTag; }
  virtual void Update();

 private:
  TObject* FOwner = nullptr;
  int32_t FTag = 0;
};
