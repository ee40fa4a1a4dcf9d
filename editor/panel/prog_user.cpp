#include "panel/prog_user.h"

#include <QMouseEvent>
#include <QPainter>

#include "panel/panel_items.h"
#include "panel/panel_painter.h"
#include "platform/gui/gray_look.h"

namespace zp {

ProgUser::ProgUser(int id, PanelHost& host, QWidget* parent) : QWidget(parent), id_(id), host_(host) {
  setProperty("controlId", id);
  setObjectName(QStringLiteral("panel%1").arg(id));
  // The picture covers the whole panel: no background erase before a paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool ProgUser::Active() const { return PanelActive(id_, host_.CommittedProgram()); }

void ProgUser::paintEvent(QPaintEvent*) {
  if (id_ == 101) host_.OscBasicPainted();
  QPainter p(this);
  // Some panels are a pixel taller than their picture: that edge shows the
  // class background.
  p.fillRect(rect(), platform::kLightGray);
  const PanelFont font = MakePanelFont();
  PaintItems(p, PanelItems(id_, host_.CommittedProgram(), font.arialFallback), font.font);
  if (host_.HighlightPanelId() == id_) InvertMark(p, rect());
}

void ProgUser::mousePressEvent(QMouseEvent* event) {
  // Qt keeps sending this panel the mouse until the button is released,
  // also when the pointer leaves it, as a captured window would.
  if (event->button() != Qt::LeftButton || !Active()) return;
  if (host_.HighlightPanelId() == 0) {
    host_.SetHighlightPanelId(id_);
    update();
  }
}

void ProgUser::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !Active()) return;
  const int marked = host_.HighlightPanelId();
  if (marked == 0) return;
  host_.SetHighlightPanelId(0);
  if (QWidget* panel = parentWidget()->findChild<ProgUser*>(QStringLiteral("panel%1").arg(marked))) panel->update();
}

void ProgUser::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !Active()) return;
  host_.PanelDoubleClicked(id_);
}

}  // namespace zp
