// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// An HTML view for tests: the test writes the document model by hand, finishes loads when it
// likes, and clicks elements; the view records what the screen asked of it.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/html_view.h"

class TFakeHTMLView : public IHTMLView {
 public:
  struct TElement {
    std::string Tag;
    int32_t Parent = -1;
    std::map<std::string, std::string> Attributes;  // lower-case names
    std::string Href;
    std::string Type;   // INPUT
    std::string Value;  // INPUT
  };
  struct TText {
    std::string Data;
    int32_t Parent = -1;
  };
  struct TDocument {
    std::string Title;
    int32_t ScrollWidth = 100;
    int32_t ScrollHeight = 100;
    std::vector<TElement> Elements;
    std::vector<TText> Texts;
    // A document with HTML, HEAD and BODY (elements 0, 1 and 2).
    static TDocument Page(const std::string& Title = "");
    int32_t Add(const std::string& Tag, int32_t Parent, std::map<std::string, std::string> Attributes = {});
    int32_t AddText(int32_t Parent, const std::string& Data);
  };

  // ---- IHTMLView ----
  void Navigate(const std::string& url) override;
  void LoadHTMLFromString(const std::string& html) override;
  std::string LocationURL() const override { return FLocation; }
  bool HasDocument() const override { return FHasDocument; }
  std::string Title() const override { return Doc.Title; }
  int32_t BodyScrollWidth() const override { return Doc.ScrollWidth; }
  int32_t BodyScrollHeight() const override { return Doc.ScrollHeight; }
  void HideBodyOverflow(bool Horizontal, bool Vertical) override;
  void SetViewSize(int32_t Width, int32_t Height) override {
    ViewWidth = Width;
    ViewHeight = Height;
  }
  int32_t ElementCount() const override { return int32_t(Doc.Elements.size()); }
  std::string TagName(int32_t e) const override { return Doc.Elements.at(size_t(e)).Tag; }
  int32_t ParentElement(int32_t e) const override { return Doc.Elements.at(size_t(e)).Parent; }
  std::string Attribute(int32_t e, const std::string& Name) const override;
  std::string AnchorHref(int32_t e) const override { return Doc.Elements.at(size_t(e)).Href; }
  std::string InputType(int32_t e) const override { return Doc.Elements.at(size_t(e)).Type; }
  std::string InputValue(int32_t e) const override { return Doc.Elements.at(size_t(e)).Value; }
  int32_t TextNodeCount() const override { return int32_t(Doc.Texts.size()); }
  std::string TextNodeData(int32_t n) const override { return Doc.Texts.at(size_t(n)).Data; }
  int32_t TextNodeParent(int32_t n) const override { return Doc.Texts.at(size_t(n)).Parent; }
  void SetTextNodeData(int32_t n, const std::string& Text) override { Doc.Texts.at(size_t(n)).Data = Text; }
  void SubscribeClick(int32_t Element) override { Subscribed.insert(Element); }

  // ---- what the test does ----
  // Finishes the last load: the document given for its URL in Pages (an empty page when none),
  // or the HTML text loaded last, reported as complete in the top-level frame.
  void FinishLoad();
  // A click on the element: every subscribed element from it up to the root hears it, in that
  // order. Whether the default action would run.
  bool Click(int32_t Element);
  // The body's text, all text nodes joined.
  std::string Text() const;

  std::map<std::string, TDocument> Pages;
  TDocument Doc;
  std::vector<std::string> Navigations;  // every Navigate, cancelled or not
  std::vector<std::string> Cancelled;    // those the screen cancelled
  std::vector<std::string> LoadedHTML;
  std::set<int32_t> Subscribed;
  bool OverflowXHidden = false;
  bool OverflowYHidden = false;
  int32_t ViewWidth = 0;
  int32_t ViewHeight = 0;

 private:
  std::string FPending;
  bool FPendingHTML = false;
  std::string FLocation;
  bool FHasDocument = false;
};
