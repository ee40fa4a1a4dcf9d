#pragma once
// The Keyboard dialog: a five-octave piano played with the mouse, the strip
// that shows which octaves of the MIDI range it covers, and the octave,
// velocity, reverb and chorus scroll bars. Modeless, owned by the main window.

#include <QDialog>
#include <QPoint>
#include <optional>

#include "midi/piano_player.h"

class QLabel;
class QScrollBar;

namespace zp {

class PianoArea;
class RangeStrip;

class KeyboardDialog : public QDialog {
  Q_OBJECT
 public:
  // `position` is where it was when last closed, if ever; else it opens at
  // its template's place over `owner`, the main window. The owner is not its
  // Qt parent: show it with platform::ShowOwned.
  KeyboardDialog(MidiOutput& out, KeyboardState& state, bool grayMode, std::optional<QPoint> position, QWidget* owner);

  QWidget* Control(int id) const;
  PianoArea* Piano() const { return piano_; }
  // One scroll step or thumb move on scroll bar 4, 7, 11 or 14.
  enum class Step { LineLeft, LineRight, PageLeft, PageRight, Thumb };
  void Scroll(int barId, Step step, int thumb = 0);
  void RefreshLabels();
  void NoteSounding(const QString& name);

 signals:
  void closedAt(QPoint topLeft);

 protected:
  void changeEvent(QEvent* event) override;
  // Only "Close" and the title bar's Close (a close event) close it; Escape,
  // which closes dialogs, does nothing to this modeless window.
  void reject() override {}
  void closeEvent(QCloseEvent* event) override;

 private:
  void CloseDialog();

  MidiOutput& out_;
  KeyboardState& state_;
  PianoArea* piano_ = nullptr;
  RangeStrip* strip_ = nullptr;
};

// The piano ("KeyDlgKeyArea").
class PianoArea : public QWidget {
  Q_OBJECT
 public:
  PianoArea(PianoPlayer& player, KeyboardState& state, KeyboardDialog& dialog, QWidget* parent);
  PianoPlayer& Player() { return player_; }
  int OctavePosition() const { return state_.octavePosition; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void Changed();
  PianoPlayer& player_;
  KeyboardState& state_;
  KeyboardDialog& dialog_;
};

// The strip over the whole MIDI range ("KeyDlgMiniKey").
class RangeStrip : public QWidget {
  Q_OBJECT
 public:
  RangeStrip(KeyboardState& state, QWidget* parent) : QWidget(parent), state_(state) {}

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  KeyboardState& state_;
};

}  // namespace zp
