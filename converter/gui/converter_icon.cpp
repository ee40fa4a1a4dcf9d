#include "converter/gui/converter_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zp::conv {

namespace {

// A sheet of paper, 13 x 18 units, with its top right corner folded.
void DrawSheet(QPainter& p, qreal x, qreal y, const QColor& paper) {
  QPainterPath sheet;
  sheet.moveTo(x, y);
  sheet.lineTo(x + 9, y);
  sheet.lineTo(x + 13, y + 4);
  sheet.lineTo(x + 13, y + 18);
  sheet.lineTo(x, y + 18);
  sheet.closeSubpath();
  p.setPen(QPen(QColor(20, 20, 24), 1));
  p.setBrush(paper);
  p.drawPath(sheet);
  QPainterPath fold;
  fold.moveTo(x + 9, y);
  fold.lineTo(x + 9, y + 4);
  fold.lineTo(x + 13, y + 4);
  fold.closeSubpath();
  p.setBrush(paper.darker(140));
  p.drawPath(fold);
}

// Top right the program file, a dark sheet with a display and keys; bottom
// left the .syx file, a white sheet of hex rows; above it the " <<" of the
// dialog's button, from one to the other.
QPixmap Draw(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);
  p.translate(0.5, 0.5);

  DrawSheet(p, 17, 1, QColor(52, 56, 66));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 220, 160));
  p.drawRect(QRectF(19, 6, 7, 3));
  p.setBrush(QColor(235, 235, 235));
  p.drawRect(QRectF(19, 12, 9, 5));
  p.setBrush(QColor(20, 20, 24));
  for (int i = 0; i < 3; ++i) p.drawRect(QRectF(20.2 + i * 2.6, 12, 1.2, 3));

  DrawSheet(p, 1, 12, QColor(250, 250, 250));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 90, 200));
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 3; ++col) p.drawRect(QRectF(3 + col * 3.5, 18 + row * 3, 2.5, 1.5));
  }

  p.setPen(QPen(QColor(200, 40, 40), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  for (qreal x : {3.0, 8.0}) {
    QPainterPath chevron;
    chevron.moveTo(x + 3.5, 2);
    chevron.lineTo(x, 5.5);
    chevron.lineTo(x + 3.5, 9);
    p.drawPath(chevron);
  }
  return pixmap;
}

}  // namespace

QIcon ConverterIcon() {
  QIcon icon;
  for (int size : {16, 24, kIconSize, 48, 64, 128, 256}) icon.addPixmap(Draw(size));
  return icon;
}

}  // namespace zp::conv
