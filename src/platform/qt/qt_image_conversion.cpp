// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_image_conversion.h"

#include <QPixmap>

#include "platform/codecs/ico_codec.h"
#include "platform/core/errors.h"

QImage QtImage(const TBitmap32& b) {
  if (b.Empty()) return QImage();
  const QImage wrapped(reinterpret_cast<const uchar*>(b.Bits()), b.Width(), b.Height(),
                       qsizetype(b.Width()) * qsizetype(sizeof(TColor32)), QImage::Format_ARGB32);
  return wrapped.copy();
}

QIcon QtIconFromIco(const std::vector<uint8_t>& IcoFile) {
  if (IcoFile.empty()) return QIcon();
  try {
    const TBitmap32 b = DecodeIco(IcoFile.data(), IcoFile.size());
    return QIcon(QPixmap::fromImage(QtImage(b)));
  } catch (const Exception&) {
    // A damaged icon leaves the window with the default one rather than failing the round.
    return QIcon();
  }
}
