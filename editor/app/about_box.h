#pragma once
// About box, dialog 256.

#include <QDialog>

namespace zp {

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  AboutBox(QWidget* owner, bool grayMode);
};

}  // namespace zp
