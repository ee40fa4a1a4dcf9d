#pragma once
// The Open and Save As dialogs for program files.

#include <QStringList>

#include "app/ui_services.h"

namespace zp {

// "ZP Files (*.ZP)" then "All Files (*.*)".
QStringList ProgramFileFilters();

class QtFileDialogs : public FileDialogs {
 public:
  std::optional<QString> ChooseOpen(QWidget* owner, const QString& initialName, bool grayMode) override;
  std::optional<QString> ChooseSave(QWidget* owner, const QString& initialName, bool grayMode) override;
};

}  // namespace zp
