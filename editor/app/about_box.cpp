/*
 * Lays out the editor's About box from fixed dialog units: icon, three centred lines of text and
 * an OK button that accepts the dialog. The grey look and the placement come last, once the
 * children exist and the size is fixed.
 */
#include "app/about_box.h"

#include <QLabel>
#include <QPushButton>

#include "platform/gui/dialog_units.h"
#include "platform/gui/gray_look.h"
#include "platform/gui/window_placement.h"
#include "resources/app_icon.h"

namespace zp {

using platform::DialogRect;

AboutBox::AboutBox(QWidget* owner, bool grayMode) : QDialog(owner) {
  setWindowTitle(QStringLiteral("About Voxandel"));
  setFont(platform::DialogFont());
  setFixedSize(DialogRect(0, 0, 126, 55).size());
  // With CustomizeWindowHint the title bar gets just the parts named here, so no minimise or
  // maximise button is asked for.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  auto* icon = new QLabel(this);
  icon->setPixmap(res::AppIcon().pixmap(32, 32));
  icon->setGeometry(DialogRect(6, 5, 16, 16));

  struct Line {
    const char* text;
    int y;
    bool bold;
  };
  for (const Line line : {Line{"ZP-40 Voxandel", 5, true}, Line{"Windows Version 1.0", 16, false},
                          Line{"MIDI Parameter Editor for MS-Windows", 26, false}}) {
    auto* label = new QLabel(QString::fromUtf8(line.text), this);
    label->setAlignment(Qt::AlignCenter);
    // The bold line starts at 22, where the icon ends (6 + 16). Both widths share the dialog's
    // middle: 22 + 82 / 2 = 63 and 4 + 118 / 2 = 63, half of 126.
    label->setGeometry(DialogRect(line.bold ? 22 : 4, line.y, line.bold ? 82 : 118, 10));
    if (line.bold) {
      QFont f = label->font();
      f.setBold(true);
      label->setFont(f);
    }
  }

  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setProperty("controlId", 1);
  ok->setGeometry(DialogRect(47, 38, 32, 14));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  platform::ApplyGrayLook(this, grayMode);
  platform::PlaceAtTemplatePosition(this, owner, 76, 48);
}

}  // namespace zp
