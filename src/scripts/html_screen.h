// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The HTML screen: a window that shows one page, fits itself to it, takes its title as caption,
// fills the best-times placeholders, and turns every click on a link or button into a script.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/window_system.h"
#include "scripts/html_event_sink.h"
#include "scripts/scripts_layer.h"

namespace jig::scores {
class HighScoreTable;
}

namespace jig::scripts {

class HtmlScreen : public HtmlScreenModel {
 public:
  // The page's commands run through scriptExecutor; without one, ownExecute runs nothing but Close.
  explicit HtmlScreen(WindowSystem& windowSystem, ScriptExecutor scriptExecutor = nullptr);
  ~HtmlScreen() override;
  HtmlScreen(const HtmlScreen&) = delete;
  HtmlScreen& operator=(const HtmlScreen&) = delete;

  HtmlView* view() const override { return m_webBrowser1.get(); }
  HtmlView* webBrowser1() const { return m_webBrowser1.get(); }
  HtmlEventSink& sink() { return *m_sink; }

  HighScoreTable* highScore() const { return m_highScore; }
  void setHighScore(HighScoreTable* highScore) { m_highScore = highScore; }
  uint8_t level() const { return m_level; }
  void setLevel(uint8_t level) { m_level = level; }
  std::function<void(EventSender* sender)> onComplete;
  // When set, clicks go to it instead of to ownExecute; it stays for the form's life.
  const ScriptExecuteHandler& customExecuteEvent() const { return m_customExecuteEvent; }
  void setCustomExecuteEvent(ScriptExecuteHandler event);

  // The window's size is its client area, which the view fills (the frame belongs to the desktop).
  int32_t width() const { return clientWidth; }
  int32_t height() const { return clientHeight; }
  // A size from a package is kept within the screen (a window of any size could be asked for).
  void setWidth(int32_t w);
  void setHeight(int32_t h);

  void navigate(const std::string& url);
  int32_t showModal();
  void show();
  void hide();
  bool visible() const;
  // Ends a modal run as cancelled, or hides the modeless window.
  void close();
  // Ends a modal run with this result (the dispatcher's closing step uses modal_result::kOk).
  void endModal(int32_t result);

  void ownExecute(ScriptCall& aScript);

  // The view's events.
  void webBrowser1BeforeNavigate2(const std::string& url, bool& cancel);
  void webBrowser1NavigateComplete2(HtmlFrame frame);
  void webBrowser1DocumentComplete(HtmlFrame frame);
  void documentLoaded();
  void fitToDocument();
  void fillHighScores();
  void hookElements();

  void doHide() override;

 private:
  WindowSystem& m_fws;
  ScriptExecutor m_scriptExecutor;
  std::unique_ptr<HtmlView> m_webBrowser1;
  std::unique_ptr<HtmlEventSink> m_sink;
  HtmlFrame m_firstDispatch = -1;  // -1: none since the last page load
  HighScoreTable* m_highScore = nullptr;
  uint8_t m_level = 0;
  ScriptExecuteHandler m_customExecuteEvent;
  bool m_modalRun = false;
  std::shared_ptr<bool> m_alive;
};

}  // namespace jig::scripts
