#pragma once
// A scroll bar that also reports the end of every mouse or key gesture, as
// the dialogs store and send the final value once more when a gesture ends.

#include <QScrollBar>

namespace zp {

class ParamScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  using QScrollBar::QScrollBar;

 signals:
  void endScroll();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    QScrollBar::mouseReleaseEvent(e);
    emit endScroll();
  }
  void keyReleaseEvent(QKeyEvent* e) override;
};

}  // namespace zp
