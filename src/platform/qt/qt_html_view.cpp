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
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/qt/qt_deferred_call.h"
#include "platform/qt/qt_error_guard.h"
#include "platform/qt/qt_page_scheme.h"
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
  const J = window.__jig = { doc: 0, els: [], idx: new Map(), texts: [], queue: [], bridge: null, hooked: new WeakSet() };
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
  // What the game copies of a page is bounded: so many elements and text nodes, so many
  // attributes of so many characters, so many characters in all; what lies beyond is not there
  // for the game (clicks on it run nothing).
  const L = JIG_LIMITS;
  const cut = function (v) { v = String(v); return v.length > L.chars ? v.substring(0, L.chars) : v; };
  J.snapshot = function (doc) {
    J.doc = doc;
    let budget = L.total;
    const els = [];
    const E = [];
    J.idx = new Map();
    for (const e of document.getElementsByTagName('*')) {
      if (els.length >= L.els || budget <= 0) break;
      const a = {};
      let n = 0;
      for (const at of e.attributes) {
        if (++n > L.attrs) break;
        a[cut(at.name).toLowerCase()] = cut(at.value);
        budget -= at.name.length + Math.min(at.value.length, L.chars);
      }
      const p = e.parentElement ? J.idx.get(e.parentElement) : undefined;
      const tag = cut(e.tagName).toUpperCase();
      const href = tag === 'A' && typeof e.href === 'string' ? cut(e.href) : '';
      const input = tag === 'INPUT';
      budget -= tag.length + href.length + 16;
      J.idx.set(e, els.length);
      els.push(e);
      E.push([tag, p === undefined ? -1 : p, a, href, input ? cut(e.type) : '', input ? cut(e.value) : '']);
    }
    J.els = els;
    const T = [];
    J.texts = [];
    if (document.documentElement) {
      const w = document.createTreeWalker(document.documentElement, NodeFilter.SHOW_TEXT);
      for (let n = w.nextNode(); n && T.length < L.texts && budget > 0; n = w.nextNode()) {
        J.texts.push(n);
        const p = n.parentElement ? J.idx.get(n.parentElement) : undefined;
        const d = cut(n.data);
        budget -= d.length + 8;
        T.push([d, p === undefined ? -1 : p]);
      }
    }
    // The scrolling element is the body in the quirks mode old pages are written in, and the
    // root element in standards mode: the size of the whole document either way.
    const s = document.scrollingElement || document.body;
    return JSON.stringify({ url: location.href, title: cut(document.title), sw: s ? s.scrollWidth : 0, sh: s ? s.scrollHeight : 0, e: E, t: T });
  };
  J.send = function (target) {
    const src = J.idx.has(target) ? J.idx.get(target) : -1;
    const values = [];
    J.els.forEach(function (e, i) { if (e.tagName === 'INPUT' && values.length < L.els) values.push([i, cut(e.value)]); });
    if (J.bridge) J.bridge.click(J.doc, src, values); else J.queue.push([J.doc, src, values]);
  };
  J.apply = function (ops) {
    for (const op of ops) {
      if (op[0] === 'h') {
        const e = J.els[op[1]];
        // A click the page made itself (element.click(), dispatchEvent) is no player's click.
        // Hooked once, however often the document is reported: one click, one command.
        if (e && !J.hooked.has(e)) {
          J.hooked.add(e);
          e.addEventListener('click', function (ev) { ev.preventDefault(); if (ev.isTrusted) J.send(ev.target); }, true);
        }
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

// In the page's own world, before any of its scripts, in every frame: no peer connections (their
// ICE traffic would pass every request check), no capture of camera, microphone or screen.
const char kPageWorldGuard[] = R"JS(
(function () {
  const names = ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCDataChannel', 'RTCIceCandidate',
    'RTCSessionDescription', 'RTCRtpSender', 'RTCRtpReceiver', 'RTCRtpTransceiver', 'RTCIceTransport',
    'RTCDtlsTransport', 'RTCSctpTransport', 'RTCCertificate', 'RTCDTMFSender', 'RTCEncodedAudioFrame',
    'RTCEncodedVideoFrame', 'RTCPeerConnectionIceEvent', 'RTCDataChannelEvent', 'RTCTrackEvent'];
  const scrub = function (w) {
    try {
      for (const n of names) {
        try { delete w[n]; } catch (e) {}
        try { Object.defineProperty(w, n, { value: undefined, writable: false, configurable: false }); } catch (e) {}
      }
      const M = w.MediaDevices && w.MediaDevices.prototype;
      if (M) for (const n of ['getUserMedia', 'getDisplayMedia', 'enumerateDevices'])
        try { Object.defineProperty(M, n, { value: undefined, writable: false, configurable: false }); } catch (e) {}
      const N = w.Navigator && w.Navigator.prototype;
      if (N) for (const n of ['getUserMedia', 'webkitGetUserMedia', 'serviceWorker', 'sendBeacon'])
        try { Object.defineProperty(N, n, { value: undefined, writable: false, configurable: false }); } catch (e) {}
    } catch (e) {}
  };
  // A frame gets globals of its own, and the engine puts no script of ours into an empty one:
  // every frame is scrubbed, with this same guard, as soon as it can exist (after anything that
  // inserts nodes, when the page touches it, and at each parser step).
  const done = new WeakSet();
  const guard = function (w) {
    try {
      if (!w || done.has(w)) return;
      done.add(w);
      scrub(w);
      const frames = function () { try { for (let i = 0; i < w.length; ++i) guard(w[i]); } catch (e) {} };
      const after = function (proto, name) {
        const f = proto && proto[name];
        if (typeof f !== 'function') return;
        try { Object.defineProperty(proto, name, { configurable: false, writable: false, value: function () {
          try { return f.apply(this, arguments); } finally { frames(); } } }); } catch (e) {}
      };
      const setter = function (proto, prop) {
        const d = proto && Object.getOwnPropertyDescriptor(proto, prop);
        if (!d || !d.set) return;
        try { Object.defineProperty(proto, prop, { configurable: false, enumerable: d.enumerable, get: d.get,
          set: function (v) { try { d.set.call(this, v); } finally { frames(); } } }); } catch (e) {}
      };
      const getter = function (proto, prop) {
        const d = proto && Object.getOwnPropertyDescriptor(proto, prop);
        if (!d || !d.get) return;
        try { Object.defineProperty(proto, prop, { configurable: false, enumerable: d.enumerable, get: function () {
          frames(); return d.get.call(this); } }); } catch (e) {}
      };
      for (const n of ['appendChild', 'insertBefore', 'replaceChild']) after(w.Node && w.Node.prototype, n);
      for (const n of ['append', 'prepend', 'after', 'before', 'replaceWith', 'replaceChildren',
        'insertAdjacentElement', 'insertAdjacentHTML', 'setHTML'])
        after(w.Element && w.Element.prototype, n);
      for (const n of ['append', 'prepend', 'replaceChildren', 'write', 'writeln', 'execCommand', 'open'])
        after(w.Document && w.Document.prototype, n);
      for (const n of ['append', 'prepend', 'replaceChildren']) after(w.DocumentFragment && w.DocumentFragment.prototype, n);
      after(w.Range && w.Range.prototype, 'insertNode');
      after(w.Range && w.Range.prototype, 'surroundContents');
      for (const p of ['innerHTML', 'outerHTML']) setter(w.Element && w.Element.prototype, p);
      setter(w.ShadowRoot && w.ShadowRoot.prototype, 'innerHTML');
      for (const c of [w.HTMLIFrameElement, w.HTMLFrameElement, w.HTMLObjectElement])
        if (c) { getter(c.prototype, 'contentWindow'); getter(c.prototype, 'contentDocument'); }
      try { new w.MutationObserver(frames).observe(w.document, { childList: true, subtree: true }); } catch (e) {}
    } catch (e) {}
  };
  guard(window);
})();
)JS";

// Off the record: nothing of a page (cache, cookies, storage) is written to disk. One profile per
// view, so that each view's page scheme serves its own folder and its renderer is its own.
QWebEngineProfile* newProfile(QObject* parent) {
  auto* profile = new QWebEngineProfile(parent);
  profile->setHttpCacheType(QWebEngineProfile::NoCache);
  profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  profile->setSpellCheckEnabled(false);
  QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                   [](QWebEngineDownloadRequest* download) { download->cancel(); });
  return profile;
}

QString channelScript() {
  QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  QString js;
  if (f.open(QIODevice::ReadOnly)) js = QString::fromUtf8(f.readAll());
  const QString limits = QStringLiteral("{ els: %1, texts: %2, attrs: 32, chars: %3, total: %4 }")
                             .arg(QtHtmlView::kMaxCopiedElements)
                             .arg(QtHtmlView::kMaxCopiedTexts)
                             .arg(QtHtmlView::kMaxCopiedChars)
                             .arg(QtHtmlView::kMaxCopiedTotal);
  return js + QString::fromUtf8(kHelpers).replace(QStringLiteral("JIG_LIMITS"), limits);
}

QWebEngineScript pageScript(const char* name, const QString& source, quint32 world, bool subFrames) {
  QWebEngineScript script;
  script.setName(QString::fromLatin1(name));
  script.setSourceCode(source);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(world);
  script.setRunsOnSubFrames(subFrames);
  return script;
}

std::string str(const QVariant& v) { return fromQtText(v.toString()); }

// A page's text on the error output: one line, of a bounded length.
std::string printable(const QString& text) {
  std::string s = text.left(300).toStdString();
  for (char& c : s)
    if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') c = '?';
  return s;
}
}  // namespace

// ---- what a page is refused, told once per address ----

void QtRefusalLog::startPage() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_seen.clear();
  m_told = 0;
}

void QtRefusalLog::refused(const QString& address, const std::string& why) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_all.push_back(address.toStdString());
  if (m_all.size() > 1000) m_all.erase(m_all.begin());
  if (m_told >= kMaxLinesPerPage || !m_seen.insert(address.left(300)).second) return;
  ++m_told;
  std::fprintf(stderr, "jigsaw: page request refused: %s%s%s\n", printable(address).c_str(), why.empty() ? "" : ": ",
               why.c_str());
}

std::vector<std::string> QtRefusalLog::all() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_all;
}

// ---- request guard ----

// Every request of the page passes here: only its own folder's files (through our scheme) and
// inline data go on.
class QtRequestGuard : public QWebEngineUrlRequestInterceptor {
 public:
  explicit QtRequestGuard(QtRefusalLog& log) : m_log(log) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl url = info.requestUrl();
    if (allowed(url)) return;
    info.block(true);
    m_log.refused(url.toString(), {});
  }

 private:
  static bool allowed(const QUrl& url) {
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("data") || url.toString() == QLatin1String("about:blank")) return true;
    return scheme == QLatin1String(kPageScheme) && url.host() == QLatin1String(kPageHost);
  }

  QtRefusalLog& m_log;
};

// ---- page and bridge ----

class QtHtmlPage : public QWebEnginePage {
 public:
  QtHtmlPage(QWebEngineProfile* profile, QtHtmlView& owner, QtRefusalLog& log)
      : QWebEnginePage(profile, nullptr), m_owner(owner), m_log(log) {
    // Camera, microphone, screen, position, notifications, pointer lock: never.
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) { setFeaturePermission(origin, feature, PermissionDeniedByUser); });
    connect(this, &QWebEnginePage::fullScreenRequested, this, [](QWebEngineFullScreenRequest r) { r.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this, [](QWebEngineFileSystemAccessRequest r) { r.reject(); });
  }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    return m_owner.acceptNavigation(url, isMainFrame);
  }
  // No pop-up windows.
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  // A page's dialogs are never shown: a loop of them would hold the player. Leaving the page
  // (the engine's own question before unloading) is always allowed.
  void javaScriptAlert(const QUrl&, const QString&) override {}
  bool javaScriptConfirm(const QUrl&, const QString& msg) override {
    // The engine's text in its own catalogue, not ours: the context is named apart so that our
    // catalogue never takes the text in.
    static const char* const kEngineContext = "QWebEnginePage";
    return msg == QCoreApplication::translate(
                      kEngineContext, "Are you sure you want to leave this page? Changes that you made may not be saved.");
  }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
  // The page's own messages are not the game's; the engine's word that it refused a load is.
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int,
                                const QString&) override {
    if (level != ErrorMessageLevel) return;
    if (!message.startsWith(QLatin1String("Refused to")) && !message.startsWith(QLatin1String("Not allowed to load")))
      return;
    // "Refused to connect to 'http://…' because …": the address between the first quotes.
    const qsizetype open = message.indexOf(QLatin1Char('\''));
    const qsizetype close = open < 0 ? -1 : message.indexOf(QLatin1Char('\''), open + 1);
    QString address = close > open ? message.mid(open + 1, close - open - 1) : message.mid(message.lastIndexOf(QLatin1Char(' ')) + 1);
    m_log.refused(address, "the page's policy");
  }

 private:
  QtHtmlView& m_owner;
  QtRefusalLog& m_log;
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

QtHtmlView::QtHtmlView() : m_alive(std::make_shared<bool>(true)) {
  prepareQtWebEngine();  // for a program that did not call it before its QApplication
  registerPageScheme();
  m_guard = std::make_unique<QtRequestGuard>(m_log);
  m_view = new QWebEngineView;
  m_view->setContextMenuPolicy(Qt::NoContextMenu);  // no "back", "reload" or "view source"
  m_profile = newProfile(nullptr);
  m_scheme = new QtPageSchemeHandler;
  m_scheme->setParent(m_profile);
  m_scheme->onRefused = [this](const QUrl& url, const std::string& why) { m_log.refused(url.toString(), why); };
  m_profile->installUrlSchemeHandler(kPageScheme, m_scheme);
  m_page = new QtHtmlPage(m_profile, *this, m_log);
  m_page->setParent(m_view);
  m_page->setUrlRequestInterceptor(m_guard.get());
  QWebEngineSettings* s = m_page->settings();
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
  s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
  s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
  s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
  s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
  s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
  s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
  s->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);

  m_bridge = new QtHtmlBridge(*this);
  m_bridge->setParent(m_view);
  m_channel = new QWebChannel(m_view);
  m_channel->registerObject(QStringLiteral("bridge"), m_bridge);
  m_page->setWebChannel(m_channel, kOurWorld);
  m_page->scripts().insert(pageScript("jig-guard", QString::fromUtf8(kPageWorldGuard), QWebEngineScript::MainWorld, true));
  m_page->scripts().insert(pageScript("jig-helpers", channelScript(), kOurWorld, false));
  m_view->setPage(m_page);
  m_view->resize(600, 400);
  connect(m_page, &QWebEnginePage::loadStarted, this, [this] { m_lastAnswer.start(); });
  connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) { qtGuarded([&] { loadFinished(ok); }); });
  m_watchdog = new QTimer(this);
  m_watchdog->setInterval(kWatchdogTickMs);
  connect(m_watchdog, &QTimer::timeout, this, [this] { qtGuarded([&] { watch(); }); });
}

QtHtmlView::~QtHtmlView() {
  *m_alive = false;
  m_watchdog->stop();
  disconnect(m_page, nullptr, this, nullptr);
  m_page->setUrlRequestInterceptor(nullptr);
  // The screens free their view only from their own code, never inside one of the engine's
  // events (clicks reach them posted), so all go at once; the page before its view and its
  // profile, as the engine wants.
  m_page->setParent(nullptr);
  delete m_page;
  delete m_view;
  delete m_profile;
}

void QtHtmlView::navigate(const std::string& url) {
  const QString u = qtText(url);
  QUrl target;
  QString file;  // the page's file, for our scheme
  if (u == QLatin1String("about:blank")) {
    target = QUrl(u);
  } else {
    const QUrl asUrl(u);
    file = u.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? asUrl.toLocalFile() : u;
    const QFileInfo info(file);
    m_folder = info.absolutePath();
    // The folder as the game names it; each file beneath it is opened by us, without links.
    m_scheme->setFolder(m_folder.toStdString());
    target = QtPageSchemeHandler::urlOf(info.fileName());
    if (asUrl.hasQuery() && u.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) target.setQuery(asUrl.query());
  }
  // Asked before the engine starts: a refused page leaves the current document as it is.
  bool cancel = false;
  if (onBeforeNavigate) onBeforeNavigate(this, url, cancel);
  if (cancel) return;
  startPage();
  m_expected = target;
  m_expectHtml = false;
  m_loading = target;
  m_page->load(target);
}

void QtHtmlView::loadHtmlFromString(const std::string& html) {
  startPage();
  // A navigation started just before (the guard's "about:blank") may still be on its way.
  m_expectHtml = true;
  m_loading = QUrl(QStringLiteral("about:blank"));
  // Under our policy too: the error page names a path, which must not become a request.
  QByteArray type;
  m_page->setHtml(QString::fromUtf8(withPagePolicy(qtText(html).toUtf8(), type)), QUrl(QStringLiteral("about:blank")));
}

void QtHtmlView::startPage() {
  ++m_document;
  m_awaitingDocument = false;
  m_pending.clear();
  m_log.startPage();
  m_lastAnswer.start();
  m_lastTick.start();
  m_watchdog->start();
}

QString QtHtmlView::fileUrlOf(const QUrl& url) const {
  const QString relative = QtPageSchemeHandler::relativePathOf(url);
  if (relative.isEmpty() || m_folder.isEmpty()) return url.toString();
  QUrl file = QUrl::fromLocalFile(m_folder + QLatin1Char('/') + relative);
  file.setQuery(url.query());
  file.setFragment(url.fragment());
  return file.toString();
}

std::string QtHtmlView::locationUrl() const { return fromQtText(fileUrlOf(m_page->url())); }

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
  m_refused.push_back(fromQtText(fileUrlOf(url)));
  m_log.refused(fileUrlOf(url), "the page may not leave itself");
  return false;
}

void QtHtmlView::watch() {
  // The game itself was held up (a nested wait, a slow machine): that is no fault of the page.
  if (m_lastTick.restart() > 4 * kWatchdogTickMs) m_lastAnswer.start();
  if (m_lastAnswer.elapsed() > kUnresponsiveMs) {
    stopPage();
    return;
  }
  if (m_awaitingDocument) askForDocument();
  m_page->runJavaScript(QStringLiteral("1"), kOurWorld, [alive = std::weak_ptr<bool>(m_alive), this](const QVariant&) {
    const auto a = alive.lock();
    if (a && *a) m_lastAnswer.start();
  });
}

void QtHtmlView::stopPage() {
  m_watchdog->stop();
  std::fprintf(stderr, "jigsaw: a page stopped answering and was stopped\n");
  m_page->triggerAction(QWebEnginePage::Stop);
  // A script that loops never lets its renderer take another order: end the renderer. The next
  // page gets a new one.
  const qint64 pid = m_page->renderProcessPid();
  if (pid > 0 && pid != ::getpid()) ::kill(pid_t(pid), SIGKILL);
  ++m_document;
  m_hasDocument = false;
  m_pending.clear();
  if (onUnresponsive) onUnresponsive(this);
}

// The engine says that a load finished, not which: a page asked for while the one before was
// finishing gets that one's report and none of its own. So a finish only sends us to look, and
// the document is taken once it is complete at the address asked for last; until then each
// watchdog tick looks again.
void QtHtmlView::loadFinished(bool ok) {
  if (!ok) return;
  m_awaitingDocument = true;
  askForDocument();
}

void QtHtmlView::askForDocument() {
  const int doc = m_document;
  m_page->runJavaScript(
      QStringLiteral("window.__jig && document.readyState === 'complete' ? window.__jig.snapshot(%1) : ''").arg(doc),
      kOurWorld, [this, doc, alive = std::weak_ptr<bool>(m_alive)](const QVariant& r) {
        const auto a = alive.lock();
        if (!a || !*a || doc != m_document || !m_awaitingDocument) return;
        qtGuarded([&] { takeSnapshot(r.toString()); });
      });
}

void QtHtmlView::takeSnapshot(const QString& json) {
  const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
  const auto normal = [](const QUrl& u) { return u.adjusted(QUrl::NormalizePathSegments | QUrl::RemoveFragment); };
  if (normal(QUrl(o.value(QStringLiteral("url")).toString())) != normal(m_loading)) return;  // not ours yet
  m_awaitingDocument = false;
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
    // Links into the page's folder read as the files they name, as they did before the engine
    // was given its pages through our scheme.
    const QString href = a.at(3).toString();
    e.href = fromQtText(href.startsWith(QLatin1String(kPageScheme)) ? fileUrlOf(QUrl(href)) : href);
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
  if (onNavigateComplete) onNavigateComplete(this, 0);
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

std::vector<std::string> QtHtmlView::blockedRequests() const { return m_log.all(); }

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
    registerPageScheme();  // before the engine starts, which the first view's profile does
    QtWebEngineCore::initialize();
    return true;
  }();
  (void)kStarted;
  return new QtHtmlView;
}

}  // namespace jig::qtui

#include "qt_html_view.moc"
