#include "app/menu_mnemonics.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QObject>

namespace zp {

namespace {

class MnemonicWatch : public QObject {
 public:
  explicit MnemonicWatch(QMenu* menu) : QObject(menu), menu_(menu) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != menu_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if ((mods != Qt::NoModifier && mods != Qt::AltModifier && mods != Qt::ShiftModifier) || key->text().size() != 1) {
      return false;
    }
    const QChar letter = key->text().at(0).toUpper();
    int sharing = 0;
    QList<QAction*> choosable;  // the enabled ones, in the menu's order
    for (QAction* action : menu_->actions()) {
      if (action->isSeparator() || !action->isVisible()) continue;
      const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
      if (mnemonic.isEmpty() || (mnemonic[0].toCombined() & 0xffff) != letter.unicode()) continue;
      ++sharing;
      if (action->isEnabled()) choosable.push_back(action);
    }
    // A letter of its own, or one whose items are all greyed: Qt's way.
    if (sharing < 2 || choosable.empty()) return false;
    if (choosable.size() > 1) {
      // The highlight goes to the next of them and nothing opens. Qt's own
      // move opens a submenu it lands on, which then takes the next letter
      // (and Return runs the submenu's first item); Down moves without that.
      const qsizetype at = choosable.indexOf(menu_->activeAction());
      QAction* next = choosable[(at + 1) % choosable.size()];
      for (qsizetype step = 0; step < menu_->actions().size() && menu_->activeAction() != next; ++step) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(menu_, &down);
      }
      return true;
    }
    QAction* enabled = choosable.front();
    menu_->setActiveAction(enabled);
    if (enabled->menu()) {
      // A submenu opens as the Right key opens it.
      QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
      QCoreApplication::sendEvent(menu_, &right);
      return true;
    }
    // As a click on it: the menu (and its menu bar) closes before the command runs.
    menu_->close();
    enabled->activate(QAction::Trigger);
    return true;
  }

 private:
  QMenu* menu_;
};

}  // namespace

void WatchMenuMnemonics(QMenu* menu) { menu->installEventFilter(new MnemonicWatch(menu)); }

}  // namespace zp
