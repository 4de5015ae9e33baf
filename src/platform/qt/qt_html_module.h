// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The HTML screens' browser engine lives in the module "jigsaw-html", loaded when a package first
// shows an HTML screen: a start-up loads none of the engine's libraries (nor, through them, the
// OpenGL driver), and a package without pages never does.

#include <functional>
#include <memory>

#include "platform/desktop/html_view.h"

class QWidget;
#include "platform/qt/qtui_layer.h"

namespace jig::desktop {
class HtmlScreenModel;
}

namespace jig::qtui {

class QtDialog;

// A view the Qt windows can show: its widget fills the screen's window.
class QtHtmlViewInterface : public HtmlView {
 public:
  virtual QWidget* viewWidget() const = 0;
};

// A new view on the engine; nullptr when the engine cannot be had, said once on stderr (the
// screen then shows nothing and can be closed).
std::unique_ptr<QtHtmlViewInterface> createQtHtmlView();

// Programs that link the engine in (tests) make their views here instead of from the module.
using QtHtmlViewFactory = std::function<std::unique_ptr<QtHtmlViewInterface>()>;
void setQtHtmlViewFactory(QtHtmlViewFactory factory);

// The window of an HTML screen: the screen's view fills its client area.
std::unique_ptr<QtDialog> createQtHtmlWindow(HtmlScreenModel& screen, QWidget* parent);

// Run before the engine starts (best before the QApplication is made): as root the engine needs
// Chromium's sandbox off, which it refuses to run under otherwise.
void prepareQtWebEngine();

// The module's entry: a new view the caller owns.
extern "C" QtHtmlViewInterface* JigCreateQtHTMLView();

}  // namespace jig::qtui
