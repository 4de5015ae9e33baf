// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/qt/qt_html_module.h"
#include "platform/desktop/window_system.h"

class QWebChannel;
class QWebEngineView;
class QWidget;
class TQtDialog;
class TQtHTMLPage;
class TQtHTMLBridge;
class TQtRequestGuard;

// The HTML view on Qt WebEngine. The page's document lives in the browser's renderer process;
// the view keeps a copy of its model, taken by a script once the page has loaded, and sends the
// changes the screen makes back to the page in order. Our scripts run in a world of their own,
// out of reach of the page's scripts; clicks come back through a web channel.
//
// The page can neither leave itself nor reach anything but the files of its own folder: every
// navigation that this view did not start is refused, and every request outside the folder (the
// network, other files) is blocked and logged.
class TQtHTMLView : public QObject, public IQtHTMLView {
  Q_OBJECT
 public:
  TQtHTMLView();
  ~TQtHTMLView() override;

  void Navigate(const std::string& url) override;
  void LoadHTMLFromString(const std::string& html) override;
  std::string LocationURL() const override;
  bool HasDocument() const override { return FHasDocument; }
  std::string Title() const override { return FTitle; }
  int32_t BodyScrollWidth() const override { return FScrollWidth; }
  int32_t BodyScrollHeight() const override { return FScrollHeight; }
  void HideBodyOverflow(bool Horizontal, bool Vertical) override;
  void SetViewSize(int32_t Width, int32_t Height) override;
  int32_t ElementCount() const override { return int32_t(FElements.size()); }
  std::string TagName(int32_t e) const override;
  int32_t ParentElement(int32_t e) const override;
  std::string Attribute(int32_t e, const std::string& Name) const override;
  std::string AnchorHref(int32_t e) const override;
  std::string InputType(int32_t e) const override;
  std::string InputValue(int32_t e) const override;
  int32_t TextNodeCount() const override { return int32_t(FTexts.size()); }
  std::string TextNodeData(int32_t n) const override;
  int32_t TextNodeParent(int32_t n) const override;
  void SetTextNodeData(int32_t n, const std::string& Text) override;
  void SubscribeClick(int32_t Element) override;

  // ---- for the window and tests ----
  QWebEngineView* Widget() const { return FView; }
  QWidget* ViewWidget() const override;
  // Requests the guard refused, oldest first.
  std::vector<std::string> BlockedRequests() const;
  // Navigations the page asked for and was refused.
  std::vector<std::string> RefusedNavigations() const { return FRefused; }
  // Hooked elements' positions in the view, for tests that click them: (x, y) of their centre.
  // Asks the page; empty when it does not answer in time.
  std::vector<std::pair<int, int>> ElementCentres(const std::vector<int32_t>& Elements);
  // Runs a script in our world of the page and waits for its result (tests).
  QVariant Evaluate(const QString& Script, int TimeoutMs = 5000);

  // Called by the page.
  bool AcceptNavigation(const QUrl& Url, bool MainFrame);
  // Called by the bridge.
  void PageClick(int Document, int Source, const QVariantList& Values);

 private:
  struct TElement {
    std::string Tag;
    int32_t Parent = -1;
    std::map<std::string, std::string> Attributes;
    std::string Href, Type, Value;
  };
  struct TText {
    std::string Data;
    int32_t Parent = -1;
  };
  void LoadFinished(bool Ok);
  void TakeSnapshot(const QString& Json);
  void Queue(const QString& Op);
  void Flush();

  QWebEngineView* FView = nullptr;  // owned
  TQtHTMLPage* FPage = nullptr;
  QWebChannel* FChannel = nullptr;
  TQtHTMLBridge* FBridge = nullptr;
  std::unique_ptr<TQtRequestGuard> FGuard;
  QUrl FExpected;      // the navigation this view started and has not seen yet
  bool FExpectHTML = false;
  std::vector<std::string> FRefused;
  int FDocument = 0;  // counts loads; a snapshot or click of an older one is dropped
  bool FHasDocument = false;
  std::string FTitle;
  int32_t FScrollWidth = 0;
  int32_t FScrollHeight = 0;
  std::vector<TElement> FElements;
  std::vector<TText> FTexts;
  QStringList FPending;
  bool FFlushPosted = false;
  std::shared_ptr<bool> FAlive;
};
