// The program file dialogs: Open finds every file a program can come from
// whatever the case of its name, Save As writes the type the user picks.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QHeaderView>
#include <QStyle>

#include "files/file_dialogs.h"

namespace {

TEST(FileDialogs, FilterMatchesUpperAndLowerCaseNames) {
  QTemporaryDir dir;
  for (const char* name : {"bass.zp", "LEAD.ZP", "Pad.Zp", "bank.syx", "OLD.SYX", "song.mid", "Song.MID", "notes.txt"}) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QStringList shown;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(),
              (QStringList{"ZP-40 programs (*.zp *.syx *.mid)", "ZP Files (*.ZP)", "All Files (*.*)"}));
    EXPECT_EQ(dialog->selectedNameFilter(), "ZP-40 programs (*.zp *.syx *.mid)");
    dialog->setDirectory(dir.path());
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(model->index(dir.path())) >= 7; }, 3000));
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
  EXPECT_EQ(shown, (QStringList{"LEAD.ZP", "OLD.SYX", "Pad.Zp", "Song.MID", "bank.syx", "bass.zp", "song.mid"}));
}

// Save As offers the .syx type beside the .zp one; a name typed without an
// extension takes the chosen type's, and the document's own type comes first.
TEST(FileDialogs, SaveAsOffersSysExFilesAndTheirExtension) {
  QTemporaryDir dir;
  const struct {
    QString initial;
    bool pickSyx;  // the user moves the type box down to "SysEx Files (*.syx)"
    QString startsOn, typed, saved;
  } cases[] = {
      {QString(), false, "ZP Files (*.ZP)", "lead", "lead.zp"},
      {QString(), true, "ZP Files (*.ZP)", "lead", "lead.syx"},
      {"bank.SYX", false, "SysEx Files (*.syx)", "pad", "pad.syx"},
  };
  for (const auto& c : cases) {
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->nameFilters(), (QStringList{"ZP Files (*.ZP)", "SysEx Files (*.syx)", "All Files (*.*)"}));
      EXPECT_EQ(dialog->selectedNameFilter(), c.startsOn);
      dialog->setDirectory(dir.path());
      auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_TRUE(types && name);
      if (c.pickSyx) QTest::keyClick(types, Qt::Key_Down);
      name->setText(c.typed);
      QTest::keyClick(name, Qt::Key_Return);
    });
    zp::QtFileDialogs dialogs;
    const auto chosen = dialogs.ChooseSave(nullptr, c.initial, false);
    ASSERT_TRUE(chosen.has_value()) << c.typed.toStdString();
    EXPECT_EQ(*chosen, dir.filePath(c.saved));
  }
}

// Open and Save As start in the folder of the file the last of them chose,
// and a full path starts in its own folder with only the name in the field,
// so the name shown is one of a file beside it.
TEST(FileDialogs, StartWhereTheLastFileWasChosenOrInTheFolderOfAFullPath) {
  QTemporaryDir saved, other;
  QFile(other.filePath(QStringLiteral("far.zp"))).open(QIODevice::WriteOnly);
  zp::QtFileDialogs dialogs;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(saved.filePath(QStringLiteral("bee.zp")));
    QTest::keyClick(name, Qt::Key_Return);
  });
  ASSERT_EQ(dialogs.ChooseSave(nullptr, QString(), false), saved.filePath(QStringLiteral("bee.zp")));
  const struct {
    bool save;
    QString initial, folder, name;
  } cases[] = {
      {false, QStringLiteral("bee.zp"), saved.path(), QStringLiteral("bee.zp")},
      {false, QString(), saved.path(), QString()},
      {true, QStringLiteral("bee.zp"), saved.path(), QStringLiteral("bee.zp")},
      {false, other.filePath(QStringLiteral("far.zp")), other.path(), QStringLiteral("far.zp")},
  };
  for (const auto& c : cases) {
    QString folder, name;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      folder = dialog->directory().absolutePath();
      if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name = edit->text();
      dialog->reject();
    });
    EXPECT_FALSE((c.save ? dialogs.ChooseSave(nullptr, c.initial, false)
                         : dialogs.ChooseOpen(nullptr, c.initial, false)).has_value());
    EXPECT_EQ(folder, QDir(c.folder).absolutePath()) << c.initial.toStdString();
    EXPECT_EQ(name, c.name) << c.initial.toStdString();
  }
}

// Open and Save As open wide enough for their list's columns: the size, type
// and date of each file are shown whole, and all the columns in sight.
TEST(FileDialogs, OpenAndSaveAsShowTheirColumnsWhole) {
  QTemporaryDir dir;
  const std::pair<const char*, int> files[] = {{"bass.zp", 168}, {"Bank of Sixty Programs.syx", 8340}};
  for (const auto& [name, size] : files) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, '\0'));
  }
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "Save As" : "Open");
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto* model = dialog->findChild<QFileSystemModel*>();
      auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_TRUE(model && view);
      dialog->setViewMode(QFileDialog::Detail);
      const QModelIndex root = model->index(dir.path());
      // Save As lists only the .zp file.
      EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) >= (save ? 1 : 2); }, 3000));
      QTest::qWait(50);  // the view takes the rows that came in
      const QFontMetrics metrics = view->fontMetrics();
      const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
      for (int r = 0; r < model->rowCount(root); ++r) {
        for (int c = 1; c < model->columnCount(root); ++c) {
          const QString text = model->index(r, c, root).data().toString();
          EXPECT_GE(view->header()->sectionSize(c), metrics.horizontalAdvance(text) + margin)
              << text.toStdString() << " in column " << c;
        }
      }
      EXPECT_LE(view->header()->length(), view->viewport()->width());
      dialog->reject();
    });
    zp::QtFileDialogs dialogs;
    const QString start = dir.filePath(QStringLiteral("bass.zp"));
    EXPECT_FALSE((save ? dialogs.ChooseSave(nullptr, start, false) : dialogs.ChooseOpen(nullptr, start, false)));
  }
}

}  // namespace
