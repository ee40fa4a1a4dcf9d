/*
 * A 50 ms timer looks for an active modal message box and plays the next scripted action on it.
 */
#include "support/x_message_box_user.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>

#include "support/x_display.h"

namespace zp::testing {

BoxUser::BoxUser(std::deque<BoxAction> actions) : actions_(std::move(actions)) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  timer_.start(50);
}

void BoxUser::Tick() {
  // XClick, XKeys and Pump run the event loop, so the timer fires again inside this call; busy_
  // turns those ticks away.
  if (busy_ || actions_.empty()) return;
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  // Until the box is visible and active the action stays queued for a later tick, as keys would go
  // to another window.
  if (!box || !box->isVisible() || !box->isActiveWindow()) return;
  busy_ = true;
  const BoxAction action = actions_.front();
  actions_.pop_front();
  texts << box->text();
  if (action.click != QMessageBox::NoButton) {
    QAbstractButton* button = box->button(action.click);
    EXPECT_NE(button, nullptr) << "the box has no such button";
    if (button) XClick(box->windowHandle(), button->mapTo(box, button->rect().center()));
  } else {
    XKeys({action.keys});
  }
  // A box that stays open takes the next action only once this one is through.
  Pump(200);
  busy_ = false;
}

}  // namespace zp::testing
