#include "midi/virtual_keys.h"

#include <QKeyEvent>

#include "midi/audition.h"

namespace zp {

int VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  // Letters and digits share their codes with ASCII capitals and digits.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 0x41 + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    if (key == Qt::Key_0 && (event.modifiers() & Qt::KeypadModifier)) return vk::kNumpad0;
    return 0x30 + (key - Qt::Key_0);
  }
  if (key == Qt::Key_Comma) return vk::kComma;
  if (key == Qt::Key_Period) return vk::kPeriod;
  return 0;
}

}  // namespace zp
