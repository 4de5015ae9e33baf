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

class THighScore;

class TfrmHTML : public THTMLScreen {
 public:
  explicit TfrmHTML(IWindowSystem& windowSystem);
  ~TfrmHTML() override;
  TfrmHTML(const TfrmHTML&) = delete;
  TfrmHTML& operator=(const TfrmHTML&) = delete;

  IHTMLView* view() const override { return m_webBrowser1.get(); }
  IHTMLView* webBrowser1() const { return m_webBrowser1.get(); }
  THTMLEventSink& sink() { return *m_sink; }

  THighScore* highScore() const { return m_highScore; }
  void setHighScore(THighScore* highScore) { m_highScore = highScore; }
  uint8_t level() const { return m_level; }
  void setLevel(uint8_t level) { m_level = level; }
  std::function<void(TObject* sender)> onComplete;
  // When set, clicks go to it instead of to OwnExecute; it stays for the form's life.
  const TExecuteEvent& customExecuteEvent() const { return m_customExecuteEvent; }
  void setCustomExecuteEvent(TExecuteEvent event);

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
  // Ends a modal run with this result (the dispatcher's closing step uses mrOK).
  void endModal(int32_t result);

  void ownExecute(TObject* sender, TScriptItem& aScript);

  // The view's events.
  void webBrowser1BeforeNavigate2(const std::string& url, bool& cancel);
  void webBrowser1NavigateComplete2(THTMLFrame frame);
  void webBrowser1DocumentComplete(THTMLFrame frame);
  void documentLoaded();
  void fitToDocument();
  void fillHighScores();
  void hookElements();

  void doHide() override;

 private:
  IWindowSystem& m_fws;
  std::unique_ptr<IHTMLView> m_webBrowser1;
  std::unique_ptr<THTMLEventSink> m_sink;
  THTMLFrame m_firstDispatch = -1;  // -1: none since the last page load
  THighScore* m_highScore = nullptr;
  uint8_t m_level = 0;
  TExecuteEvent m_customExecuteEvent;
  bool m_modalRun = false;
  std::shared_ptr<bool> m_alive;
};
