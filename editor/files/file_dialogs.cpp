#include "files/file_dialogs.h"

#include <QFileDialog>

#include "platform/gui/gray_look.h"
#include "resources/strings.h"

namespace zp {

QStringList ProgramFileFilters() { return {QString(res::kZpFilterText), QString(res::kAllFilterText)}; }

namespace {

std::optional<QString> Run(QWidget* owner, const QString& initialName, bool grayMode, bool save) {
  QFileDialog dialog(owner);
  // Qt's own dialog: it matches the filter patterns without regard to case,
  // so "*.ZP" finds bass.zp; the desktop's native one would not.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setNameFilters(ProgramFileFilters());
  dialog.selectNameFilter(ProgramFileFilters().front());
  dialog.setDefaultSuffix(QStringLiteral("zp"));
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (!initialName.isEmpty()) dialog.selectFile(initialName);
  platform::ApplyGrayLook(&dialog, grayMode);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

}  // namespace

std::optional<QString> QtFileDialogs::ChooseOpen(QWidget* owner, const QString& initialName, bool grayMode) {
  return Run(owner, initialName, grayMode, false);
}

std::optional<QString> QtFileDialogs::ChooseSave(QWidget* owner, const QString& initialName, bool grayMode) {
  return Run(owner, initialName, grayMode, true);
}

}  // namespace zp
