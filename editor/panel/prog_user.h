#pragma once
// A summary panel of the main window ("ProgUser"): one parameter group of
// the committed program over its picture. A press marks it, the release
// unmarks it, a double-click asks for its group's dialog. The inactive
// oscillator-2 panels ignore the mouse.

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

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool Active() const;

  int id_;
  PanelHost& host_;
};

}  // namespace zp
