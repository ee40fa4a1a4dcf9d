#pragma once
// A summary panel of the main window ("ProgUser"): one parameter group of
// the committed program over its picture. A press marks it, the release
// unmarks it, a double-click asks for its group's dialog. The inactive
// oscillator-2 panels ignore the mouse.
//
// From the keyboard: Tab and Shift+Tab give the active panels the focus in
// turn, shown by a dotted frame inside the panel; Return, Enter or F2 then
// asks for the dialog as a double-click does. Every other key goes on to
// the main window, whose audition plays it.

#include <QWidget>

#include "program/program_data.h"

namespace zp {

// What the panels need from the editor.
class PanelHost {
 public:
  virtual ~PanelHost() = default;
  virtual const ProgramData& CommittedProgram() const = 0;
  // The panel drawn marked; 0 for none.
  virtual int HighlightPanelId() const = 0;
  virtual void SetHighlightPanelId(int id) = 0;
  // All notes off, then the panel's dialog (WM_PANELDBLCLK).
  virtual void PanelDoubleClicked(int id) = 0;
  // Panel 101 is being painted: the Edit menu follows the mode.
  virtual void OscBasicPainted() = 0;
};

class ProgUser : public QWidget {
  Q_OBJECT
 public:
  ProgUser(int id, PanelHost& host, QWidget* parent);
  int Id() const { return id_; }
  // Whether the panel takes part: the oscillator-2 panels only in Double mode.
  bool Active() const;
  // The focus came by Tab or Shift+Tab and is still here: the mark shows
  // and Return opens the dialog. The focus Qt gives the first panel when
  // the window opens shows nothing and opens nothing.
  bool FocusShown() const { return hasFocus() && focusShown_; }
  // Tab or Shift+Tab came here, also when Qt's focus already was here.
  void ShowFocus(Qt::FocusReason reason);
  // What a screen reader says of the panel: its title ("VDF 1") and the
  // values it shows ("Cutoff 40, EG Int 50, ...").
  QString Title() const;
  QString ValuesText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool focusShown_ = false;

  int id_;
  PanelHost& host_;
};

}  // namespace zp
