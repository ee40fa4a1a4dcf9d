#include "platform/gui/window_placement.h"

#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "platform/gui/dialog_units.h"

namespace zp::platform {

namespace {

// The client area of a window: a main window's lies below its menu bar.
const QWidget* ClientArea(const QWidget* owner) {
  if (const auto* main = qobject_cast<const QMainWindow*>(owner); main && main->centralWidget()) {
    return main->centralWidget();
  }
  return owner;
}

QMargins FrameMargins(const QWidget* window) {
  const QWindow* handle = window ? window->windowHandle() : nullptr;
  return handle ? handle->frameMargins() : QMargins();
}

}  // namespace

bool PlaceClearOfOwner(QWidget* window, QSize size, const QWidget* owner, std::initializer_list<Side> sides,
                       int gap) {
  const QScreen* screen = owner ? owner->screen() : nullptr;
  if (!screen) return false;
  const QRect area = screen->availableGeometry();
  const QRect main = owner->window()->frameGeometry();
  // The window has no frame before it is shown; the owner's is the same kind.
  const QSize outer = size.grownBy(FrameMargins(owner->window()));
  if (outer.width() > area.width() || outer.height() > area.height()) return false;
  std::optional<QPoint> best;
  qint64 bestCover = 0;
  for (const Side side : sides) {
    QPoint at = side == Side::Right  ? QPoint(main.right() + 1 + gap, main.top())
                : side == Side::Left ? QPoint(main.left() - gap - outer.width(), main.top())
                : side == Side::Below ? QPoint(main.left(), main.bottom() + 1 + gap)
                                      : QPoint(main.left(), main.top() - gap - outer.height());
    at.setX(std::clamp(at.x(), area.left(), area.right() + 1 - outer.width()));
    at.setY(std::clamp(at.y(), area.top(), area.bottom() + 1 - outer.height()));
    const QRect covered = QRect(at, outer).intersected(main);
    const qint64 cover = covered.isEmpty() ? 0 : qint64{covered.width()} * covered.height();
    if (!best || cover < bestCover) {
      best = at;
      bestCover = cover;
    }
  }
  if (!best) return false;
  window->move(*best);  // a top level's move() places its frame's corner
  return true;
}

void PlaceAtTemplatePosition(QWidget* dialog, const QWidget* owner, int x, int y) {
  if (!owner) return;
  QPoint at = ClientArea(owner)->mapToGlobal(QPoint(0, 0)) + QPoint(DialogUnitsToPixelsX(x), DialogUnitsToPixelsY(y));
  // The dialog has no frame before it is shown; the owner's is the same kind.
  const QMargins frame = FrameMargins(owner->window());
  const QSize outer = dialog->size().grownBy(frame);
  if (const QScreen* screen = owner->screen()) {
    const QRect area = screen->availableGeometry();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
  }
  // A top level's move() places its frame's corner.
  dialog->move(at);
}

QPoint RestoredFrameTopLeft(const QWidget* window) {
  // normalGeometry() is the client rectangle (the same as geometry() while
  // minimised); its frame begins the frame's margins further up and left.
  const QMargins frame = FrameMargins(window);
  return window->normalGeometry().topLeft() - QPoint(frame.left(), frame.top());
}

void ShowOwned(QWidget* window, QWidget* owner) {
  window->winId();  // makes the native window, so it can take an owner
  QWindow* handle = window->windowHandle();
  QWindow* ownerHandle = owner ? owner->window()->windowHandle() : nullptr;
  if (handle && ownerHandle) handle->setTransientParent(ownerHandle);
  window->show();
  // The window system took the owner as the window was mapped. Qt would
  // also block the window together with its owner while a dialog is modal
  // to the owner, which the platform's owned windows never were: to Qt it
  // stays a window of its own.
  if (handle) handle->setTransientParent(nullptr);
}

}  // namespace zp::platform
