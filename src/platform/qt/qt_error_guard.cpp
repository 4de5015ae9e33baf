// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_error_guard.h"

#include <QApplication>
#include <exception>

#include "platform/qt/qt_message_box.h"
#include "platform/core/errors.h"

namespace {
TQtErrorReport& Report() {
  static TQtErrorReport report;
  return report;
}
}  // namespace

void SetQtErrorReport(TQtErrorReport R) { Report() = std::move(R); }

void QtReportError(const std::string& Message) {
  if (Report()) {
    Report()(Message);
    return;
  }
  QtMessageBox(QApplication::activeWindow(), Message, hmError, hbOK);
}

void QtGuarded(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const Exception& e) {
    QtReportError(e.Message());
  } catch (const std::exception& e) {
    QtReportError(e.what());
  }
}
