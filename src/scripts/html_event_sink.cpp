// SPDX-License-Identifier: GPL-2.0-or-later
#include "scripts/html_event_sink.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/core/paths.h"
#include "platform/core/translation.h"
#include "scripts/script_ids.h"
#include "scripts/scripts_layer.h"

namespace jig::scripts {

namespace {
std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A whole decimal integer with an optional sign that fits in 32 bits.
std::optional<int32_t> wholeInteger(const std::string& s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
    if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return int32_t(v);
}

// Position of Find in Text at or after From, ignoring ASCII case; npos when absent.
size_t findNoCase(const std::string& text, const std::string& find, size_t from) {
  if (find.empty() || text.size() < find.size()) return std::string::npos;
  for (size_t i = from; i + find.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < find.size() && std::tolower(static_cast<unsigned char>(text[i + k])) ==
                                  std::tolower(static_cast<unsigned char>(find[k])))
      ++k;
    if (k == find.size()) return i;
  }
  return std::string::npos;
}

bool isInside(const HtmlView& browser, int32_t element, int32_t ancestor) {
  // Parent chains come from the engine; a bound keeps a damaged one from looping.
  for (int32_t steps = 0; element >= 0 && steps <= browser.elementCount(); ++steps) {
    if (element == ancestor) return true;
    element = browser.parentElement(element);
  }
  return false;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string escapeHtml(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}
}  // namespace

// ---- the sink ----

HtmlEventSink::HtmlEventSink() : m_script(std::make_unique<ScriptCall>()) {}

std::string commandOfLink(const std::string& text) {
  const size_t slash = text.rfind('/');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

void HtmlEventSink::parseCommand(const std::string& text, int32_t element) {
  ScriptCall& s = *m_script;
  const std::string command = commandOfLink(text);
  static const struct {
    const char* command;
    int32_t id;
  } kPlain[] = {{"ACT_CLOSE", script_id::kClose},       {"ACT_NONE", script_id::kNone},
                {"ACT_EXIT_APP", script_id::kExit},     {"ACT_EXIT_APP_NO_CONFIRM", script_id::kExitNoConfirm},
                {"ACT_ABOUT_DLG", script_id::kAbout},   {"ACT_NEW_GAME", script_id::kNewGame},
                {"ACT_LOAD_GAME", script_id::kOpenGame}};
  for (const auto& p : kPlain)
    if (command == p.command) {
      s.setId(p.id);
      return;
    }
  if (command == "ACT_EXECUTE_APP") {
    s.setId(script_id::kOpenDocument);
    s.arguments().clear();
    const bool button = m_browser && element >= 0 && m_browser->tagName(element) == "BUTTON";
    s.addTextParameter(m_browser && element >= 0 ? m_browser->attribute(element, button ? "type" : "target") : "");
    return;
  }
  static const std::string kPlay = "ACT_PLAY_";
  if (const size_t at = command.find(kPlay); at != std::string::npos) {
    const std::optional<int32_t> n = wholeInteger(command.substr(at + kPlay.size()));
    if (!n || *n == -1) {
      s.setId(script_id::kNone);
      return;
    }
    s.setId(script_id::kPlayPicture);
    s.arguments().clear();
    const int32_t v = *n;
    s.arguments().append(argument_kind::kInteger, 4, &v);
    return;
  }
  s.setId(script_id::kOpenHidden);
  s.arguments().clear();
  s.addTextParameter(text);
}

void HtmlEventSink::anchorClick(int32_t anchor) { parseCommand(m_browser->anchorHref(anchor), anchor); }

void HtmlEventSink::click(int32_t source, bool& returnValue) {
  if (!m_script || !m_browser || !m_browser->hasDocument()) return;
  returnValue = false;
  const HtmlView& b = *m_browser;
  // What the click was on: the source itself when it is a link, a button or a push button, else
  // the link or button it lies in, so that a picture or styled text inside a link is that link.
  int32_t element = source;
  for (int32_t steps = 0; element >= 0 && steps <= b.elementCount(); ++steps) {
    const std::string tag = b.tagName(element);
    if (tag == "A" || tag == "BUTTON" || (tag == "INPUT" && (isPushButtonInput(b, element) || isImageInput(b, element))))
      break;
    element = b.parentElement(element);
  }
  bool rewritten = true;
  const std::string tag = element >= 0 ? b.tagName(element) : std::string();
  if (tag == "A") {
    anchorClick(element);
  } else if (tag == "BUTTON") {
    parseCommand(b.attribute(element, "name"), element);
  } else if (tag == "INPUT" && findEntryForm(b) >= 0) {
    // The entry form's button ends the name entry. The parameters a previous click left are
    // dropped, so that the dispatcher never opens a stale document for it.
    m_script->setId(script_id::kOpenDocument);
    m_script->arguments().clear();
  } else {
    rewritten = false;
  }
  // A click that rewrote nothing runs nothing: the script still holds the previous command.
  if (rewritten && m_onExecute) {
    const ScriptExecuteHandler handler = m_onExecute;
    handler(this, *m_script);
  }
}

// ---- document operations ----

bool isPushButtonInput(const HtmlView& browser, int32_t element) {
  if (browser.tagName(element) != "INPUT") return false;
  const std::string type = browser.inputType(element);
  return type == "button" || type == "submit" || type == "reset";
}

bool isImageInput(const HtmlView& browser, int32_t element) {
  return browser.tagName(element) == "INPUT" && browser.inputType(element) == "image";
}

int32_t findEntryForm(const HtmlView& browser) {
  for (int32_t i = 0; i < browser.elementCount(); ++i)
    if (browser.tagName(i) == "FORM" && browser.attribute(i, "action") == "ACT_NEW_HIGHSCORE_ENTRY") return i;
  return -1;
}

std::string entryNameOf(const HtmlView& browser) {
  for (int32_t i = 0; i < browser.elementCount(); ++i)
    if (browser.tagName(i) == "INPUT" && browser.inputType(i) == "text" &&
        browser.attribute(i, "name") == "HIGHSCORE_ENTRY_NAME")
      return browser.inputValue(i);
  return {};
}

void replaceBodyText(HtmlView& browser, int32_t body, const std::string& find, const std::string& replacement) {
  if (find.empty()) return;
  for (int32_t n = 0; n < browser.textNodeCount(); ++n) {
    if (!isInside(browser, browser.textNodeParent(n), body)) continue;
    std::string text = browser.textNodeData(n);
    bool changed = false;
    for (size_t at = findNoCase(text, find, 0); at != std::string::npos;
         at = findNoCase(text, find, at + replacement.size())) {
      text.replace(at, find.size(), replacement);
      changed = true;
    }
    if (changed) browser.setTextNodeData(n, text);
  }
}

void loadHtmlFromString(HtmlView& browser, const std::string& text) { browser.loadHtmlFromString(text); }

std::string errorPageHtml(const std::string& url) {
  // The name is written as text: a name holding markup must not become part of the page.
  return "<html><head><title>" + translate("HtmlScreen", "Error Loading") + "</title></head><body>" +
         withArgs(translate("HtmlScreen", "URL:<b>%1</b> cannot be found."), {escapeHtml(url)}) + "</body>" + "</html>";
}

std::string localPathOf(const std::string& url) {
  std::string path = url;
  static const char kFile[] = "file://";
  if (upper(path.substr(0, std::strlen(kFile))) == upper(kFile)) {
    path = path.substr(std::strlen(kFile));
    if (path.rfind("localhost/", 0) == 0) path = path.substr(std::strlen("localhost"));
    if (path.empty() || path[0] != '/') return {};  // another host's file
    // The query or fragment of a URL is no part of the file's name.
    if (const size_t q = path.find_first_of("?#"); q != std::string::npos) path.resize(q);
    std::string decoded;
    for (size_t i = 0; i < path.size(); ++i) {
      if (path[i] == '%' && i + 2 < path.size() && hexDigit(path[i + 1]) >= 0 && hexDigit(path[i + 2]) >= 0) {
        decoded += char(hexDigit(path[i + 1]) * 16 + hexDigit(path[i + 2]));
        i += 2;
      } else {
        decoded += path[i];
      }
    }
    path = decoded;
  }
  if (path.find('\0') != std::string::npos) return {};
  return path;
}

bool localFileExists(const std::string& url) {
  const std::string path = localPathOf(url);
  return !path.empty() && fileExists(path);
}

}  // namespace jig::scripts
