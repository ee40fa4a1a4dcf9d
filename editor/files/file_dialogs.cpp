#include "files/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "platform/gui/gray_look.h"
#include "resources/strings.h"

namespace zp {

QStringList OpenFileFilters() {
  return {QString(res::kProgramsFilterText), QString(res::kZpFilterText), QString(res::kAllFilterText)};
}

QStringList SaveFileFilters() {
  return {QString(res::kZpFilterText), QString(res::kSyxFilterText), QString(res::kAllFilterText)};
}

namespace {

// Qt sizes the list's columns for texts shorter than a program file's
// ("128.88 GB", "mp3Folder"), so "168 bytes" and a type name came out cut
// short: once a folder is read each column takes the width of its texts, and
// the dialog grows, as far as the screen allows, to show them all.
void FitColumns(QFileDialog& dialog) {
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (!view || !model) return;
  const auto fit = [&dialog, view] {
    QHeaderView* header = view->header();
    const QAbstractItemView* items = view;  // where the widths of its rows are public
    for (int c = 1; c < header->count(); ++c) {
      header->resizeSection(
          c, std::max({header->sectionSize(c), items->sizeHintForColumn(c), header->sectionSizeHint(c)}));
    }
    const int missing = header->length() - view->viewport()->width();
    if (missing <= 0) return;
    int width = dialog.width() + missing;
    if (const QScreen* screen = dialog.screen()) width = std::min(width, screen->availableGeometry().width());
    dialog.resize(width, dialog.height());
  };
  // After the rows of the folder read are in the view.
  QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog,
                   [&dialog, fit] { QTimer::singleShot(0, &dialog, fit); });
}

// A name typed without an extension takes the one of the chosen type.
QString SuffixOf(const QString& filter) {
  return filter == QLatin1String(res::kSyxFilterText) ? QStringLiteral("syx") : QStringLiteral("zp");
}

std::optional<QString> Run(QWidget* owner, const QString& initialName, bool grayMode, bool save, QString& folder) {
  QFileDialog dialog(owner);
  // Qt's own dialog: it matches the filter patterns without regard to case,
  // so "*.ZP" finds bass.zp; the desktop's native one would not.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  const QStringList filters = save ? SaveFileFilters() : OpenFileFilters();
  dialog.setNameFilters(filters);
  // Save As starts on the type of the document's own file.
  const bool syx = save && initialName.endsWith(QLatin1String(".syx"), Qt::CaseInsensitive);
  const QString first = syx ? QString(res::kSyxFilterText) : filters.front();
  dialog.selectNameFilter(first);
  dialog.setDefaultSuffix(SuffixOf(first));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& filter) { dialog.setDefaultSuffix(SuffixOf(filter)); });
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  // Each dialog starts where the last one chose its file, as a user expects
  // after saving a program in a folder; a full path starts in its own folder.
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  if (!initialName.isEmpty()) dialog.selectFile(initialName);
  platform::ApplyGrayLook(&dialog, grayMode);
  FitColumns(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = dialog.selectedFiles().front();
  folder = QFileInfo(chosen).absolutePath();
  return chosen;
}

}  // namespace

std::optional<QString> FileDialogs::ChooseSaveText(QWidget* owner, const QString& initialName, bool grayMode) {
  QFileDialog dialog(owner);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setNameFilters({QStringLiteral("Text Files (*.txt)"), QString(res::kAllFilterText)});
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!initialName.isEmpty()) dialog.selectFile(initialName);
  platform::ApplyGrayLook(&dialog, grayMode);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

std::optional<QString> FileDialogs::ChooseFolder(QWidget* owner, const QString& initialFolder, bool grayMode) {
  QFileDialog dialog(owner);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setWindowTitle(QStringLiteral("Choose Folder"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (!initialFolder.isEmpty()) dialog.setDirectory(initialFolder);
  platform::ApplyGrayLook(&dialog, grayMode);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

std::optional<QString> QtFileDialogs::ChooseOpen(QWidget* owner, const QString& initialName, bool grayMode) {
  return Run(owner, initialName, grayMode, false, folder_);
}

std::optional<QString> QtFileDialogs::ChooseSave(QWidget* owner, const QString& initialName, bool grayMode) {
  return Run(owner, initialName, grayMode, true, folder_);
}

}  // namespace zp
