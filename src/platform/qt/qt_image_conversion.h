// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QIcon>
#include <QImage>
#include <cstdint>
#include <vector>

#include "platform/core/bitmap32.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// A copy of the bitmap as a QImage; its pixels are straight (not premultiplied) ARGB.
QImage qtImage(const Bitmap32& bitmap);
// The icon in the bytes of an ".ico" file; a null icon when they cannot be decoded.
QIcon qtIconFromIco(const std::vector<uint8_t>& icoFile);

}  // namespace jig::qtui
