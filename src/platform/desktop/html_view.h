// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/event_sender.h"
#include "platform/desktop/desktop_layer.h"

namespace jig::desktop {

// What the HTML screens need of an embedded browser, and nothing more.
//
// The view holds one document at a time. Elements are numbered 0 .. elementCount()-1 in document
// order; text nodes likewise, separately. The numbers stay valid until the next document
// completes. An engine whose document lives in another process (a browser engine) keeps a copy of
// the document model, taken when the document completed, and sends every change it is asked for
// to the page in order; reads answer from the copy. Values the player types into text inputs
// reach the copy before the click that follows them.
//
// Navigation and loading are asynchronous: the events come from the message loop later.

// A frame of the view, as the completion events name it; 0 is the top-level frame.
using HtmlFrame = int32_t;

class HtmlView : public EventSender {
 public:
  // ---- loading ----
  // Starts loading a URL or a local file path ("about:blank" for an empty page).
  virtual void navigate(const std::string& url) = 0;
  // Replaces the current document by this HTML text.
  virtual void loadHtmlFromString(const std::string& html) = 0;
  // The URL of the document shown (empty before the first one).
  virtual std::string locationUrl() const = 0;

  // ---- the document ----
  // False while no document has completed yet.
  virtual bool hasDocument() const = 0;
  virtual std::string title() const = 0;
  virtual int32_t bodyScrollWidth() const = 0;
  virtual int32_t bodyScrollHeight() const = 0;
  // Sets the body's overflow-x or overflow-y style to "hidden".
  virtual void hideBodyOverflow(bool horizontal, bool vertical) = 0;
  // The size the page is laid out at until the view is shown in a window (the window's client
  // area, which the view fills).
  virtual void setViewSize(int32_t width, int32_t height) = 0;

  // ---- elements ----
  virtual int32_t elementCount() const = 0;
  // Upper case ("A", "BODY", "INPUT").
  virtual std::string tagName(int32_t element) const = 0;
  // -1 for the root element.
  virtual int32_t parentElement(int32_t element) const = 0;
  // An attribute's value; names are matched without regard to case; empty when absent.
  virtual std::string attribute(int32_t element, const std::string& name) const = 0;
  // Anchors: the link target as an absolute URL.
  virtual std::string anchorHref(int32_t element) const = 0;
  // INPUT: its type in lower case as the engine reads it ("text" when none is given).
  virtual std::string inputType(int32_t element) const = 0;
  // INPUT: its current value.
  virtual std::string inputValue(int32_t element) const = 0;

  // ---- text of the document ----
  virtual int32_t textNodeCount() const = 0;
  virtual std::string textNodeData(int32_t node) const = 0;
  // The element that holds the text node.
  virtual int32_t textNodeParent(int32_t node) const = 0;
  virtual void setTextNodeData(int32_t node, const std::string& text) = 0;

  // ---- clicks ----
  // After this, clicks on the element (and on what lies inside it) raise OnClick.
  virtual void subscribeClick(int32_t element) = 0;

  // ---- events, raised with the view as sender ----
  // Before every navigation of the top-level frame; Cancel starts false.
  std::function<void(EventSender* sender, const std::string& url, bool& cancel)> onBeforeNavigate;
  std::function<void(EventSender* sender, HtmlFrame frame)> onNavigateComplete;
  // The frame's document has been loaded and can be read.
  std::function<void(EventSender* sender, HtmlFrame frame)> onDocumentComplete;
  // A click on a subscribed element: Source is the element the click was on (-1 when it is no
  // element of the document model). ReturnValue starts true; false cancels the element's default
  // action. An engine that cannot wait for the answer cancels the default before it asks, since
  // the only answer the screens give is false.
  std::function<void(EventSender* sender, int32_t source, bool& returnValue)> onClick;
  // The page stopped answering and was stopped; the view shows nothing until the next page.
  std::function<void(EventSender* sender)> onUnresponsive;
};

// Makes a view; the window system that shows the screens provides it.
using HtmlViewFactory = std::function<std::unique_ptr<HtmlView>()>;

}  // namespace jig::desktop
