// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

namespace jig::core {

// Stored strings are bytes. Shown or printed, they are UTF-8 when they already are valid UTF-8,
// and Windows-1252 otherwise.
bool isValidUtf8(const std::string& bytes);
std::string displayText(const std::string& bytes);

}  // namespace jig::core
