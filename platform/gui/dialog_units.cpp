#include "platform/gui/dialog_units.h"

#include <QStringList>

namespace zp::platform {

QFont DialogFont() {
  // The layouts were drawn for a narrow 10-point Helvetica-like face. The
  // desktop's default sans serif is often much wider (DejaVu Sans sets
  // "C#-1" in 33 pixels, more than the 29 of a 13-unit label), so faces with
  // Helvetica's widths come first and the default only after them.
  QFont font;
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                    QStringLiteral("Nimbus Sans"), QStringLiteral("Sans Serif")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(13);
  return font;
}

}  // namespace zp::platform
