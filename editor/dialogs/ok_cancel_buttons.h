#pragma once
// OK and Cancel for the editor's own windows (Locks, Morph), lettered and
// plain as the parameter dialogs' buttons are: Qt's standard buttons carry
// no mnemonic, and its style gives them pictures that no other window of
// the editor has. Accepted and rejected end the dialog.

#include <QString>

class QDialog;
class QDialogButtonBox;

namespace zp {

QDialogButtonBox* OkCancelButtons(QDialog* dialog, const QString& cancelText = QStringLiteral("&Cancel"));

}  // namespace zp
