// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_error_guard.h"

#include <QApplication>
#include <exception>

#include "platform/core/errors.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

namespace {
// Runs a guarded call and passes the message of a caught error to one shared reporter, kept in a
// static made on first use, or shows it in an error box over the active window while that reporter
// is empty.
QtErrorReporter& report() {
  static QtErrorReporter report;
  return report;
}
}  // namespace

void setQtErrorReport(QtErrorReporter r) { report() = std::move(r); }

void qtReportError(const std::string& message) {
  if (report()) {
    report()(message);
    return;
  }
  qtMessageBox(QApplication::activeWindow(), message, MessageBoxIcon::Error, MessageBoxButtons::Ok);
}

void qtGuarded(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& e) {
    qtReportError(e.message());
  } catch (const std::exception& e) {
    qtReportError(e.what());
  }
}

}  // namespace jig::qtui
