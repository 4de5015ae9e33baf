// SPDX-License-Identifier: GPL-2.0-or-later
#include "scripts/html_event_sink.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/core/files.h"
#include "scripts/script_ids.h"

namespace {
std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A whole decimal integer with an optional sign that fits in 32 bits.
std::optional<int32_t> WholeInteger(const std::string& s) {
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
size_t FindNoCase(const std::string& Text, const std::string& Find, size_t From) {
  if (Find.empty() || Text.size() < Find.size()) return std::string::npos;
  for (size_t i = From; i + Find.size() <= Text.size(); ++i) {
    size_t k = 0;
    while (k < Find.size() && std::tolower(static_cast<unsigned char>(Text[i + k])) ==
                                  std::tolower(static_cast<unsigned char>(Find[k])))
      ++k;
    if (k == Find.size()) return i;
  }
  return std::string::npos;
}

bool IsInside(const IHTMLView& Browser, int32_t Element, int32_t Ancestor) {
  // Parent chains come from the engine; a bound keeps a damaged one from looping.
  for (int32_t steps = 0; Element >= 0 && steps <= Browser.ElementCount(); ++steps) {
    if (Element == Ancestor) return true;
    Element = Browser.ParentElement(Element);
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string EscapeHTML(const std::string& s) {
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

THTMLEventSink::THTMLEventSink() : FScript(std::make_unique<TScriptItem>()) {}

std::string CommandOfLink(const std::string& Text) {
  const size_t slash = Text.rfind('/');
  return slash == std::string::npos ? Text : Text.substr(slash + 1);
}

void THTMLEventSink::ParseCommand(const std::string& Text, int32_t Element) {
  TScriptItem& s = *FScript;
  const std::string command = CommandOfLink(Text);
  static const struct {
    const char* Command;
    int32_t ID;
  } kPlain[] = {{"ACT_CLOSE", sidClose},       {"ACT_NONE", sidNone},
                {"ACT_EXIT_APP", sidExit},     {"ACT_EXIT_APP_NO_CONFIRM", sidExitNoConfirm},
                {"ACT_ABOUT_DLG", sidAbout},   {"ACT_NEW_GAME", sidNewGame},
                {"ACT_LOAD_GAME", sidOpenGame}};
  for (const auto& p : kPlain)
    if (command == p.Command) {
      s.SetID(p.ID);
      return;
    }
  if (command == "ACT_EXECUTE_APP") {
    s.SetID(sidOpenDocument);
    s.Parameter().Clear();
    const bool button = FBrowser && Element >= 0 && FBrowser->TagName(Element) == "BUTTON";
    s.AddTextParameter(FBrowser && Element >= 0 ? FBrowser->Attribute(Element, button ? "type" : "target") : "");
    return;
  }
  static const std::string kPlay = "ACT_PLAY_";
  if (const size_t at = command.find(kPlay); at != std::string::npos) {
    const std::optional<int32_t> n = WholeInteger(command.substr(at + kPlay.size()));
    if (!n || *n == -1) {
      s.SetID(sidNone);
      return;
    }
    s.SetID(sidPlayPicture);
    s.Parameter().Clear();
    const int32_t v = *n;
    s.Parameter().Add(spkInteger, 4, &v);
    return;
  }
  s.SetID(sidOpenHidden);
  s.Parameter().Clear();
  s.AddTextParameter(Text);
}

void THTMLEventSink::AnchorClick(int32_t Anchor) { ParseCommand(FBrowser->AnchorHref(Anchor), Anchor); }

void THTMLEventSink::Click(int32_t Source, bool& ReturnValue) {
  if (!FScript || !FBrowser || !FBrowser->HasDocument()) return;
  ReturnValue = false;
  const IHTMLView& b = *FBrowser;
  // What the click was on: the source itself when it is a link, a button or a push button, else
  // the link or button it lies in, so that a picture or styled text inside a link is that link.
  int32_t element = Source;
  for (int32_t steps = 0; element >= 0 && steps <= b.ElementCount(); ++steps) {
    const std::string tag = b.TagName(element);
    if (tag == "A" || tag == "BUTTON" || (tag == "INPUT" && (IsPushButtonInput(b, element) || IsImageInput(b, element))))
      break;
    element = b.ParentElement(element);
  }
  bool rewritten = true;
  const std::string tag = element >= 0 ? b.TagName(element) : std::string();
  if (tag == "A") {
    AnchorClick(element);
  } else if (tag == "BUTTON") {
    ParseCommand(b.Attribute(element, "name"), element);
  } else if (tag == "INPUT" && FindEntryForm(b) >= 0) {
    // The entry form's button ends the name entry. The parameters a previous click left are
    // dropped, so that the dispatcher never opens a stale document for it.
    FScript->SetID(sidOpenDocument);
    FScript->Parameter().Clear();
  } else {
    rewritten = false;
  }
  // A click that rewrote nothing runs nothing: the script still holds the previous command.
  if (rewritten && FOnExecute) {
    const TExecuteEvent handler = FOnExecute;
    handler(this, *FScript);
  }
}

// ---- document operations ----

bool IsPushButtonInput(const IHTMLView& Browser, int32_t Element) {
  if (Browser.TagName(Element) != "INPUT") return false;
  const std::string type = Browser.InputType(Element);
  return type == "button" || type == "submit" || type == "reset";
}

bool IsImageInput(const IHTMLView& Browser, int32_t Element) {
  return Browser.TagName(Element) == "INPUT" && Browser.InputType(Element) == "image";
}

int32_t FindEntryForm(const IHTMLView& Browser) {
  for (int32_t i = 0; i < Browser.ElementCount(); ++i)
    if (Browser.TagName(i) == "FORM" && Browser.Attribute(i, "action") == "ACT_NEW_HIGHSCORE_ENTRY") return i;
  return -1;
}

std::string GetEntryName(const IHTMLView& Browser) {
  for (int32_t i = 0; i < Browser.ElementCount(); ++i)
    if (Browser.TagName(i) == "INPUT" && Browser.InputType(i) == "text" &&
        Browser.Attribute(i, "name") == "HIGHSCORE_ENTRY_NAME")
      return Browser.InputValue(i);
  return {};
}

void ReplaceBodyText(IHTMLView& Browser, int32_t Body, const std::string& Find, const std::string& Replacement) {
  if (Find.empty()) return;
  for (int32_t n = 0; n < Browser.TextNodeCount(); ++n) {
    if (!IsInside(Browser, Browser.TextNodeParent(n), Body)) continue;
    std::string text = Browser.TextNodeData(n);
    bool changed = false;
    for (size_t at = FindNoCase(text, Find, 0); at != std::string::npos;
         at = FindNoCase(text, Find, at + Replacement.size())) {
      text.replace(at, Find.size(), Replacement);
      changed = true;
    }
    if (changed) Browser.SetTextNodeData(n, text);
  }
}

void LoadHTMLFromString(IHTMLView& Browser, const std::string& Text) { Browser.LoadHTMLFromString(Text); }

std::string ErrorPageHTML(const std::string& URL) {
  // The name is written as text: a name holding markup must not become part of the page.
  return "<html><head><title>Error Loading</title></head><body>URL:<b>" + EscapeHTML(URL) + "</b> cannot be found." +
         "</body>" + "</html>";
}

bool LocalFileExists(const std::string& URL) {
  std::string path = URL;
  static const char kFile[] = "file://";
  if (Upper(path.substr(0, std::strlen(kFile))) == Upper(kFile)) {
    path = path.substr(std::strlen(kFile));
    if (path.rfind("localhost/", 0) == 0) path = path.substr(std::strlen("localhost"));
    if (path.empty() || path[0] != '/') return false;  // another host's file
    // The query or fragment of a URL is no part of the file's name.
    if (const size_t q = path.find_first_of("?#"); q != std::string::npos) path.resize(q);
    std::string decoded;
    for (size_t i = 0; i < path.size(); ++i) {
      if (path[i] == '%' && i + 2 < path.size() && HexDigit(path[i + 1]) >= 0 && HexDigit(path[i + 2]) >= 0) {
        decoded += char(HexDigit(path[i + 1]) * 16 + HexDigit(path[i + 2]));
        i += 2;
      } else {
        decoded += path[i];
      }
    }
    path = decoded;
  }
  if (path.find('\0') != std::string::npos) return false;
  return !path.empty() && FileExists(path);
}
