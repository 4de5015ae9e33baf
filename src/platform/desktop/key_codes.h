// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "platform/desktop/desktop_layer.h"

namespace jig::desktop {

// Virtual-key codes the session reacts to. Views report keys with these codes (the Windows
// virtual-key numbering: letters as upper-case ASCII, digits as ASCII).
namespace key_code {
constexpr uint16_t kBack = 8;
constexpr uint16_t kTab = 9;
constexpr uint16_t kReturn = 13;
constexpr uint16_t kEscape = 27;
constexpr uint16_t kSpace = 32;
constexpr uint16_t kLeft = 37;
constexpr uint16_t kUp = 38;
constexpr uint16_t kRight = 39;
constexpr uint16_t kDown = 40;
constexpr uint16_t kDelete = 46;
constexpr uint16_t kNumpad1 = 97;  // shares its code with lower-case 'a'
constexpr uint16_t kNumpad4 = 100;  // shares its code with lower-case 'd'
constexpr uint16_t kF1 = 112;
constexpr uint16_t kF11 = 122;
}  // namespace key_code

}  // namespace jig::desktop
