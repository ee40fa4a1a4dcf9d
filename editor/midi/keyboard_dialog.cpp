#include "midi/keyboard_dialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <memory>

#include "platform/gui/control_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/gray_look.h"
#include "platform/gui/scroll_bar.h"
#include "platform/gui/window_placement.h"
#include "program/params.h"

namespace zp {

using platform::DialogRect;

namespace {

// The piano pictures: `octaves` full octaves of 7 white keys at 8 pixels,
// then, when `topOctave`, C to G of one more; the rest white.
void DrawKeys(QPainter& p, int octaves, bool topOctave, int whiteWidth, int height, int blackHeight) {
  const int whiteKeys = octaves * 7 + (topOctave ? 5 : 0);
  p.fillRect(0, 0, whiteKeys * whiteWidth + 1, height, Qt::white);
  p.setPen(QPen(Qt::black, 1));
  for (int w = 0; w <= whiteKeys; ++w) p.drawLine(w * whiteWidth, 0, w * whiteWidth, height - 1);
  p.drawLine(0, 0, whiteKeys * whiteWidth, 0);
  p.drawLine(0, height - 1, whiteKeys * whiteWidth, height - 1);
  // Black keys sit over the white-key boundaries after C, D, F, G, A.
  static constexpr int kAfterWhite[] = {1, 2, 4, 5, 6};
  const int blackWidth = whiteWidth * 5 / 8 + (whiteWidth >= 8 ? 0 : 1);
  for (int o = 0; o <= octaves; ++o) {
    for (int b : kAfterWhite) {
      const int white = o * 7 + b;
      if (white >= whiteKeys) continue;
      const int x = white * whiteWidth - blackWidth / 2;
      p.fillRect(x, 0, blackWidth, blackHeight, Qt::black);
    }
  }
}

}  // namespace

KeyboardDialog::KeyboardDialog(MidiOutput& out, KeyboardState& state, bool grayMode, std::optional<QPoint> position,
                               QWidget* owner)
    : QDialog(nullptr), out_(out), state_(state) {
  setWindowTitle(QStringLiteral("Keyboard"));
  setModal(false);
  // A dialog, so that the window system learns its owner as it is shown
  // (platform::ShowOwned).
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFont(platform::DialogFont());
  setFixedSize(DialogRect(0, 0, 145, 104).size());
  setAttribute(Qt::WA_DeleteOnClose);

  const auto add = [this](QWidget* w, int id, int x, int y, int wd, int h) {
    w->setProperty("controlId", id);
    w->setGeometry(DialogRect(x, y, wd, h));
  };
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  add(close, 1, 100, 88, 35, 13);
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &KeyboardDialog::CloseDialog);
  strip_ = new RangeStrip(state_, this);
  add(strip_, 3, 5, 4, 134, 10);

  struct BarDef {
    int id, x, y, w, h, max, value;
    const char* label;
  };
  const BarDef bars[] = {{4, 5, 14, 134, 6, 6, state_.octavePosition, nullptr},
                         {7, 47, 24, 60, 8, 127, state_.velocity, "Velocity"},
                         {11, 47, 35, 60, 8, 127, state_.levels.reverbLevel, "Reverb"},
                         {14, 47, 46, 60, 8, 127, state_.levels.chorusLevel, "Chorus"}};
  for (const BarDef& b : bars) {
    auto* bar = new platform::ScrollBar(Qt::Horizontal, this);
    add(bar, b.id, b.x, b.y, b.w, b.h);
    bar->setRange(0, b.max);
    bar->setValue(b.value);
    bar->setFocusPolicy(Qt::NoFocus);
    const int id = b.id;
    connect(bar, &platform::ScrollBar::scrolled, this, [this, id](platform::ScrollCode code, int thumb) {
      switch (code) {
        case platform::ScrollCode::LineUp: Scroll(id, Step::LineLeft); break;
        case platform::ScrollCode::LineDown: Scroll(id, Step::LineRight); break;
        case platform::ScrollCode::PageUp: Scroll(id, Step::PageLeft); break;
        case platform::ScrollCode::PageDown: Scroll(id, Step::PageRight); break;
        case platform::ScrollCode::ThumbTrack:
        case platform::ScrollCode::ThumbPosition: Scroll(id, Step::Thumb, thumb); break;
        default: break;  // top, bottom and the end of a scroll change nothing
      }
    });
    if (b.label) {
      add(new QLabel(QString::fromLatin1(b.label), this), -1, 10, b.y, 29, 9);
      auto* value = new QLabel(QString::number(b.value), this);
      value->setAlignment(Qt::AlignCenter);
      add(value, b.id + 1, 112, b.y, 14, 9);
    }
  }
  auto* low = new QLabel(this);
  add(low, 5, 10, 57, 13, 9);
  auto* high = new QLabel(this);
  high->setAlignment(Qt::AlignRight);
  add(high, 6, 123, 57, 12, 9);
  auto* sounding = new QLabel(this);
  sounding->setAlignment(Qt::AlignCenter);
  add(sounding, 10, 64, 57, 16, 9);

  auto* player = new PianoPlayer(out_, state_);
  piano_ = new PianoArea(*player, state_, *this, this);
  add(piano_, 16, 10, 66, 125, 18);
  connect(piano_, &QObject::destroyed, [player] { delete player; });
  RefreshLabels();
  platform::ApplyGrayLook(this, grayMode);
  if (position) move(*position);
  else platform::PlaceAtTemplatePosition(this, owner, 70, 34);
}

QWidget* KeyboardDialog::Control(int id) const { return platform::FindControl(this, id); }

void KeyboardDialog::RefreshLabels() {
  const int o = state_.octavePosition;
  static_cast<QLabel*>(Control(5))->setText(QString::fromStdString(FormatNoteName(static_cast<unsigned>(12 * o))));
  static_cast<QLabel*>(Control(6))->setText(
      QString::fromStdString(FormatNoteName(static_cast<unsigned>(o == 6 ? 127 : 12 * o + 59))));
}

void KeyboardDialog::NoteSounding(const QString& name) { static_cast<QLabel*>(Control(10))->setText(name); }

void KeyboardDialog::Scroll(int barId, Step step, int thumb) {
  auto* bar = qobject_cast<QScrollBar*>(Control(barId));
  if (!bar) return;
  const int old = bar->value();
  int pos = old;
  // The octave moves one either way; the levels one on a line, ten on a page.
  const int page = barId == 4 ? 1 : 10;
  switch (step) {
    case Step::LineLeft: pos -= 1; break;
    case Step::LineRight: pos += 1; break;
    case Step::PageLeft: pos -= page; break;
    case Step::PageRight: pos += page; break;
    case Step::Thumb: pos = thumb; break;
  }
  pos = std::clamp(pos, bar->minimum(), bar->maximum());
  if (pos == old) return;
  bar->setValue(pos);
  switch (barId) {
    case 4:
      state_.octavePosition = pos;
      // The piano's picture differs at the top octave.
      if (old == 6 || pos == 6) piano_->update();
      strip_->update();
      RefreshLabels();
      break;
    case 7:
      state_.velocity = pos;
      static_cast<QLabel*>(Control(8))->setText(QString::number(pos));
      break;
    default: {
      SendEffectLevels(out_, state_, pos, barId == 11 ? 0 : 1);
      qobject_cast<QScrollBar*>(Control(11))->setValue(state_.levels.reverbLevel);
      qobject_cast<QScrollBar*>(Control(14))->setValue(state_.levels.chorusLevel);
      static_cast<QLabel*>(Control(12))->setText(QString::number(state_.levels.reverbLevel));
      static_cast<QLabel*>(Control(15))->setText(QString::number(state_.levels.chorusLevel));
      break;
    }
  }
}

void KeyboardDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) out_.AllNotesOff();
  QDialog::changeEvent(event);
}

void KeyboardDialog::closeEvent(QCloseEvent* event) {
  CloseDialog();
  event->accept();
}

void KeyboardDialog::CloseDialog() {
  piano_->Player().Release();
  emit closedAt(pos());
  QDialog::reject();  // hides it; being deleted on close, it then goes away
}

PianoArea::PianoArea(PianoPlayer& player, KeyboardState& state, KeyboardDialog& dialog, QWidget* parent)
    : QWidget(parent), player_(player), state_(state), dialog_(dialog) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PianoArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  DrawKeys(p, state_.octavePosition == 6 ? 4 : 5, state_.octavePosition == 6, 8, 35, 22);
  if (player_.Dragging() && player_.Sounding()) {
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    for (const res::KeyRect& r : MarkRects(*player_.Sounding(), state_.octavePosition)) {
      p.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), Qt::black);
    }
  }
}

void PianoArea::Changed() {
  dialog_.NoteSounding(QString::fromStdString(player_.NoteText()));
  setCursor(player_.Dragging() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

void PianoArea::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  player_.Press(e->position().toPoint().x(), e->position().toPoint().y(), height());
  Changed();
}

void PianoArea::mouseMoveEvent(QMouseEvent* e) {
  if (!player_.Dragging()) return;
  player_.Move(e->position().toPoint().x(), e->position().toPoint().y(), width(), height());
  Changed();
}

void PianoArea::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  player_.Release();
  Changed();
}

void RangeStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  // The whole MIDI range at 4 pixels a white key, 28 an octave.
  DrawKeys(p, 10, true, 4, 20, 12);
  // Grey over the octaves the piano does not cover: white stays white,
  // black keys turn grey.
  p.setCompositionMode(QPainter::CompositionMode_Lighten);
  const QColor grey(176, 176, 176);
  const int o = state_.octavePosition;
  if (o > 0) p.fillRect(QRect(0, 0, 28 * o, height()), grey);
  if (o < 6) p.fillRect(QRect(28 * (o + 5) + 1, 0, width() - 1 - (28 * (o + 5) + 1), height()), grey);
}

}  // namespace zp
