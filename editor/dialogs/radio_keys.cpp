/*
 * Gives a group of radio buttons arrow-key movement and a single Tab stop by watching the buttons'
 * events. Focus and key events arrive in eventFilter, which turns them into ordinary clicks; the
 * resulting toggled signals make PlaceTabStop follow the checked button.
 */
#include "dialogs/radio_keys.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QKeyEvent>
#include <algorithm>

namespace zp {

namespace {

class RadioKeys : public QObject {
 public:
  // The first button becomes the parent and so deletes this object. The base is initialised before
  // group_, so front() is read before the vector is moved away.
  explicit RadioKeys(std::vector<QAbstractButton*> group) : QObject(group.front()), group_(std::move(group)) {
    for (QAbstractButton* button : group_) {
      button->installEventFilter(this);
      connect(button, &QAbstractButton::toggled, this, [this] { PlaceTabStop(); });
    }
    PlaceTabStop();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* button = static_cast<QAbstractButton*>(watched);
    if (event->type() == QEvent::FocusIn) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && !button->isChecked()) Click(button);
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrow keys on the keypad carry KeypadModifier and still count; with any other modifier the
    // key is left to the button.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    int step = 0;
    if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Right) step = 1;
    else if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Left) step = -1;
    else return false;
    QAbstractButton* to = Next(button, step);
    // Reports the key as handled, so Qt does not move the focus out of the group instead.
    if (!to) return true;
    // This reason keeps the FocusIn branch from clicking as well, so the button is clicked once,
    // below.
    to->setFocus(Qt::OtherFocusReason);
    if (!to->isChecked()) Click(to);
    return true;
  }

 private:
  // The next enabled, visible button round the group, or none.
  QAbstractButton* Next(QAbstractButton* from, int step) const {
    const auto n = static_cast<int>(group_.size());
    const auto at = static_cast<int>(std::find(group_.begin(), group_.end(), from) - group_.begin());
    for (int k = 1; k < n; ++k) {
      // Adding n keeps the index positive when stepping back: from 0 with step -1 and four
      // buttons, (-1 + 4) % 4 gives 3.
      QAbstractButton* b = group_[static_cast<std::size_t>(((at + step * k) % n + n) % n)];
      if (b->isEnabled() && b->isVisibleTo(b->window())) return b;
    }
    return nullptr;
  }
  static void Click(QAbstractButton* button) {
    if (button->isEnabled()) button->click();
  }
  // Only the chosen button (the first while none is) is a Tab stop.
  void PlaceTabStop() {
    const auto chosen = std::find_if(group_.begin(), group_.end(), [](QAbstractButton* b) { return b->isChecked(); });
    QAbstractButton* stop = chosen == group_.end() ? group_.front() : *chosen;
    for (QAbstractButton* button : group_) button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
  }

  std::vector<QAbstractButton*> group_;
};

}  // namespace

void ChooseByKeyboard(const std::vector<QAbstractButton*>& group) {
  if (group.size() > 1) new RadioKeys(group);
}

}  // namespace zp
