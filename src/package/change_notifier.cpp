// SPDX-License-Identifier: GPL-2.0-or-later
#include "package/change_notifier.h"
#include "package/package_layer.h"

namespace jig::package {

// Holds back both callbacks while the update count is above zero; closing the last update can fire
// only onChanged, so property changes announced meanwhile are dropped.
void ChangeNotifier::changed() {
  if (m_updateCount == 0 && onChanged) onChanged(this);
}

void ChangeNotifier::propertyChanged(const std::string& propertyName, const std::string& newValue,
                                   const std::string& oldValue) {
  if (m_updateCount == 0 && onPropertyChanged) onPropertyChanged(this, propertyName, newValue, oldValue);
}

void ChangeNotifier::beginUpdate() { ++m_updateCount; }

void ChangeNotifier::endUpdate() {
  if (--m_updateCount < 1) {
    // Reset before changed(), which does nothing while the count is nonzero, even at -1.
    m_updateCount = 0;
    if (m_changeOnEndUpdate) changed();
  }
}

}  // namespace jig::package
