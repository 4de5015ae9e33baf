// SPDX-License-Identifier: GPL-2.0-or-later
#include "scripts/html_screen.h"

#include <algorithm>
#include <string>

#include "platform/core/clock_text.h"
#include "scores/high_score_table.h"
#include "scripts/script_ids.h"
#include "scripts/scripts_layer.h"

namespace jig::scripts {

// Shows an HTML page in a window and turns clicks on it into script commands. navigate() starts a
// load; the first frame reported as navigated is remembered, and when that frame's document
// completes, the window is sized, score placeholders are filled and clickable elements are
// subscribed. A click passes through the sink, is copied and posted, and later reaches either the
// custom handler or ownExecute(). Posted calls check m_alive first, since the screen may be gone
// by then. Without a view the window still exists, but navigate() does nothing.
HtmlScreen::HtmlScreen(WindowSystem& windowSystem, ScriptExecutor scriptExecutor)
    : m_fws(windowSystem),
      m_scriptExecutor(std::move(scriptExecutor)),
      m_sink(std::make_unique<HtmlEventSink>()),
      m_alive(std::make_shared<bool>(true)) {
  setCaption("HTML");
  clientWidth = 600;
  clientHeight = 400;
  centerOnScreen = true;
  dialogBorder = false;  // resizable
  m_webBrowser1 = m_fws.createHtmlView();
  setCustomExecuteEvent(nullptr);
  m_sink->setBrowser(m_webBrowser1.get());
  if (!m_webBrowser1) return;
  m_webBrowser1->onBeforeNavigate = [this](EventSender*, const std::string& url, bool& cancel) {
    webBrowser1BeforeNavigate2(url, cancel);
  };
  m_webBrowser1->onNavigateComplete = [this](EventSender*, HtmlFrame frame) { webBrowser1NavigateComplete2(frame); };
  m_webBrowser1->onDocumentComplete = [this](EventSender*, HtmlFrame frame) { webBrowser1DocumentComplete(frame); };
  m_webBrowser1->onClick = [this](EventSender*, int32_t source, bool& returnValue) { m_sink->click(source, returnValue); };
  // A page that holds up its screen loses it: the game goes on as after the player closed it.
  m_webBrowser1->onUnresponsive = [this](EventSender*) { close(); };
}

HtmlScreen::~HtmlScreen() {
  *m_alive = false;
  m_fws.releaseWindow(*this);
  // These handlers capture this, so they are detached before the members are destroyed; a late
  // event must not reach a half-destroyed screen.
  if (m_webBrowser1) {
    m_webBrowser1->onBeforeNavigate = nullptr;
    m_webBrowser1->onNavigateComplete = nullptr;
    m_webBrowser1->onDocumentComplete = nullptr;
    m_webBrowser1->onClick = nullptr;
    m_webBrowser1->onUnresponsive = nullptr;
  }
}

void HtmlScreen::setCustomExecuteEvent(ScriptExecuteHandler event) {
  m_customExecuteEvent = std::move(event);
  // The command runs after the click has returned: it may close or free this screen, the view
  // that reported the click among it.
  m_sink->setOnExecute([this, alive = std::weak_ptr<bool>(m_alive)](EventSender*, ScriptCall& aScript) {
    // The sink rewrites its one script on the next click, so the posted call carries its own copy.
    auto copy = std::make_shared<ScriptCall>();
    copy->assign(aScript);
    m_fws.postCall([this, alive, copy] {
      // The lock fails once the members are gone, and the flag is already false while the
      // destructor runs.
      const std::shared_ptr<bool> live = alive.lock();
      if (!live || !*live) return;
      if (m_customExecuteEvent) {
        // A local copy keeps the callable alive even if the handler replaces m_customExecuteEvent
        // or frees this screen.
        const ScriptExecuteHandler handler = m_customExecuteEvent;
        handler(m_sink.get(), *copy);
      } else {
        ownExecute(*copy);
      }
    });
  });
}

void HtmlScreen::ownExecute(ScriptCall& aScript) {
  if (aScript.id() == script_id::kClose)
    close();
  else
    aScript.execute(m_scriptExecutor);
}

void HtmlScreen::setWidth(int32_t w) {
  const Rect s = m_fws.screenRect();
  // Zero or negative leaves the width unchanged; a larger value is capped at the screen's.
  if (w > 0) clientWidth = std::min(w, s.width());
}

void HtmlScreen::setHeight(int32_t h) {
  const Rect s = m_fws.screenRect();
  if (h > 0) clientHeight = std::min(h, s.height());
}

void HtmlScreen::navigate(const std::string& url) {
  if (!m_webBrowser1) return;
  // Forgets the previous load's frame, so that the next frame to finish navigating is taken as the
  // page's own.
  m_firstDispatch = -1;
  m_webBrowser1->setViewSize(clientWidth, clientHeight);
  m_webBrowser1->navigate(url);
}

int32_t HtmlScreen::showModal() {
  m_modalRun = true;
  const int32_t result = m_fws.showModal(*this);
  m_modalRun = false;
  return result;
}

void HtmlScreen::show() { m_fws.showWindow(*this); }

void HtmlScreen::hide() {
  // A modal run is ended through its result; m_modalRun stays true until doHide() or the return of
  // showModal().
  if (m_modalRun)
    endModal(modal_result::kCancel);
  else
    m_fws.hideWindow(*this);
}

bool HtmlScreen::visible() const { return m_modalRun || m_fws.windowVisible(*this); }

void HtmlScreen::close() { hide(); }

void HtmlScreen::endModal(int32_t result) {
  if (!m_modalRun) return;
  setModalResult(result);
  changed();
}

void HtmlScreen::doHide() { m_modalRun = false; }

// ---- page load ----

void HtmlScreen::webBrowser1BeforeNavigate2(const std::string& url, bool& cancel) {
  // The blank page must pass here: it names no local file, so the request made below would
  // otherwise be refused too.
  if (url == "about:blank" || localFileExists(url)) return;
  cancel = true;
  m_webBrowser1->navigate("about:blank");
  loadHtmlFromString(*m_webBrowser1, errorPageHtml(url));
}

void HtmlScreen::webBrowser1NavigateComplete2(HtmlFrame frame) {
  if (m_firstDispatch == -1) m_firstDispatch = frame;
}

void HtmlScreen::webBrowser1DocumentComplete(HtmlFrame frame) {
  if (frame != m_firstDispatch) return;
  documentLoaded();
  m_firstDispatch = -1;
}

void HtmlScreen::documentLoaded() {
  fitToDocument();
  setCaption(m_webBrowser1->title());
  if (m_highScore) fillHighScores();
  hookElements();
  changed();
  if (onComplete) onComplete(this);
}

void HtmlScreen::fitToDocument() {
  HtmlView& b = *m_webBrowser1;
  const int32_t w = b.bodyScrollWidth(), h = b.bodyScrollHeight();
  const Rect screen = m_fws.screenRect();
  const int32_t screenW = screen.right - screen.left, screenH = screen.bottom - screen.top;
  // The window grows to the page but never shrinks: at width 600 on a 1920 screen, a 500 page
  // keeps 600, an 800 page gives 800 and a 2500 page gives 1920.
  if (w >= screenW)
    clientWidth = screenW;
  else if (w > clientWidth)
    clientWidth = w;
  if (h >= screenH)
    clientHeight = screenH;
  else if (h > clientHeight)
    clientHeight = h;
  // The view fills the client area, so its client size is the window's.
  b.setViewSize(clientWidth, clientHeight);
  // True only for a page smaller than the view: 500 in 600 passes true, while 800 in a window
  // grown to 800 passes false.
  b.hideBodyOverflow(w < clientWidth, h < clientHeight);
}

void HtmlScreen::fillHighScores() {
  HtmlView& b = *m_webBrowser1;
  for (int32_t body = 0; body < b.elementCount(); ++body) {
    if (b.tagName(body) != "BODY") continue;
    for (int n = 0; n <= 9; ++n) {
      const HighScoreEntry entry = m_highScore->entry(m_level, n);
      // A missing entry puts a space in place of each placeholder, so the raw marker does not stay
      // on the page; an entry without a name still shows its time.
      std::string name = " ", time = " ";
      if (entry.time != -1) {
        if (!entry.name.empty()) name = entry.name;
        time = formatClockText(entry.time);
      }
      replaceBodyText(b, body, "HIGHSCORE_NAME_" + std::to_string(n), name);
      replaceBodyText(b, body, "HIGHSCORE_TIME_" + std::to_string(n), time);
    }
  }
}

void HtmlScreen::hookElements() {
  HtmlView& b = *m_webBrowser1;
  for (int32_t i = 0; i < b.elementCount(); ++i) {
    const std::string tag = b.tagName(i);
    if (tag == "A" || tag == "BUTTON" || isPushButtonInput(b, i)) b.subscribeClick(i);
  }
}

}  // namespace jig::scripts
