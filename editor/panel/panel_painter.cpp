/*
 * Chooses the panel font and turns drawing items into QPainter calls. The arialFallback flag from
 * MakePanelFont has to reach PanelItems, and the font PaintItems, for text rows and font to match.
 * Both marks invert the pixels already there, so they are painted after the items.
 */
#include "panel/panel_painter.h"

#include <QFontMetrics>
#include <QPainter>

#include "panel/panel_pictures.h"

namespace zp {

namespace {

// A font of the family whose cell (ascent plus descent) is 15 pixels.
QFont CellFont(const QString& family) {
  QFont f(family);
  f.setStyleHint(QFont::SansSerif);
  f.setBold(true);
  f.setPixelSize(15);
  const int cell = QFontMetrics(f).height();
  // Shrinks in proportion to the measured cell, but not below 8: a cell of 18 gives 225 / 18 = 12.
  if (cell > 15) f.setPixelSize(std::max(8, 15 * 15 / cell));
  return f;
}

}  // namespace

PanelFont MakePanelFont() {
  QFont wanted = CellFont(QStringLiteral("MS Sans Serif"));
  if (QFontMetrics(wanted).height() > 13) return {CellFont(QStringLiteral("Arial")), true};
  return {wanted, false};
}

void PaintItems(QPainter& p, const std::vector<DrawItem>& items, const QFont& font) {
  p.setFont(font);
  const int ascent = QFontMetrics(font).ascent();
  for (const DrawItem& item : items) {
    switch (item.kind) {
      case DrawItem::Kind::Picture:
        DrawPicture(p, item.id, {item.at.x, item.at.y});
        break;
      case DrawItem::Kind::WaveIcon:
        DrawWaveIcon(p, item.id, {item.at.x, item.at.y});
        break;
      case DrawItem::Kind::Text:
        p.setFont(font);
        p.setPen(Qt::black);
        // drawText takes the baseline, while the item holds the top of the text.
        p.drawText(QPoint(item.at.x, item.at.y + ascent), QString::fromStdString(item.text));
        break;
      case DrawItem::Kind::Polyline: {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 1));
        QPolygon polygon;
        for (const PixelPoint& pt : item.points) polygon << QPoint(pt.x, pt.y);
        p.drawPolyline(polygon);
        break;
      }
      case DrawItem::Kind::Stroke:
        p.setRenderHint(QPainter::Antialiasing, false);
        // The flat cap stops the line at its end points; Qt's default square cap would add a pixel
        // at each end.
        p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(item.points[0].x, item.points[0].y, item.points[1].x, item.points[1].y);
        break;
    }
  }
}

void InvertMark(QPainter& p, const QRect& clientRect) {
  p.save();
  p.setCompositionMode(QPainter::RasterOp_NotDestination);
  // The fill colour doesn't matter in this mode, and a second call restores the picture.
  p.fillRect(clientRect.adjusted(1, 1, -1, -1), Qt::black);
  p.restore();
}

void FocusMark(QPainter& p, const QRect& clientRect) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setCompositionMode(QPainter::RasterOp_NotDestination);
  // A brush would invert the inside of the frame too.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::black, 2, Qt::DotLine, Qt::FlatCap));
  p.drawRect(clientRect.adjusted(4, 4, -4, -4));
  p.restore();
}

}  // namespace zp
