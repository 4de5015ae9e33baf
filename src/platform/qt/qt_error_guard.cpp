// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_error_guard.h"

#include <QApplication>
#include <exception>

#include "platform/qt/qt_message_box.h"
#include "platform/core/errors.h"

namespace {
TQtErrorReport& report() {
  static TQtErrorReport report;
  return report;
}
}  // namespace

void setQtErrorReport(TQtErrorReport r) { report() = std::move(r); }

void qtReportError(const std::string& message) {
  if (report()) {
    report()(message);
    return;
  }
  qtMessageBox(QApplication::activeWindow(), message, hmError, hbOK);
}

void qtGuarded(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& e) {
    qtReportError(e.message());
  } catch (const std::exception& e) {
    qtReportError(e.what());
  }
}
