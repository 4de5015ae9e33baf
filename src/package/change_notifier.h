// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "package/package_layer.h"
#include "platform/core/event_sender.h"

namespace jig::package {

using PropertyChangedHandler = std::function<void(EventSender* sender, const std::string& propertyName,
                                              const std::string& newValue, const std::string& oldValue)>;

// A component with change notification that can be held back while a batch of changes is made.
class ChangeNotifier : public EventSender {
 public:
  explicit ChangeNotifier(EventSender* owner = nullptr) : m_owner(owner) {}
  ChangeNotifier(const ChangeNotifier&) = delete;
  ChangeNotifier& operator=(const ChangeNotifier&) = delete;

  EventSender* owner() const { return m_owner; }

  // Fires OnChanged when no update is open.
  virtual void changed();
  // Fires OnPropertyChanged with the three strings when no update is open.
  virtual void propertyChanged(const std::string& propertyName, const std::string& newValue,
                               const std::string& oldValue);
  virtual void beginUpdate();
  // Closing the outermost update fires Changed when changeOnEndUpdate is set. A surplus endUpdate
  // is absorbed: the count never goes negative, or notifications would stay off for good.
  virtual void endUpdate();

  int32_t updateCount() const { return m_updateCount; }
  bool changeOnEndUpdate() const { return m_changeOnEndUpdate; }
  void setChangeOnEndUpdate(bool value) { m_changeOnEndUpdate = value; }

  PropertyChangedHandler onPropertyChanged;
  NotifyHandler onChanged;

 protected:
  int32_t m_updateCount = 0;
  bool m_changeOnEndUpdate = true;

 private:
  EventSender* m_owner = nullptr;
};

}  // namespace jig::package
