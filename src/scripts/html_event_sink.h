// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The click sink of the HTML screens and the document operations they use, written against the
// HTML view interface.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/html_view.h"
#include "scripts/script_actions.h"
#include "scripts/scripts_layer.h"

namespace jig::scripts {

using ScriptExecuteHandler = std::function<void(EventSender* sender, ScriptCall& aScript)>;

// Turns every click on a subscribed element into its one script and hands it on.
class HtmlEventSink : public EventSender {
 public:
  HtmlEventSink();
  HtmlEventSink(const HtmlEventSink&) = delete;
  HtmlEventSink& operator=(const HtmlEventSink&) = delete;

  HtmlView* browser() const { return m_browser; }
  void setBrowser(HtmlView* browser) { m_browser = browser; }
  const ScriptExecuteHandler& onExecute() const { return m_onExecute; }
  void setOnExecute(ScriptExecuteHandler event) { m_onExecute = std::move(event); }
  ScriptCall& script() { return *m_script; }

  // A click on a subscribed element, Source being the element clicked (-1: none known).
  void click(int32_t source, bool& returnValue);
  // Rewrites the script from a link target or a button name.
  void parseCommand(const std::string& text, int32_t element);

 private:
  void anchorClick(int32_t anchor);

  std::unique_ptr<ScriptCall> m_script;
  HtmlView* m_browser = nullptr;
  ScriptExecuteHandler m_onExecute;
};

// The part of a link target after its last '/' (all of it when there is none).
std::string commandOfLink(const std::string& text);

// INPUT kinds by their type.
bool isPushButtonInput(const HtmlView& browser, int32_t element);
bool isImageInput(const HtmlView& browser, int32_t element);

// The first FORM whose action is exactly "ACT_NEW_HIGHSCORE_ENTRY", or -1.
int32_t findEntryForm(const HtmlView& browser);
// The value of the first text INPUT named exactly "HIGHSCORE_ENTRY_NAME"; empty when none.
std::string entryNameOf(const HtmlView& browser);
// Replaces every occurrence of Find (case-insensitive, also inside words) in the text under Body;
// the search goes on after each replacement, so replaced text is never searched again.
void replaceBodyText(HtmlView& browser, int32_t body, const std::string& find, const std::string& replacement);
void loadHtmlFromString(HtmlView& browser, const std::string& text);

// The page shown in place of a file that cannot be found.
std::string errorPageHtml(const std::string& url);
// The local path a "file://" URL or a plain path names; empty for another host's file.
std::string localPathOf(const std::string& url);
// Whether a URL or path names an existing local file ("file://" URLs and plain paths).
bool localFileExists(const std::string& url);

}  // namespace jig::scripts
