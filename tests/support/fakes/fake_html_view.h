// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// An HTML view for tests: the test writes the document model by hand, finishes loads when it
// likes, and clicks elements; the view records what the screen asked of it.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "platform/desktop/html_view.h"

class FakeHtmlView : public HtmlView {
 public:
  struct HtmlElementCopy {
    std::string tag;
    int32_t parent = -1;
    std::map<std::string, std::string> attributes;  // lower-case names
    std::string href;
    std::string type;   // INPUT
    std::string value;  // INPUT
  };
  struct HtmlTextCopy {
    std::string data;
    int32_t parent = -1;
  };
  struct FakeDocument {
    std::string title;
    int32_t scrollWidth = 100;
    int32_t scrollHeight = 100;
    std::vector<HtmlElementCopy> elements;
    std::vector<HtmlTextCopy> texts;
    // A document with HTML, HEAD and BODY (elements 0, 1 and 2).
    static FakeDocument page(const std::string& title = "");
    int32_t add(const std::string& tag, int32_t parent, std::map<std::string, std::string> attributes = {});
    int32_t addText(int32_t parent, const std::string& data);
  };

  // ---- HtmlView ----
  void navigate(const std::string& url) override;
  void loadHtmlFromString(const std::string& html) override;
  std::string locationUrl() const override { return m_location; }
  bool hasDocument() const override { return m_hasDocument; }
  std::string title() const override { return doc.title; }
  int32_t bodyScrollWidth() const override { return doc.scrollWidth; }
  int32_t bodyScrollHeight() const override { return doc.scrollHeight; }
  void hideBodyOverflow(bool horizontal, bool vertical) override;
  void setViewSize(int32_t width, int32_t height) override {
    viewWidth = width;
    viewHeight = height;
  }
  int32_t elementCount() const override { return int32_t(doc.elements.size()); }
  std::string tagName(int32_t e) const override { return doc.elements.at(size_t(e)).tag; }
  int32_t parentElement(int32_t e) const override { return doc.elements.at(size_t(e)).parent; }
  std::string attribute(int32_t e, const std::string& name) const override;
  std::string anchorHref(int32_t e) const override { return doc.elements.at(size_t(e)).href; }
  std::string inputType(int32_t e) const override { return doc.elements.at(size_t(e)).type; }
  std::string inputValue(int32_t e) const override { return doc.elements.at(size_t(e)).value; }
  int32_t textNodeCount() const override { return int32_t(doc.texts.size()); }
  std::string textNodeData(int32_t n) const override { return doc.texts.at(size_t(n)).data; }
  int32_t textNodeParent(int32_t n) const override { return doc.texts.at(size_t(n)).parent; }
  void setTextNodeData(int32_t n, const std::string& text) override { doc.texts.at(size_t(n)).data = text; }
  void subscribeClick(int32_t element) override { subscribed.insert(element); }

  // ---- what the test does ----
  // Finishes the last load: the document given for its URL in Pages (an empty page when none),
  // or the HTML text loaded last, reported as complete in the top-level frame.
  void finishLoad();
  // The two halves of a load, for an engine that reports them apart: the last load's navigation
  // completes; later the document of the page at Url (asked for earlier, maybe no longer the
  // last) becomes the view's and completes.
  void completeNavigation();
  void completeDocument(const std::string& url);
  // A click on the element: every subscribed element from it up to the root hears it, in that
  // order. Whether the default action would run.
  bool click(int32_t element);
  // The body's text, all text nodes joined.
  std::string text() const;

  std::map<std::string, FakeDocument> pages;
  FakeDocument doc;
  std::vector<std::string> navigations;  // every Navigate, cancelled or not
  std::vector<std::string> cancelled;    // those the screen cancelled
  std::vector<std::string> loadedHtml;
  std::set<int32_t> subscribed;
  bool overflowXHidden = false;
  bool overflowYHidden = false;
  int32_t viewWidth = 0;
  int32_t viewHeight = 0;

 private:
  // Makes the page at Url (the HTML text already in Doc when empty) the view's document.
  void takeDocument(const std::string& url = {});
  std::string m_pending;
  bool m_pendingHtml = false;
  std::string m_location;
  bool m_hasDocument = false;
};
