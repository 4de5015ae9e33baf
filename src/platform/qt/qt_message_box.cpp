// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_message_box.h"

#include <QMessageBox>

#include "platform/qt/qt_text.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

MessageBoxAnswer qtMessageBox(QWidget* parent, const std::string& text, MessageBoxIcon type, MessageBoxButtons buttons) {
  QMessageBox::Icon icon = QMessageBox::Information;
  QString caption = QStringLiteral("Information");
  switch (type) {
    case MessageBoxIcon::Information: break;
    case MessageBoxIcon::Warning: icon = QMessageBox::Warning; caption = QStringLiteral("Warning"); break;
    case MessageBoxIcon::Error: icon = QMessageBox::Critical; caption = QStringLiteral("Error"); break;
    case MessageBoxIcon::Confirmation: icon = QMessageBox::Question; caption = QStringLiteral("Confirm"); break;
  }
  QMessageBox box(icon, caption, qtText(text), QMessageBox::NoButton, parent);
  box.setObjectName(QStringLiteral("jigMessageBox"));
  if (buttons != MessageBoxButtons::Ok) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(buttons == MessageBoxButtons::YesNoDefaultNo ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
  }
  const int r = box.exec();
  if (buttons == MessageBoxButtons::Ok) return MessageBoxAnswer::Ok;
  return r == QMessageBox::Yes ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
}

}  // namespace jig::qtui
