// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's HTML screens: the shared screen of script ID 13, the closing step after every
// dispatched action, and the HTML page for entering a name after a qualifying win.

#include <cstring>

#include "package/puzzle_project.h"
#include "scripts/html_event_sink.h"
#include "scripts/html_screen.h"
#include "scripts/script_actions.h"
#include "session/dialogs/high_score_name_dialog.h"
#include "session/game_session.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

std::vector<std::string> splitCommaText(const std::string& text) {
  // As the form library's string lists read a comma text: blanks and commas separate, double
  // quotes group (a doubled quote inside stands for one).
  std::vector<std::string> out;
  size_t i = 0;
  const size_t n = text.size();
  auto blank = [](char c) { return c > 0 && c <= ' '; };
  while (i < n && blank(text[i])) ++i;
  while (i < n) {
    std::string value;
    if (text[i] == '"') {
      ++i;
      while (i < n) {
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            value += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += text[i++];
      }
    } else {
      while (i < n && text[i] != ',' && !blank(text[i])) value += text[i++];
    }
    out.push_back(value);
    while (i < n && blank(text[i])) ++i;
    if (i < n && text[i] == ',') {
      ++i;
      while (i < n && blank(text[i])) ++i;
      if (i == n) out.emplace_back();  // a trailing comma ends in an empty value
    }
  }
  return out;
}

int32_t strToInt(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t v = 0;
  bool digits = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    digits = true;
    if (v > (int64_t(1) << 31)) break;
  }
  if (negative) v = -v;
  if (!digits || i != text.size() || v > INT32_MAX || v < INT32_MIN)
    throw Error(withArgs(translate("GameSession", "'%1' is not a valid integer value"), {text}));
  return int32_t(v);
}

std::string GameSession::htmlPagePath(const std::string& page) const {
  // A name with a drive, or an absolute path of this system, is used as it is.
  if (page.find(":\\") != std::string::npos || (!page.empty() && page[0] == '/')) return page;
  return htmlBaseDir(m_packageInExe) + page;
}

HtmlScreen* GameSession::htmlScreen() const { return m_fhtmlScreen.get(); }

bool GameSession::htmlScreenVisible() const { return m_fhtmlScreen && m_fhtmlScreen->visible(); }

void GameSession::hideHtmlScreenAfterRound() {
  if (htmlScreenVisible() && !m_inStartActions) m_fhtmlScreen->hide();
}

void GameSession::closeHtmlAfterAction() {
  if (htmlScreenVisible() && m_closeHtmlAfterAction) m_fhtmlScreen->endModal(modal_result::kOk);
}

void GameSession::showHtmlScreen(ScriptArguments& parameter) {
  if (m_fhtmlScreen) m_fhtmlScreen->hide();
  SilentPause pause;
  if (parameter.count() == 1) {
    pause = enterSilentPause();
    m_closeHtmlAfterAction = true;
  }
  if (parameter.count() >= 1 && parameter.at(0).kind == argument_kind::kText) {
    if (!m_fhtmlScreen) m_fhtmlScreen = std::make_unique<HtmlScreen>(m_fws, m_scriptExecutor);
    HtmlScreen& screen = *m_fhtmlScreen;
    // Without a browser engine (said once on the error output) there is no page to show: an
    // empty window would only stand in the player's way.
    if (!screen.webBrowser1()) {
      leaveSilentPause(pause);
      return;
    }
    const ScriptArgument& item = parameter.at(0);
    const std::vector<std::string> values = splitCommaText(std::string(item.data.begin(), item.data.end()));
    std::string page;
    if (!values.empty()) page = values[0];
    if (values.size() == 3) {
      int32_t w = 0, h = 0;
      try {
        w = strToInt(values[1]);
        h = strToInt(values[2]);
      } catch (const Error& e) {
        // The screen is not shown; the round it paused goes on once the player has read why.
        reportError(e.message());
        leaveSilentPause(pause);
        return;
      }
      // A size the window cannot have is left as it is.
      if (w > 0) screen.setWidth(w);
      if (h > 0) screen.setHeight(h);
    }
    screen.setHighScore(&m_highScore);
    screen.setLevel(m_level);
    screen.navigate(htmlPagePath(page));
    if (m_inStartActions) {
      screen.centerOnScreen = true;
      screen.showModal();
    } else {
      const Rect s = m_fws.screenRect();
      screen.centerOnScreen = false;
      screen.left = (s.width() - screen.width()) / 2;
      screen.top = (s.height() - screen.height()) / 2;
      screen.show();
    }
  }
  // However the screen closed, the round it paused runs on and shows: an action that started a
  // new round has replaced it (and is left alone), one that started none (About, a web link)
  // would otherwise leave an empty, stopped board behind with nothing to say so.
  leaveSilentPause(pause);
}

bool GameSession::enterHighScoreHtml(std::string& name) {
  const HighScoreEntryLayout& dlg = m_project->highscoreEntry;
  HtmlScreen entry(m_fws);
  if (!entry.webBrowser1()) {
    // Without a browser engine the built-in entry asks for the name.
    HighScoreNameDialog builtIn;
    m_fws.showModal(builtIn);
    name = builtIn.edName();
    return true;
  }
  entry.setWidth(dlg.width);
  entry.setHeight(dlg.height);
  // This screen runs no scripts: only the entry form's button (or an "ACT_EXECUTE_APP" link)
  // ends it.
  entry.setCustomExecuteEvent([&entry](EventSender*, ScriptCall& aScript) {
    if (aScript.id() == script_id::kOpenDocument) entry.endModal(modal_result::kOk);
  });
  entry.navigate(htmlPagePath(dlg.html));
  if (entry.showModal() != modal_result::kOk || !entry.webBrowser1()) return false;
  name = entryNameOf(*entry.webBrowser1());
  return true;
}

}  // namespace jig::session
