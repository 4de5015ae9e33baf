// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/fakes/fake_html_view.h"

#include <algorithm>
#include <cctype>
#include "app/all_layers.h"

namespace {
// Plays a browser view over a document held as flat lists, where elements and texts name their
// parent by index. A navigation or HTML string is only remembered as pending; finishLoad turns the
// latest one into the current document and then reports navigation and document completion, in
// that order. Clicks walk the parent indexes and reach only the elements subscribed since the
// document was taken.
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

FakeHtmlView::FakeDocument FakeHtmlView::FakeDocument::page(const std::string& title) {
  FakeDocument d;
  d.title = title;
  const int32_t html = d.add("HTML", -1);
  d.add("HEAD", html);
  d.add("BODY", html);
  return d;
}

// Returns the new element's index, which later calls pass as parent. Tags are compared exactly, so
// only upper-case INPUT and A get their derived fields; an INPUT without a type counts as text.
int32_t FakeHtmlView::FakeDocument::add(const std::string& tag, int32_t parent, std::map<std::string, std::string> attributes) {
  HtmlElementCopy e;
  e.tag = tag;
  e.parent = parent;
  e.attributes = std::move(attributes);
  if (tag == "INPUT") {
    e.type = e.attributes.count("type") ? lower(e.attributes["type"]) : "text";
    e.value = e.attributes.count("value") ? e.attributes["value"] : "";
  }
  if (tag == "A" && e.attributes.count("href")) e.href = e.attributes["href"];
  elements.push_back(std::move(e));
  return int32_t(elements.size() - 1);
}

int32_t FakeHtmlView::FakeDocument::addText(int32_t parent, const std::string& data) {
  texts.push_back({data, parent});
  return int32_t(texts.size() - 1);
}

void FakeHtmlView::navigate(const std::string& url) {
  navigations.push_back(url);
  bool cancel = false;
  if (onBeforeNavigate) onBeforeNavigate(this, url, cancel);
  // A cancelled navigation leaves the earlier pending load as it was, so finishLoad would still
  // finish that one.
  if (cancel) {
    cancelled.push_back(url);
    return;
  }
  m_pending = url;
  m_pendingHtml = false;
}

void FakeHtmlView::loadHtmlFromString(const std::string& html) {
  loadedHtml.push_back(html);
  m_pendingHtml = true;
}

void FakeHtmlView::hideBodyOverflow(bool horizontal, bool vertical) {
  overflowXHidden = overflowXHidden || horizontal;
  overflowYHidden = overflowYHidden || vertical;
}

std::string FakeHtmlView::attribute(int32_t e, const std::string& name) const {
  const auto& a = doc.elements.at(size_t(e)).attributes;
  // Only the name asked for is lowered, so a stored key with capitals is never found.
  const auto it = a.find(lower(name));
  return it == a.end() ? std::string() : it->second;
}

void FakeHtmlView::finishLoad() {
  if (m_pendingHtml) {
    const std::string& html = loadedHtml.back();
    const size_t open = html.find("<title>"), close = html.find("</title>");
    // The 7 skips the length of the opening title tag; without both tags the title is empty.
    doc = FakeDocument::page(open != std::string::npos && close != std::string::npos
                              ? html.substr(open + 7, close - open - 7)
                              : "");
    // Element 2 is the BODY that page() has just made; the whole HTML source becomes its one text
    // node.
    doc.addText(2, html);
    m_location = "about:blank";
    m_pendingHtml = false;
    takeDocument();
  } else {
    takeDocument(m_pending);
  }
  completeNavigation();
  if (onDocumentComplete) onDocumentComplete(this, 0);
}

void FakeHtmlView::takeDocument(const std::string& url) {
  if (!url.empty()) {
    const auto it = pages.find(url);
    doc = it != pages.end() ? it->second : FakeDocument::page();
    m_location = url;
  }
  // Subscriptions are element indexes, so kept ones would point at unrelated elements of the new
  // document.
  subscribed.clear();
  overflowXHidden = overflowYHidden = false;
  m_hasDocument = true;
}

void FakeHtmlView::completeNavigation() {
  if (onNavigateComplete) onNavigateComplete(this, 0);
}

void FakeHtmlView::completeDocument(const std::string& url) {
  takeDocument(url);
  if (onDocumentComplete) onDocumentComplete(this, 0);
}

bool FakeHtmlView::click(int32_t element) {
  bool defaultAction = true;
  for (int32_t e = element; e >= 0; e = doc.elements.at(size_t(e)).parent) {
    if (!subscribed.count(e)) continue;
    bool rv = true;
    // Handlers get the element clicked, not the ancestor that subscribed. One refusal settles the
    // result, yet the walk goes on to the root.
    if (onClick) onClick(this, element, rv);
    defaultAction = defaultAction && rv;
  }
  return defaultAction;
}

std::string FakeHtmlView::text() const {
  std::string s;
  for (const HtmlTextCopy& t : doc.texts) s += t.data;
  return s;
}
