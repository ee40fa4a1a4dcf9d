#include "resources/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace zp::res {

namespace {

// A sound module's front: a dark panel, a display and three knobs.
QPixmap Draw(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  p.setPen(QPen(QColor(20, 20, 24), 1));
  p.setBrush(QColor(52, 56, 66));
  p.drawRoundedRect(QRectF(1.5, 6.5, 29, 19), 3, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 220, 160));
  p.drawRoundedRect(QRectF(4, 9.5, 12, 6), 1, 1);
  p.setBrush(QColor(230, 150, 40));
  for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(19.5 + i * 4.0, 12.5), 1.6, 1.6);
  p.setBrush(QColor(235, 235, 235));
  for (int i = 0; i < 7; ++i) p.drawRect(QRectF(4 + i * 3.5, 18.5, 3, 5));
  p.setBrush(QColor(20, 20, 24));
  for (int i : {0, 1, 3, 4, 5}) p.drawRect(QRectF(6.2 + i * 3.5, 18.5, 1.8, 3));
  return pixmap;
}

}  // namespace

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(Draw(size));
  return icon;
}

}  // namespace zp::res
