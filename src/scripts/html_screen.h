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
  explicit TfrmHTML(IWindowSystem& WindowSystem);
  ~TfrmHTML() override;
  TfrmHTML(const TfrmHTML&) = delete;
  TfrmHTML& operator=(const TfrmHTML&) = delete;

  IHTMLView* View() const override { return FWebBrowser1.get(); }
  IHTMLView* WebBrowser1() const { return FWebBrowser1.get(); }
  THTMLEventSink& Sink() { return *FSink; }

  THighScore* HighScore() const { return FHighScore; }
  void SetHighScore(THighScore* HighScore) { FHighScore = HighScore; }
  uint8_t Level() const { return FLevel; }
  void SetLevel(uint8_t Level) { FLevel = Level; }
  std::function<void(TObject* Sender)> OnComplete;
  // When set, clicks go to it instead of to OwnExecute; it stays for the form's life.
  const TExecuteEvent& CustomExecuteEvent() const { return FCustomExecuteEvent; }
  void SetCustomExecuteEvent(TExecuteEvent Event);

  // The window's size is its client area, which the view fills (the frame belongs to the desktop).
  int32_t Width() const { return ClientWidth; }
  int32_t Height() const { return ClientHeight; }
  // A size from a package is kept within the screen (a window of any size could be asked for).
  void SetWidth(int32_t W);
  void SetHeight(int32_t H);

  void Navigate(const std::string& URL);
  int32_t ShowModal();
  void Show();
  void Hide();
  bool Visible() const;
  // Ends a modal run as cancelled, or hides the modeless window.
  void Close();
  // Ends a modal run with this result (the dispatcher's closing step uses mrOK).
  void EndModal(int32_t Result);

  void OwnExecute(TObject* Sender, TScriptItem& AScript);

  // The view's events.
  void WebBrowser1BeforeNavigate2(const std::string& URL, bool& Cancel);
  void WebBrowser1NavigateComplete2(THTMLFrame Frame);
  void WebBrowser1DocumentComplete(THTMLFrame Frame);
  void DocumentLoaded();
  void FitToDocument();
  void FillHighScores();
  void HookElements();

  void DoHide() override;

 private:
  IWindowSystem& FWS;
  std::unique_ptr<IHTMLView> FWebBrowser1;
  std::unique_ptr<THTMLEventSink> FSink;
  THTMLFrame FFirstDispatch = -1;  // -1: none since the last page load
  THighScore* FHighScore = nullptr;
  uint8_t FLevel = 0;
  TExecuteEvent FCustomExecuteEvent;
  bool FModalRun = false;
  std::shared_ptr<bool> FAlive;
};
