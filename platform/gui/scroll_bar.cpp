#include "platform/gui/scroll_bar.h"

#include <QAbstractScrollArea>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/gui/key_place.h"

namespace zp::platform {

void NoScrollBarMenus(QAbstractScrollArea* area) {
  area->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
  area->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
}

namespace {

constexpr int kNotch = 120;  // one notch of a wheel, in eighths of a degree

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::uint32_t StampOf(const QKeyEvent& e) { return static_cast<std::uint32_t>(e.timestamp()); }

}  // namespace

std::optional<ScrollCode> ScrollCodeOfKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up: return ScrollCode::LineUp;
    case Qt::Key_Right:
    case Qt::Key_Down: return ScrollCode::LineDown;
    case Qt::Key_PageUp: return ScrollCode::PageUp;
    case Qt::Key_PageDown: return ScrollCode::PageDown;
    case Qt::Key_Home: return ScrollCode::Top;
    case Qt::Key_End: return ScrollCode::Bottom;
    default: return std::nullopt;
  }
}

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
  setContextMenuPolicy(Qt::NoContextMenu);
  // The mouse's actions: Qt's own move is undone, the owner makes the step.
  connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
    const int thumb = sliderPosition();
    setSliderPosition(value());
    switch (action) {
      case SliderSingleStepSub: emit scrolled(ScrollCode::LineUp, thumb); break;
      case SliderSingleStepAdd: emit scrolled(ScrollCode::LineDown, thumb); break;
      case SliderPageStepSub: emit scrolled(ScrollCode::PageUp, thumb); break;
      case SliderPageStepAdd: emit scrolled(ScrollCode::PageDown, thumb); break;
      case SliderToMinimum: emit scrolled(ScrollCode::Top, thumb); break;
      case SliderToMaximum: emit scrolled(ScrollCode::Bottom, thumb); break;
      case SliderMove: emit scrolled(ScrollCode::ThumbTrack, thumb); break;
      default: break;
    }
  });
  connect(this, &QAbstractSlider::sliderReleased, this,
          [this] { emit scrolled(ScrollCode::ThumbPosition, sliderPosition()); });
  settle_.setSingleShot(true);
  connect(&settle_, &QTimer::timeout, this, &ScrollBar::Settle);
}

void ScrollBar::keyPressEvent(QKeyEvent* e) {
  // With Alt a key is the dialog's (a mnemonic), not the bar's.
  const std::optional<ScrollCode> code =
      e->modifiers() & (Qt::AltModifier | Qt::MetaModifier) ? std::nullopt : ScrollCodeOfKey(e->key());
  if (!code) {
    e->ignore();
    return;
  }
  // Qt's auto-repeat flag is a guess that a busy X server defeats: the
  // keys' own up and down state tells the repeats.
  Take(keys_.Press(KeyPlaceOf(*e), e->key(), StampOf(*e), NowMs()));
}

void ScrollBar::keyReleaseEvent(QKeyEvent* e) {
  if (!ScrollCodeOfKey(e->key())) {
    e->ignore();
    return;
  }
  Take(keys_.Release(KeyPlaceOf(*e), e->key(), StampOf(*e), NowMs()));
}

void ScrollBar::focusOutEvent(QFocusEvent* e) {
  Take(keys_.Leave());
  QScrollBar::focusOutEvent(e);
}

void ScrollBar::paintEvent(QPaintEvent* e) {
  QScrollBar::paintEvent(e);
  if (!hasFocus()) return;
  QPainter p(this);
  p.setPen(QPen(palette().color(QPalette::Highlight), 1));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ScrollBar::Take(const RepeatMerger::Messages& messages) {
  for (const RepeatMerger::Message& m : messages) {
    if (m.down) {
      gesture_ = true;
      emit scrolled(*ScrollCodeOfKey(m.key), value());
    } else {
      EndGesture();
    }
  }
  settleTurn_ = false;
  if (const std::optional<std::int64_t> due = keys_.SettleDue()) {
    settle_.start(static_cast<int>(std::max<std::int64_t>(0, *due - NowMs())));
  } else {
    settle_.stop();
  }
}

void ScrollBar::Settle() {
  // Qt's event loop runs a timer that is due before input that came in the
  // same turn, so the input that had come when the timer came due is only
  // all handled one turn later.
  if (!settleTurn_) {
    settleTurn_ = true;
    settle_.start(0);
    return;
  }
  Take(keys_.Settle(NowMs()));
}

void ScrollBar::wheelEvent(QWheelEvent* e) {
  const QPoint angle = e->angleDelta();
  // Qt counts a turn away from the user, and a tilt to the left, positive.
  const bool tilt = std::abs(angle.x()) > std::abs(angle.y());
  int turn = tilt ? -angle.x() : (orientation() == Qt::Horizontal ? angle.y() : -angle.y());
  if (e->inverted()) turn = -turn;  // follow the wheel, not the desktop's scrolling direction
  if ((turn > 0 && wheelTurn_ < 0) || (turn < 0 && wheelTurn_ > 0)) wheelTurn_ = 0;
  wheelTurn_ += turn;
  e->accept();
  for (; wheelTurn_ >= kNotch; wheelTurn_ -= kNotch) emit scrolled(ScrollCode::LineDown, value());
  for (; wheelTurn_ <= -kNotch; wheelTurn_ += kNotch) emit scrolled(ScrollCode::LineUp, value());
}

void ScrollBar::mousePressEvent(QMouseEvent* e) {
  // Only the left button works a scroll bar.
  if (e->button() != Qt::LeftButton || (e->buttons() & ~Qt::LeftButton)) {
    e->accept();
    return;
  }
  gesture_ = true;
  QScrollBar::mousePressEvent(e);
}

void ScrollBar::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    e->accept();
    return;
  }
  QScrollBar::mouseReleaseEvent(e);
  EndGesture();
}

void ScrollBar::EndGesture() {
  if (!gesture_) return;
  gesture_ = false;
  emit scrolled(ScrollCode::EndScroll, value());
}

}  // namespace zp::platform
