#pragma once
// The user-interface services a benchmark gives the editor: no file is
// chosen, every message box is answered OK, and a modal dialog (the About
// box at start) closes at once.

#include <QString>
#include <optional>

#include "app/ui_services.h"
#include "platform/gui/message_box.h"

namespace zp::bench {

class NoFiles : public FileDialogs {
 public:
  std::optional<QString> ChooseOpen(QWidget*, const QString&, bool) override { return std::nullopt; }
  std::optional<QString> ChooseSave(QWidget*, const QString&, bool) override { return std::nullopt; }
};

class NoBoxes : public platform::MessageBoxes {
 public:
  platform::MsgAnswer Show(QWidget*, const QString&, const QString&, platform::MsgIcon, platform::MsgButtons) override {
    return platform::MsgAnswer::Ok;
  }
};

class NoModal : public ModalRunner {
 public:
  int Run(QDialog&) override { return 0; }
};

}  // namespace zp::bench
