// The real message boxes on a real X server, answered with real keys and
// clicks: every answer of every kind of box, and the converter's batches
// going on after OK.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <deque>

#include "converter/gui/converter_dialog.h"
#include "files/program_file.h"
#include "platform/gui/message_box.h"
#include "program/program_buffers.h"
#include "support/x_display.h"
#include "support/x_message_box_user.h"

namespace zp::testing {
namespace {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

// The first test puts each button set on screen and compares the answer that Show returns with the
// key or click given; the second runs two converter batches that stop at such boxes. In both, a
// BoxUser holding the planned actions has to exist before the box opens, because the code that
// opened the box waits for its answer. The user also records the texts it met, which shows how
// many actions were taken and in what order the boxes came. The converter test then compares the
// written files with images built in memory.
class RealMessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    owner.setWindowTitle(QStringLiteral("Owner"));
    owner.resize(400, 300);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  }
  QWidget owner;
  platform::QtMessageBoxes boxes;
};

// Turns answers into words so that a failed comparison prints "Yes" and "No" instead of enum
// numbers. The "?" is reached only by a value outside the four enumerators.
const char* Name(MsgAnswer a) {
  switch (a) {
    case MsgAnswer::Ok: return "OK";
    case MsgAnswer::Cancel: return "Cancel";
    case MsgAnswer::Yes: return "Yes";
    case MsgAnswer::No: return "No";
  }
  return "?";
}

TEST_F(RealMessageBoxes, EveryAnswerOfEveryKind) {
  using B = QMessageBox;
  struct Case {
    const char* name;
    MsgButtons buttons;
    std::deque<BoxAction> actions;
    MsgAnswer answer;
  };
  const Case cases[] = {
      {"OK: Return", MsgButtons::Ok, {Keys("Return")}, MsgAnswer::Ok},
      {"OK: click OK", MsgButtons::Ok, {Click(B::Ok)}, MsgAnswer::Ok},
      {"OK: Escape", MsgButtons::Ok, {Keys("Escape")}, MsgAnswer::Ok},
      {"OK/Cancel: Return", MsgButtons::OkCancel, {Keys("Return")}, MsgAnswer::Ok},
      {"OK/Cancel: click OK", MsgButtons::OkCancel, {Click(B::Ok)}, MsgAnswer::Ok},
      {"OK/Cancel: click Cancel", MsgButtons::OkCancel, {Click(B::Cancel)}, MsgAnswer::Cancel},
      {"OK/Cancel: Escape", MsgButtons::OkCancel, {Keys("Escape")}, MsgAnswer::Cancel},
      {"Yes/No: Return", MsgButtons::YesNo, {Keys("Return")}, MsgAnswer::Yes},
      {"Yes/No: Y", MsgButtons::YesNo, {Keys("y")}, MsgAnswer::Yes},
      {"Yes/No: N", MsgButtons::YesNo, {Keys("n")}, MsgAnswer::No},
      {"Yes/No: click No", MsgButtons::YesNo, {Click(B::No)}, MsgAnswer::No},
      // Escape leaves a Yes/No box open: it still takes Yes afterwards.
      {"Yes/No: Escape, then Y", MsgButtons::YesNo, {Keys("Escape"), Keys("y")}, MsgAnswer::Yes},
      {"Yes/No/Cancel: Return", MsgButtons::YesNoCancel, {Keys("Return")}, MsgAnswer::Yes},
      {"Yes/No/Cancel: Y", MsgButtons::YesNoCancel, {Keys("y")}, MsgAnswer::Yes},
      {"Yes/No/Cancel: N", MsgButtons::YesNoCancel, {Keys("n")}, MsgAnswer::No},
      {"Yes/No/Cancel: click Cancel", MsgButtons::YesNoCancel, {Click(B::Cancel)}, MsgAnswer::Cancel},
      {"Yes/No/Cancel: Escape", MsgButtons::YesNoCancel, {Keys("Escape")}, MsgAnswer::Cancel},
  };
  for (const Case& c : cases) {
    // Show does not return until the box is answered, so the user is set up first and acts while
    // the call is running.
    BoxUser user(c.actions);
    const MsgAnswer answer =
        boxes.Show(&owner, QStringLiteral("Caption"), QString::fromLatin1(c.name), MsgIcon::Question, c.buttons);
    EXPECT_STREQ(Name(answer), Name(c.answer)) << c.name;
    EXPECT_TRUE(user.Done()) << c.name << ": the box closed before every action was done";
    // One text is recorded for each action. "Escape, then Y" must give two, which proves that the
    // box was still there for the second key.
    EXPECT_EQ(user.texts.size(), static_cast<qsizetype>(c.actions.size())) << c.name;
  }
}

// Reports that no editor is running and starts nothing, so the converter works here without any
// other process.
class NoEditor : public conv::Launcher {
 public:
  bool EditorRunning() override { return false; }
  void ActivateEditor() override {}
  bool StartProgram(const QString&) override { return false; }
  bool WaitForEditor(int) override { return false; }
  int StartPatchbay() override { return 0; }
};

// Builds a program file in memory, the default program with `fill` as the level of oscillator 0.
// Different fills make files that differ, so a batch that mixed up its inputs would be noticed.
// The bytes are copied into the result, since `image` ends with the function.
QByteArray ProgramFile(std::uint8_t fill) {
  WorkingProgram w;
  w.program = DefaultProgram();
  w.program[OscOffset(0, osc::kLevel)] = fill;
  const auto image = BuildProgramFileImage(w);
  return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
}

// A file that cannot be opened reads as empty, so the comparison with the expected bytes fails.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// With the options as they are at the first start, both batches ask first;
// OK on that real box goes on and writes every file.
TEST(ConverterOnScreen, BatchesGoOnAfterOk) {
  QTemporaryDir dir;
  // The converter browses the process's current directory.
  struct BackHome {
    // The destructor restores the directory even when an ASSERT leaves the test early. Being
    // declared after `dir`, this object is destroyed before it, so the process has left the
    // temporary directory by the time that is removed.
    QString saved = QDir::currentPath();
    ~BackHome() { QDir::setCurrent(saved); }
  } backHome;
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  for (const auto& [name, fill] : {std::pair{"a.zp", 10}, std::pair{"b.zp", 20}}) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // `f` closes at the end of each round, so the bytes are on disk before the dialog is created.
    f.write(ProgramFile(static_cast<std::uint8_t>(fill)));
  }
  platform::QtMessageBoxes boxes;
  NoEditor launcher;
  conv::ConverterDialog dialog({boxes, launcher, [] {}, [](QDialog& d) { return d.exec(); }},
                               {dir.path(), dir.filePath(QStringLiteral("ZPCONV.INI")), {}});
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.List(113)->selectAll();
  const auto clickButton = [&](int id) {
    QWidget* button = dialog.Control(id);
    XClick(dialog.windowHandle(), button->mapTo(&dialog, button->rect().center()));
  };

  BoxUser toSyx({Keys("Return")});
  clickButton(110);
  // Done only tells that Return was given; the batch writes after that, so the wait also covers
  // the second file.
  ASSERT_TRUE(WaitUntil([&] { return toSyx.Done() && QFile::exists(dir.filePath("b.syx")); }));
  EXPECT_EQ(toSyx.texts, QStringList{"Are you ready to convert *.ZP files to *.SYX files ?"});
  // F0, then the dump after the length bytes 81 0A, through its F7.
  EXPECT_EQ(Read(dir.filePath("a.syx")), "\xF0" + ProgramFile(10).mid(26, 138));
  // As a MIDI variable-length number, 81 0A is 1 * 128 + 10 = 138. Those are bytes 26 to 163 of
  // the program file, and with F0 in front the .syx file has 139 bytes.
  EXPECT_EQ(Read(dir.filePath("b.syx")), "\xF0" + ProgramFile(20).mid(26, 138));
  EXPECT_EQ(dialog.List(103)->count(), 2);

  // This batch shows two boxes, the question and a closing notice, so two actions are queued: the
  // click answers the first, Return the second.
  BoxUser toMid({Click(QMessageBox::Ok), Keys("Return")});
  clickButton(116);
  // The notice comes when the copying is over, so once it is answered the files can be read
  // without waiting for them to exist.
  ASSERT_TRUE(WaitUntil([&] { return toMid.Done(); }));
  EXPECT_EQ(toMid.texts, (QStringList{"Are you ready to duplicate *.ZP files to *.MID files ?",
                                      "Duplicates *.ZP files to *.MID files already done."}));
  // A .mid file is the .zp file byte for byte, unlike the .syx file, which holds only the dump.
  EXPECT_EQ(Read(dir.filePath("a.mid")), ProgramFile(10));
  EXPECT_EQ(Read(dir.filePath("b.mid")), ProgramFile(20));
}

}  // namespace
}  // namespace zp::testing
