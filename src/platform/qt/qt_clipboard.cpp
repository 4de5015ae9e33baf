// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/core/errors.h"

namespace {
QClipboard& Board() {
  QClipboard* c = QGuiApplication::clipboard();
  if (!c) throw Exception("Cannot open clipboard");
  return *c;
}
}  // namespace

bool TQtClipboard::HasFormat(const std::string& format) {
  const QMimeData* m = Board().mimeData();
  return m && m->hasFormat(QString::fromStdString(format));
}

std::vector<uint8_t> TQtClipboard::GetData(const std::string& format) {
  const QMimeData* m = Board().mimeData();
  if (!m) return {};
  const QByteArray bytes = m->data(QString::fromStdString(format));
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void TQtClipboard::SetData(const std::string& format, const std::vector<uint8_t>& data) {
  auto* m = new QMimeData;
  m->setData(QString::fromStdString(format),
             QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())));
  Board().setMimeData(m);  // the clipboard owns it from here
}
