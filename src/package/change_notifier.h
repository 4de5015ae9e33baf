// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/event_sender.h"

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TQVPropertyChanged = std::function<void(TObject* Sender, const std::string& PropertyName,
                                              const std::string& NewValue, const std::string& OldValue)>;

// A component with change notification that can be held back while a batch of changes is made.
class TQVComponent : public TObject {
 public:
  explicit TQVComponent(TObject* owner = nullptr) : FOwner(owner) {}
  TQVComponent(const TQVComponent&) = delete;
  TQVComponent& operator=(const TQVComponent&) = delete;

  TObject* Owner() const { return FOwner; }

  // Fires OnChanged when no update is open.
  virtual void Changed();
  // Fires OnPropertyChanged with the three strings when no update is open.
  virtual void PropertyChanged(const std::string& propertyName, const std::string& newValue,
                               const std::string& oldValue);
  virtual void BeginUpdate();
  // Closing the outermost update fires Changed when ChangeOnEndUpdate is set. A surplus EndUpdate
  // is absorbed: the count never goes negative, or notifications would stay off for good.
  virtual void EndUpdate();

  int32_t UpdateCount() const { return FUpdateCount; }
  bool ChangeOnEndUpdate() const { return FChangeOnEndUpdate; }
  void SetChangeOnEndUpdate(bool value) { FChangeOnEndUpdate = value; }

  TQVPropertyChanged OnPropertyChanged;
  TNotifyEvent OnChanged;

 protected:
  int32_t FUpdateCount = 0;
  bool FChangeOnEndUpdate = true;

 private:
  TObject* FOwner = nullptr;
};
