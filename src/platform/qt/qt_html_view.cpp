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

QWebEngineProfile* SharedProfile() {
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

QString ChannelScript() {
  QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  QString js;
  if (f.open(QIODevice::ReadOnly)) js = QString::fromUtf8(f.readAll());
  return js + QString::fromUtf8(kHelpers);
}

std::string Str(const QVariant& v) { return FromQtText(v.toString()); }
}  // namespace

// ---- request guard ----

class TQtRequestGuard : public QWebEngineUrlRequestInterceptor {
 public:
  void SetFolder(const QString& Folder) {
    std::lock_guard<std::mutex> lock(FMutex);
    FFolder = Folder;
  }
  std::vector<std::string> Blocked() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FBlocked;
  }
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl url = info.requestUrl();
    std::lock_guard<std::mutex> lock(FMutex);
    if (Allowed(url)) return;
    info.block(true);
    FBlocked.push_back(url.toString().toStdString());
  }

 private:
  // Inline data and the empty page are no requests out; a file must lie in the page's folder
  // once links and ".." are resolved.
  bool Allowed(const QUrl& url) const {
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("data") || url.toString() == QLatin1String("about:blank")) return true;
    if (scheme != QLatin1String("file") || FFolder.isEmpty() || !url.host().isEmpty()) return false;
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    return !path.isEmpty() && path.startsWith(FFolder + QLatin1Char('/'));
  }

  mutable std::mutex FMutex;
  QString FFolder;  // canonical, without the trailing '/'
  std::vector<std::string> FBlocked;
};

// ---- page and bridge ----

class TQtHTMLPage : public QWebEnginePage {
 public:
  TQtHTMLPage(QWebEngineProfile* profile, TQtHTMLView& owner) : QWebEnginePage(profile, nullptr), FOwner(owner) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    return FOwner.AcceptNavigation(url, isMainFrame);
  }
  // No pop-up windows.
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  // The page's own messages are not the game's.
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

 private:
  TQtHTMLView& FOwner;
};

class TQtHTMLBridge : public QObject {
  Q_OBJECT
 public:
  explicit TQtHTMLBridge(TQtHTMLView& owner) : FOwner(owner) {}
  Q_INVOKABLE void click(int document, int source, const QVariantList& values) {
    FOwner.PageClick(document, source, values);
  }

 private:
  TQtHTMLView& FOwner;
};

// ---- the view ----

TQtHTMLView::TQtHTMLView() : FGuard(std::make_unique<TQtRequestGuard>()), FAlive(std::make_shared<bool>(true)) {
  PrepareQtWebEngine();  // for a program that did not call it before its QApplication
  FView = new QWebEngineView;
  FView->setContextMenuPolicy(Qt::NoContextMenu);  // no "back", "reload" or "view source"
  FPage = new TQtHTMLPage(SharedProfile(), *this);
  FPage->setParent(FView);
  FPage->setUrlRequestInterceptor(FGuard.get());
  QWebEngineSettings* s = FPage->settings();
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

  FBridge = new TQtHTMLBridge(*this);
  FBridge->setParent(FView);
  FChannel = new QWebChannel(FView);
  FChannel->registerObject(QStringLiteral("bridge"), FBridge);
  FPage->setWebChannel(FChannel, kOurWorld);
  QWebEngineScript helpers;
  helpers.setName(QStringLiteral("jig-helpers"));
  helpers.setSourceCode(ChannelScript());
  helpers.setInjectionPoint(QWebEngineScript::DocumentCreation);
  helpers.setWorldId(kOurWorld);
  helpers.setRunsOnSubFrames(false);
  FPage->scripts().insert(helpers);
  FView->setPage(FPage);
  FView->resize(600, 400);
  connect(FPage, &QWebEnginePage::loadFinished, this, [this](bool ok) { QtGuarded([&] { LoadFinished(ok); }); });
}

TQtHTMLView::~TQtHTMLView() {
  *FAlive = false;
  disconnect(FPage, nullptr, this, nullptr);
  FPage->setUrlRequestInterceptor(nullptr);
  // The screens free their view only from their own code, never inside one of the engine's
  // events (clicks reach them posted), so both go at once; the page before its view, as the
  // engine wants.
  FPage->setParent(nullptr);
  delete FPage;
  delete FView;
}

void TQtHTMLView::Navigate(const std::string& url) {
  {
    const QString u = QtText(url);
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
      FGuard->SetFolder(dir);
    }
    // Asked before the engine starts: a refused page leaves the current document as it is.
    bool cancel = false;
    if (OnBeforeNavigate) OnBeforeNavigate(this, url, cancel);
    if (cancel) return;
    ++FDocument;
    FPending.clear();
    FExpected = target;
    FExpectHTML = false;
    FPage->load(target);
  }
}

void TQtHTMLView::LoadHTMLFromString(const std::string& html) {
  ++FDocument;
  FPending.clear();
  // A navigation started just before (the guard's "about:blank") may still be on its way.
  FExpectHTML = true;
  FPage->setHtml(QtText(html), QUrl(QStringLiteral("about:blank")));
}

std::string TQtHTMLView::LocationURL() const { return FromQtText(FPage->url().toString()); }

bool TQtHTMLView::AcceptNavigation(const QUrl& Url, bool MainFrame) {
  // Inner frames load within the page's folder only; the request guard sees to that.
  if (!MainFrame) return true;
  if (!FExpected.isEmpty() && Url.adjusted(QUrl::NormalizePathSegments) == FExpected.adjusted(QUrl::NormalizePathSegments)) {
    FExpected = QUrl();
    return true;
  }
  if (FExpectHTML && (Url.scheme() == QLatin1String("data") || Url.toString() == QLatin1String("about:blank"))) {
    FExpectHTML = false;
    return true;
  }
  // A link, a form, a script or the history: the screen decides what a click does, never the
  // browser.
  FRefused.push_back(FromQtText(Url.toString()));
  return false;
}

void TQtHTMLView::LoadFinished(bool Ok) {
  if (!Ok) return;
  const int doc = FDocument;
  if (OnNavigateComplete) OnNavigateComplete(this, 0);
  FPage->runJavaScript(
      QStringLiteral("window.__jig ? window.__jig.snapshot(%1) : ''").arg(doc), kOurWorld,
      [this, doc, alive = std::weak_ptr<bool>(FAlive)](const QVariant& r) {
        const auto a = alive.lock();
        if (!a || !*a || doc != FDocument) return;
        QtGuarded([&] { TakeSnapshot(r.toString()); });
      });
}

void TQtHTMLView::TakeSnapshot(const QString& Json) {
  const QJsonObject o = QJsonDocument::fromJson(Json.toUtf8()).object();
  FTitle = FromQtText(o.value(QStringLiteral("title")).toString());
  FScrollWidth = o.value(QStringLiteral("sw")).toInt();
  FScrollHeight = o.value(QStringLiteral("sh")).toInt();
  FElements.clear();
  FTexts.clear();
  const QJsonArray els = o.value(QStringLiteral("e")).toArray();
  const int32_t count = int32_t(els.size());
  for (const QJsonValue& v : els) {
    const QJsonArray a = v.toArray();
    TElement e;
    e.Tag = FromQtText(a.at(0).toString());
    e.Parent = a.at(1).toInt(-1);
    // A parent always comes before its children in document order.
    if (e.Parent < -1 || e.Parent >= int32_t(FElements.size())) e.Parent = -1;
    const QJsonObject attrs = a.at(2).toObject();
    for (auto it = attrs.begin(); it != attrs.end(); ++it) e.Attributes[FromQtText(it.key())] = FromQtText(it.value().toString());
    e.Href = FromQtText(a.at(3).toString());
    e.Type = FromQtText(a.at(4).toString());
    e.Value = FromQtText(a.at(5).toString());
    FElements.push_back(std::move(e));
  }
  for (const QJsonValue& v : o.value(QStringLiteral("t")).toArray()) {
    const QJsonArray a = v.toArray();
    TText t;
    t.Data = FromQtText(a.at(0).toString());
    t.Parent = a.at(1).toInt(-1);
    if (t.Parent < -1 || t.Parent >= count) t.Parent = -1;
    FTexts.push_back(std::move(t));
  }
  FHasDocument = true;
  if (OnDocumentComplete) OnDocumentComplete(this, 0);
  Queue(QStringLiteral("[\"v\"]"));
  Flush();
}

void TQtHTMLView::Queue(const QString& Op) {
  FPending << Op;
  if (FFlushPosted) return;
  FFlushPosted = true;
  QTimer::singleShot(0, this, [this] { Flush(); });
}

void TQtHTMLView::Flush() {
  FFlushPosted = false;
  if (FPending.isEmpty()) return;
  const QString ops = QLatin1Char('[') + FPending.join(QLatin1Char(',')) + QLatin1Char(']');
  FPending.clear();
  FPage->runJavaScript(QStringLiteral("window.__jig && window.__jig.doc === %1 && window.__jig.apply(%2)")
                           .arg(FDocument)
                           .arg(ops),
                       kOurWorld);
}

namespace {
QString JsonOp(const QJsonArray& a) { return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact)); }
}  // namespace

void TQtHTMLView::HideBodyOverflow(bool Horizontal, bool Vertical) {
  if (Horizontal || Vertical) Queue(JsonOp({QStringLiteral("o"), Horizontal, Vertical}));
}

void TQtHTMLView::SetViewSize(int32_t Width, int32_t Height) {
  // Inside a window the window's layout sizes the view.
  if (!FView->parentWidget() && Width > 0 && Height > 0) FView->resize(Width, Height);
}

std::string TQtHTMLView::TagName(int32_t e) const { return FElements.at(size_t(e)).Tag; }
int32_t TQtHTMLView::ParentElement(int32_t e) const { return FElements.at(size_t(e)).Parent; }
std::string TQtHTMLView::Attribute(int32_t e, const std::string& Name) const {
  std::string lower = Name;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  const auto& a = FElements.at(size_t(e)).Attributes;
  const auto it = a.find(lower);
  return it == a.end() ? std::string() : it->second;
}
std::string TQtHTMLView::AnchorHref(int32_t e) const { return FElements.at(size_t(e)).Href; }
std::string TQtHTMLView::InputType(int32_t e) const { return FElements.at(size_t(e)).Type; }
std::string TQtHTMLView::InputValue(int32_t e) const { return FElements.at(size_t(e)).Value; }
std::string TQtHTMLView::TextNodeData(int32_t n) const { return FTexts.at(size_t(n)).Data; }
int32_t TQtHTMLView::TextNodeParent(int32_t n) const { return FTexts.at(size_t(n)).Parent; }

void TQtHTMLView::SetTextNodeData(int32_t n, const std::string& Text) {
  FTexts.at(size_t(n)).Data = Text;
  Queue(JsonOp({QStringLiteral("t"), n, QtText(Text)}));
}

void TQtHTMLView::SubscribeClick(int32_t Element) {
  if (Element >= 0 && Element < ElementCount()) Queue(JsonOp({QStringLiteral("h"), Element}));
}

void TQtHTMLView::PageClick(int Document, int Source, const QVariantList& Values) {
  if (Document != FDocument || !FHasDocument) return;
  for (const QVariant& v : Values) {
    const QVariantList pair = v.toList();
    if (pair.size() != 2) continue;
    const int i = pair[0].toInt();
    if (i >= 0 && i < ElementCount()) FElements[size_t(i)].Value = Str(pair[1]);
  }
  if (Source < -1 || Source >= ElementCount()) Source = -1;
  // The page has already refused the click's default; what it means is decided after the click
  // has returned, as for every other click that runs commands.
  QtPostCommand(this, [this, Document, Source] {
    if (Document != FDocument) return;
    bool rv = true;
    if (OnClick) OnClick(this, Source, rv);
  });
}

std::vector<std::string> TQtHTMLView::BlockedRequests() const { return FGuard->Blocked(); }

QVariant TQtHTMLView::Evaluate(const QString& Script, int TimeoutMs) {
  QVariant result;
  bool done = false;
  FPage->runJavaScript(Script, kOurWorld, [&](const QVariant& r) {
    result = r;
    done = true;
  });
  QElapsedTimer t;
  t.start();
  while (!done && t.elapsed() < TimeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return result;
}

std::vector<std::pair<int, int>> TQtHTMLView::ElementCentres(const std::vector<int32_t>& Elements) {
  std::vector<std::pair<int, int>> out;
  for (int32_t e : Elements) {
    const QVariantList r = Evaluate(QStringLiteral("window.__jig.centre(%1)").arg(e)).toList();
    if (r.size() != 2) return {};
    out.emplace_back(r[0].toInt(), r[1].toInt());
  }
  return out;
}

QWidget* TQtHTMLView::ViewWidget() const { return FView; }

// ---- the module's entry ----

// The engine's own start-up step (exported by its library, not declared in its public headers):
// linked into a program it runs when the QApplication is made; loaded later, from here, before
// the first view. It makes the OpenGL context the engine's views share.
namespace QtWebEngineCore {
void initialize();
}

IQtHTMLView* JigCreateQtHTMLView() {
  static const bool started = [] {
    QtWebEngineCore::initialize();
    return true;
  }();
  (void)started;
  return new TQtHTMLView;
}

#include "qt_html_view.moc"
