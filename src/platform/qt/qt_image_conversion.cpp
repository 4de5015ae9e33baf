// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_image_conversion.h"

#include <QPixmap>

#include "platform/codecs/ico_codec.h"
#include "platform/core/errors.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

QImage qtImage(const Bitmap32& b) {
  if (b.empty()) return QImage();
  const QImage wrapped(reinterpret_cast<const uchar*>(b.pixels()), b.width(), b.height(),
                       qsizetype(b.width()) * qsizetype(sizeof(Argb32)), QImage::Format_ARGB32);
  return wrapped.copy();
}

QIcon qtIconFromIco(const std::vector<uint8_t>& icoFile) {
  if (icoFile.empty()) return QIcon();
  try {
    const Bitmap32 b = decodeIco(icoFile.data(), icoFile.size());
    return QIcon(QPixmap::fromImage(qtImage(b)));
  } catch (const Error&) {
    // A damaged icon leaves the window with the default one rather than failing the round.
    return QIcon();
  }
}

}  // namespace jig::qtui
