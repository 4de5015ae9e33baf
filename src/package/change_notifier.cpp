// SPDX-License-Identifier: GPL-2.0-or-later
#include "package/change_notifier.h"

void TQVComponent::Changed() {
  if (FUpdateCount == 0 && OnChanged) OnChanged(this);
}

void TQVComponent::PropertyChanged(const std::string& propertyName, const std::string& newValue,
                                   const std::string& oldValue) {
  if (FUpdateCount == 0 && OnPropertyChanged) OnPropertyChanged(this, propertyName, newValue, oldValue);
}

void TQVComponent::BeginUpdate() { ++FUpdateCount; }

void TQVComponent::EndUpdate() {
  if (--FUpdateCount < 1) {
    FUpdateCount = 0;
    if (FChangeOnEndUpdate) Changed();
  }
}
