// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/fakes/fake_html_view.h"

#include <algorithm>
#include <cctype>

namespace {
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

TFakeHTMLView::TDocument TFakeHTMLView::TDocument::Page(const std::string& Title) {
  TDocument d;
  d.Title = Title;
  const int32_t html = d.Add("HTML", -1);
  d.Add("HEAD", html);
  d.Add("BODY", html);
  return d;
}

int32_t TFakeHTMLView::TDocument::Add(const std::string& Tag, int32_t Parent, std::map<std::string, std::string> Attributes) {
  TElement e;
  e.Tag = Tag;
  e.Parent = Parent;
  e.Attributes = std::move(Attributes);
  if (Tag == "INPUT") {
    e.Type = e.Attributes.count("type") ? Lower(e.Attributes["type"]) : "text";
    e.Value = e.Attributes.count("value") ? e.Attributes["value"] : "";
  }
  if (Tag == "A" && e.Attributes.count("href")) e.Href = e.Attributes["href"];
  Elements.push_back(std::move(e));
  return int32_t(Elements.size() - 1);
}

int32_t TFakeHTMLView::TDocument::AddText(int32_t Parent, const std::string& Data) {
  Texts.push_back({Data, Parent});
  return int32_t(Texts.size() - 1);
}

void TFakeHTMLView::Navigate(const std::string& url) {
  Navigations.push_back(url);
  bool cancel = false;
  if (OnBeforeNavigate) OnBeforeNavigate(this, url, cancel);
  if (cancel) {
    Cancelled.push_back(url);
    return;
  }
  FPending = url;
  FPendingHTML = false;
}

void TFakeHTMLView::LoadHTMLFromString(const std::string& html) {
  LoadedHTML.push_back(html);
  FPendingHTML = true;
}

void TFakeHTMLView::HideBodyOverflow(bool Horizontal, bool Vertical) {
  OverflowXHidden = OverflowXHidden || Horizontal;
  OverflowYHidden = OverflowYHidden || Vertical;
}

std::string TFakeHTMLView::Attribute(int32_t e, const std::string& Name) const {
  const auto& a = Doc.Elements.at(size_t(e)).Attributes;
  const auto it = a.find(Lower(Name));
  return it == a.end() ? std::string() : it->second;
}

void TFakeHTMLView::FinishLoad() {
  if (FPendingHTML) {
    const std::string& html = LoadedHTML.back();
    const size_t open = html.find("<title>"), close = html.find("</title>");
    Doc = TDocument::Page(open != std::string::npos && close != std::string::npos
                              ? html.substr(open + 7, close - open - 7)
                              : "");
    Doc.AddText(2, html);
    FLocation = "about:blank";
  } else {
    const auto it = Pages.find(FPending);
    Doc = it != Pages.end() ? it->second : TDocument::Page();
    FLocation = FPending;
  }
  FPendingHTML = false;
  Subscribed.clear();
  OverflowXHidden = OverflowYHidden = false;
  FHasDocument = true;
  if (OnNavigateComplete) OnNavigateComplete(this, 0);
  if (OnDocumentComplete) OnDocumentComplete(this, 0);
}

bool TFakeHTMLView::Click(int32_t Element) {
  bool defaultAction = true;
  for (int32_t e = Element; e >= 0; e = Doc.Elements.at(size_t(e)).Parent) {
    if (!Subscribed.count(e)) continue;
    bool rv = true;
    if (OnClick) OnClick(this, Element, rv);
    defaultAction = defaultAction && rv;
  }
  return defaultAction;
}

std::string TFakeHTMLView::Text() const {
  std::string s;
  for (const TText& t : Doc.Texts) s += t.Data;
  return s;
}
