// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The run-time items of a skinned window: its image buttons, clock displays and banner pictures,
// and the pure helpers the main window builds them with.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/bitmap32.h"
#include "platform/core/event_sender.h"
#include "platform/core/geometry.h"
#include "platform/desktop/skin_surface.h"
#include "session/session_layer.h"

namespace jig::scripts {
class ScriptCall;
}
namespace jig::package {
struct SkinButton;
}

namespace jig::session {

// A skin picture is a window; anything beyond this is a damaged or hostile package, refused
// before its pixels are allocated.
constexpr int64_t kMaxSkinPixels = 4096 * 4096;

// The shape of a skinned window: for every row, the runs of pixels whose colour is not KeyColour,
// each as a rectangle one pixel high, rows top to bottom and runs left to right. Colours are
// compared without their alpha. An empty picture, or one of the key colour only, gives none.
std::vector<Rect> makeWindowRegion(const Bitmap32& picture, Argb32 keyColour);

// A colour as the package stores it (blue * 65536 + green * 256 + red, or a system colour with
// the top bit set) as an opaque colour; ButtonFace stands for the button-face system colour.
Argb32 packageColor(int32_t color, Argb32 buttonFace);

// The pixel arrays of a skin button must hold Width x Height pixels of 4 bytes each (or nothing);
// raises an error naming the button otherwise.
void checkSkinButtonPictures(const SkinButton& button);
// One pixel array as a bitmap of the button's size, opaque; empty when the array is.
Bitmap32 skinButtonPicture(const std::vector<uint8_t>& pixels, int32_t width, int32_t height);

class SkinButtonItem : public EventSender {
 public:
  uint32_t id = 0;
  int32_t kind = 0;
  int32_t commandId = 0;             // the image-button control on ImageBack
  ScriptCall* script = nullptr;  // the button action's script; the project owns it
};

class ClockDisplayItem : public EventSender {
 public:
  uint32_t id = 0;
  int32_t left = 0;
  int32_t top = 0;
  Bitmap32 background;  // Width x Height: what lies under the clock text
  ClockFontView font;
  Argb32 color = kBlack32;
};

// A picture control that shows the banners of one switcher; the banner scripts' actualSender.
class BannerImageItem : public EventSender {
 public:
  BannerImageView view;
  bool hasPicture = false;  // a banner has been decoded into View.Picture
};

}  // namespace jig::session
