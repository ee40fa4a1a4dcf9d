/*
 * Draws an envelope as a line through six points and lets the mouse drag them, with positions
 * worked out from scroll bars of the hosting dialog. One of the three public binding methods has
 * to attach the bars first. Layout then turns bar values into pixels, which painting and
 * hit-testing share. A drag runs the other way: pointer distance becomes a bar value, the host is
 * told, and the graph is laid out and painted again.
 */
#include "controls/envelope_box.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "controls/control_frame.h"
#include "platform/gui/control_ids.h"

namespace zp {

namespace {

// The graph to a screen reader: its name ("VDF envelope") and the time
// and level of each point that scroll bars set, which are its values.
class EnvelopeAccessible : public QAccessibleWidget {
 public:
  explicit EnvelopeAccessible(EnvelopeBox* box) : QAccessibleWidget(box, QAccessible::Chart) {}
  QString text(QAccessible::Text t) const override {
    const auto* box = static_cast<const EnvelopeBox*>(widget());
    if (t == QAccessible::Name) return box->accessibleName();
    if (t != QAccessible::Description) return QAccessibleWidget::text(t);
    QStringList points;
    for (std::size_t i = 0; i < box->Points().size(); ++i) {
      const EnvelopePoint& p = box->Points()[i];
      QStringList values;
      if (p.timeBar) values << QStringLiteral("time %1").arg(p.timeBar->value());
      if (p.levelBar) values << QStringLiteral("level %1").arg(p.levelBar->value());
      // Points count from 1 here, as selected_ does; a point without bars is left out but keeps
      // its number, so the list may start at "point 2".
      if (!values.isEmpty()) points << QStringLiteral("point %1 %2").arg(i + 1).arg(values.join(QLatin1Char(' ')));
    }
    return points.join(QStringLiteral(", "));
  }
};

QAccessibleInterface* EnvelopeAccessibleFactory(const QString&, QObject* object) {
  // Qt offers every installed factory each object it needs an interface for; null passes on those
  // that are not ours.
  if (auto* box = qobject_cast<EnvelopeBox*>(object)) return new EnvelopeAccessible(box);
  return nullptr;
}

}  // namespace

EnvelopeBox::EnvelopeBox(bool grayMode, QWidget* parent) : QWidget(parent), grayMode_(grayMode) {
  // The static initialiser runs once per process, so further boxes do not install the factory
  // again.
  static const bool accessible = (QAccessible::installFactory(&EnvelopeAccessibleFactory), true);
  (void)accessible;
  // Qt does not clear the background for this widget, so paintEvent has to fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

// Starts each point afresh, so binding again leaves no bar or coordinate of the earlier set-up
// behind. The bars and the host are kept as plain pointers and must outlive their use here.
void EnvelopeBox::Bind(const std::array<Setup, 6>& setup, QWidget* dialog, EnvelopeHost* host, bool positiveOnly) {
  host_ = host;
  positiveOnly_ = positiveOnly;
  selected_ = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    EnvelopePoint& p = points_[i];
    p = EnvelopePoint{};
    if (setup[i].x >= 0) p.x = setup[i].x;
    if (setup[i].y >= 0) p.y = setup[i].y;
    // Id 0: the point is fixed on that axis.
    const auto bar = [dialog](int id) {
      // A control that is not a scroll bar also gives null and leaves the axis without a bar.
      return id == 0 ? nullptr : qobject_cast<QScrollBar*>(platform::FindControl(dialog, id));
    };
    p.timeBar = bar(setup[i].timeId);
    p.levelBar = bar(setup[i].levelId);
  }
  Layout();
}

void EnvelopeBox::BindPitchEg(int f, QWidget* dialog, EnvelopeHost* host) {
  // Each row is fixed x, fixed y, time id, level id. With f = 100, point 2 takes its time from
  // control 102 and its level from 104.
  Bind({{{kLeft, -1, 0, f},
         {-1, -1, f + 2, f + 4},
         {-1, kZero, f + 6, 0},
         {kSustainX, kZero, 0, 0},
         {kSustainX, kZero, 0, 0},
         {-1, -1, f + 8, f + 10}}},
       dialog, host, false);
  setAccessibleName(QStringLiteral("Pitch EG envelope"));
}

void EnvelopeBox::BindVdfEg(int f, QWidget* dialog, EnvelopeHost* host) {
  Bind({{{kLeft, kZero, 0, 0},
         {-1, -1, f, f + 2},
         {-1, -1, f + 4, f + 6},
         {-1, -1, f + 8, f + 10},
         {kSustainX, -1, 0, f + 10},  // the sustain level holds points 4 and 5
         {-1, -1, f + 12, f + 14}}},
       dialog, host, false);
  setAccessibleName(QStringLiteral("VDF envelope"));
}

void EnvelopeBox::BindVdaEg(int f, QWidget* dialog, EnvelopeHost* host) {
  Bind({{{kLeft, kZero, 0, 0},
         {-1, -1, f, f + 2},
         {-1, -1, f + 4, f + 6},
         {-1, -1, f + 8, f + 10},
         {kSustainX, -1, 0, f + 10},
         {-1, kZero, f + 12, 0}}},
       dialog, host, true);
  setAccessibleName(QStringLiteral("VDA envelope"));
}

// Works from left to right, because a time is a step from the point before: changing one shifts
// the later points up to the next fixed x. Two units make one pixel. With time 50 and level 40,
// point 2 lies at x = 12 + 25 = 37 and y = 62 - 20 = 42.
void EnvelopeBox::Layout() {
  int prev = kLeft;
  for (EnvelopePoint& p : points_) {
    if (p.levelBar) p.y = kZero - p.levelBar->value() / 2;
    if (p.timeBar) p.x = prev + p.timeBar->value() / 2;
    // Set for fixed points too, so the last point's time counts from the sustain x, 173, where
    // that is fixed.
    prev = p.x;
    p.handle = QRect(p.x - 2, p.y - 2, 5, 5);
  }
}

void EnvelopeBox::Refresh() {
  Layout();
  repaint();
}

void EnvelopeBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  DrawControlFrame(p, rect(), true, grayMode_);
  // The axes, one pixel wide, with their arrow heads; each head is three
  // strokes of 2, 4 and 6 pixels. Lines stop short of the point they are
  // drawn to: the time axis ends at x 244, under its arrow head.
  LinePen axes(p, Qt::black);
  // The strokes cover x 11 to 12, 10 to 13 and 9 to 14 in rows 3, 4 and 5: each move goes back
  // over the stroke and one pixel further.
  axes.MoveTo({11, 3});
  for (int i = 1; i <= 3; ++i) {
    axes.LineBy(2 * i, 0);
    axes.MoveBy(-2 * i - 1, 1);
  }
  axes.MoveTo({kLeft, 3});
  axes.LineBy(0, 59);
  if (!positiveOnly_) {
    // The pen already stands at y 62, so this carries the level axis on below zero, down to y 120.
    axes.LineBy(0, 59);
    axes.MoveTo({11, 123});
    for (int i = 1; i <= 3; ++i) {
      axes.LineBy(2 * i, 0);
      axes.MoveBy(-2 * i - 1, -1);
    }
  }
  axes.MoveTo({kLeft, kZero});
  axes.LineTo({245, kZero});
  axes.MoveTo({244, 61});
  for (int i = 1; i <= 3; ++i) {
    axes.LineBy(0, 2 * i);
    axes.MoveBy(-1, -2 * i - 1);
  }

  // Takes the bars' present values, so a repaint is right even if a bar was moved without a call
  // to Refresh.
  Layout();
  p.setPen(QPen(Qt::black, 2));
  QPolygon curve;
  for (const EnvelopePoint& pt : points_) curve << QPoint(pt.x, pt.y);
  p.drawPolyline(curve);
  for (const EnvelopePoint& pt : points_) p.fillRect(pt.handle, Qt::black);
}

void EnvelopeBox::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  selected_ = 0;
  const QPoint at = e->position().toPoint();
  // Where handles overlap, the lowest-numbered point that has a bar wins.
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const EnvelopePoint& p = points_[i];
    // Fixed points cannot be picked.
    if (p.handle.contains(at) && (p.levelBar || p.timeBar)) {
      selected_ = static_cast<int>(i) + 1;
      break;
    }
  }
}

void EnvelopeBox::mouseMoveEvent(QMouseEvent* e) {
  if (selected_ == 0) return;
  EnvelopePoint& p = points_[static_cast<std::size_t>(selected_ - 1)];
  const QPoint m = e->position().toPoint();
  bool changed = false;
  // Reads the value back after setting it, so a drag past the end of the range, or one that
  // changes nothing, neither stores nor transmits.
  const auto move = [&](QScrollBar* bar, int wanted) {
    const int old = bar->value();
    bar->setValue(wanted);  // the scroll bar clamps it to its range
    if (bar->value() == old) return;
    changed = true;
    if (host_) {
      host_->ShowValue(bar);
      host_->StoreValue(bar);
      host_->Transmit();
    }
  };
  // Undoes the halving in Layout: 5 pixels to the right add 10 to the time, which moves the point
  // by 5. The distance is taken from the point's last laid-out place, so steps do not add up
  // twice.
  if (p.timeBar) move(p.timeBar, p.timeBar->value() + 2 * (m.x() - p.x));
  // Screen y grows downwards, hence the reversed difference: dragging up raises the level.
  if (p.levelBar) move(p.levelBar, p.levelBar->value() + 2 * (p.y - m.y()));
  if (changed) Refresh();
}

// Shows and stores the picked point's values once more, even after a click without movement, but
// does not transmit; that happens during the drag.
void EnvelopeBox::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  if (selected_ != 0 && host_) {
    const EnvelopePoint& p = points_[static_cast<std::size_t>(selected_ - 1)];
    for (QScrollBar* bar : {p.levelBar, p.timeBar}) {
      if (!bar) continue;
      host_->ShowValue(bar);
      host_->StoreValue(bar);
    }
  }
  selected_ = 0;
}

}  // namespace zp
