#pragma once
// The Windows virtual-key codes the audition is written in, from Qt's keys.

class QKeyEvent;

namespace zp {

// The code of the key, or 0 for a key the audition has no use for. Shift
// does not change it: Shift+2 is the key 2.
int VirtualKeyOf(const QKeyEvent& event);

}  // namespace zp
