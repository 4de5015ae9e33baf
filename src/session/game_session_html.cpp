// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's HTML screens: the shared screen of script ID 13, the closing step after every
// dispatched action, and the HTML page for entering a name after a qualifying win.

#include <cstring>

#include "package/puzzle_project.h"
#include "platform/core/files.h"
#include "scripts/html_event_sink.h"
#include "scripts/script_actions.h"
#include "scripts/html_screen.h"
#include "session/dialogs/high_score_name_dialog.h"
#include "session/game_session.h"

std::vector<std::string> SplitCommaText(const std::string& Text) {
  // As the form library's string lists read a comma text: blanks and commas separate, double
  // quotes group (a doubled quote inside stands for one).
  std::vector<std::string> out;
  size_t i = 0;
  const size_t n = Text.size();
  auto blank = [](char c) { return c > 0 && c <= ' '; };
  while (i < n && blank(Text[i])) ++i;
  while (i < n) {
    std::string value;
    if (Text[i] == '"') {
      ++i;
      while (i < n) {
        if (Text[i] == '"') {
          if (i + 1 < n && Text[i + 1] == '"') {
            value += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += Text[i++];
      }
    } else {
      while (i < n && Text[i] != ',' && !blank(Text[i])) value += Text[i++];
    }
    out.push_back(value);
    while (i < n && blank(Text[i])) ++i;
    if (i < n && Text[i] == ',') {
      ++i;
      while (i < n && blank(Text[i])) ++i;
      if (i == n) out.emplace_back();  // a trailing comma ends in an empty value
    }
  }
  return out;
}

int32_t StrToInt(const std::string& Text) {
  size_t i = 0;
  bool negative = false;
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
  int64_t v = 0;
  bool digits = false;
  for (; i < Text.size() && Text[i] >= '0' && Text[i] <= '9'; ++i) {
    v = v * 10 + (Text[i] - '0');
    digits = true;
    if (v > (int64_t(1) << 31)) break;
  }
  if (negative) v = -v;
  if (!digits || i != Text.size() || v > INT32_MAX || v < INT32_MIN)
    throw Exception("'" + Text + "' is not a valid integer value");
  return int32_t(v);
}

std::string TfrmMain::HTMLPagePath(const std::string& Page) const {
  // A name with a drive, or an absolute path of this system, is used as it is.
  if (Page.find(":\\") != std::string::npos || (!Page.empty() && Page[0] == '/')) return Page;
  return HTMLBaseDir(FPackageInExe) + Page;
}

TfrmHTML* TfrmMain::HTMLScreen() const { return FHTMLScreen.get(); }

bool TfrmMain::HTMLScreenVisible() const { return FHTMLScreen && FHTMLScreen->Visible(); }

void TfrmMain::HideHTMLScreenAfterRound() {
  if (HTMLScreenVisible() && !FInStartActions) FHTMLScreen->Hide();
}

void TfrmMain::CloseHTMLAfterAction() {
  if (HTMLScreenVisible() && FCloseHTMLAfterAction) FHTMLScreen->EndModal(mrOK);
}

void TfrmMain::ShowHTMLScreen(TScriptParameter& Parameter) {
  if (FHTMLScreen) FHTMLScreen->Hide();
  TSilentPause pause;
  if (Parameter.Count() == 1) {
    pause = EnterSilentPause();
    FCloseHTMLAfterAction = true;
  }
  int32_t result = mrNone;
  if (Parameter.Count() >= 1 && Parameter.Items(0).Kind == spkText) {
    if (!FHTMLScreen) FHTMLScreen = std::make_unique<TfrmHTML>(FWS);
    TfrmHTML& screen = *FHTMLScreen;
    // Without a browser engine (said once on the error output) there is no page to show: an
    // empty window would only stand in the player's way.
    if (!screen.WebBrowser1()) {
      LeaveSilentPause(pause);
      return;
    }
    const TScriptParamItem& item = Parameter.Items(0);
    const std::vector<std::string> values = SplitCommaText(std::string(item.Data.begin(), item.Data.end()));
    std::string page;
    if (!values.empty()) page = values[0];
    if (values.size() == 3) {
      const int32_t w = StrToInt(values[1]), h = StrToInt(values[2]);
      // A size the window cannot have is left as it is.
      if (w > 0) screen.SetWidth(w);
      if (h > 0) screen.SetHeight(h);
    }
    screen.SetHighScore(&FHighScore);
    screen.SetLevel(FLevel);
    screen.Navigate(HTMLPagePath(page));
    if (FInStartActions) {
      screen.CenterOnScreen = true;
      result = screen.ShowModal();
    } else {
      const TRect s = FWS.ScreenRect();
      screen.CenterOnScreen = false;
      screen.Left = (s.Width() - screen.Width()) / 2;
      screen.Top = (s.Height() - screen.Height()) / 2;
      screen.Show();
    }
  }
  if (result != mrOK) LeaveSilentPause(pause);
}

bool TfrmMain::EnterHighScoreHTML(std::string& Name) {
  const TCustomHighscoreEntryDlg& dlg = FProject->FHighscoreEntry;
  TfrmHTML entry(FWS);
  if (!entry.WebBrowser1()) {
    // Without a browser engine the built-in entry asks for the name.
    TfmBestTopTen builtIn;
    FWS.ShowModal(builtIn);
    Name = builtIn.edName();
    return true;
  }
  entry.SetWidth(dlg.Width);
  entry.SetHeight(dlg.Height);
  // This screen runs no scripts: only the entry form's button (or an "ACT_EXECUTE_APP" link)
  // ends it.
  entry.SetCustomExecuteEvent([&entry](TObject*, TScriptItem& AScript) {
    if (AScript.ID() == sidOpenDocument) entry.EndModal(mrOK);
  });
  entry.Navigate(HTMLPagePath(dlg.Html));
  if (entry.ShowModal() != mrOK || !entry.WebBrowser1()) return false;
  Name = GetEntryName(*entry.WebBrowser1());
  return true;
}
