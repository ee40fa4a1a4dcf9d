#include "controls/control_frame.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cstdlib>

namespace zp {

void LinePen::LineTo(QPoint to) {
  if (to.x() == at_.x() || to.y() == at_.y()) {
    // Straight across or down: one run of pixels up to the end point.
    const QPoint last = to - QPoint((to.x() > at_.x()) - (to.x() < at_.x()), (to.y() > at_.y()) - (to.y() < at_.y()));
    if (to != at_) {
      painter_.fillRect(QRect(QPoint(std::min(at_.x(), last.x()), std::min(at_.y(), last.y())),
                              QPoint(std::max(at_.x(), last.x()), std::max(at_.y(), last.y()))),
                        color_);
    }
    at_ = to;
    return;
  }
  // Bresenham's steps from the current point; the end point itself is not drawn.
  const int dx = std::abs(to.x() - at_.x()), dy = -std::abs(to.y() - at_.y());
  const int sx = at_.x() < to.x() ? 1 : -1, sy = at_.y() < to.y() ? 1 : -1;
  int x = at_.x(), y = at_.y(), err = dx + dy;
  while (x != to.x() || y != to.y()) {
    painter_.fillRect(x, y, 1, 1, color_);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  at_ = to;
}

void DrawControlFrame(QPainter& p, const QRect& rect, bool strong, bool grayMode) {
  // Right and bottom are exclusive, as the rectangle's edges are given.
  const int l = rect.left(), t = rect.top(), r = rect.right() + 1, b = rect.bottom() + 1;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  if (grayMode) {
    // Each colour continues from where the last one stopped; every line
    // leaves its end pixel to the next, so (l, b - 2) stays dark grey and
    // nothing lands outside the rectangle.
    LinePen pen(p, QColor(64, 64, 64));
    pen.MoveTo({l, b - 2});
    pen.LineTo({l, t});
    pen.LineTo({r - 1, t});
    pen.SetColor(Qt::white);
    pen.LineTo({r - 1, b - 1});
    pen.LineTo({l - 1, b - 1});
    pen.SetColor(Qt::black);
    pen.MoveTo({l + 1, b - 3});
    pen.LineTo({l + 1, t + 1});
    pen.LineTo({r - 2, t + 1});
    pen.SetColor(QColor(192, 192, 192));
    pen.LineTo({r - 2, b - 2});
    pen.LineTo({l, b - 2});
  } else {
    p.setPen(QPen(strong ? QColor(Qt::black) : QApplication::palette().color(QPalette::WindowText), 1));
    p.drawRect(QRect(l, t, r - l - 1, b - t - 1));
  }
  p.restore();
}

}  // namespace zp
