#pragma once
// The Windows virtual-key codes the audition is written in, from Qt's keys.

class QKeyEvent;

namespace zp {

// The code of the key, or 0 for a key the audition has no use for.
int VirtualKeyOf(const QKeyEvent& event);

}  // namespace zp
