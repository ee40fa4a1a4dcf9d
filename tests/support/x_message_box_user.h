#pragma once
// Works real message boxes as a user does: each box, once it is up and has
// the focus, gets the next action (keys as xdotool names them, or a click on
// one of its buttons), from inside the box's own event loop. A test that
// opens a box by real input cannot answer it afterwards: the box's loop runs
// inside that input's handling until the box closes.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>

namespace zp::testing {

struct BoxAction {
  QString keys;
  QMessageBox::StandardButton click = QMessageBox::NoButton;
};
inline BoxAction Keys(const char* keys) { return {QString::fromLatin1(keys)}; }
inline BoxAction Click(QMessageBox::StandardButton button) { return {QString(), button}; }

class BoxUser {
 public:
  explicit BoxUser(std::deque<BoxAction> actions);
  bool Done() const { return actions_.empty(); }
  QStringList texts;  // the text of the box each action went to

 private:
  void Tick();

  std::deque<BoxAction> actions_;
  QTimer timer_;
  bool busy_ = false;
};

}  // namespace zp::testing
