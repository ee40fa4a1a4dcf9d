// The editor as a user starts and works it: start-up order, menus,
// accelerators, the save-changes question, window position and settings.

#include <fcntl.h>
#include <sys/stat.h>

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "editor_fixture.h"
#include "files/program_file.h"
#include "program/program_dump.h"
#include "resources/menu_table.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::MsgAnswer;

// Builds the bytes of a program file from the default program with two bytes replaced: byte 0, the
// mode flags, where 0x01 means Double, and byte 36, the cutoff. The QByteArray copies the image,
// so the local array may go when the function returns.
QByteArray ProgramFileBytes(std::uint8_t modeFlags, std::uint8_t cutoff) {
  WorkingProgram w;
  w.program = DefaultProgram();
  w.program[0] = modeFlags;
  w.program[36] = cutoff;
  const ProgramFileImage image = BuildProgramFileImage(w);
  return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
}

// A failed ASSERT_TRUE returns from this helper only: the test is marked as failed, but the caller
// carries on. The data reaches the disk when f is destroyed, so the file is complete once the call
// returns.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The size is compared first, so that m[0] is not read from an empty message.
bool IsDump(const Bytes& m) { return m.size() == kProgramDumpSize && m[0] == 0xF0; }

using EditorShell = EditorFixture;

// The program dumps and the About dialog all happen inside StartEditor, so both hooks are set
// before it and record what they see for the checks that follow.
TEST_F(EditorShell, StartUpSendsTheProgramBeforeShowingAndShowsAboutLast) {
  WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\nMIDIChannel=1\n");
  const QString file = Path(QStringLiteral("Warm Pad.zp"));
  WriteFile(file, ProgramFileBytes(0x01, 50));
  std::vector<bool> visibleAtDump;
  // Messages may go out before app or its window exists, hence the null tests; a dump sent that
  // early counts as not visible.
  midi.onSend = [&](const Bytes& m) {
    if (IsDump(m)) visibleAtDump.push_back(app && app->Window() && app->Window()->isVisible());
  };
  QString titleAtAbout;
  bool visibleAtAbout = false;
  modal.onRun = [&](QDialog&) {
    titleAtAbout = app->Window()->windowTitle();
    visibleAtAbout = app->Window()->isVisible();
  };
  StartEditor(file);
  EXPECT_EQ(modal.titles, QStringList{QStringLiteral("About Voxandel")});
  EXPECT_EQ(titleAtAbout, QStringLiteral("ZP-40 Voxandel [Warm Pad.zp]"));
  EXPECT_TRUE(visibleAtAbout);
  // New before the window is shown, the opened file after it.
  EXPECT_EQ(visibleAtDump, (std::vector<bool>{false, true}));
  // The effect levels open the port first: reverb then chorus per channel.
  ASSERT_GE(midi.sent.size(), 32u + 4u);
  // Two messages for each of sixteen channels fill places 0 to 31. The two halves of the bank
  // select follow at 32 and 33, the program change at 34 and the first dump at 35.
  EXPECT_EQ(midi.sent[0], (Bytes{0xB0, 91, 40}));
  EXPECT_EQ(midi.sent[1], (Bytes{0xB0, 93, 0}));
  EXPECT_EQ(midi.sent[32], (Bytes{0xB0, 0x00, 0x3E}));
  EXPECT_EQ(midi.sent[33], (Bytes{0xB0, 0x20, 0x00}));
  EXPECT_EQ(midi.sent[34], (Bytes{0xC0, 0x60}));
  EXPECT_TRUE(IsDump(midi.sent[35]));
  // 50 is the cutoff written into the file, so the opened program has replaced the one that
  // start-up sent first.
  EXPECT_EQ(app->Model().Committed()[36], 50);
}

TEST_F(EditorShell, MenuBarItemsAndEditMenuState) {
  StartEditor();
  // The whole menu bar is flattened into one list in display order, so a moved, missing or renamed
  // item shows up in a single comparison. Submenus are marked "> ", their items ">> ", and
  // separators become "-".
  QStringList seen;
  for (QAction* top : app->Window()->menuBar()->actions()) {
    seen << top->text();
    for (QAction* a : top->menu()->actions()) {
      if (a->menu()) {
        seen << "> " + a->text();
        for (QAction* s : a->menu()->actions()) seen << ">> " + s->text();
      } else {
        seen << (a->isSeparator() ? QStringLiteral("-") : a->text());
      }
    }
  }
  const QStringList expected{
      "&File", "&New\tCtrl+N", "&Open...\tCtrl+O", "-", "&Save\tCtrl+S", "Save &As...", "Browse &Programs...\tCtrl+B", "-",
      "E&xit\tAlt+X", "-",
      "A&bout...", "&Edit", "&Undo\tCtrl+Z", "Re&do\tCtrl+Y", "-", "> Copy &EG", ">> VDF EG  OSC1 to OSC2",
      ">> VDF EG  OSC2 to OSC1", ">> VDA EG  OSC1 to OSC2", ">> VDA EG  OSC2 to OSC1", "> Copy &OSC Parameters",
      ">> OSC1 to OSC2", ">> OSC2 to OSC1", "&Swap OSC Parameters", "-", "&Mutate\tCtrl+U", "&Randomize...",
      "&Locks...", "Mor&ph...", "-", "&Compare with Saved\tCtrl+K", "&MIDI", "&MIDI Set Up...\tCtrl+M", "-", "&All Notes Off\tCtrl+A", "-",
      "MIDI &Log...", "&Controllers..."};
  EXPECT_EQ(seen, expected);
  // Single program: the oscillator commands are grey, the Edit menu is
  // open for Undo, Redo and Compare; None: All Notes Off is grey.
  const auto oscCommandsEnabled = [&] {
    // Gives one value for each submenu of the Edit menu, in menu order, and then one for Swap: two
    // Copy submenus and Swap make the three values compared below.
    std::vector<bool> enabled;
    for (QAction* a : app->EditMenu()->actions()) {
      if (a->menu()) enabled.push_back(a->isEnabled());
    }
    enabled.push_back(app->CommandAction(res::kCmdSwapOscParameters)->isEnabled());
    return enabled;
  };
  EXPECT_TRUE(app->EditMenu()->menuAction()->isEnabled());
  EXPECT_EQ(oscCommandsEnabled(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(app->CommandAction(res::kCmdUndo)->isEnabled());
  EXPECT_FALSE(app->CommandAction(res::kCmdRedo)->isEnabled());
  EXPECT_TRUE(app->CommandAction(res::kCmdCompare)->isEnabled());
  EXPECT_TRUE(app->CommandAction(res::kCmdCompare)->isCheckable());
  EXPECT_FALSE(app->CommandAction(res::kCmdAllNotesOff)->isEnabled());
  const QString file = Path(QStringLiteral("double.zp"));
  // Mode flags 0x01 make this a Double program, so opening it has to turn on the three entries
  // that were grey above.
  WriteFile(file, ProgramFileBytes(0x01, 99));
  files.openAnswers = {file};
  app->OnCommand(res::kCmdOpen);
  EXPECT_EQ(oscCommandsEnabled(), (std::vector<bool>{true, true, true}));
}

TEST_F(EditorShell, AllNotesOffGoesOutTwiceFromTheMenu) {
  WriteSettings("[ZP-40 Voxandel]\nMIDIPort=2\n");
  StartEditor();
  EXPECT_TRUE(app->CommandAction(res::kCmdAllNotesOff)->isEnabled());
  // Drops what start-up sent, so that only the messages caused by the key are counted.
  midi.sent.clear();
  QTest::keyClick(app->Window(), Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(midi.sent.size(), 32u);
  // i % 16 walks the channels twice: messages 0 and 16 both start with 0xB0, messages 15 and 31
  // with 0xBF.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(midi.sent[i], (Bytes{static_cast<std::uint8_t>(0xB0 + i % 16), 120, 0}));
}

TEST_F(EditorShell, CtrlQAsksAndCancelKeepsTheEditorRunning) {
  StartEditor();
  app->Doc().SetProgramModified();
  app->Window()->activateWindow();
  // The answer is queued before the key is sent, because the question is asked while the key is
  // being handled.
  boxes.answers = {MsgAnswer::Cancel};
  QTest::keyClick(app->Window(), Qt::Key_Q, Qt::ControlModifier);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Do you want to save changes to:\r\nUntitled\r\nbefore quitting ?");
  EXPECT_EQ(boxes.shown[0].caption, "ZP-40 Voxandel");
  EXPECT_EQ(boxes.shown[0].icon, platform::MsgIcon::Question);
  EXPECT_TRUE(app->Window()->isVisible());
  // Still modified after Cancel, the document raises the question again. This time No lets the
  // exit go on, through the Alt+X key that the File menu shows.
  boxes.answers = {MsgAnswer::No};
  QTest::keyClick(app->Window(), Qt::Key_X, Qt::AltModifier);
  EXPECT_FALSE(app->Window()->isVisible());
}

TEST_F(EditorShell, YesThenCancelledSaveAsStopsTheNew) {
  StartEditor();
  // The value 12 marks the user's program. If New went on despite the cancelled Save As, the
  // default program's byte would stand here at the end.
  app->Model().SetByte(36, 12);
  app->Model().Load(app->Model().Working().program);
  app->Doc().SetProgramModified();
  boxes.answers = {MsgAnswer::Yes};
  // An empty path is how the scripted file dialog reports that the user cancelled.
  files.saveAnswers = {QString()};
  QTest::keyClick(app->Window(), Qt::Key_N, Qt::ControlModifier);
  // Nothing follows "save " because an untitled document has no file name to suggest.
  EXPECT_EQ(files.asked, QStringList{QStringLiteral("save ")});
  EXPECT_EQ(app->Model().Working().program[36], 12);
  EXPECT_TRUE(app->Doc().ProgramModified());
}

// Open and Save As are shown the document's file name in the folder its
// file is in, so they start beside a file opened from the command line.
TEST_F(EditorShell, OpenAndSaveAsStartBesideTheDocumentsFile) {
  const QString file = Path(QStringLiteral("Warm Pad.zp"));
  WriteFile(file, ProgramFileBytes(0x01, 50));
  StartEditor(file);
  // Both dialogs are cancelled, so the document keeps its file and the second request has to
  // suggest the same path as the first.
  files.openAnswers = {QString()};
  files.saveAnswers = {QString()};
  QTest::keyClick(app->Window(), Qt::Key_O, Qt::ControlModifier);
  app->Doc().SaveProgramAs();
  EXPECT_EQ(files.asked, (QStringList{"open " + file, "save " + file}));
}

TEST_F(EditorShell, WindowPositionIsReadAtStartAndWrittenAtClose) {
  WriteSettings("[ZP-40 Voxandel]\nPosX=40\nPosY=30\n");
  StartEditor();
  EXPECT_EQ(app->Window()->pos(), QPoint(40, 30));
  app->Window()->move(70, 90);
  app->Window()->close();
  // Reads the file afresh after the close. The fallback of -1 tells a missing key from a saved
  // position.
  const platform::ProfileFile ini(SettingsPath().toStdString());
  EXPECT_EQ(ini.GetInt("ZP-40 Voxandel", "PosX", -1), 70);
  EXPECT_EQ(ini.GetInt("ZP-40 Voxandel", "PosY", -1), 90);
}

TEST_F(EditorShell, DeactivationSendsAllNotesOff) {
  WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
  StartEditor();
  midi.sent.clear();
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  // One round of sixteen messages, one for each channel, where the menu command sends two rounds.
  EXPECT_EQ(midi.sent.size(), 16u);
}

TEST_F(EditorShell, GrayLookFollowsGrayDlg) {
  struct Case {
    const char* settings;
    bool gray;
  };
  // An empty value turns the gray look on while 07 leaves it off, so the setting must not be read
  // simply as a nonzero number.
  for (const Case c : {Case{"", false}, Case{"[ZP-40 Voxandel]\nGrayDlg=\n", true},
                       Case{"[ZP-40 Voxandel]\nGrayDlg=1\n", true}, Case{"[ZP-40 Voxandel]\nGrayDlg=0\n", false},
                       Case{"[ZP-40 Voxandel]\nGrayDlg=07\n", false}}) {
    WriteSettings(c.settings);
    QColor aboutBackground;
    // The hook holds a reference to this turn's local variable, so it has to be set anew before
    // each StartEditor.
    modal.onRun = [&](QDialog& d) { aboutBackground = d.palette().color(QPalette::Window); };
    StartEditor();
    EXPECT_EQ(app->GrayMode(), c.gray) << c.settings;
    EXPECT_EQ(aboutBackground == QColor(192, 192, 192), c.gray) << c.settings;
    // Called by hand so that the next case gets a new editor. The call that the test framework
    // makes at the end finds app empty and only processes events.
    TearDown();
  }
}

TEST_F(EditorShell, FileTypeRegistrationIsWrittenOnce) {
  // Has to be set before StartEditor, which copies it into the start options.
  dataHome = Path(QStringLiteral("data"));
  StartEditor();
  TearDown();
  QFile ini(SettingsPath());
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray first = ini.readAll();
  EXPECT_TRUE(first.contains("zp=/usr/bin/vxzp ^.zp"));
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("data/applications/org.voxandel.vxzp.desktop"))));
  // Every write replaces the file, so an unchanged inode means no write.
  struct stat before {}, after {};
  ASSERT_EQ(::stat(SettingsPath().toLocal8Bit().constData(), &before), 0);
  StartEditor();
  ASSERT_EQ(::stat(SettingsPath().toLocal8Bit().constData(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
}

// A start and a close that change no setting leave vxzp.ini as it was: no
// write, and no temporary made beside it, so its folder is untouched too.
TEST_F(EditorShell, ARunThatChangesNoSettingLeavesTheSettingsFileUntouched) {
  // The first run leaves a settings file behind; the second run is the one measured against it.
  StartEditor();
  ASSERT_TRUE(app->OnCloseRequested());
  TearDown();
  const QByteArray ini = SettingsPath().toLocal8Bit(), folder = dir.path().toLocal8Bit();
  ASSERT_TRUE(QFile::exists(SettingsPath()));
  // Both times far back: any write, or a temporary made and renamed, moves one.
  const timespec longAgo[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, ini.constData(), longAgo, 0), 0);
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.constData(), longAgo, 0), 0);
  // Taken after the times are set back, so it holds the inode that both later checks must find
  // again.
  struct stat before {};
  ASSERT_EQ(::stat(ini.constData(), &before), 0);
  // Only modification times are compared, since merely reading the file may move its access time.
  // The failed ASSERTs in here leave the lambda, not the test.
  const auto untouched = [&](const char* when) {
    struct stat file {}, dirNow {};
    ASSERT_EQ(::stat(ini.constData(), &file), 0);
    ASSERT_EQ(::stat(folder.constData(), &dirNow), 0);
    EXPECT_EQ(file.st_ino, before.st_ino) << when;
    EXPECT_EQ(file.st_mtim.tv_sec, longAgo[1].tv_sec) << when;
    EXPECT_EQ(dirNow.st_mtim.tv_sec, longAgo[1].tv_sec) << when;
  };
  StartEditor();
  untouched("after the start with the association in place");
  ASSERT_TRUE(app->OnCloseRequested());
  untouched("after a close at the same place");
}

TEST_F(EditorShell, KeyboardButtonAndPanelPlaces) {
  StartEditor();
  // qobject_cast gives null for a control that is not a push button, so the next check covers the
  // control's type as well.
  auto* keyboard = qobject_cast<QPushButton*>(FindControl(app->Window(), 255));
  ASSERT_NE(keyboard, nullptr);
  EXPECT_EQ(keyboard->text(), "Keyboard");
  EXPECT_EQ(keyboard->geometry(), QRect(130, 322, 85, 26));
  QWidget* panel107 = FindControl(app->Window(), 107);
  ASSERT_NE(panel107, nullptr);
  EXPECT_EQ(panel107->size(), QSize(200, 142));
  EXPECT_EQ(app->Window()->centralWidget()->size(), QSize(639, 364));
}

}  // namespace
}  // namespace zp::testing
