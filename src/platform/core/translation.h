// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text for the catalogues where it is only named, not yet shown (a constant); the place
// that shows it calls translate() with the same context. lupdate knows it as QT_TRANSLATE_NOOP.
#define JIG_TRANSLATE_NOOP(context, source) source

namespace jig::core {

// Looks one text up in the catalogues; returns empty when they have none for it.
using TranslationLookup = std::string (*)(const char* context, const char* source);

// Installed once at start-up, before any text is shown, by the program that loaded the
// catalogues (the Qt layer owns them), with the language they are in ("de", "fr"); without one
// every text stays English.
void setTranslationLookup(TranslationLookup lookup, const std::string& language);

// The language of the loaded catalogue, or empty while the texts are English (for the documents
// that come in one file per language).
std::string translationLanguage();

// One of our texts in the player's language, as UTF-8: the catalogues' entry for (context,
// source), or the English source itself. The same contexts serve the Qt layer's tr().
std::string translate(const char* context, const char* source);

// Replaces %1 to %9 in text by the arguments, in one pass (an argument that holds "%2" stays as
// it is), so a translation may put them in any order. A number with no argument stays.
std::string withArgs(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace jig::core
