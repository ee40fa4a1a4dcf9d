#include "controls/control_frame.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace zp {

void DrawControlFrame(QPainter& p, const QRect& rect, bool strong, bool grayMode) {
  // Right and bottom are exclusive, as the rectangle's edges are given.
  const int l = rect.left(), t = rect.top(), r = rect.right() + 1, b = rect.bottom() + 1;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  if (grayMode) {
    const auto polyline = [&](QColor c, std::initializer_list<QPoint> points) {
      p.setPen(QPen(c, 1));
      QPolygon poly;
      for (QPoint pt : points) poly << pt;
      p.drawPolyline(poly);
    };
    polyline(QColor(64, 64, 64), {{l, b - 2}, {l, t}, {r - 1, t}});
    polyline(Qt::white, {{r - 1, t}, {r - 1, b - 1}, {l - 1, b - 1}});
    polyline(Qt::black, {{l + 1, b - 3}, {l + 1, t + 1}, {r - 2, t + 1}});
    polyline(QColor(192, 192, 192), {{r - 2, t + 1}, {r - 2, b - 2}, {l, b - 2}});
  } else {
    p.setPen(QPen(strong ? QColor(Qt::black) : QApplication::palette().color(QPalette::WindowText), 1));
    p.drawRect(QRect(l, t, r - l - 1, b - t - 1));
  }
  p.restore();
}

}  // namespace zp
