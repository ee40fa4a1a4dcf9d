#pragma once
// "PMBox": a three-state sign box (blank, plus, minus) with its caption, in
// rows of four under the EG Time scroll bars. Towards its dialog it is a
// push button: a completed click or space-bar press emits clicked(); the
// dialog then steps the value.

#include <QWidget>

namespace zp {

class PMBox : public QWidget {
  Q_OBJECT
 public:
  PMBox(const QString& caption, bool grayMode, QWidget* parent);

  int GetCheck() const { return value_; }              // BM_GETCHECK
  void SetCheck(int value);                            // BM_SETCHECK, clamped to -1..+1
  void StepUp(bool redraw);                            // PMB_STEPUP: blank, plus, minus, blank
  void StepDown(bool redraw);                          // PMB_STEPDOWN
  int PressState() const { return pressState_; }
  QRect BoxRect() const;
  QRect CaptionRect() const;

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void keyReleaseEvent(QKeyEvent*) override;
  void focusInEvent(QFocusEvent*) override;
  void focusOutEvent(QFocusEvent*) override;

 private:
  void TellValue();  // to a screen reader, when one listens

  bool pressedLook_ = false;
  int value_ = 0;
  int pressState_ = 0;  // 0 not pressed, 1 pressed over the box, 2 mouse pressed but outside
  bool grayMode_;
};

}  // namespace zp
