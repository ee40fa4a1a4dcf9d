#include "platform/gui/window_placement.h"

#include <QLayout>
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

QRect RoomBesideOwner(const QRect& area, const QRect& owner, int menuBottom, QSize frame, QSize minFrame, int gap) {
  const QSize whole = frame.boundedTo(area.size());
  const QSize least = minFrame.boundedTo(whole);
  const int right = area.right() - owner.right() - gap;
  const int left = owner.left() - gap - area.left();
  const int below = area.bottom() - owner.bottom() - gap;
  const bool onTheRight = right >= left;
  const int side = std::max(right, left);
  const auto beside = [&](int width) {
    const int x = onTheRight ? owner.right() + 1 + gap : owner.left() - gap - width;
    const int y = std::clamp(owner.top(), area.top(), area.bottom() + 1 - whole.height());
    return QRect(x, y, width, whole.height());
  };
  const auto under = [&](int height) {
    const int x = std::clamp(owner.left(), area.left(), area.right() + 1 - whole.width());
    return QRect(x, owner.bottom() + 1 + gap, whole.width(), height);
  };
  if (side >= whole.width()) return beside(whole.width());
  if (below >= whole.height()) return under(whole.height());
  // Neither has room for it whole: smaller, where more of it shows.
  const qint64 besideArea = side >= least.width() ? qint64{side} * whole.height() : -1;
  const qint64 underArea = below >= least.height() ? qint64{below} * whole.width() : -1;
  if (besideArea >= 0 || underArea >= 0) return besideArea >= underArea ? beside(side) : under(below);
  // No room anywhere: as small as it goes, at the screen's edge on the
  // roomier side, over as little of the owner as that allows and clear of
  // its menus.
  const int top = std::clamp(menuBottom, area.top(), area.bottom() + 1 - least.height());
  const int x = onTheRight ? area.right() + 1 - least.width() : area.left();
  return QRect(x, top, least.width(), std::min(whole.height(), area.bottom() + 1 - top));
}

void PlaceWhereThereIsRoom(QWidget* window, QSize size, const QWidget* owner, int gap) {
  const QScreen* screen = owner ? owner->screen() : nullptr;
  if (!screen) return;
  // The window has no frame before it is shown; the owner's is the same kind.
  const QMargins frame = FrameMargins(owner->window());
  const int menuBottom = ClientArea(owner)->mapToGlobal(QPoint(0, 0)).y();
  // As the window will be shown: polished, its layout in force.
  window->ensurePolished();
  if (QLayout* layout = window->layout()) layout->activate();
  QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
  if (const QLayout* layout = window->layout()) least = least.expandedTo(layout->totalMinimumSize());
  // The frame is guessed from the owner's, but a window that can be resized
  // may have a deeper one at the bottom (a resize handle): the gap is kept
  // at the screen's bottom too, so that its frame stays on the screen.
  const QRect area = screen->availableGeometry().adjusted(0, 0, 0, -gap);
  const QRect at = RoomBesideOwner(area, owner->window()->frameGeometry(), menuBottom, size.grownBy(frame),
                                   least.grownBy(frame), gap);
  window->resize(at.size().shrunkBy(frame));
  window->move(at.topLeft());  // a top level's move() places its frame's corner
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
