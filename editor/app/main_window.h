#pragma once
// The editor's main window "VXZP": a fixed-size window with the menu bar,
// the twelve summary panels and the "Keyboard" button. It hands what it is
// told to the application, which decides.

#include <QMainWindow>
#include <functional>
#include <map>

#include "platform/gui/control_ids.h"

namespace zp {

class ProgUser;
class PanelHost;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  struct Handlers {
    std::function<void(int command)> command;
    std::function<bool()> closeRequested;  // true lets the close go on
    std::function<void()> deactivated;
    std::function<bool(int virtualKey)> keyDown;  // true when the audition took the key
    std::function<bool(int virtualKey)> keyUp;
  };

  MainWindow(Handlers handlers, PanelHost& panels);
  ProgUser* Panel(int id) const;
  // Fixes the window's size once the menu bar is in place.
  void FixSize();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  Handlers handlers_;
  std::map<int, ProgUser*> panels_;
};

using platform::FindControl;

}  // namespace zp
