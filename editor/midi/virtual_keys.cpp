#include "midi/virtual_keys.h"

#include <QKeyEvent>

#include "midi/audition.h"

namespace zp {

int VirtualKeyOf(const QKeyEvent& event) {
  // Qt's codes of the printable ASCII characters are the characters, with
  // letters in capitals; anything else types no character the audition knows.
  const int key = event.key();
  const int symbol = key >= 0x20 && key < 0x7F ? key : 0;
  return VirtualKeyFor(symbol, event.modifiers() & Qt::KeypadModifier, static_cast<int>(event.nativeScanCode()));
}

}  // namespace zp
