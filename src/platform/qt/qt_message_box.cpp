// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_message_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/qt_text.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// Shows a modal message box and blocks until it is answered. The type picks the icon and caption,
// and the buttons value picks the button set with its default and escape buttons. The buttons are
// then relabelled and the result of exec() is turned into an answer. Relabelling has to come after
// the standard buttons are set, since it works on buttons the box already has.
MessageBoxAnswer qtMessageBox(QWidget* parent, const std::string& text, MessageBoxIcon type, MessageBoxButtons buttons) {
  QMessageBox::Icon icon = QMessageBox::Information;
  QString caption = QCoreApplication::translate("QtMessageBox", "Information");
  switch (type) {
    case MessageBoxIcon::Information: break;
    case MessageBoxIcon::Warning: icon = QMessageBox::Warning; caption = QCoreApplication::translate("QtMessageBox", "Warning"); break;
    case MessageBoxIcon::Error: icon = QMessageBox::Critical; caption = QCoreApplication::translate("QtMessageBox", "Error"); break;
    case MessageBoxIcon::Confirmation: icon = QMessageBox::Question; caption = QCoreApplication::translate("QtMessageBox", "Confirm"); break;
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
  // Qt's own button texts are ours to translate (Qt's catalogues are often not installed); in
  // English the desktop theme's stay.
  const auto relabel = [&box](QMessageBox::StandardButton which, const char* source) {
    const QString label = QCoreApplication::translate("QtMessageBox", source);
    // button() gives null for a button this box lacks, so the three calls below work for either
    // set. A label equal to its source means no differing translation was found, and the button
    // keeps its own text.
    if (QAbstractButton* b = box.button(which); b && label != QLatin1String(source)) b->setText(label);
  };
  // The lambda passes its text to translate() as a variable, so the literals are marked here for
  // Qt's translation tools to find.
  relabel(QMessageBox::Yes, QT_TRANSLATE_NOOP("QtMessageBox", "&Yes"));
  relabel(QMessageBox::No, QT_TRANSLATE_NOOP("QtMessageBox", "&No"));
  relabel(QMessageBox::Ok, QT_TRANSLATE_NOOP("QtMessageBox", "OK"));
  const int r = box.exec();
  if (buttons == MessageBoxButtons::Ok) return MessageBoxAnswer::Ok;
  return r == QMessageBox::Yes ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
}

}  // namespace jig::qtui
