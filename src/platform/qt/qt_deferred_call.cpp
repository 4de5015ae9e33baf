// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_deferred_call.h"

#include <QMetaObject>
#include <QWidget>

#include "platform/qt/qt_error_guard.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

void qtPostCommand(QObject* context, std::function<void()> command) {
  if (!context || !command) return;
  // The command moves into the lambda, so it outlives the caller's copy. The guard sits inside
  // because the poster has long returned when the command runs.
  QMetaObject::invokeMethod(
      context, [command = std::move(command)] { qtGuarded(command); }, Qt::QueuedConnection);
}

void qtRetire(QObject* object) {
  if (!object) return;
  if (auto* w = qobject_cast<QWidget*>(object)) w->hide();
  object->deleteLater();
}

}  // namespace jig::qtui
