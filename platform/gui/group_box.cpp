/*
 * Sends a group box's mnemonic to a control beside it: event() takes the shortcut, and
 * FirstControlAfter() walks the parent's child list from this box onward.
 */
#include "platform/gui/group_box.h"

#include <QEvent>

namespace zp::platform {

QWidget* GroupBox::FirstControlAfter() const {
  const QWidget* parent = parentWidget();
  if (!parent) return nullptr;
  const QObjectList& siblings = parent->children();
  const auto self = siblings.indexOf(const_cast<GroupBox*>(this));
  // Another group box does not end the search, so an empty group passes the focus on to a later
  // group's control.
  for (auto i = self + 1; i < siblings.size(); ++i) {
    auto* w = qobject_cast<QWidget*>(siblings[i]);
    if (w && !w->isWindow() && !w->isHidden() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
      return w;
    }
  }
  return nullptr;
}

bool GroupBox::event(QEvent* e) {
  if (e->type() == QEvent::Shortcut && !isCheckable()) {
    if (QWidget* target = FirstControlAfter()) {
      target->setFocus(Qt::ShortcutFocusReason);
      window()->setAttribute(Qt::WA_KeyboardFocusChange);
    }
    // Taken even without a target, so QGroupBox never starts its own search.
    return true;
  }
  return QGroupBox::event(e);
}

}  // namespace zp::platform
