#pragma once
// The Open and Save As dialogs for program files.

#include <QStringList>

#include "app/ui_services.h"

namespace zp {

// Open: "ZP-40 programs (*.zp *.syx *.mid)", "ZP Files (*.ZP)", "All Files (*.*)".
QStringList OpenFileFilters();
// Save As: "ZP Files (*.ZP)", "SysEx Files (*.syx)", "All Files (*.*)".
QStringList SaveFileFilters();

class QtFileDialogs : public FileDialogs {
 public:
  std::optional<QString> ChooseOpen(QWidget* owner, const QString& initialName, bool grayMode) override;
  std::optional<QString> ChooseSave(QWidget* owner, const QString& initialName, bool grayMode) override;
};

}  // namespace zp
