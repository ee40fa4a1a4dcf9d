#pragma once
// Every message box of a program goes through this interface, so tests can
// answer them.

#include <QString>

class QWidget;

namespace zp::platform {

enum class MsgIcon { None, Warning, Question, Information, Stop };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual MsgAnswer Show(QWidget* owner, const QString& caption, const QString& text, MsgIcon icon,
                         MsgButtons buttons) = 0;
};

// Qt's message box; with the grey look its background is light grey.
class QtMessageBoxes : public MessageBoxes {
 public:
  explicit QtMessageBoxes(bool grayLook = false) : grayLook_(grayLook) {}
  void SetGrayLook(bool on) { grayLook_ = on; }
  MsgAnswer Show(QWidget* owner, const QString& caption, const QString& text, MsgIcon icon,
                 MsgButtons buttons) override;

 private:
  bool grayLook_;
};

}  // namespace zp::platform
