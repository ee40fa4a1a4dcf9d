#pragma once
// The Open and Save As dialogs for program files.

#include <QString>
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

 private:
  QString folder_;  // of the file the last Open or Save As chose; empty before
};

}  // namespace zp
