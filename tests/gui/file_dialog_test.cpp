// The program file dialogs find .zp files whatever the case of their names.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "files/file_dialogs.h"

namespace {

TEST(FileDialogs, FilterMatchesUpperAndLowerCaseNames) {
  QTemporaryDir dir;
  for (const char* name : {"bass.zp", "LEAD.ZP", "Pad.Zp", "notes.txt"}) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QStringList shown;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"ZP Files (*.ZP)", "All Files (*.*)"}));
    dialog->setDirectory(dir.path());
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(model->index(dir.path())) >= 3; }, 3000));
    const QModelIndex root = model->index(dir.path());
    for (int r = 0; r < model->rowCount(root); ++r) {
      const QModelIndex i = model->index(r, 0, root);
      // What the filter rejects is hidden, or shown disabled.
      if (model->flags(i) & Qt::ItemIsEnabled) shown << model->fileName(i);
    }
    dialog->reject();
  });
  zp::QtFileDialogs dialogs;
  EXPECT_FALSE(dialogs.ChooseOpen(nullptr, QString(), false).has_value());
  shown.sort();
  EXPECT_EQ(shown, (QStringList{"LEAD.ZP", "Pad.Zp", "bass.zp"}));
}

}  // namespace
