#include "controls/pm_box.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/control_frame.h"

namespace zp {

namespace {
// A space-bar press in progress on any box: the boxes share one keyboard.
bool spaceDown = false;

QString SignText(int value) { return value > 0 ? QStringLiteral("+") : value < 0 ? QStringLiteral("-") : QStringLiteral("0"); }

// A sign box to a screen reader: a button named by its caption whose value
// is the sign it shows, "+", "-" or "0" for blank.
class PMBoxAccessible : public QAccessibleWidget {
 public:
  explicit PMBoxAccessible(PMBox* box) : QAccessibleWidget(box, QAccessible::Button) {}
  QString text(QAccessible::Text t) const override {
    const auto* box = static_cast<const PMBox*>(widget());
    switch (t) {
      case QAccessible::Name: return QString(box->windowTitle()).remove(QLatin1Char('&'));
      case QAccessible::Value: return SignText(box->GetCheck());
      default: return QAccessibleWidget::text(t);
    }
  }
};

QAccessibleInterface* PMBoxAccessibleFactory(const QString&, QObject* object) {
  if (auto* box = qobject_cast<PMBox*>(object)) return new PMBoxAccessible(box);
  return nullptr;
}

}  // namespace

PMBox::PMBox(const QString& caption, bool grayMode, QWidget* parent) : QWidget(parent), grayMode_(grayMode) {
  static const bool accessible = (QAccessible::installFactory(&PMBoxAccessibleFactory), true);
  (void)accessible;
  setWindowTitle(caption);  // the window text the caption shows
  setFocusPolicy(Qt::StrongFocus);
  spaceDown = false;
}

// A box too low for its 14 pixels (or a caption for its 16) starts at the
// top edge and keeps the bottom it had centred, so it comes out shorter.
QRect PMBox::BoxRect() const {
  const int h = height();
  int top = (h - 14) / 2;
  const int bottom = top + 14;
  if (bottom > h) top = 0;
  return QRect(QPoint(0, top), QPoint(13, bottom - 1));
}

QRect PMBox::CaptionRect() const {
  const int h = height();
  int top = (h - 16) / 2;
  const int bottom = top + 16;
  if (bottom > h) top = 0;
  return QRect(QPoint(17, top), QPoint(width() - 1, bottom - 1));
}

void PMBox::SetCheck(int value) {
  value_ = std::clamp(value, -1, 1);
  if (value_ != 0) update();
  TellValue();
}

void PMBox::StepUp(bool redraw) {
  value_ = value_ + 1 > 1 ? -1 : value_ + 1;
  if (redraw) update();
  TellValue();
}

void PMBox::StepDown(bool redraw) {
  value_ = value_ - 1 < -1 ? 1 : value_ - 1;
  if (redraw) update();
  TellValue();
}

void PMBox::TellValue() {
  if (!QAccessible::isActive()) return;
  QAccessibleValueChangeEvent event(this, SignText(value_));
  QAccessible::updateAccessibility(&event);
}

void PMBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette pal = QApplication::palette();
  const QRect b = BoxRect();
  // Normal box, or the pressed look while the pointer or the space bar holds it.
  p.fillRect(b, pal.color(QPalette::Base));
  const bool pressed = pressState_ == 1 || pressedLook_;
  if (pressed) {
    if (grayMode_) {
      p.fillRect(b.adjusted(2, 2, -2, -2), QColor(192, 192, 192));
    } else {
      p.setPen(pal.color(QPalette::WindowText));
      p.drawRect(b.adjusted(1, 1, -2, -2));
    }
  }
  if (value_ != 0) {
    const int m = grayMode_ ? 3 : 2;
    const QColor ink = pal.color(QPalette::WindowText);
    p.fillRect(b.adjusted(m, 6, -m, -6), ink);                     // the bar of both signs
    if (value_ > 0) p.fillRect(b.adjusted(6, m, -6, -m), ink);   // the upright of the plus
  }
  DrawControlFrame(p, b, false, grayMode_);

  QFont font = this->font();
  font.setBold(true);
  p.setFont(font);
  p.setPen(palette().color(QPalette::WindowText));
  const QRect c = CaptionRect();
  p.drawText(QRect(c.left() + 1, c.top(), c.width() - 1, c.height()), Qt::AlignLeft | Qt::AlignVCenter,
             windowTitle().left(254));
  if (hasFocus()) {
    const QSize extent = QFontMetrics(font).size(Qt::TextSingleLine, windowTitle());
    p.setPen(QPen(pal.color(QPalette::WindowText), 1, Qt::DotLine));
    p.drawRect(QRect(17, c.top(), extent.width() + 2, std::min(extent.height(), c.height()) - 1));
  }
}

void PMBox::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  // Qt keeps the mouse with this widget until the release, as a capture would.
  pressState_ = 1;
  setFocus(Qt::MouseFocusReason);
  update();
}

void PMBox::mouseMoveEvent(QMouseEvent* e) {
  if (pressState_ == 0) return;
  const bool inside = rect().contains(e->position().toPoint());
  if (inside && pressState_ == 2) {
    pressState_ = 1;
    update();
  } else if (!inside && pressState_ == 1) {
    pressState_ = 2;
    update();
  }
}

void PMBox::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const bool notify = pressState_ == 1;
  pressState_ = 0;
  update();
  if (notify) emit clicked();
}

void PMBox::keyPressEvent(QKeyEvent* e) {
  if (e->key() != Qt::Key_Space) {
    QWidget::keyPressEvent(e);
    return;
  }
  // Held down, the key repeats: only the first press counts.
  if (spaceDown || e->isAutoRepeat()) return;
  spaceDown = true;
  pressedLook_ = true;
  pressState_ = 1;
  update();
}

void PMBox::keyReleaseEvent(QKeyEvent* e) {
  if (e->key() != Qt::Key_Space) {
    QWidget::keyReleaseEvent(e);
    return;
  }
  if (e->isAutoRepeat() || !spaceDown) return;
  spaceDown = false;
  pressedLook_ = false;
  pressState_ = 0;
  update();
  emit clicked();
}

void PMBox::focusInEvent(QFocusEvent*) { update(); }
void PMBox::focusOutEvent(QFocusEvent*) { update(); }

}  // namespace zp
