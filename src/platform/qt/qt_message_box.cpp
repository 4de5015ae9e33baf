// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_message_box.h"

#include <QMessageBox>

#include "platform/qt/qt_text.h"

MessageBoxAnswer qtMessageBox(QWidget* parent, const std::string& text, MessageBoxIcon type, MessageBoxButtons buttons) {
  QMessageBox::Icon icon = QMessageBox::Information;
  QString caption = QStringLiteral("Information");
  switch (type) {
    case hmInformation: break;
    case hmWarning: icon = QMessageBox::Warning; caption = QStringLiteral("Warning"); break;
    case hmError: icon = QMessageBox::Critical; caption = QStringLiteral("Error"); break;
    case hmConfirmation: icon = QMessageBox::Question; caption = QStringLiteral("Confirm"); break;
  }
  QMessageBox box(icon, caption, qtText(text), QMessageBox::NoButton, parent);
  box.setObjectName(QStringLiteral("jigMessageBox"));
  if (buttons == hbYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
  }
  const int r = box.exec();
  if (buttons == hbOK) return haOK;
  return r == QMessageBox::Yes ? haYes : haNo;
}
