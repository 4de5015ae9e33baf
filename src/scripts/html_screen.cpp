// SPDX-License-Identifier: GPL-2.0-or-later
#include "scripts/html_screen.h"

#include <algorithm>
#include <string>

#include "platform/core/clock_text.h"
#include "scores/high_score_table.h"
#include "scripts/script_ids.h"

TfrmHTML::TfrmHTML(IWindowSystem& WindowSystem)
    : FWS(WindowSystem), FSink(std::make_unique<THTMLEventSink>()), FAlive(std::make_shared<bool>(true)) {
  SetCaption("HTML");
  ClientWidth = 600;
  ClientHeight = 400;
  CenterOnScreen = true;
  DialogBorder = false;  // resizable
  FWebBrowser1 = FWS.CreateHTMLView();
  SetCustomExecuteEvent(nullptr);
  FSink->SetBrowser(FWebBrowser1.get());
  if (!FWebBrowser1) return;
  FWebBrowser1->OnBeforeNavigate = [this](TObject*, const std::string& URL, bool& Cancel) {
    WebBrowser1BeforeNavigate2(URL, Cancel);
  };
  FWebBrowser1->OnNavigateComplete = [this](TObject*, THTMLFrame Frame) { WebBrowser1NavigateComplete2(Frame); };
  FWebBrowser1->OnDocumentComplete = [this](TObject*, THTMLFrame Frame) { WebBrowser1DocumentComplete(Frame); };
  FWebBrowser1->OnClick = [this](TObject*, int32_t Source, bool& ReturnValue) { FSink->Click(Source, ReturnValue); };
}

TfrmHTML::~TfrmHTML() {
  *FAlive = false;
  FWS.ReleaseWindow(*this);
  if (FWebBrowser1) {
    FWebBrowser1->OnBeforeNavigate = nullptr;
    FWebBrowser1->OnNavigateComplete = nullptr;
    FWebBrowser1->OnDocumentComplete = nullptr;
    FWebBrowser1->OnClick = nullptr;
  }
}

void TfrmHTML::SetCustomExecuteEvent(TExecuteEvent Event) {
  FCustomExecuteEvent = std::move(Event);
  // The command runs after the click has returned: it may close or free this screen, the view
  // that reported the click among it.
  FSink->SetOnExecute([this, alive = std::weak_ptr<bool>(FAlive)](TObject*, TScriptItem& AScript) {
    auto copy = std::make_shared<TScriptItem>();
    copy->Assign(AScript);
    FWS.PostCall([this, alive, copy] {
      const std::shared_ptr<bool> live = alive.lock();
      if (!live || !*live) return;
      if (FCustomExecuteEvent) {
        const TExecuteEvent handler = FCustomExecuteEvent;
        handler(FSink.get(), *copy);
      } else {
        OwnExecute(FSink.get(), *copy);
      }
    });
  });
}

void TfrmHTML::OwnExecute(TObject*, TScriptItem& AScript) {
  if (AScript.ID() == sidClose)
    Close();
  else
    AScript.Execute();
}

void TfrmHTML::SetWidth(int32_t W) {
  const TRect s = FWS.ScreenRect();
  if (W > 0) ClientWidth = std::min(W, s.Width());
}

void TfrmHTML::SetHeight(int32_t H) {
  const TRect s = FWS.ScreenRect();
  if (H > 0) ClientHeight = std::min(H, s.Height());
}

void TfrmHTML::Navigate(const std::string& URL) {
  if (!FWebBrowser1) return;
  FFirstDispatch = -1;
  FWebBrowser1->SetViewSize(ClientWidth, ClientHeight);
  FWebBrowser1->Navigate(URL);
}

int32_t TfrmHTML::ShowModal() {
  FModalRun = true;
  const int32_t result = FWS.ShowModal(*this);
  FModalRun = false;
  return result;
}

void TfrmHTML::Show() { FWS.ShowWindow(*this); }

void TfrmHTML::Hide() {
  if (FModalRun)
    EndModal(mrCancel);
  else
    FWS.HideWindow(*this);
}

bool TfrmHTML::Visible() const { return FModalRun || FWS.WindowVisible(*this); }

void TfrmHTML::Close() { Hide(); }

void TfrmHTML::EndModal(int32_t Result) {
  if (!FModalRun) return;
  SetModalResult(Result);
  Changed();
}

void TfrmHTML::DoHide() { FModalRun = false; }

// ---- page load ----

void TfrmHTML::WebBrowser1BeforeNavigate2(const std::string& URL, bool& Cancel) {
  if (URL == "about:blank" || LocalFileExists(URL)) return;
  Cancel = true;
  FWebBrowser1->Navigate("about:blank");
  LoadHTMLFromString(*FWebBrowser1, ErrorPageHTML(URL));
}

void TfrmHTML::WebBrowser1NavigateComplete2(THTMLFrame Frame) {
  if (FFirstDispatch == -1) FFirstDispatch = Frame;
}

void TfrmHTML::WebBrowser1DocumentComplete(THTMLFrame Frame) {
  if (Frame != FFirstDispatch) return;
  DocumentLoaded();
  FFirstDispatch = -1;
}

void TfrmHTML::DocumentLoaded() {
  FitToDocument();
  SetCaption(FWebBrowser1->Title());
  if (FHighScore) FillHighScores();
  HookElements();
  Changed();
  if (OnComplete) OnComplete(this);
}

void TfrmHTML::FitToDocument() {
  IHTMLView& b = *FWebBrowser1;
  const int32_t w = b.BodyScrollWidth(), h = b.BodyScrollHeight();
  const TRect screen = FWS.ScreenRect();
  const int32_t screenW = screen.Right - screen.Left, screenH = screen.Bottom - screen.Top;
  if (w >= screenW)
    ClientWidth = screenW;
  else if (w > ClientWidth)
    ClientWidth = w;
  if (h >= screenH)
    ClientHeight = screenH;
  else if (h > ClientHeight)
    ClientHeight = h;
  // The view fills the client area, so its client size is the window's.
  b.SetViewSize(ClientWidth, ClientHeight);
  b.HideBodyOverflow(w < ClientWidth, h < ClientHeight);
}

void TfrmHTML::FillHighScores() {
  IHTMLView& b = *FWebBrowser1;
  for (int32_t body = 0; body < b.ElementCount(); ++body) {
    if (b.TagName(body) != "BODY") continue;
    for (int n = 0; n <= 9; ++n) {
      const THighScoreData entry = FHighScore->GetScore(FLevel, n);
      std::string name = " ", time = " ";
      if (entry.Time != -1) {
        if (!entry.Name.empty()) name = entry.Name;
        time = FormatClockText(entry.Time);
      }
      ReplaceBodyText(b, body, "HIGHSCORE_NAME_" + std::to_string(n), name);
      ReplaceBodyText(b, body, "HIGHSCORE_TIME_" + std::to_string(n), time);
    }
  }
}

void TfrmHTML::HookElements() {
  IHTMLView& b = *FWebBrowser1;
  for (int32_t i = 0; i < b.ElementCount(); ++i) {
    const std::string tag = b.TagName(i);
    if (tag == "A" || tag == "BUTTON" || IsPushButtonInput(b, i)) b.SubscribeClick(i);
  }
}
