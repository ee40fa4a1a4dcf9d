#include "platform/gui/message_box.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>

#include "platform/gui/gray_look.h"

namespace zp::platform {

namespace {

// A Yes/No box has no way out but its two buttons: Escape and the window's
// close button leave it open until Yes or No is chosen (Qt would take No).
class AnswerBox : public QMessageBox {
 public:
  AnswerBox(QWidget* owner, bool mustAnswer) : QMessageBox(owner), mustAnswer_(mustAnswer) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (mustAnswer_ && event->matches(QKeySequence::Cancel)) {
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (mustAnswer_) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }

 private:
  bool mustAnswer_;
};

}  // namespace

MsgAnswer QtMessageBoxes::Show(QWidget* owner, const QString& caption, const QString& text, MsgIcon icon,
                               MsgButtons buttons) {
  AnswerBox box(owner, buttons == MsgButtons::YesNo);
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
  // The first button is the default one and has the focus, so Return
  // answers OK or Yes; Escape answers Cancel, or OK on a box of OK alone.
  switch (buttons) {
    case MsgButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      box.setDefaultButton(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Ok);
      break;
    case MsgButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case MsgButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case MsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Yes);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
  }
  ApplyGrayLook(&box, grayLook_);
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: break;
  }
  // Closed without an answer (its owner went away): the answer that changes nothing.
  switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel: return MsgAnswer::Cancel;
  }
  return MsgAnswer::Cancel;
}

}  // namespace zp::platform
