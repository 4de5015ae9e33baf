// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/core/translation.h"

#include <atomic>

namespace jig::core {

namespace {
std::atomic<TranslationLookup> installedLookup{nullptr};
std::string& language() {
  static std::string s;
  return s;
}
}  // namespace

void setTranslationLookup(TranslationLookup lookup, const std::string& lang) {
  // A null lookup clears the language too. Only the pointer is atomic, so no other thread may read
  // the language during this call.
  language() = lookup ? lang : std::string();
  installedLookup.store(lookup);
}

std::string translationLanguage() { return language(); }

std::string translate(const char* context, const char* source) {
  // Loaded once, so the pointer tested is the pointer called.
  if (const TranslationLookup lookup = installedLookup.load()) {
    std::string text = lookup(context, source);
    if (!text.empty()) return text;
  }
  return source;
}

std::string withArgs(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Just one digit is read: "%10" is the first argument followed by "0".
    if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const size_t n = size_t(text[i + 1] - '1');
      if (n < args.size()) {
        out += args.begin()[n];
        // Skips the digit, as the loop's own increment covers only the percent sign.
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace jig::core
