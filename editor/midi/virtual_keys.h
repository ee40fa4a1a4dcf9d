#pragma once
// The Windows virtual-key codes the audition is written in, from Qt's keys.

class QKeyEvent;

namespace zp {

// The code of the key, or 0 for a key the audition has no use for. Shift
// does not change it: Shift+2 is the key 2.
int VirtualKeyOf(const QKeyEvent& event);
// The key's place on the keyboard, the same at its press and its release
// whatever the modifiers: the scan code (X11 and Wayland give the XKB key
// number). Events the program makes itself have none and are known by
// their key.
int KeyPlaceOf(const QKeyEvent& event);

}  // namespace zp
