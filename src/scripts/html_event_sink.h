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

using TExecuteEvent = std::function<void(TObject* Sender, TScriptItem& AScript)>;

// Turns every click on a subscribed element into its one script and hands it on.
class THTMLEventSink : public TObject {
 public:
  THTMLEventSink();
  THTMLEventSink(const THTMLEventSink&) = delete;
  THTMLEventSink& operator=(const THTMLEventSink&) = delete;

  IHTMLView* Browser() const { return FBrowser; }
  void SetBrowser(IHTMLView* Browser) { FBrowser = Browser; }
  const TExecuteEvent& OnExecute() const { return FOnExecute; }
  void SetOnExecute(TExecuteEvent Event) { FOnExecute = std::move(Event); }
  TScriptItem& Script() { return *FScript; }

  // A click on a subscribed element, Source being the element clicked (-1: none known).
  void Click(int32_t Source, bool& ReturnValue);
  // Rewrites the script from a link target or a button name.
  void ParseCommand(const std::string& Text, int32_t Element);

 private:
  void AnchorClick(int32_t Anchor);

  std::unique_ptr<TScriptItem> FScript;
  IHTMLView* FBrowser = nullptr;
  TExecuteEvent FOnExecute;
};

// The part of a link target after its last '/' (all of it when there is none).
std::string CommandOfLink(const std::string& Text);

// INPUT kinds by their type.
bool IsPushButtonInput(const IHTMLView& Browser, int32_t Element);
bool IsImageInput(const IHTMLView& Browser, int32_t Element);

// The first FORM whose action is exactly "ACT_NEW_HIGHSCORE_ENTRY", or -1.
int32_t FindEntryForm(const IHTMLView& Browser);
// The value of the first text INPUT named exactly "HIGHSCORE_ENTRY_NAME"; empty when none.
std::string GetEntryName(const IHTMLView& Browser);
// Replaces every occurrence of Find (case-insensitive, also inside words) in the text under Body;
// the search goes on after each replacement, so replaced text is never searched again.
void ReplaceBodyText(IHTMLView& Browser, int32_t Body, const std::string& Find, const std::string& Replacement);
void LoadHTMLFromString(IHTMLView& Browser, const std::string& Text);

// The page shown in place of a file that cannot be found.
std::string ErrorPageHTML(const std::string& URL);
// Whether a URL or path names an existing local file ("file://" URLs and plain paths).
bool LocalFileExists(const std::string& URL);
