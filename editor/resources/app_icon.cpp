#include "resources/app_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <map>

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

// Draws a size only when one is asked for, once for the run: a window
// that shows 32 pixels pays for 32, not for all seven sizes, and the main
// window, the About box and the application share the drawing.
class AppIconEngine : public QIconEngine {
 public:
  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::max(1, std::min(size.width(), size.height()));
    // Never freed: pixmaps must not outlive the application at exit.
    static auto* drawn = new std::map<int, QPixmap>;
    auto it = drawn->find(side);
    if (it == drawn->end()) it = drawn->emplace(side, Draw(side)).first;
    return it->second;
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    return {side, side};
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (int side : {16, 24, 32, 48, 64, 128, 256}) sizes.append(QSize(side, side));
    return sizes;
  }
  QIconEngine* clone() const override { return new AppIconEngine; }
  QString key() const override { return QStringLiteral("zp-app-icon"); }
};

}  // namespace

QIcon AppIcon() { return QIcon(new AppIconEngine); }

}  // namespace zp::res
