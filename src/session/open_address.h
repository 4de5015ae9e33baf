// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the commands that open a document or address (script IDs 11 and 17) may hand to the
// desktop. Their text comes from the package (a page's link, a banner, a menu), so it may open no
// program, no desktop entry and nothing outside the package's own folders.

#include <string>
#include <vector>

#include "session/session_layer.h"

namespace jig::session {

// The target to open for Text: a web or mail address as it is ("http:", "https:", "mailto:"), or
// the absolute path of a regular file inside one of Folders (a relative name is taken beneath
// the first) that nobody may run and that is no desktop entry. Empty, with Why set, for anything
// else. Nothing is guessed: text without one of those schemes is a file name.
std::string openableTarget(const std::string& text, const std::vector<std::string>& folders, std::string& why);

}  // namespace jig::session
