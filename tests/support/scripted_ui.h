#pragma once
// Test stand-ins for the editor's message boxes, modal dialogs and file
// dialogs: they record what was asked and answer from a script.

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "app/ui_services.h"

namespace zp::testing {

struct ShownBox {
  QString caption, text;
  platform::MsgIcon icon;
  platform::MsgButtons buttons;
};

class ScriptedBoxes : public platform::MessageBoxes {
 public:
  std::deque<platform::MsgAnswer> answers;
  std::vector<ShownBox> shown;
  platform::MsgAnswer Show(QWidget*, const QString& caption, const QString& text, platform::MsgIcon icon,
                           platform::MsgButtons buttons) override {
    shown.push_back({caption, text, icon, buttons});
    if (answers.empty()) return buttons == platform::MsgButtons::Ok ? platform::MsgAnswer::Ok : platform::MsgAnswer::Cancel;
    const auto a = answers.front();
    answers.pop_front();
    return a;
  }
};

// Runs no event loop: calls `onRun` (if set) with the dialog, then returns
// its result, so a test can work the dialog's controls first.
class ScriptedModal : public ModalRunner {
 public:
  QStringList titles;
  std::function<void(QDialog&)> onRun;
  int Run(QDialog& dialog) override {
    titles.push_back(dialog.windowTitle());
    if (onRun) onRun(dialog);
    return dialog.result();
  }
};

class ScriptedFileDialogs : public FileDialogs {
 public:
  // A null QString answers Cancel, as does an empty script.
  std::deque<QString> openAnswers, saveAnswers;
  QStringList asked;
  std::optional<QString> ChooseOpen(QWidget*, const QString& initial, bool) override {
    asked.push_back("open " + initial);
    return Pop(openAnswers);
  }
  std::optional<QString> ChooseSave(QWidget*, const QString& initial, bool) override {
    asked.push_back("save " + initial);
    return Pop(saveAnswers);
  }
  std::deque<QString> folderAnswers;
  std::optional<QString> ChooseFolder(QWidget*, const QString& initial, bool) override {
    asked.push_back("folder " + initial);
    return Pop(folderAnswers);
  }
  std::deque<QString> saveTextAnswers;
  std::optional<QString> ChooseSaveText(QWidget*, const QString& initial, bool) override {
    asked.push_back("save text " + initial);
    return Pop(saveTextAnswers);
  }

 private:
  static std::optional<QString> Pop(std::deque<QString>& q) {
    if (q.empty()) return std::nullopt;
    const QString v = q.front();
    q.pop_front();
    if (v.isNull()) return std::nullopt;
    return v;
  }
};

}  // namespace zp::testing
