// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

namespace jig::core {

// Holds plain integer points and rectangles, compared field by field; a default rectangle is all
// zeros, so it is empty and contains no point.
struct Point {
  int32_t x = 0;
  int32_t y = 0;
  constexpr bool operator==(const Point&) const = default;
};

// Right and bottom are exclusive.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  constexpr int32_t width() const { return right - left; }
  constexpr int32_t height() const { return bottom - top; }
  // Crossed edges count as empty too: left 5 and right 2 give a width() of -3.
  constexpr bool isEmpty() const { return right <= left || bottom <= top; }
  constexpr bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace jig::core
