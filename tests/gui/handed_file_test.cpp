// Files that reach the editor other than by File Open: dropped on the main
// window from a file manager, or handed over by a second start. Each opens
// as File Open opens a chosen file, after the save-changes question, and
// never under a dialog that is still running.

#include <QDialog>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "editor_fixture.h"
#include "program/program_dump.h"

namespace zp::testing {
namespace {

using platform::MsgAnswer;

class HandedFile : public EditorFixture {
 protected:
  // A .syx file as the converter writes it, with a program of its own.
  QString WriteSyx(const QString& name, std::uint8_t cutoff) {
    WorkingProgram w;
    w.program = DefaultProgram();
    w.program[36] = cutoff;
    const StoredDump dump = BuildStoredDump(w);
    QFile f(Path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(dump.data()), static_cast<qsizetype>(dump.size()));
    return Path(name);
  }
  // Drags the file over the main window and lets it go, as a file manager does.
  bool Drop(const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = app->Window()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(app->Window(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(app->Window(), &drop);
    return drop.isAccepted();
  }
  QString Title() const { return app->Window()->windowTitle(); }
};

TEST_F(HandedFile, ADroppedFileOpensAfterTheQuestion) {
  WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
  StartEditor();
  const QString syx = WriteSyx(QStringLiteral("Warm Bass.syx"), 77);
  app->Doc().SetProgramModified();
  boxes.answers = {MsgAnswer::Cancel, MsgAnswer::No};

  ASSERT_TRUE(Drop(syx));
  QTest::qWait(50);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Do you want to save changes to:\r\nUntitled\r\nbefore closing ?"));
  EXPECT_EQ(Title(), QStringLiteral("ZP-40 Voxandel [Untitled]"));  // Cancel keeps the program

  const std::size_t sent = midi.sent.size();
  ASSERT_TRUE(Drop(syx));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Title() == QStringLiteral("ZP-40 Voxandel [Warm Bass.syx]"); }, 2000));
  EXPECT_EQ(app->Model().Committed()[36], 77);
  EXPECT_FALSE(app->Doc().ProgramModified());
  ASSERT_GT(midi.sent.size(), sent);
  EXPECT_EQ(midi.sent.back().size(), kProgramDumpSize);  // the opened program went out
}

// A web address or a folder is no file to open: the window does not take it.
TEST_F(HandedFile, WhatIsNoFileIsNotTakenByTheWindow) {
  StartEditor();
  for (const QUrl& url : {QUrl(QStringLiteral("https://example.org/bass.syx")), QUrl::fromLocalFile(dir.path())}) {
    QMimeData data;
    data.setUrls({url});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(app->Window(), &enter);
    EXPECT_FALSE(enter.isAccepted()) << url.toString().toStdString();
  }
}

// A parameter dialog edits the program and a message box waits for its
// answer: a file handed over meanwhile waits until they are closed.
TEST_F(HandedFile, AHandedFileWaitsForTheRunningDialog) {
  StartEditor();
  const QString syx = WriteSyx(QStringLiteral("pad.syx"), 55);
  QDialog running(app->Window());
  running.setWindowModality(Qt::ApplicationModal);
  running.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &running);

  app->OpenHandedFile(syx);
  QTest::qWait(50);
  EXPECT_EQ(Title(), QStringLiteral("ZP-40 Voxandel [Untitled]"));
  running.close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Title() == QStringLiteral("ZP-40 Voxandel [pad.syx]"); }, 2000));
  EXPECT_EQ(app->Model().Committed()[36], 55);
}

}  // namespace
}  // namespace zp::testing
