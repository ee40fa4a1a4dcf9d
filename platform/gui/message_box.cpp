#include "platform/gui/message_box.h"

#include <QMessageBox>

#include "platform/gui/gray_look.h"

namespace zp::platform {

MsgAnswer QtMessageBoxes::Show(QWidget* owner, const QString& caption, const QString& text, MsgIcon icon,
                               MsgButtons buttons) {
  QMessageBox box(owner);
  box.setWindowTitle(caption);
  // Texts keep the line breaks they were written with; Qt wants plain ones.
  box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Stop: box.setIcon(QMessageBox::Critical); break;
  }
  switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
  }
  ApplyGrayLook(&box, grayLook_);
  switch (box.exec()) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: return buttons == MsgButtons::OkCancel || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Cancel
                                                                                          : MsgAnswer::Ok;
  }
}

}  // namespace zp::platform
