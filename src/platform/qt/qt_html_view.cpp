// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_html_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <cstdlib>

#include "platform/qt/qt_deferred_call.h"
#include "platform/qt/qt_error_guard.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qtui_layer.h"

// The engine's own start-up step (exported by its library, not declared in its public headers):
// linked into a program it runs when the QApplication is made; loaded later, from here, before
// the first view. It makes the OpenGL context the engine's views share.
namespace QtWebEngineCore {
void initialize();
}

namespace jig::qtui {

namespace {
constexpr quint32 kOurWorld = QWebEngineScript::ApplicationWorld;

// Our helpers in the page, in a world of their own: the document model's copy, the click hooks
// and the edits. Form submissions are refused in the capture phase as well, for a form that
// submits without a button (Enter in its only field).
const char kHelpers[] = R"JS(
(function () {
  const J = window.__jig = { doc: 0, els: [], idx: new Map(), texts: [], queue: [], bridge: null };
  document.addEventListener('submit', function (e) { e.preventDefault(); }, true);
  // The page stays unseen until the screen has prepared it (placeholders filled), so that it
  // never shows them for a moment.
  new MutationObserver(function (m, obs) {
    if (!document.documentElement) return;
    document.documentElement.style.setProperty('visibility', 'hidden', 'important');
    obs.disconnect();
  }).observe(document, { childList: true });
  new QWebChannel(qt.webChannelTransport, function (ch) {
    J.bridge = ch.objects.bridge;
    for (const q of J.queue) J.bridge.click(q[0], q[1], q[2]);
    J.queue = [];
  });
  J.snapshot = function (doc) {
    J.doc = doc;
    const els = Array.from(document.getElementsByTagName('*'));
    J.els = els;
    J.idx = new Map(els.map(function (e, i) { return [e, i]; }));
    const E = els.map(function (e) {
      const a = {};
      for (const at of e.attributes) a[at.name.toLowerCase()] = at.value;
      const p = e.parentElement ? J.idx.get(e.parentElement) : undefined;
      const tag = String(e.tagName).toUpperCase();
      const href = tag === 'A' && typeof e.href === 'string' ? e.href : '';
      const input = tag === 'INPUT';
      return [tag, p === undefined ? -1 : p, a, href, input ? e.type : '', input ? e.value : ''];
    });
    const T = [];
    J.texts = [];
    if (document.documentElement) {
      const w = document.createTreeWalker(document.documentElement, NodeFilter.SHOW_TEXT);
      for (let n = w.nextNode(); n; n = w.nextNode()) {
        J.texts.push(n);
        const p = n.parentElement ? J.idx.get(n.parentElement) : undefined;
        T.push([n.data, p === undefined ? -1 : p]);
      }
    }
    // The scrolling element is the body in the quirks mode old pages are written in, and the
    // root element in standards mode: the size of the whole document either way.
    const s = document.scrollingElement || document.body;
    return JSON.stringify({ title: document.title, sw: s ? s.scrollWidth : 0, sh: s ? s.scrollHeight : 0, e: E, t: T });
  };
  J.send = function (target) {
    const src = J.idx.has(target) ? J.idx.get(target) : -1;
    const values = [];
    J.els.forEach(function (e, i) { if (e.tagName === 'INPUT') values.push([i, e.value]); });
    if (J.bridge) J.bridge.click(J.doc, src, values); else J.queue.push([J.doc, src, values]);
  };
  J.apply = function (ops) {
    for (const op of ops) {
      if (op[0] === 'h') {
        const e = J.els[op[1]];
        if (e) e.addEventListener('click', function (ev) { ev.preventDefault(); J.send(ev.target); }, true);
      } else if (op[0] === 't') {
        if (J.texts[op[1]]) J.texts[op[1]].data = op[2];
      } else if (op[0] === 'v') {
        if (document.documentElement) document.documentElement.style.removeProperty('visibility');
      } else if (op[0] === 'o' && document.body) {
        if (op[1]) document.body.style.overflowX = 'hidden';
        if (op[2]) document.body.style.overflowY = 'hidden';
      }
    }
  };
  J.centre = function (i) {
    const e = J.els[i];
    if (!e) return [-1, -1];
    const r = e.getBoundingClientRect();
    return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];
  };
})();
)JS";

QWebEngineProfile* sharedProfile() {
  // Off the record: nothing of a page (cache, cookies, storage) is written to disk.
  static QPointer<QWebEngineProfile> profile;
  if (!profile) {
    profile = new QWebEngineProfile(QCoreApplication::instance());
    profile->setHttpCacheType(QWebEngineProfile::NoCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
  }
  return profile;
}

QString channelScript() {
  QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  QString js;
  if (f.open(QIODevice::ReadOnly)) js = QString::fromUtf8(f.readAll());
  return js + QString::fromUtf8(kHelpers);
}

std::string str(const QVariant& v) { return fromQtText(v.toString()); }
}  // namespace

// ---- request guard ----

class QtRequestGuard : public QWebEngineUrlRequestInterceptor {
 public:
  void setFolder(const QString& folder) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_folder = folder;
  }
  std::vector<std::string> blocked() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_blocked;
  }
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl url = info.requestUrl();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (allowed(url)) return;
    info.block(true);
    m_blocked.push_back(url.toString().toStdString());
  }

 private:
  // Inline data and the empty page are no requests out; a file must lie in the page's folder
  // once links and ".." are resolved.
  bool allowed(const QUrl& url) const {
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("data") || url.toString() == QLatin1String("about:blank")) return true;
    if (scheme != QLatin1String("file") || m_folder.isEmpty() || !url.host().isEmpty()) return false;
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    return !path.isEmpty() && path.startsWith(m_folder + QLatin1Char('/'));
  }

  mutable std::mutex m_mutex;
  QString m_folder;  // canonical, without the trailing '/'
  std::vector<std::string> m_blocked;
};

// ---- page and bridge ----

class QtHtmlPage : public QWebEnginePage {
 public:
  QtHtmlPage(QWebEngineProfile* profile, QtHtmlView& owner) : QWebEnginePage(profile, nullptr), m_owner(owner) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    return m_owner.acceptNavigation(url, isMainFrame);
  }
  // No pop-up windows.
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  // The page's own messages are not the game's.
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

 private:
  QtHtmlView& m_owner;
};

class QtHtmlBridge : public QObject {
  Q_OBJECT
 public:
  explicit QtHtmlBridge(QtHtmlView& owner) : m_owner(owner) {}
  Q_INVOKABLE void click(int document, int source, const QVariantList& values) {
    m_owner.pageClick(document, source, values);
  }

 private:
  QtHtmlView& m_owner;
};

// ---- the view ----

QtHtmlView::QtHtmlView() : m_guard(std::make_unique<QtRequestGuard>()), m_alive(std::make_shared<bool>(true)) {
  prepareQtWebEngine();  // for a program that did not call it before its QApplication
  m_view = new QWebEngineView;
  m_view->setContextMenuPolicy(Qt::NoContextMenu);  // no "back", "reload" or "view source"
  m_page = new QtHtmlPage(sharedProfile(), *this);
  m_page->setParent(m_view);
  m_page->setUrlRequestInterceptor(m_guard.get());
  QWebEngineSettings* s = m_page->settings();
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
  s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
  s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);

  m_bridge = new QtHtmlBridge(*this);
  m_bridge->setParent(m_view);
  m_channel = new QWebChannel(m_view);
  m_channel->registerObject(QStringLiteral("bridge"), m_bridge);
  m_page->setWebChannel(m_channel, kOurWorld);
  QWebEngineScript helpers;
  helpers.setName(QStringLiteral("jig-helpers"));
  helpers.setSourceCode(channelScript());
  helpers.setInjectionPoint(QWebEngineScript::DocumentCreation);
  helpers.setWorldId(kOurWorld);
  helpers.setRunsOnSubFrames(false);
  m_page->scripts().insert(helpers);
  m_view->setPage(m_page);
  m_view->resize(600, 400);
  connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) { qtGuarded([&] { loadFinished(ok); }); });
}

QtHtmlView::~QtHtmlView() {
  *m_alive = false;
  disconnect(m_page, nullptr, this, nullptr);
  m_page->setUrlRequestInterceptor(nullptr);
  // The screens free their view only from their own code, never inside one of the engine's
  // events (clicks reach them posted), so both go at once; the page before its view, as the
  // engine wants.
  m_page->setParent(nullptr);
  delete m_page;
  delete m_view;
}

void QtHtmlView::navigate(const std::string& url) {
  {
    const QString u = qtText(url);
    QUrl target;
    if (u == QLatin1String("about:blank")) {
      target = QUrl(u);
    } else if (u.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
      target = QUrl(u);
    } else {
      target = QUrl::fromLocalFile(QFileInfo(u).absoluteFilePath());
    }
    if (target.isLocalFile()) {
      const QString dir = QFileInfo(QFileInfo(target.toLocalFile()).absolutePath()).canonicalFilePath();
      m_guard->setFolder(dir);
    }
    // Asked before the engine starts: a refused page leaves the current document as it is.
    bool cancel = false;
    if (onBeforeNavigate) onBeforeNavigate(this, url, cancel);
    if (cancel) return;
    ++m_document;
    m_pending.clear();
    m_expected = target;
    m_expectHtml = false;
    m_page->load(target);
  }
}

void QtHtmlView::loadHtmlFromString(const std::string& html) {
  ++m_document;
  m_pending.clear();
  // A navigation started just before (the guard's "about:blank") may still be on its way.
  m_expectHtml = true;
  m_page->setHtml(qtText(html), QUrl(QStringLiteral("about:blank")));
}

std::string QtHtmlView::locationUrl() const { return fromQtText(m_page->url().toString()); }

bool QtHtmlView::acceptNavigation(const QUrl& url, bool mainFrame) {
  // Inner frames load within the page's folder only; the request guard sees to that.
  if (!mainFrame) return true;
  if (!m_expected.isEmpty() && url.adjusted(QUrl::NormalizePathSegments) == m_expected.adjusted(QUrl::NormalizePathSegments)) {
    m_expected = QUrl();
    return true;
  }
  if (m_expectHtml && (url.scheme() == QLatin1String("data") || url.toString() == QLatin1String("about:blank"))) {
    m_expectHtml = false;
    return true;
  }
  // A link, a form, a script or the history: the screen decides what a click does, never the
  // browser.
  m_refused.push_back(fromQtText(url.toString()));
  return false;
}

void QtHtmlView::loadFinished(bool ok) {
  if (!ok) return;
  const int doc = m_document;
  if (onNavigateComplete) onNavigateComplete(this, 0);
  m_page->runJavaScript(
      QStringLiteral("window.__jig ? window.__jig.snapshot(%1) : ''").arg(doc), kOurWorld,
      [this, doc, alive = std::weak_ptr<bool>(m_alive)](const QVariant& r) {
        const auto a = alive.lock();
        if (!a || !*a || doc != m_document) return;
        qtGuarded([&] { takeSnapshot(r.toString()); });
      });
}

void QtHtmlView::takeSnapshot(const QString& json) {
  const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
  m_title = fromQtText(o.value(QStringLiteral("title")).toString());
  m_scrollWidth = o.value(QStringLiteral("sw")).toInt();
  m_scrollHeight = o.value(QStringLiteral("sh")).toInt();
  m_elements.clear();
  m_texts.clear();
  const QJsonArray els = o.value(QStringLiteral("e")).toArray();
  const int32_t count = int32_t(els.size());
  for (const QJsonValue& v : els) {
    const QJsonArray a = v.toArray();
    HtmlElementCopy e;
    e.tag = fromQtText(a.at(0).toString());
    e.parent = a.at(1).toInt(-1);
    // A parent always comes before its children in document order.
    if (e.parent < -1 || e.parent >= int32_t(m_elements.size())) e.parent = -1;
    const QJsonObject attrs = a.at(2).toObject();
    for (auto it = attrs.begin(); it != attrs.end(); ++it) e.attributes[fromQtText(it.key())] = fromQtText(it.value().toString());
    e.href = fromQtText(a.at(3).toString());
    e.type = fromQtText(a.at(4).toString());
    e.value = fromQtText(a.at(5).toString());
    m_elements.push_back(std::move(e));
  }
  for (const QJsonValue& v : o.value(QStringLiteral("t")).toArray()) {
    const QJsonArray a = v.toArray();
    HtmlTextCopy t;
    t.data = fromQtText(a.at(0).toString());
    t.parent = a.at(1).toInt(-1);
    if (t.parent < -1 || t.parent >= count) t.parent = -1;
    m_texts.push_back(std::move(t));
  }
  m_hasDocument = true;
  if (onDocumentComplete) onDocumentComplete(this, 0);
  queue(QStringLiteral("[\"v\"]"));
  flush();
}

void QtHtmlView::queue(const QString& op) {
  m_pending << op;
  if (m_flushPosted) return;
  m_flushPosted = true;
  QTimer::singleShot(0, this, [this] { flush(); });
}

void QtHtmlView::flush() {
  m_flushPosted = false;
  if (m_pending.isEmpty()) return;
  const QString ops = QLatin1Char('[') + m_pending.join(QLatin1Char(',')) + QLatin1Char(']');
  m_pending.clear();
  m_page->runJavaScript(QStringLiteral("window.__jig && window.__jig.doc === %1 && window.__jig.apply(%2)")
                           .arg(m_document)
                           .arg(ops),
                       kOurWorld);
}

namespace {
QString jsonOp(const QJsonArray& a) { return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)); }
}  // namespace

void QtHtmlView::hideBodyOverflow(bool horizontal, bool vertical) {
  if (horizontal || vertical) queue(jsonOp({QStringLiteral("o"), horizontal, vertical}));
}

void QtHtmlView::setViewSize(int32_t width, int32_t height) {
  // Inside a window the window's layout sizes the view.
  if (!m_view->parentWidget() && width > 0 && height > 0) m_view->resize(width, height);
}

std::string QtHtmlView::tagName(int32_t e) const { return m_elements.at(size_t(e)).tag; }
int32_t QtHtmlView::parentElement(int32_t e) const { return m_elements.at(size_t(e)).parent; }
std::string QtHtmlView::attribute(int32_t e, const std::string& name) const {
  std::string lower = name;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  const auto& a = m_elements.at(size_t(e)).attributes;
  const auto it = a.find(lower);
  return it == a.end() ? std::string() : it->second;
}
std::string QtHtmlView::anchorHref(int32_t e) const { return m_elements.at(size_t(e)).href; }
std::string QtHtmlView::inputType(int32_t e) const { return m_elements.at(size_t(e)).type; }
std::string QtHtmlView::inputValue(int32_t e) const { return m_elements.at(size_t(e)).value; }
std::string QtHtmlView::textNodeData(int32_t n) const { return m_texts.at(size_t(n)).data; }
int32_t QtHtmlView::textNodeParent(int32_t n) const { return m_texts.at(size_t(n)).parent; }

void QtHtmlView::setTextNodeData(int32_t n, const std::string& text) {
  m_texts.at(size_t(n)).data = text;
  queue(jsonOp({QStringLiteral("t"), n, qtText(text)}));
}

void QtHtmlView::subscribeClick(int32_t element) {
  if (element >= 0 && element < elementCount()) queue(jsonOp({QStringLiteral("h"), element}));
}

void QtHtmlView::pageClick(int document, int source, const QVariantList& values) {
  if (document != m_document || !m_hasDocument) return;
  for (const QVariant& v : values) {
    const QVariantList pair = v.toList();
    if (pair.size() != 2) continue;
    const int i = pair[0].toInt();
    if (i >= 0 && i < elementCount()) m_elements[size_t(i)].value = str(pair[1]);
  }
  if (source < -1 || source >= elementCount()) source = -1;
  // The page has already refused the click's default; what it means is decided after the click
  // has returned, as for every other click that runs commands.
  qtPostCommand(this, [this, document, source] {
    if (document != m_document) return;
    bool rv = true;
    if (onClick) onClick(this, source, rv);
  });
}

std::vector<std::string> QtHtmlView::blockedRequests() const { return m_guard->blocked(); }

QVariant QtHtmlView::evaluate(const QString& script, int timeoutMs) {
  QVariant result;
  bool done = false;
  m_page->runJavaScript(script, kOurWorld, [&](const QVariant& r) {
    result = r;
    done = true;
  });
  QElapsedTimer t;
  t.start();
  while (!done && t.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return result;
}

std::vector<std::pair<int, int>> QtHtmlView::elementCentres(const std::vector<int32_t>& elements) {
  std::vector<std::pair<int, int>> out;
  for (int32_t e : elements) {
    const QVariantList r = evaluate(QStringLiteral("window.__jig.centre(%1)").arg(e)).toList();
    if (r.size() != 2) return {};
    out.emplace_back(r[0].toInt(), r[1].toInt());
  }
  return out;
}

QWidget* QtHtmlView::viewWidget() const { return m_view; }

// ---- the module's entry ----


QtHtmlViewInterface* JigCreateQtHTMLView() {
  static const bool kStarted = [] {
    QtWebEngineCore::initialize();
    return true;
  }();
  (void)kStarted;
  return new QtHtmlView;
}

}  // namespace jig::qtui

#include "qt_html_view.moc"
