// The converter's dialog with its message boxes answered.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAccessible>
#include <QCheckBox>
#include <QMenu>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <random>

#include "converter/core/conversions.h"
#include "converter/gui/converter_dialog.h"
#include "converter/gui/small_dialogs.h"
#include "files/program_file.h"
#include "support/scripted_ui.h"

namespace zp::conv {
namespace {

using platform::MsgAnswer;

// Stands in for the outside programs the dialog talks to, so no test starts a real editor or
// patchbay. Starting a program only records its path and reports success, without setting running.
// A test can therefore play an editor that was started but never showed up, or one that was
// already there.
class StubLauncher : public Launcher {
 public:
  bool running = false;
  std::vector<QString> started;
  int patchbayError = 0;
  bool EditorRunning() override { return running; }
  void ActivateEditor() override { ++activations; }
  bool StartProgram(const QString& path) override {
    started.push_back(path);
    return true;
  }
  // Ignores the time it is given and answers at once from running, so the path where the editor
  // does not appear costs no waiting.
  bool WaitForEditor(int) override { return running; }
  int StartPatchbay() override { return patchbayError; }
  int activations = 0;
};

// Each test gets a temporary folder of its own that is also the current directory, so a relative
// name such as "sub" and dir.filePath("sub") mean the same place. A test lays out its files and
// any ZPCONV.INI first and then calls Open, because settings, lists and button states are taken up
// when the dialog is built. After that it drives the dialog by control number and looks at the
// files, the boxes shown and the beeps.
class ConverterDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // An editor installed on this machine is not the test's.
    savedPath = qgetenv("PATH");
    qputenv("PATH", QByteArray());
  }
  // The dialog goes first, while its folder is still the current one. The old directory must be
  // current again before dir removes the folder from the disk.
  void TearDown() override {
    dialog.reset();
    QDir::setCurrent(saved);
    qputenv("PATH", savedPath);
  }
  // The file is closed by the end of the scope, so its bytes are on hand for the dialog when this
  // returns. A failed ASSERT leaves only this helper: the test is marked as failed but runs on.
  void Write(const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A missing file and an empty one both read as an empty array. A size of 139 therefore proves
  // that a file was written, while isEmpty() alone does not prove that there is none.
  QByteArray Read(const QString& name) {
    QFile f(dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A valid program file with contents fixed by the seed: the standard lays down the sequence of
  // mt19937, and the cast keeps the low eight bits of each number. Different seeds let a test tell
  // which source a result came from, as when b.mid is compared with Program(2).
  static QByteArray Program(unsigned seed) {
    WorkingProgram w;
    std::mt19937 rng(seed);
    for (auto& b : w.program.bytes) b = static_cast<std::uint8_t>(rng());
    const auto image = BuildProgramFileImage(w);
    return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
  }
  // The lambda looks at modal each time a dialog is run, so a test may set or change it after
  // Open. With none set, each such dialog counts as cancelled. ownFolders and the settings path
  // are handed over here, so they have to be ready before the call.
  void Open() {
    dialog = std::make_unique<ConverterDialog>(
        ConverterServices{boxes, launcher, [this] { ++beeps; },
                          [this](QDialog& d) { return modal ? modal(d) : int(QDialog::Rejected); }},
        ConverterPlaces{dir.path(), dir.filePath(QStringLiteral("ZPCONV.INI")), ownFolders});
  }
  void SelectAllZp() {
    dialog->List(113)->selectAll();
  }

  QTemporaryDir dir;
  QString saved;
  QByteArray savedPath;
  QStringList ownFolders;
  testing::ScriptedBoxes boxes;
  StubLauncher launcher;
  int beeps = 0;
  std::function<int(QDialog&)> modal;
  std::unique_ptr<ConverterDialog> dialog;
};

// The settings file is read straight after Open, with nothing saved by hand: building the dialog
// is what writes the defaults when there is no file. With no files there is nothing to select
// either, so both convert buttons and the viewer start out greyed.
TEST_F(ConverterDialogTest, FirstStartCreatesTheSettingsAndAnEmptyDirectoryShowsNothing) {
  Open();
  EXPECT_EQ(Read(QStringLiteral("ZPCONV.INI")),
            "[ZPCONV]\nSysEx Begin=1\nSysEx Overwrite=1\nMidi Begin=1\nMidi Overwrite=1\nWarning Sounds=1\n");
  EXPECT_EQ(dialog->windowTitle(), "*.ZP to *.SYX Converter");
  EXPECT_EQ(dialog->Text(112), "0/0");
  EXPECT_EQ(dialog->Text(111), "*.zp");
  EXPECT_EQ(dialog->Text(102), "0/0");
  EXPECT_EQ(dialog->Text(101), "*.syx");
  EXPECT_FALSE(dialog->Control(110)->isEnabled());
  EXPECT_FALSE(dialog->Control(116)->isEnabled());
  EXPECT_FALSE(dialog->Control(106)->isEnabled());
  EXPECT_EQ(dialog->Text(114), QDir::currentPath());
}

TEST_F(ConverterDialogTest, TheProgramIconSitsInItsTwoFrames) {
  Open();
  auto* icon = dialog->findChild<QLabel*>(QStringLiteral("ICON_1"));
  ASSERT_NE(icon, nullptr);
  // Only the corner goes through ConverterRect. The icon itself stays 32 by 32 pixels whatever the
  // dialog's scale.
  EXPECT_EQ(icon->geometry(), QRect(ConverterRect(140, 139, 0, 0).topLeft(), QSize(32, 32)));
  EXPECT_FALSE(icon->pixmap().isNull());
  int frames = 0;
  for (const QFrame* frame : dialog->findChildren<QFrame*>()) {
    // QLabel and the lists are QFrames too, and findChildren returns them as well. The icon's own
    // rectangle contains itself, so without the exact class check it would be counted as a third
    // frame.
    if (frame->metaObject() == &QFrame::staticMetaObject && frame->geometry().contains(icon->geometry())) ++frames;
  }
  EXPECT_EQ(frames, 2);
}

// What a screen reader is told: each list and the viewer by the words over
// it, the "<<" button by what it does, the buttons by their texts without
// the mnemonic's mark, and the menu button not by its glyph.
TEST_F(ConverterDialogTest, ScreenReadersHearEachListAndControlByName) {
  Write(QStringLiteral("bass.zp"), Program(1));
  Open();
  // Found by type alone, as the menu button is reached by neither a control number nor an object
  // name here.
  auto* menuButton = dialog->findChild<QToolButton*>();
  ASSERT_NE(menuButton, nullptr);
  struct Case {
    QWidget* control;
    QAccessible::Role role;
    const char* name;
  };
  const Case cases[] = {
      {dialog->Control(103), QAccessible::List, "System Exclusive files (*.syx)"},
      {dialog->Control(113), QAccessible::List, "ZP-40 Voxandel files (*.zp)"},
      {dialog->Control(115), QAccessible::List, "Directories"},
      {dialog->Control(106), QAccessible::EditableText, "SysEx viewer (*.syx)"},
      {dialog->Control(110), QAccessible::Button, "Convert to *.syx"},
      {dialog->Control(116), QAccessible::Button, "Duplicate *.mid ..."},
      {dialog->Control(108), QAccessible::Button, "Voxandel"},
      {dialog->Control(109), QAccessible::Button, "Preferences..."},
      {dialog->Control(2), QAccessible::Button, "Exit"},
      {menuButton, QAccessible::ButtonMenu, "More"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.control, nullptr);
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(c.control);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->role(), c.role);
    EXPECT_EQ(control->text(QAccessible::Name).toStdString(), c.name);
  }
  // The rows are read by their names, and the greyed "<<" as greyed.
  QAccessibleInterface* zp = QAccessible::queryAccessibleInterface(dialog->Control(113));
  // One file was written, so there is exactly one row, and child(0) below is sure to exist.
  ASSERT_EQ(zp->childCount(), 1);
  EXPECT_EQ(zp->child(0)->text(QAccessible::Name).toStdString(), "bass.zp");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog->Control(115))->child(0)->text(QAccessible::Name).toStdString(),
            "[..]");
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(dialog->Control(110))->state().disabled);
}

TEST_F(ConverterDialogTest, ListsMatchBothCasesAndSelectionCounts) {
  // x.txt has to stay out, which leaves three. The row checked first also shows that sorting
  // ignores case: by character code "LEAD.ZP" would lead, since L is 76 and b is 98, but bass.zp
  // is expected there.
  for (const char* name : {"bass.zp", "LEAD.ZP", "pad.Zp", "x.txt"}) Write(QString::fromLatin1(name), Program(1));
  QDir().mkdir(QStringLiteral("sub"));
  Open();
  ASSERT_EQ(dialog->List(113)->count(), 3);
  EXPECT_EQ(dialog->List(113)->item(0)->text(), "bass.zp");
  EXPECT_EQ(dialog->List(115)->item(0)->text(), "[..]");
  EXPECT_EQ(dialog->List(115)->item(1)->text(), "[sub]");
  SelectAllZp();
  EXPECT_EQ(dialog->Text(117), "3");
  EXPECT_TRUE(dialog->Control(110)->isEnabled());
  // Into the subdirectory: the lists follow and the buttons go grey.
  dialog->OpenDirectoryEntry(dialog->List(115)->item(1));
  EXPECT_EQ(dialog->List(113)->count(), 0);
  EXPECT_FALSE(dialog->Control(110)->isEnabled());
  // The row is fetched again rather than kept from before, because the directory list was filled
  // anew on entering the subdirectory.
  dialog->OpenDirectoryEntry(dialog->List(115)->item(0));  // [..]
  EXPECT_EQ(dialog->List(113)->count(), 3);
}

TEST_F(ConverterDialogTest, ConvertsEverySelectedFileAndShowsTheViewer) {
  // The number is padded to three digits, so 7 gives p007.zp, and the conversion loop below can
  // build the matching .syx names the same way.
  for (int i = 0; i < 300; ++i) Write(QStringLiteral("p%1.zp").arg(i, 3, 10, QLatin1Char('0')), Program(i));
  Open();
  SelectAllZp();
  // One answer is enough for 300 files: it is for the question before the batch, and no .syx
  // exists yet that would have to be replaced.
  boxes.answers = {MsgAnswer::Ok};
  dialog->ConvertToSyx();
  // ASSERT and not EXPECT, so that a broken batch stops at its first bad file instead of reporting
  // up to 300 of them.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(Read(QStringLiteral("p%1.syx").arg(i, 3, 10, QLatin1Char('0'))).size(), 139);
  EXPECT_EQ(dialog->List(103)->count(), 300);
  EXPECT_EQ(boxes.shown.size(), 1u);  // only "Are you ready ..."
  dialog->List(103)->setCurrentRow(0);
  EXPECT_EQ(dialog->Text(105), "139");
  EXPECT_TRUE(dialog->Text(106).startsWith("f0 42 30 34 40 "));
  EXPECT_TRUE(dialog->Control(106)->isEnabled());
}

// Return presses the button that has the focus, as Space does: "<<" asks
// its question and converts.
TEST_F(ConverterDialogTest, ReturnOnTheFocusedButtonPressesIt) {
  Write(QStringLiteral("a.zp"), Program(1));
  Open();
  SelectAllZp();
  boxes.answers = {MsgAnswer::Ok};
  QWidget* convert = dialog->Control(110);
  // A disabled widget drops key presses, so without this check a greyed button would look like a
  // Return that was not handled.
  ASSERT_TRUE(convert->isEnabled());
  convert->setFocus();
  QTest::keyClick(convert, Qt::Key_Return);
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(Read(QStringLiteral("a.syx")).size(), 139);
}

// Qt's scroll-bar menu ("Scroll here", ...) is on none of the lists and not
// on the viewer.
TEST_F(ConverterDialogTest, NoListOrViewerScrollBarOffersAContextMenu) {
  Open();
  for (const int id : {103, 106, 113, 115}) {
    // The lists and the viewer are different widgets, but all are scroll areas, so one cast serves
    // the four. Each bar carries its own menu policy, which is why both are checked, even if a bar
    // is not showing.
    auto* view = qobject_cast<QAbstractScrollArea*>(dialog->Control(id));
    ASSERT_NE(view, nullptr) << id;
    EXPECT_EQ(view->verticalScrollBar()->contextMenuPolicy(), Qt::NoContextMenu) << id;
    EXPECT_EQ(view->horizontalScrollBar()->contextMenuPolicy(), Qt::NoContextMenu) << id;
  }
}

// A .syx of 2 GB: the viewer shows its first 2048 bytes and its length in
// full, the length taking room from the name beside it only while it needs it.
TEST_F(ConverterDialogTest, TheLengthOfAHugeFileShowsEveryDigit) {
  const QByteArray start = Program(3).left(1000);
  Write(QStringLiteral("big.syx"), start);
  // 1 << 31 is 2147483648, one more than a signed 32-bit integer holds, so a length kept in an int
  // would show up wrong. The shift is done in 64 bits for the same reason. Growing the file fills
  // it with zeros, which most file systems store without using the space.
  ASSERT_TRUE(QFile::resize(dir.filePath(QStringLiteral("big.syx")), qint64{1} << 31));
  Write(QStringLiteral("small.syx"), start.left(139));
  Open();
  auto* length = static_cast<QLabel*>(dialog->Control(105));
  QWidget* name = dialog->Control(104);
  // Taken before any file is chosen, as the layout that the short length has to bring back at the
  // end of the test.
  const QRect lengthAt = length->geometry(), nameAt = name->geometry();
  dialog->List(103)->setCurrentRow(0);  // big.syx
  EXPECT_EQ(dialog->Text(105), "2147483648");
  EXPECT_GE(length->contentsRect().width(), length->fontMetrics().horizontalAdvance(length->text()));
  // The right edge stays where it was, so the extra width can only come from the left, where the
  // name is. The next check makes sure the name has given way and the two do not overlap.
  EXPECT_EQ(length->geometry().right(), lengthAt.right());
  EXPECT_LT(name->geometry().right(), length->geometry().left());
  EXPECT_EQ(dialog->Text(104), "big.syx");
  QByteArray shown = start;
  // The viewer reads on past the written start into the zeros that the resize added, so the
  // expected text needs the same zeros up to 2048 bytes.
  shown.resize(2048, '\0');
  EXPECT_EQ(dialog->Text(106).toStdString(), HexViewerText(shown.toStdString()));
  dialog->List(103)->setCurrentRow(1);  // small.syx
  EXPECT_EQ(dialog->Text(105), "139");
  EXPECT_EQ(length->geometry(), lengthAt);
  EXPECT_EQ(name->geometry(), nameAt);
}

TEST_F(ConverterDialogTest, NoKeepsTheOldFileAndTheBatchGoesOn) {
  Write(QStringLiteral("a.zp"), Program(1));
  Write(QStringLiteral("b.zp"), Program(2));
  Write(QStringLiteral("a.syx"), "old");
  Open();
  SelectAllZp();
  // Answers are used in the order of the boxes: Ok starts the batch, No keeps a.syx. b.syx does
  // not exist, so it is written without a question and two boxes are all there are.
  boxes.answers = {MsgAnswer::Ok, MsgAnswer::No};
  dialog->ConvertToSyx();
  EXPECT_EQ(Read(QStringLiteral("a.syx")), "old");
  EXPECT_EQ(Read(QStringLiteral("b.syx")).size(), 139);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].text,
            "Do you really want to replace the current '" + dir.filePath("a.syx") + "' system exclusive message file ?");
  // One beep for each of the two boxes, since the default settings have the warning sounds on.
  EXPECT_EQ(beeps, 2);
}

TEST_F(ConverterDialogTest, CancelStopsTheMidBatchWithoutTheCompletionBox) {
  Write(QStringLiteral("a.zp"), Program(1));
  Write(QStringLiteral("b.zp"), Program(2));
  Write(QStringLiteral("a.mid"), "old");
  Open();
  SelectAllZp();
  boxes.answers = {MsgAnswer::Ok, MsgAnswer::Cancel};
  dialog->DuplicateToMid();
  // The two are the question before the batch and the one about replacing a.mid. A completion box
  // would have been the third.
  EXPECT_EQ(boxes.shown.size(), 2u);
  EXPECT_TRUE(Read(QStringLiteral("b.mid")).isEmpty());
  // Without the old file: the completion box after the batch.
  QFile::remove(dir.filePath("a.mid"));
  // The list of boxes keeps growing over a test, so it is emptied to make the counts and indexes
  // below refer to the second run alone.
  boxes.shown.clear();
  boxes.answers = {MsgAnswer::Ok};
  dialog->DuplicateToMid();
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].text, "Duplicates *.ZP files to *.MID files already done.");
  // The .mid is a byte-for-byte copy of the .zp, unlike the .syx, which is a converted message of
  // 139 bytes.
  EXPECT_EQ(Read(QStringLiteral("b.mid")), Program(2));
}

TEST_F(ConverterDialogTest, BadSourceIsReportedAndNoSoundsWhenTheyAreOff) {
  // With SysEx Begin off there is no question before the batch. The error is then the first and
  // only box, and no answer has to be lined up.
  Write(QStringLiteral("ZPCONV.INI"), "[ZPCONV]\nSysEx Begin=0\nWarning Sounds=0\n");
  Write(QStringLiteral("bad.zp"), "not a program");
  Open();
  SelectAllZp();
  dialog->ConvertToSyx();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text,
            "Error: '" + dir.filePath("bad.zp") + "' ZP-40 sound parameter file not found or bad format.");
  EXPECT_EQ(boxes.shown[0].icon, platform::MsgIcon::Stop);
  EXPECT_EQ(beeps, 0);
  EXPECT_FALSE(QFile::exists(dir.filePath("bad.syx")));
}

TEST_F(ConverterDialogTest, AMidThatCannotBeCreatedNamesTheSourceAndTheBatchGoesOn) {
  Write(QStringLiteral("a.zp"), Program(1));
  Write(QStringLiteral("b.zp"), Program(2));
  // A folder in the place of the target makes creating the file fail for any user, which taking
  // away write permission would not do for root. Midi Overwrite is off below, so no question about
  // replacing it comes in between.
  QDir().mkdir(QStringLiteral("a.mid"));
  Write(QStringLiteral("ZPCONV.INI"), "[ZPCONV]\nMidi Begin=0\nMidi Overwrite=0\n");
  Open();
  SelectAllZp();
  dialog->DuplicateToMid();
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].text,
            "Error: '" + dir.filePath("a.zp") + "' ZP-40 sound parameter file not found or bad format.");
  EXPECT_EQ(boxes.shown[0].icon, platform::MsgIcon::Stop);
  EXPECT_EQ(boxes.shown[1].text, "Duplicates *.ZP files to *.MID files already done.");
  EXPECT_TRUE(QFileInfo(dir.filePath("a.mid")).isDir());
  EXPECT_EQ(Read(QStringLiteral("b.mid")), Program(2));
}

TEST_F(ConverterDialogTest, PreferencesCancelChangesNothingAndOkWrites) {
  Open();
  const QByteArray before = Read(QStringLiteral("ZPCONV.INI"));
  modal = [](QDialog& d) {
    // The cast holds because EditPreferences is what runs this dialog. The box is changed before
    // the dialog is rejected, so the test shows that a changed setting is thrown away, both in the
    // file and in the options in use.
    static_cast<PreferencesDialog&>(d).Box(125)->setChecked(false);
    return int(QDialog::Rejected);
  };
  dialog->EditPreferences();
  EXPECT_EQ(Read(QStringLiteral("ZPCONV.INI")), before);
  EXPECT_TRUE(dialog->CurrentOptions().sound);
  modal = [](QDialog& d) {
    static_cast<PreferencesDialog&>(d).Box(121)->setChecked(false);
    return int(QDialog::Accepted);
  };
  dialog->EditPreferences();
  EXPECT_TRUE(Read(QStringLiteral("ZPCONV.INI")).contains("SysEx Begin=0"));
  EXPECT_FALSE(dialog->CurrentOptions().syxBegin);
}

TEST_F(ConverterDialogTest, EditorButtonFollowsTheProgramFileAndTheRunningEditor) {
  Open();
  EXPECT_FALSE(dialog->Control(108)->isEnabled());
  // Written without execute permission, and yet the button is enabled: in the start folder it is
  // enough that the file exists. Beside the converter or on PATH it must be runnable, as the next
  // test shows.
  Write(QStringLiteral("vxzp"), "#!/bin/sh\n");
  // The button's state is settled when the dialog is built, so the new file is only noticed by a
  // new dialog.
  dialog.reset();
  Open();
  EXPECT_TRUE(dialog->Control(108)->isEnabled());
  dialog->LaunchEditor();  // starts it, but no editor answers
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started[0], dir.filePath("vxzp"));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Error: Corvale (ZP-40) Voxandel (" + dir.filePath("vxzp") + ") not found.");
  // With an editor running, LaunchEditor brings it to the front instead of starting another, so
  // the count of started programs stays at one.
  launcher.running = true;
  dialog->LaunchEditor();
  EXPECT_EQ(launcher.activations, 1);
  EXPECT_EQ(launcher.started.size(), 1u);
}

// Installed, the editor is not in the folder the converter starts in (the
// home folder, from the desktop's menu): it is also looked for beside the
// converter's own program and on PATH, where it must be a program.
TEST_F(ConverterDialogTest, EditorButtonFindsTheEditorBesideTheConverterOrOnPath) {
  enum class Where { Nowhere, Beside, OnPath, BesideNotRunnable, OnPathNotRunnable, OnPathAFolder };
  struct Case {
    const char* name;
    Where where;
    bool found;
  };
  const Case cases[] = {
      {"nowhere", Where::Nowhere, false},
      {"beside the converter", Where::Beside, true},
      {"on PATH", Where::OnPath, true},
      {"beside, but no program", Where::BesideNotRunnable, false},
      {"on PATH, but no program", Where::OnPathNotRunnable, false},
      {"on PATH, a folder of that name", Where::OnPathAFolder, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir layout;
    const QString bin = layout.filePath(QStringLiteral("usr/bin")), own = layout.filePath(QStringLiteral("libexec"));
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(own));
    const bool beside = c.where == Where::Beside || c.where == Where::BesideNotRunnable;
    const QString editor = (beside ? own : bin) + QStringLiteral("/vxzp");
    // A folder normally has its execute bits set, so a search that looked at permissions alone
    // would take it for the editor.
    if (c.where == Where::OnPathAFolder) {
      ASSERT_TRUE(QDir().mkpath(editor));
    } else if (c.where != Where::Nowhere) {
      QFile file(editor);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("#!/bin/sh\n");
      const bool runnable = c.where == Where::Beside || c.where == Where::OnPath;
      file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | (runnable ? QFile::ExeOwner : QFile::Permissions()));
    }
    ownFolders = {own};
    // A relative entry and an empty one stand before the real folder, so the search has to get
    // past both to find the editor. PATH is set in every round, also for the cases beside the
    // converter, where bin holds no editor and only the own folder can supply it.
    qputenv("PATH", (QStringLiteral("relative/bin::") + bin).toUtf8());
    launcher.started.clear();
    boxes.shown.clear();
    Open();
    EXPECT_EQ(dialog->Control(108)->isEnabled(), c.found);
    // Called directly, so it runs even when the button is greyed. If the editor was found nowhere,
    // the path falls back to vxzp in the start folder.
    dialog->LaunchEditor();
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].toStdString(), (c.found ? editor : dir.filePath(QStringLiteral("vxzp"))).toStdString());
    dialog.reset();
  }
}

TEST_F(ConverterDialogTest, SystemMenuItemsAndAFailedPatchbay) {
  Open();
  QStringList items;
  // Separators become "-", so one comparison covers the texts, their order and their grouping.
  for (QAction* a : dialog->SystemMenu()->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(items, (QStringList{"-", "&Launch MIDI Mapper...", "-", "&About..."}));
  launcher.patchbayError = 2;
  dialog->LaunchMidiMapper();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "WinExec failed; error code = 2");
  // The sounds are on by default, yet this box comes without one.
  EXPECT_EQ(beeps, 0);
}

// A later start's request to come to the front, sent to the socket of a
// running dialog; its answer, or nothing when none answered.
std::string AskToRaise(const std::string& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // copy() adds no terminator. Stopping one byte short leaves the last zero of the cleared address
  // in place, so the path is ended even when it fills the field.
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  std::string answer;
  // While the dialog is not listening yet, connect fails and the empty answer tells the caller to
  // try again.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      ::write(fd, "raise\n", 6) == 6) {
    pollfd readable{fd, POLLIN, 0};
    char buffer[16];
    // A stream may deliver "ok\n" in pieces, so reading goes on until the newline. Each wait may
    // last 20 seconds, and an end of the connection or an error stops the loop with what has come
    // so far.
    while (answer.find('\n') == std::string::npos && ::poll(&readable, 1, 20000) > 0) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return answer;
}

// The converter as it is started from the desktop's menu, in the home
// folder: its settings go where the editor's do, unless the folder it starts
// in already holds a ZPCONV.INI of the user's.
TEST(ConverterProgram, KeepsItsSettingsInTheConfigFolderUnlessTheStartFolderHasThem) {
  struct Case {
    const char* name;
    bool iniInStartFolder;
    bool configHomeSet;  // else ~/.config
  };
  const Case cases[] = {
      {"none in the start folder", false, true},
      {"none in the start folder, no XDG_CONFIG_HOME", false, false},
      {"the user's own in the start folder", true, true},
  };
  const std::string fresh =
      "[ZPCONV]\nSysEx Begin=1\nSysEx Overwrite=1\nMidi Begin=1\nMidi Overwrite=1\nWarning Sounds=1\n";
  const std::string users = "[ZPCONV]\nWarning Sounds=0\n";
  // Unlike the fixture's Read, this tells a missing file from an empty one, which the checks at
  // the end depend on.
  const auto read = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(none)");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir root;
    const QString home = root.filePath(QStringLiteral("home")), config = root.filePath(QStringLiteral("config"));
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(runtime));
    // The XDG base directory rules want the runtime folder open to its owner only, mode 0700, and
    // mkpath alone does not see to that.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (c.iniInStartFolder) {
      QFile f(home + QStringLiteral("/ZPCONV.INI"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(users.c_str());
    }
    // The child keeps the rest of the environment it needs to run, but its home, settings and
    // socket move into root. It can then neither touch the user's own settings nor meet a
    // converter that is already running.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (c.configHomeSet) {
      env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    } else {
      // Removed, not just left alone: a value inherited from the user's session would send the
      // settings there and not to ~/.config.
      env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    }
    QProcess converter;
    converter.setProcessEnvironment(env);
    converter.setWorkingDirectory(home);
    converter.start(QStringLiteral(ZP_ZPCONV_PATH), {});
    ASSERT_TRUE(converter.waitForStarted(5000));
    // The dialog answers a later start's request from its event loop, so
    // once it has answered, it has read (or made) its settings.
    const QString socket = runtime + QStringLiteral("/ZPCONV-%1.socket").arg(::getuid());
    // Bounds the retries while the program is starting up. An empty answer means another try after
    // 50 ms, and any other answer ends the loop and is judged below.
    QDeadlineTimer deadline(20000);
    std::string answer;
    while (!deadline.hasExpired() && converter.state() == QProcess::Running && answer.empty()) {
      answer = AskToRaise(socket.toStdString());
      if (answer.empty()) QThread::msleep(50);
    }
    ASSERT_EQ(answer, "ok\n") << "the converter's dialog never answered";
    const QString configIni = (c.configHomeSet ? config : home + QStringLiteral("/.config")) + QStringLiteral("/ZPCONV.INI");
    // The settings must be in exactly one of the two places. The user's file has only one key and
    // must come through unchanged, with no defaults filled in, and then nothing may appear in the
    // config folder.
    EXPECT_EQ(read(home + QStringLiteral("/ZPCONV.INI")), c.iniInStartFolder ? users : "(none)");
    EXPECT_EQ(read(configIni), c.iniInStartFolder ? "(none)" : fresh);
    converter.kill();
    // Waits for the killed program to be gone before root is removed at the end of the round.
    converter.waitForFinished(5000);
  }
}

}  // namespace
}  // namespace zp::conv
