#pragma once
// Window and dialog layouts are given in dialog units. One horizontal unit
// is a quarter and one vertical unit an eighth of the dialog font's base
// units, fixed here at 9 x 16 pixels so layouts hold whatever fonts a
// machine has; Qt scales the pixels on HiDPI screens.

#include <QFont>
#include <QRect>

namespace zp::platform {

inline constexpr int kBaseUnitX = 9;
inline constexpr int kBaseUnitY = 16;

constexpr int DialogUnitsToPixelsX(int du) { return du * kBaseUnitX / 4; }
constexpr int DialogUnitsToPixelsY(int du) { return du * kBaseUnitY / 8; }

inline QRect DialogRect(int x, int y, int width, int height) {
  return {DialogUnitsToPixelsX(x), DialogUnitsToPixelsY(y), DialogUnitsToPixelsX(width), DialogUnitsToPixelsY(height)};
}

// A 13-pixel sans-serif face with Helvetica's widths (the desktop's default
// where none is installed), which fits the 9 x 16 base units.
QFont DialogFont();

}  // namespace zp::platform
