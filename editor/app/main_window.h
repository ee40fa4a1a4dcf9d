#pragma once
// The editor's main window "VXZP": a fixed-size window with the menu bar,
// the twelve summary panels and the "Keyboard" button. It hands what it is
// told to the application, which decides.

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <map>

#include "platform/gui/control_ids.h"
#include "platform/held_keys.h"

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
    std::function<void(const QString& path)> fileDropped;  // a file let go over the window
  };

  MainWindow(Handlers handlers, PanelHost& panels);
  ProgUser* Panel(int id) const;
  // Fixes the window's size once the menu bar is in place.
  void FixSize();
  // A key's release is still waiting to be told from an auto-repeat.
  bool KeyReleaseWaiting() const { return heldKeys_.ReleaseWaiting(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Tab and Shift+Tab: the next or previous active panel, in the template's order.
  bool focusNextPrevChild(bool next) override;

 private:
  // Hands the steps to the audition; whether it took the last key pressed.
  bool Play(const platform::HeldKeys::Steps& steps);

  Handlers handlers_;
  std::map<int, ProgUser*> panels_;
  platform::HeldKeys heldKeys_;
  QTimer releaseWait_;  // a release waits this long for the press of a repeat
};

using platform::FindControl;

}  // namespace zp
