// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_message_box.h"

#include <QMessageBox>

#include "platform/qt/qt_text.h"

THostAnswer QtMessageBox(QWidget* Parent, const std::string& Text, THostMessageType Type, THostButtons Buttons) {
  QMessageBox::Icon icon = QMessageBox::Information;
  QString caption = QStringLiteral("Information");
  switch (Type) {
    case hmInformation: break;
    case hmWarning: icon = QMessageBox::Warning; caption = QStringLiteral("Warning"); break;
    case hmError: icon = QMessageBox::Critical; caption = QStringLiteral("Error"); break;
    case hmConfirmation: icon = QMessageBox::Question; caption = QStringLiteral("Confirm"); break;
  }
  QMessageBox box(icon, caption, QtText(Text), QMessageBox::NoButton, Parent);
  box.setObjectName(QStringLiteral("jigMessageBox"));
  if (Buttons == hbYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
  }
  const int r = box.exec();
  if (Buttons == hbOK) return haOK;
  return r == QMessageBox::Yes ? haYes : haNo;
}
