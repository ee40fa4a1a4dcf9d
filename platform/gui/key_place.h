#pragma once
// A key's place on the keyboard, the same at its press and its release
// whatever the modifiers: the scan code (X11 and Wayland give the XKB key
// number). Events the program makes itself have none and are known by
// their key, as a number below 0.

#include <QKeyEvent>

namespace zp::platform {

inline int KeyPlaceOf(const QKeyEvent& event) {
  if (event.nativeScanCode() != 0) return static_cast<int>(event.nativeScanCode());
  return -event.key();
}

}  // namespace zp::platform
