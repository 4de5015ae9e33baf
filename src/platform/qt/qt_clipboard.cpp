// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/core/errors.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

namespace {
QClipboard& board() {
  QClipboard* c = QGuiApplication::clipboard();
  // Each method of the class reaches the clipboard through this check, so without one they throw
  // Error instead of using a null pointer.
  if (!c) throw Error("Cannot open clipboard");
  return *c;
}
}  // namespace

bool QtClipboard::hasFormat(const std::string& format) {
  const QMimeData* m = board().mimeData();
  return m && m->hasFormat(QString::fromStdString(format));
}

std::vector<uint8_t> QtClipboard::getData(const std::string& format) {
  const QMimeData* m = board().mimeData();
  // No data gives an empty vector, just as an absent format does; hasFormat tells an absent format
  // from an empty one.
  if (!m) return {};
  const QByteArray bytes = m->data(QString::fromStdString(format));
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void QtClipboard::setData(const std::string& format, const std::vector<uint8_t>& data) {
  // The new object holds this one format, so each call replaces everything that was on the
  // clipboard.
  auto* m = new QMimeData;
  m->setData(QString::fromStdString(format),
             QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())));
  board().setMimeData(m);  // the clipboard owns it from here
}

}  // namespace jig::qtui
