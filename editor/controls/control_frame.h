#pragma once
// The frame both custom controls draw around themselves: a sunken two-pixel
// frame with the grey look, a one-pixel line otherwise.

#include <QColor>
#include <QPoint>
#include <QRect>

class QPainter;

namespace zp {

void DrawControlFrame(QPainter& painter, const QRect& rect, bool strong, bool grayMode);

// One-pixel lines drawn from a current point, each line leaving out its end
// pixel, so that a chain of lines draws every joint once and no line reaches
// past the point it was drawn to. (QPainter draws the end pixel.)
class LinePen {
 public:
  LinePen(QPainter& painter, QColor color) : painter_(painter), color_(color) {}
  void SetColor(QColor color) { color_ = color; }
  void MoveTo(QPoint to) { at_ = to; }
  void MoveBy(int dx, int dy) { at_ += QPoint(dx, dy); }
  void LineTo(QPoint to);
  void LineBy(int dx, int dy) { LineTo(at_ + QPoint(dx, dy)); }

 private:
  QPainter& painter_;
  QColor color_;
  QPoint at_;
};

}  // namespace zp
