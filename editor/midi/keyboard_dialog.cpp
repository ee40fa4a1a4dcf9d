/*
 * Shows a modeless on-screen piano that plays into a MidiOutput, with scroll bars for octave,
 * velocity, reverb and chorus. The dialog, the piano and the range strip share one KeyboardState:
 * a scroll bar step goes through Scroll, which changes that state and then refreshes whichever
 * widgets depend on it. Mouse events on the piano go to its PianoPlayer, and Changed then carries
 * the result back to the dialog's note label and repaints. Screen readers see the piano as a group
 * of buttons computed from the same octave position. Widgets are found again by control id, so the
 * constructor must create them before anything updates them.
 */
#include "midi/keyboard_dialog.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QPointer>
#include <map>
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
  // With topOctave the five extra white keys are C, D, E, F and G: 4 octaves give 4 * 7 + 5 = 33
  // white keys, and 10 give 75.
  const int whiteKeys = octaves * 7 + (topOctave ? 5 : 0);
  // The extra pixel holds the closing line at the right: 35 keys of 8 pixels take 281 columns, 0
  // to 280.
  p.fillRect(0, 0, whiteKeys * whiteWidth + 1, height, Qt::white);
  p.setPen(QPen(Qt::black, 1));
  for (int w = 0; w <= whiteKeys; ++w) p.drawLine(w * whiteWidth, 0, w * whiteWidth, height - 1);
  p.drawLine(0, 0, whiteKeys * whiteWidth, 0);
  p.drawLine(0, height - 1, whiteKeys * whiteWidth, height - 1);
  // Black keys sit over the white-key boundaries after C, D, F, G, A.
  static constexpr int kAfterWhite[] = {1, 2, 4, 5, 6};
  // An odd width, so that the key centres on the boundary line: 8 pixel white keys give 5, and 4
  // pixel ones give 4 * 5 / 8 = 2, plus 1, so 3.
  const int blackWidth = whiteWidth * 5 / 8 + (whiteWidth >= 8 ? 0 : 1);
  // Runs one octave past the full ones to reach the black keys of the top octave. The check
  // against whiteKeys drops the excess: with 33 white keys, boundaries 29, 30 and 32 are drawn
  // while 33 and 34 are not, and without a top octave the extra round draws nothing.
  for (int o = 0; o <= octaves; ++o) {
    for (int b : kAfterWhite) {
      const int white = o * 7 + b;
      if (white >= whiteKeys) continue;
      const int x = white * whiteWidth - blackWidth / 2;
      p.fillRect(x, 0, blackWidth, blackHeight, Qt::black);
    }
  }
}

// One key of the piano as it lies at this octave position: its note and
// the rectangle of its parts in the piano's pixels.
struct PianoKey {
  // The MIDI note number, twelve times the octave plus the semitone, not an index within the
  // picture.
  int note;
  QRect rect;
  bool black;
};

// Rebuilt at each call from the octave position, so callers hold no layout that a scroll could
// make stale. Octave 10 has its own shorter record table, because MIDI notes end at 127, the G of
// that octave. Position 6 shows octaves 6 to 10, the last of them from that table.
std::vector<PianoKey> PianoKeys(int octavePosition) {
  std::vector<PianoKey> keys;
  for (int o = 0; o < 5 && octavePosition + o <= 10; ++o) {
    const bool top = octavePosition + o >= 10;
    const auto records = top ? std::vector<res::KeyRecord>(res::kKbdt1001.begin(), res::kKbdt1001.end())
                             : std::vector<res::KeyRecord>(res::kKbdt1000.begin(), res::kKbdt1000.end());
    // Ordered by semitone, which makes the returned keys rise by note; the child indexes of
    // PianoAccessible depend on that order.
    std::map<int, PianoKey> bySemitone;
    for (const res::KeyRecord& r : records) {
      const QRect part(r.hit.left + res::kOctaveWidth * o, r.hit.top, r.hit.right - r.hit.left, r.hit.bottom - r.hit.top);
      // Several records can share a semitone. The first one creates the key and decides its
      // colour, and later ones only widen its rectangle to the bounding box of the parts.
      auto [at, fresh] = bySemitone.try_emplace(r.semitone, PianoKey{12 * (octavePosition + o) + r.semitone, part,
                                                                     r.partner < 0});
      if (!fresh) at->second.rect |= part;
    }
    for (const auto& [semitone, key] : bySemitone) keys.push_back(key);
  }
  return keys;
}

// One piano key to a screen reader: a button named by its note ("C#4"),
// pressed while it sounds.
class PianoKeyAccessible : public QAccessibleInterface {
 public:
  PianoKeyAccessible(PianoArea* piano, int note) : piano_(piano), note_(note) {}
  // Stops being valid when the piano is destroyed or scrolled to octaves without this note, and
  // becomes valid again if the note comes back into view.
  bool isValid() const override { return piano_ && Key(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return piano_ ? piano_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(piano_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return QString::fromStdString(FormatNoteName(static_cast<unsigned>(note_)));
    if (t == QAccessible::Description) return Key() && Key()->black ? QStringLiteral("black key") : QStringLiteral("white key");
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const auto key = Key();
    // Qt wants screen coordinates here, while the key's rectangle is in the piano's own pixels.
    return key && piano_ ? QRect(piano_->mapToGlobal(key->rect.topLeft()), key->rect.size()) : QRect();
  }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!piano_ || !piano_->isVisible()) s.invisible = true;
    // The player reports a key relative to the piano shown, so it is turned into a note at the
    // present octave before the comparison.
    const auto sounding = piano_ ? piano_->Player().Sounding() : std::nullopt;
    if (sounding && NoteOfKey(*sounding, piano_->OctavePosition()) == note_) s.pressed = true;
    return s;
  }
  int Note() const { return note_; }

 private:
  // Looked up afresh each time, since the same note lies elsewhere, or nowhere, after the octave
  // changes.
  std::optional<PianoKey> Key() const {
    if (!piano_) return std::nullopt;
    for (const PianoKey& k : PianoKeys(piano_->OctavePosition())) {
      if (k.note == note_) return k;
    }
    return std::nullopt;
  }
  // Clears itself when the widget dies, as a screen reader may still hold this interface then; the
  // methods that use it test it first.
  QPointer<PianoArea> piano_;
  int note_;
};

// The piano: its children are the keys it shows at the present octave.
class PianoAccessible : public QAccessibleWidget {
 public:
  explicit PianoAccessible(PianoArea* piano) : QAccessibleWidget(piano, QAccessible::Grouping, QStringLiteral("Piano")) {}
  ~PianoAccessible() override {
    // The key interfaces have no QObject behind them whose destruction would remove them from Qt's
    // registry, so they are deleted here.
    for (const auto& [note, id] : keys_) QAccessible::deleteAccessibleInterface(id);
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? QStringLiteral("Piano") : QAccessibleWidget::text(t);
  }
  int childCount() const override { return static_cast<int>(Keys().size()); }
  // Makes the interface for a key at its first request and registers it with Qt, which owns it
  // from then on. It is kept by note rather than by index, so a key that scrolls out of view and
  // back is the same object to the screen reader.
  QAccessibleInterface* child(int index) const override {
    const std::vector<PianoKey> keys = Keys();
    if (index < 0 || index >= static_cast<int>(keys.size())) return nullptr;
    const int note = keys[static_cast<std::size_t>(index)].note;
    auto at = keys_.find(note);
    if (at == keys_.end()) {
      at = keys_.emplace(note, QAccessible::registerAccessibleInterface(new PianoKeyAccessible(Piano(), note))).first;
    }
    return QAccessible::accessibleInterface(at->second);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* key = dynamic_cast<const PianoKeyAccessible*>(child);
    if (!key) return -1;
    const std::vector<PianoKey> keys = Keys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Matched by note, since the index of a key shifts with the octave: note 60 is index 60 at
      // position 0 and index 24 at position 3.
      if (keys[i].note == key->Note()) return static_cast<int>(i);
    }
    return -1;
  }
  // Takes screen coordinates. The rectangle of a white key is a bounding box and can overlap its
  // black neighbours, hence a full pass over the black keys before the white ones.
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint local = Piano()->mapFromGlobal(QPoint(x, y));
    const std::vector<PianoKey> keys = Keys();
    // The black keys lie over the white ones.
    for (bool black : {true, false}) {
      for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].black == black && keys[i].rect.contains(local)) return child(static_cast<int>(i));
      }
    }
    return nullptr;
  }

 private:
  PianoArea* Piano() const { return static_cast<PianoArea*>(widget()); }
  std::vector<PianoKey> Keys() const { return PianoKeys(Piano()->OctavePosition()); }
  // Registered interfaces by note; mutable because Qt asks for children through const methods.
  // Entries stay until the piano's interface is destroyed.
  mutable std::map<int, QAccessible::Id> keys_;
};

// Returning null for other objects lets Qt go on to its other factories.
QAccessibleInterface* PianoAccessibleFactory(const QString&, QObject* object) {
  if (auto* piano = qobject_cast<PianoArea*>(object)) return new PianoAccessible(piano);
  return nullptr;
}

}  // namespace

// The dialog deletes itself on close, so it must be created with new, and the output and state it
// refers to must outlive it. It has no Qt parent; the owner is used only to place it when no
// position is given.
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

  // The id stored here is what Control searches for later; -1 marks labels that are not looked up
  // again.
  const auto add = [](QWidget* w, int id, int x, int y, int wd, int h) {
    w->setProperty("controlId", id);
    w->setGeometry(DialogRect(x, y, wd, h));
  };
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  add(close, 1, 100, 88, 35, 13);
  // Otherwise Enter pressed elsewhere in the dialog would trigger Close, as push buttons in a
  // QDialog are auto-default.
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &KeyboardDialog::CloseDialog);
  strip_ = new RangeStrip(state_, this);
  add(strip_, 3, 5, 4, 134, 10);

  struct BarDef {
    int id, x, y, w, h, max, value;
    const char* label;
  };
  // A bar with a label gets its value shown under the next id: 8, 12 and 15. The octave bar stops
  // at 6, where the five octaves shown already reach the top of the MIDI range.
  const BarDef bars[] = {{4, 5, 14, 134, 6, 6, state_.octavePosition, nullptr},
                         {7, 47, 24, 60, 8, 127, state_.velocity, "Velocity"},
                         {11, 47, 35, 60, 8, 127, state_.levels.reverbLevel, "Reverb"},
                         {14, 47, 46, 60, 8, 127, state_.levels.chorusLevel, "Chorus"}};
  for (const BarDef& b : bars) {
    auto* bar = new platform::ScrollBar(Qt::Horizontal, this);
    add(bar, b.id, b.x, b.y, b.w, b.h);
    bar->setRange(0, b.max);
    bar->setValue(b.value);
    // Tab reaches the bars and the arrow keys step them.
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setAccessibleName(QString::fromLatin1(b.label ? b.label : "Octave"));
    // Copied so that the lambda captures a plain value; b refers to a local array that is gone
    // once the constructor returns.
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
  // The piano holds a reference to the player, so the player is freed only once the piano is being
  // destroyed and PianoArea's own destructor has finished.
  connect(piano_, &QObject::destroyed, [player] { delete player; });
  RefreshLabels();
  platform::ApplyGrayLook(this, grayMode);
  if (position) move(*position);
  else platform::PlaceAtTemplatePosition(this, owner, 70, 34);
}

QWidget* KeyboardDialog::Control(int id) const { return platform::FindControl(this, id); }

void KeyboardDialog::RefreshLabels() {
  // Five octaves are 60 notes, so position 3 runs from 36 to 95. At position 6 the same sum would
  // give 131, hence the fixed 127.
  const int o = state_.octavePosition;
  static_cast<QLabel*>(Control(5))->setText(QString::fromStdString(FormatNoteName(static_cast<unsigned>(12 * o))));
  static_cast<QLabel*>(Control(6))->setText(
      QString::fromStdString(FormatNoteName(static_cast<unsigned>(o == 6 ? 127 : 12 * o + 59))));
}

void KeyboardDialog::NoteSounding(const QString& name) { static_cast<QLabel*>(Control(10))->setText(name); }

// Applies one step to a bar and carries the new value into the state, the labels and, for the
// effects, the output. The thumb argument counts only for Step::Thumb.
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
  // Steps past an end stop there: a page right from 120 gives 130 and is cut to 127. If nothing
  // moved, the return below avoids sending levels and repainting for no change.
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
      // Reached by bars 11 and 14. Both bars and both labels are then set from state_.levels
      // rather than from pos, so they show what the state holds after the call.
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
  // The event comes on gaining activation as well as on losing it; only the loss silences the
  // output, since a key may still be held down at that moment.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) out_.AllNotesOff();
  QDialog::changeEvent(event);
}

void KeyboardDialog::closeEvent(QCloseEvent* event) {
  CloseDialog();
  event->accept();
}

void KeyboardDialog::CloseDialog() {
  // Ends a held note while the piano still exists, and reports the position before the dialog is
  // hidden.
  piano_->Player().Release();
  emit closedAt(pos());
  QDialog::reject();  // hides it; being deleted on close, it then goes away
}

PianoArea::PianoArea(PianoPlayer& player, KeyboardState& state, KeyboardDialog& dialog, QWidget* parent)
    : QWidget(parent), player_(player), state_(state), dialog_(dialog) {
  // A static initialiser runs once per process, so the factory is installed with the first piano
  // and not again for later ones.
  static const bool accessible = (QAccessible::installFactory(&PianoAccessibleFactory), true);
  (void)accessible;
  // Qt then does not clear the background first, so paintEvent has to fill the whole widget
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PianoArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  DrawKeys(p, state_.octavePosition == 6 ? 4 : 5, state_.octavePosition == 6, 8, 35, 22);
  if (player_.Dragging() && player_.Sounding()) {
    // Inverts what is already drawn, so the mark shows on white and black keys alike; the black
    // passed to fillRect has no effect on the result.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    for (const res::KeyRect& r : MarkRects(*player_.Sounding(), state_.octavePosition)) {
      p.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), Qt::black);
    }
  }
}

// Must follow each call that changes the player, as the label, cursor and mark are refreshed only
// from here.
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
  // Qt keeps sending moves to the pressed widget even outside its bounds, so the coordinates can
  // be negative or exceed the width and height passed along.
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
  // Lighten keeps the larger value of each channel: 255 against 176 stays 255, and 0 becomes 176.
  const QColor grey(176, 176, 176);
  const int o = state_.octavePosition;
  if (o > 0) p.fillRect(QRect(0, 0, 28 * o, height()), grey);
  // At position 2 the left part greys columns 0 to 55 and the right part starts at 28 * 7 + 1 =
  // 197, leaving the border lines at 56 and 196 black. The last column is also left out, and at
  // position 6 nothing lies to the right.
  if (o < 6) p.fillRect(QRect(28 * (o + 5) + 1, 0, width() - 1 - (28 * (o + 5) + 1), height()), grey);
}

}  // namespace zp
