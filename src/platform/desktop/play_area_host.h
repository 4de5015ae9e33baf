// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/bitmap32.h"
#include "platform/core/event_sender.h"
#include "platform/core/geometry.h"
#include "platform/desktop/desktop_layer.h"
#include "platform/desktop/timer.h"

namespace jig::desktop {

// What the play engine needs of the desktop: the image it draws on and a few services of the
// application. The toolkit layer implements both; tests and tools use headless stand-ins.

// Modifier keys and buttons held during a mouse or key event, as bits.
using KeyModifiers = uint8_t;
namespace key_modifier {
constexpr KeyModifiers kShift = 1 << 0;
constexpr KeyModifiers kAlt = 1 << 1;
constexpr KeyModifiers kCtrl = 1 << 2;
constexpr KeyModifiers kLeftButton = 1 << 3;
constexpr KeyModifiers kRightButton = 1 << 4;
constexpr KeyModifiers kMiddleButton = 1 << 5;
}  // namespace key_modifier

enum class MouseButton : uint8_t { Left = 0, Right = 1, Middle = 2 };

using MouseMoveHandler = std::function<void(EventSender* sender, KeyModifiers shift, int32_t x, int32_t y)>;
using MouseHandler =
    std::function<void(EventSender* sender, MouseButton button, KeyModifiers shift, int32_t x, int32_t y)>;
// A wheel turned at (X, Y): DeltaX and DeltaY in eighths of a degree, 120 a notch.
using MouseWheelHandler =
    std::function<void(EventSender* sender, KeyModifiers shift, int32_t x, int32_t y, int32_t deltaX, int32_t deltaY)>;

// A scroll bar: hidden at a maximum of 0; Page is the part in view, Value the part before it.
struct ScrollState {
  int32_t maximum = 0;
  int32_t page = 0;
  int32_t value = 0;
  constexpr bool operator==(const ScrollState&) const = default;
};
using ScrollHandler = std::function<void(EventSender* sender, bool horizontal, int32_t value)>;
// The player pointed at a place of the overview: U and V from 0 to 1 across and down the area.
using OverviewHandler = std::function<void(EventSender* sender, double u, double v)>;

// The playing-area image: a bitmap the host shows, and a way to show a frame straight away.
//
// Between drags the host shows bitmap(). While something is dragged the engine hands it frames
// through presentFrame and presentRect; the host shows (and repaints from) the last frame it was
// given until the next Invalidate, after which it shows bitmap() again. A frame passed to either
// Present call stays valid and at the same address until the engine presents again or is freed,
// so a host may wrap its pixels instead of copying them.
class PlayAreaView : public EventSender {
 public:
  virtual int32_t clientWidth() const = 0;
  virtual int32_t clientHeight() const = 0;
  // The host's own bitmap; the engine sizes it to the client area and draws into it.
  virtual Bitmap32& bitmap() = 0;
  // bitmap() changed everywhere, or only inside R.
  virtual void invalidate() = 0;
  virtual void invalidateRect(const Rect& r) = 0;
  // Shows Frame at (0, 0) at once, all of it, or only R of it (the rest is as last shown).
  virtual void presentFrame(const Bitmap32& frame) = 0;
  virtual void presentRect(const Bitmap32& frame, const Rect& r) = 0;
  // Device pixels per logical pixel of the screen the image is on. The engine then sizes
  // bitmap() and its frames in device pixels (client size times the ratio), and mouse positions
  // stay logical.
  virtual double devicePixelRatio() const { return 1.0; }
  // The scroll bars over the image, for a view of part of the play area.
  virtual void setScrollBars(const ScrollState& /*horizontal*/, const ScrollState& /*vertical*/) {}
  // A small picture of the whole play area in device pixels, with the view's frame on it in the
  // picture's pixels, shown while the view shows only part of the area. An empty one hides it.
  virtual void setOverview(const Bitmap32& /*picture*/, const Rect& /*frame*/) {}

  // Notifications the host raises with itself as sender. The engine installs its own handlers
  // and chains to the ones it found.
  MouseMoveHandler onMouseMove;
  MouseHandler onMouseUp;
  MouseWheelHandler onMouseWheel;
  ScrollHandler onScroll;  // the player moved a scroll bar to Value
  OverviewHandler onOverviewPoint;
};

enum class MessageBoxIcon : uint8_t { Information, Warning, Error, Confirmation };
// YesNoDefaultNo: Yes and No with No as the default, for a question whose Yes cannot be undone.
enum class MessageBoxButtons : uint8_t { Ok, YesNo, YesNoDefaultNo };
enum class MessageBoxAnswer : uint8_t { Ok, Yes, No };

// Done starts true; a handler that sets it false asks to be called again at once.
using IdleHandler = std::function<void(EventSender* sender, bool& done)>;

// The application object: window timers, the one idle hook, message boxes and system colours.
class HostServices : public TimerFactory {
 public:
  // The idle hook has one slot; an empty handler removes whatever is installed.
  virtual void setOnIdle(IdleHandler handler) = 0;
  // A modal message box; returns the button the player chose.
  virtual MessageBoxAnswer messageBox(const std::string& text, MessageBoxIcon type, MessageBoxButtons buttons) = 0;
  // The system's application-workspace colour, opaque.
  virtual Argb32 workspaceColor() const = 0;
};

}  // namespace jig::desktop
