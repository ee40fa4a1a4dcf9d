#pragma once
// A group box as the dialogs lay it out: a frame drawn around controls that
// are its siblings, not its children, and that follow it in the dialog's
// order. Its mnemonic moves the focus to the first of them that takes the
// focus, as the title of such a group does on the platform the dialogs were
// designed on; Qt's own group box looks among its children only.

#include <QGroupBox>

namespace zp::platform {

class GroupBox : public QGroupBox {
  Q_OBJECT
 public:
  using QGroupBox::QGroupBox;

  // The control the mnemonic moves the focus to, if any.
  QWidget* FirstControlAfter() const;

 protected:
  bool event(QEvent* e) override;
};

}  // namespace zp::platform
