// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/bitmap32.h"
#include "platform/core/event_sender.h"
#include "platform/core/geometry.h"
#include "platform/desktop/desktop_layer.h"
#include "platform/desktop/play_area_host.h"

namespace jig::desktop {

// The part of the main window that a package's own look needs: a frameless window shaped by a
// region, the background picture behind the playing area (ImageBack) with its image buttons,
// clock displays and banner pictures, and the banner panel of ordinary windows. The session
// decides every position and picture; the toolkit only shows them and reports the mouse.
//
// Every method has a default that does nothing, so a view without skins still works.

// A font as a clock display carries it: Height in pixels (negative: character height without the
// internal leading), Size in points (used when Height is 0), Style a set of the fs* bits of the
// package, Color opaque.
struct ClockFontView {
  std::string name;
  int32_t height = 0;
  int32_t size = 0;
  uint8_t style = 0;
  Argb32 color = kBlack32;
};

// One image button on ImageBack; the three pictures are Width x Height of Bounds (an empty one
// shows the normal picture instead).
struct SkinButtonView {
  int32_t commandId = 0;
  Rect bounds;
  Bitmap32 normal;
  Bitmap32 up;    // while the mouse is over the button
  Bitmap32 down;  // while the button is held
};

// One picture control showing banners, on ImageBack (skinned windows) or on the banner panel.
struct BannerImageView {
  int32_t commandId = 0;
  bool onPanel = false;
  Bitmap32 picture;
  Point topLeft;    // in ImageBack's or the panel's client coordinates
  std::string hint;  // empty: no hint
  bool handCursor = false;
};

class SkinSurface : public EventSender {
 public:
  // No frame or title bar.
  virtual void setBorderless(bool /*borderless*/) {}
  virtual bool borderless() const { return false; }
  // The window's shape: the union of Rects in client coordinates. An empty list removes the shape.
  virtual void setWindowRegion(const std::vector<Rect>& /*rects*/) {}
  virtual void setClientSize(int32_t /*width*/, int32_t /*height*/) {}
  // The picture behind the playing area, filling the client area below the toolbar; null when
  // the view has none.
  virtual PlayAreaView* backImage() { return nullptr; }
  // The playing area at a rectangle of ImageBack, out of the automatic layout; fillPlayArea puts it
  // back to filling the client area below the banner panel.
  virtual void placePlayArea(const Rect& /*bounds*/) {}
  virtual void fillPlayArea() {}

  // Replaces all image buttons; the old ones are retired once their events have returned.
  virtual void setSkinButtons(const std::vector<SkinButtonView>& /*buttons*/) {}

  virtual void setBannerPanelVisible(bool /*visible*/) {}
  virtual bool bannerPanelVisible() const { return false; }
  virtual void setBannerPanelClientHeight(int32_t /*height*/) {}
  virtual int32_t bannerPanelWidth() const { return 0; }
  virtual int32_t bannerPanelHeight() const { return 0; }
  // Adds a picture control or changes the one with that handle.
  virtual void showBannerImage(const BannerImageView& /*image*/) {}
  virtual void clearBannerImages() {}

  // Text on a bitmap, for the clock displays. Extent gives the width (X) and height (Y) of Text.
  virtual Point textExtent(const ClockFontView& /*font*/, const std::string& /*text*/) { return Point{0, 0}; }
  virtual void drawText(Bitmap32& /*target*/, int32_t /*x*/, int32_t /*y*/, const std::string& /*text*/,
                        const ClockFontView& /*font*/) {}

  // Events, raised with the view as sender.
  // Mouse pressed and moved on ImageBack (its client coordinates).
  MouseHandler onBackMouseDown;
  MouseMoveHandler onBackMouseMove;
  // An image button pressed (any button) and clicked (left button released over it).
  std::function<void(EventSender* sender, int32_t handle, MouseButton button)> onSkinButtonMouseDown;
  std::function<void(EventSender* sender, int32_t handle)> onSkinButtonClick;
  // A banner picture clicked with the left button.
  std::function<void(EventSender* sender, int32_t handle)> onBannerClick;
};

}  // namespace jig::desktop
