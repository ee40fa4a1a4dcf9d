#pragma once
// The editor's ways of asking the user, kept behind interfaces so tests can
// answer them: message boxes, modal dialogs and the file dialogs.

#include <QDialog>
#include <QString>
#include <optional>

#include "platform/gui/message_box.h"

namespace zp {

class ModalRunner {
 public:
  virtual ~ModalRunner() = default;
  virtual int Run(QDialog& dialog) { return dialog.exec(); }
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen full path, or nothing when cancelled.
  virtual std::optional<QString> ChooseOpen(QWidget* owner, const QString& initialName, bool grayMode) = 0;
  virtual std::optional<QString> ChooseSave(QWidget* owner, const QString& initialName, bool grayMode) = 0;
  // A text file to write (the MIDI log's); Qt's own Save As dialog unless
  // a test answers.
  virtual std::optional<QString> ChooseSaveText(QWidget* owner, const QString& initialName, bool grayMode);
  // A folder (the program browser's); Qt's own folder dialog unless a test answers.
  virtual std::optional<QString> ChooseFolder(QWidget* owner, const QString& initialFolder, bool grayMode);
};

// Runs the modal parameter dialog of a panel's group; the dialog edits the
// working program and restores it on Cancel.
class PanelDialogs {
 public:
  virtual ~PanelDialogs() = default;
  virtual void Run(int dialogId, int panelId, QWidget* owner) = 0;
};

struct UiServices {
  platform::MessageBoxes& boxes;
  ModalRunner& modal;
  FileDialogs& files;
};

}  // namespace zp
