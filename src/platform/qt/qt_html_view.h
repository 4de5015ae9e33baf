// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/html_view.h"
#include "platform/qt/qt_html_module.h"

class QTimer;
class QWebChannel;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

class QtDialog;
class QtHtmlPage;
class QtHtmlBridge;
class QtRequestGuard;
class QtPageSchemeHandler;

// What a page was refused: every address kept for tests, and said on the error output once per
// address, at most so many times per page.
class QtRefusalLog {
 public:
  static constexpr int kMaxLinesPerPage = 20;
  void startPage();
  void refused(const QString& address, const std::string& why);
  std::vector<std::string> all() const;

 private:
  mutable std::mutex m_mutex;
  std::set<QString> m_seen;
  int m_told = 0;
  std::vector<std::string> m_all;
};

// The HTML view on Qt WebEngine. The page's document lives in the browser's renderer process;
// the view keeps a copy of its model, taken by a script once the page has loaded, and sends the
// changes the screen makes back to the page in order. Our scripts run in a world of their own,
// out of reach of the page's scripts; clicks come back through a web channel.
//
// The page can neither leave itself nor reach anything but the files of its own folder: the
// engine gets them through our scheme, which opens each one beneath the folder, without links;
// every navigation that this view did not start is refused, every other request (the network,
// other files) is blocked and logged, and peer connections, dialogs, downloads and permissions are
// not to be had. A page that stops answering is stopped.
class QtHtmlView : public QObject, public QtHtmlViewInterface {
  Q_OBJECT
 public:
  QtHtmlView();
  ~QtHtmlView() override;

  void navigate(const std::string& url) override;
  void loadHtmlFromString(const std::string& html) override;
  std::string locationUrl() const override;
  bool hasDocument() const override { return m_hasDocument; }
  std::string title() const override { return m_title; }
  int32_t bodyScrollWidth() const override { return m_scrollWidth; }
  int32_t bodyScrollHeight() const override { return m_scrollHeight; }
  void hideBodyOverflow(bool horizontal, bool vertical) override;
  void setViewSize(int32_t width, int32_t height) override;
  int32_t elementCount() const override { return int32_t(m_elements.size()); }
  std::string tagName(int32_t e) const override;
  int32_t parentElement(int32_t e) const override;
  std::string attribute(int32_t e, const std::string& name) const override;
  std::string anchorHref(int32_t e) const override;
  std::string inputType(int32_t e) const override;
  std::string inputValue(int32_t e) const override;
  int32_t textNodeCount() const override { return int32_t(m_texts.size()); }
  std::string textNodeData(int32_t n) const override;
  int32_t textNodeParent(int32_t n) const override;
  void setTextNodeData(int32_t n, const std::string& text) override;
  void subscribeClick(int32_t element) override;

  // ---- for the window and tests ----
  QWebEngineView* widget() const { return m_view; }
  QWidget* viewWidget() const override;
  // Bounds of what is copied out of a page.
  static constexpr int kMaxCopiedElements = 20000;
  static constexpr int kMaxCopiedTexts = 20000;
  static constexpr int kMaxCopiedChars = 4096;      // per attribute, text node or value
  static constexpr int kMaxCopiedTotal = 8000000;   // characters in all
  // A page that answers none of our pings for this long is stopped.
  static constexpr int kUnresponsiveMs = 2000;
  static constexpr int kWatchdogTickMs = 250;

  // Requests the guard refused, oldest first.
  std::vector<std::string> blockedRequests() const;
  // Navigations the page asked for and was refused.
  std::vector<std::string> refusedNavigations() const { return m_refused; }
  // Hooked elements' positions in the view, for tests that click them: (x, y) of their centre.
  // Asks the page; empty when it does not answer in time.
  std::vector<std::pair<int, int>> elementCentres(const std::vector<int32_t>& elements);
  // Runs a script in our world of the page and waits for its result (tests).
  QVariant evaluate(const QString& script, int timeoutMs = 5000);

  // Called by the page.
  bool acceptNavigation(const QUrl& url, bool mainFrame);
  // Called by the bridge.
  void pageClick(int document, int source, const QVariantList& values);

 private:
  struct HtmlElementCopy {
    std::string tag;
    int32_t parent = -1;
    std::map<std::string, std::string> attributes;
    std::string href, type, value;
  };
  struct HtmlTextCopy {
    std::string data;
    int32_t parent = -1;
  };
  void loadFinished(bool ok);
  void askForDocument();
  void startPage();
  void watch();
  void stopPage();
  // An address of our scheme as the file URL it stands for; others as they are.
  QString fileUrlOf(const QUrl& url) const;
  void takeSnapshot(const QString& json);
  void queue(const QString& op);
  void flush();

  QWebEngineView* m_view = nullptr;  // owned
  QWebEngineProfile* m_profile = nullptr;  // owned
  QtPageSchemeHandler* m_scheme = nullptr;  // the profile's
  QString m_folder;  // the page's folder, without the trailing '/'
  QtRefusalLog m_log;
  QTimer* m_watchdog = nullptr;
  QElapsedTimer m_lastAnswer;
  QElapsedTimer m_lastTick;
  QtHtmlPage* m_page = nullptr;
  QWebChannel* m_channel = nullptr;
  QtHtmlBridge* m_bridge = nullptr;
  std::unique_ptr<QtRequestGuard> m_guard;
  QUrl m_expected;      // the navigation this view started and has not seen yet
  bool m_expectHtml = false;
  QUrl m_loading;  // the page asked for last: only its document is taken
  bool m_awaitingDocument = false;  // a load finished, and its document has not been taken yet
  std::vector<std::string> m_refused;
  int m_document = 0;  // counts loads; a snapshot or click of an older one is dropped
  bool m_hasDocument = false;
  std::string m_title;
  int32_t m_scrollWidth = 0;
  int32_t m_scrollHeight = 0;
  std::vector<HtmlElementCopy> m_elements;
  std::vector<HtmlTextCopy> m_texts;
  QStringList m_pending;
  bool m_flushPosted = false;
  std::shared_ptr<bool> m_alive;
};

}  // namespace jig::qtui
