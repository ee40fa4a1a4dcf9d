#include "app/menu_keys_back.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace zp {

namespace {

class KeysBack : public QObject {
 public:
  explicit KeysBack(QMenuBar* bar) : QObject(bar), bar_(bar) {
    bar->installEventFilter(this);
    for (QAction* action : bar->actions()) Watch(action);
    // The widget the keys went to before the bar took them.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
      if (now == bar_ && old && old != bar_ && old->window() == bar_->window()) before_ = old;
    });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == bar_ && event->type() == QEvent::ActionAdded) {
      Watch(static_cast<QActionEvent*>(event)->action());
    } else if (watched != bar_ && event->type() == QEvent::Hide) {
      // Qt gives the bar the keys after the menu has gone (Escape), and
      // opens the neighbour's menu at once (Left, Right): look once both are done.
      QMetaObject::invokeMethod(this, [this] { Back(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void Watch(QAction* action) {
    if (QMenu* menu = action ? action->menu() : nullptr) menu->installEventFilter(this);
  }
  void Back() {
    if (QApplication::activePopupWidget() || !bar_->hasFocus()) return;
    // The focus leaving the bar ends its keyboard navigation.
    if (before_) before_->setFocus(Qt::MenuBarFocusReason);
    else bar_->clearFocus();
  }

  QMenuBar* bar_;
  QPointer<QWidget> before_;
};

}  // namespace

void GiveKeysBackAfterMenus(QMenuBar* bar) { new KeysBack(bar); }

}  // namespace zp
