#include "panel/prog_user.h"

#include <QPainter>

#include "platform/gui/gray_look.h"

namespace zp {

ProgUser::ProgUser(int id, QWidget* parent) : QWidget(parent), id_(id) {
  setProperty("controlId", id);
  setObjectName(QStringLiteral("panel%1").arg(id));
}

void ProgUser::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), platform::kLightGray);
  p.setPen(QColor(128, 128, 128));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace zp
