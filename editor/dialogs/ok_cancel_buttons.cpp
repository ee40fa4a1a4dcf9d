/*
 * Makes an OK and Cancel box whose signals accept or reject the given dialog. The dialog becomes
 * the box's parent and deletes it; the caller only has to put it in a layout.
 */
#include "dialogs/ok_cancel_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QPushButton>

namespace zp {

QDialogButtonBox* OkCancelButtons(QDialog* dialog, const QString& cancelText) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
  ok->setText(QStringLiteral("&OK"));
  cancel->setText(cancelText);
  // An empty icon replaces the picture that the style may have given the standard button.
  ok->setIcon(QIcon());
  cancel->setIcon(QIcon());
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace zp
