#pragma once
// The scroll bar of our dialogs, working as the scroll bar controls of the
// platform the dialogs were designed on: the owner is told a scroll code
// for every action and moves the bar itself; keys and the wheel step the way
// they point (Qt's own bars run them backwards); there is no context menu,
// which would move the bar behind the owner's back; and the end of a scroll
// closes only a gesture made on the bar, a left-button press or a scroll key.
// A held key's auto-repeats that piled up while the owner was busy with a
// step are one step, as the platform's keyboard queue merged them
// (RepeatMerger), so the bar stops when the key comes up.

#include <QScrollBar>
#include <QTimer>
#include <optional>

#include "platform/repeat_merger.h"

class QAbstractScrollArea;

namespace zp::platform {

// A list's or a text view's own scroll bars offer no context menu: Qt's
// ("Scroll here", "Top", ...) moves them without a word to the view's owner,
// and no window of the editor has one there.
void NoScrollBarMenus(QAbstractScrollArea* area);

enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbTrack, ThumbPosition, Top, Bottom, EndScroll };

// The code a key gives a focused scroll bar (Left and Up line up, Right and
// Down line down, the page keys, Home the top, End the bottom); none for
// keys that are not scroll keys, which go on to the dialog.
std::optional<ScrollCode> ScrollCodeOfKey(int key);

class ScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  explicit ScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  // Key input waits to be known: a repeat for the input that came behind
  // it, or a release for the press that would make it a repeat.
  bool KeysWaiting() const { return keys_.SettleDue().has_value(); }

 signals:
  // `thumb` is where the thumb was dragged to; for the other codes, the
  // position. The bar still stands where it stood before the action.
  void scrolled(zp::platform::ScrollCode code, int thumb);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  // One line step per notch: away from the user is up a vertical bar and
  // to the right of a horizontal one.
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  // The style draws no focus on a scroll bar: a frame in the highlight
  // colour shows where the keys go.
  void paintEvent(QPaintEvent* e) override;

 private:
  void EndGesture();
  // Steps for the key-down messages, ends for the key-ups; then the timer
  // for what still waits.
  void Take(const RepeatMerger::Messages& messages);
  void Settle();

  bool gesture_ = false;  // a press on the bar, or a scroll key, not yet released
  int wheelTurn_ = 0;     // the part of a notch not stepped yet, towards the maximum
  RepeatMerger keys_;
  QTimer settle_;
  bool settleTurn_ = false;  // the settle timer came due: one more turn of the event loop
};

}  // namespace zp::platform
