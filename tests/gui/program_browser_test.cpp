// The program browser: a folder's programs, played as the selection moves
// without becoming the document, opened with Enter after the save-changes
// question, and given back with Escape.

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include "editor_fixture.h"
#include "files/program_browser.h"
#include "midi/keyboard_dialog.h"
#include "files/program_file.h"
#include "program/program_dump.h"
#include "resources/menu_table.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::MsgAnswer;

WorkingProgram ProgramWithCutoff(std::uint8_t cutoff, std::uint8_t mode = 0) {
  WorkingProgram w;
  w.program = DefaultProgram();
  w.program[0] = mode;
  w.program[36] = cutoff;
  return w;
}

QByteArray StoredSyx(const WorkingProgram& w) {
  const StoredDump d = BuildStoredDump(w);
  return QByteArray(reinterpret_cast<const char*>(d.data()), static_cast<qsizetype>(d.size()));
}

// The messages a program goes out as: bank select, program change, dump.
std::vector<Bytes> Sent(const ProgramData& program) {
  WorkingProgram w;
  w.program = program;
  const ProgramDump dump = BuildProgramDump(w);
  return {{0xB0, 0x00, 0x3E}, {0xB0, 0x20, 0x00}, {0xC0, 0x60}, Bytes(dump.begin(), dump.end())};
}

std::vector<Bytes> AllNotesOff() {
  std::vector<Bytes> off;
  for (int n = 0; n < 16; ++n) off.push_back({static_cast<std::uint8_t>(0xB0 + n), 120, 0});
  return off;
}

class Browser : public EditorFixture {
 protected:
  void SetUp() override {
    WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
    // The folder: a bank of three dumps, two single programs, and a file
    // without any, listed by name whatever the case and the numbers.
    bank = {ProgramWithCutoff(11), ProgramWithCutoff(12, 1), ProgramWithCutoff(13)};
    Write(QStringLiteral("Bank.syx"), StoredSyx(bank[0]) + StoredSyx(bank[1]) + StoredSyx(bank[2]));
    Write(QStringLiteral("bass 10.syx"), StoredSyx(ProgramWithCutoff(30)));
    Write(QStringLiteral("Bass 9.syx"), StoredSyx(ProgramWithCutoff(29)));
    Write(QStringLiteral("broken.syx"), QByteArray("not a program"));
    Write(QStringLiteral("lead.syx"), StoredSyx(ProgramWithCutoff(40)));
    // The document: a file of the folder, changed since it was opened.
    Write(QStringLiteral("doc.zp"), ProgramFile(ProgramWithCutoff(50)));
    StartEditor(Path(QStringLiteral("doc.zp")));
    app->Doc().SetProgramModified();
    docProgram = app->Model().Working().program;
    title = app->Window()->windowTitle();
  }

  void Write(const QString& name, const QByteArray& bytes) { WriteIn(dir, name, bytes); }
  static void WriteIn(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    QFile f(folder.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  static QByteArray ProgramFile(const WorkingProgram& w) {
    const ProgramFileImage image = BuildProgramFileImage(w);
    return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
  }

  // Opens the browser by its menu command and waits for the whole folder.
  ProgramBrowser* OpenBrowser() {
    app->OnCommand(res::kCmdBrowsePrograms);
    ProgramBrowser* b = app->Browser();
    if (!b || !QTest::qWaitFor([&] { return !b->Reading(); }, 5000)) return nullptr;
    b->List()->setFocus();
    return b;
  }
  QStringList Column(ProgramBrowser* b, int column) {
    QStringList texts;
    for (int r = 0; r < b->List()->model()->rowCount(); ++r) {
      texts << b->List()->model()->index(r, column).data().toString();
    }
    return texts;
  }
  std::vector<Bytes> TakeSent() {
    std::vector<Bytes> s = std::move(midi.sent);
    midi.sent.clear();
    return s;
  }
  void Key(ProgramBrowser* b, Qt::Key key) { QTest::keyClick(b->List(), key); }
  // The document as it was: program, changed flag, file and title.
  void ExpectTheDocumentUntouched(const char* when) {
    EXPECT_EQ(app->Model().Working().program, docProgram) << when;
    EXPECT_EQ(app->Model().Committed(), docProgram) << when;
    EXPECT_TRUE(app->Doc().ProgramModified()) << when;
    EXPECT_EQ(app->Doc().CurrentPath(), Path(QStringLiteral("doc.zp")).toStdString()) << when;
    EXPECT_EQ(app->Window()->windowTitle(), title) << when;
  }

  std::vector<WorkingProgram> bank;
  ProgramData docProgram;
  QString title;
};

TEST_F(Browser, ListsEveryDumpByNameAndAFileWithoutAProgramGreyed) {
  ProgramBrowser* b = OpenBrowser();
  ASSERT_NE(b, nullptr);
  // The current file's folder, since none was chosen.
  EXPECT_EQ(b->Folder(), dir.path());
  EXPECT_EQ(Column(b, 0), (QStringList{"Bank.syx", "Bank.syx", "Bank.syx", "Bass 9.syx", "bass 10.syx", "broken.syx",
                                       "doc.zp", "lead.syx"}));
  EXPECT_EQ(Column(b, 1), (QStringList{"1 of 3", "2 of 3", "3 of 3", "", "", "", "", ""}));
  EXPECT_EQ(Column(b, 2)[5], QStringLiteral("no ZP-40 program dump"));
  EXPECT_TRUE(Column(b, 2)[1].startsWith(QStringLiteral("Double: ")));
  const QModelIndex broken = b->List()->model()->index(5, 0);
  EXPECT_FALSE(broken.flags() & Qt::ItemIsEnabled);  // drawn greyed
  EXPECT_FALSE(broken.flags() & Qt::ItemIsSelectable);
  EXPECT_EQ(b->CountLabel()->text(), QStringLiteral("7 programs"));
  // It starts on the document's own row, and nothing was sent for it.
  ASSERT_NE(b->Selected(), nullptr);
  EXPECT_EQ(b->Selected()->fileName, "doc.zp");
  EXPECT_TRUE(midi.sent.empty() || midi.sent.back().size() != kProgramDumpSize);
  ExpectTheDocumentUntouched("on opening");
}

TEST_F(Browser, ItsListsScrollBarsOfferNoContextMenu) {
  ProgramBrowser* b = OpenBrowser();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->List()->verticalScrollBar()->contextMenuPolicy(), Qt::NoContextMenu);
  EXPECT_EQ(b->List()->horizontalScrollBar()->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(Browser, EachSelectionPlaysItsProgramOnceAndLeavesTheDocumentAlone) {
  ProgramBrowser* b = OpenBrowser();
  ASSERT_NE(b, nullptr);
  TakeSent();
  Key(b, Qt::Key_Home);  // Bank.syx, dump 1
  EXPECT_EQ(TakeSent(), Sent(bank[0].program));
  EXPECT_EQ(app->Model().Shown(), bank[0].program);  // the panels draw it
  Key(b, Qt::Key_Down);
  EXPECT_EQ(TakeSent(), Sent(bank[1].program));
  EXPECT_EQ(app->Model().Shown(), bank[1].program);
  ExpectTheDocumentUntouched("after two moves");

  // The greyed row is passed over.
  for (int i = 0; i < 3; ++i) Key(b, Qt::Key_Down);
  ASSERT_NE(b->Selected(), nullptr);
  EXPECT_EQ(b->Selected()->fileName, "bass 10.syx");
  TakeSent();
  Key(b, Qt::Key_Down);
  EXPECT_EQ(b->Selected()->fileName, "doc.zp");
  EXPECT_EQ(TakeSent(), Sent(docProgram));

  // A click on another row plays it once; a second click on it sends nothing.
  const QRect lead = b->List()->visualRect(b->List()->model()->index(7, 0));
  QTest::mouseClick(b->List()->viewport(), Qt::LeftButton, {}, lead.center());
  EXPECT_EQ(TakeSent(), Sent(ProgramWithCutoff(40).program));
  QTest::mouseClick(b->List()->viewport(), Qt::LeftButton, {}, lead.center());
  EXPECT_TRUE(TakeSent().empty());

  // The computer keys play the program heard: notes, and no dump.
  QTest::keyClick(app->Window(), Qt::Key_Q);
  QTest::qWait(100);  // the release is told once no repeat follows it
  const std::vector<Bytes> note = TakeSent();
  ASSERT_EQ(note.size(), 2u);
  EXPECT_EQ(note[0][0], 0x90);
  EXPECT_EQ(note[1][0], 0x80);
  EXPECT_EQ(app->Model().Shown(), ProgramWithCutoff(40).program);
  // And so does the Keyboard dialog.
  app->OpenKeyboardDialog();
  TakeSent();
  QTest::mouseClick(app->Keyboard()->Piano(), Qt::LeftButton, {}, QPoint(3, 10));
  const std::vector<Bytes> played = TakeSent();
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played[0][0], 0x90);
  EXPECT_TRUE(std::none_of(played.begin(), played.end(), [](const Bytes& m) { return m.size() > 3; }));
  EXPECT_EQ(app->Model().Shown(), ProgramWithCutoff(40).program);
  ExpectTheDocumentUntouched("after the notes");
}

TEST_F(Browser, EscapeOrClosingGivesTheDocumentsProgramBackOnce) {
  for (const bool escape : {true, false}) {
    ProgramBrowser* b = OpenBrowser();
    ASSERT_NE(b, nullptr);
    Key(b, Qt::Key_End);
    TakeSent();
    if (escape) Key(b, Qt::Key_Escape);
    else b->close();
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(TakeSent(), Sent(docProgram)) << escape;
    EXPECT_EQ(app->Model().Shown(), docProgram) << escape;
    ExpectTheDocumentUntouched(escape ? "after Escape" : "after closing");
  }
  // Opened and closed without a move: the module already has the program.
  ProgramBrowser* b = OpenBrowser();
  ASSERT_NE(b, nullptr);
  TakeSent();
  Key(b, Qt::Key_Escape);
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(Browser, EnterOpensTheSelectedDumpAsFileOpenDoesAfterTheQuestion) {
  ProgramBrowser* b = OpenBrowser();
  ASSERT_NE(b, nullptr);
  Key(b, Qt::Key_Home);
  Key(b, Qt::Key_Down);  // Bank.syx, dump 2
  TakeSent();
  EXPECT_EQ(b->CountLabel()->text(), QStringLiteral("7 programs; playing Bank.syx (2 of 3)"));

  boxes.answers = {MsgAnswer::Cancel};
  Key(b, Qt::Key_Return);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text,
            QStringLiteral("Do you want to save changes to:\r\n%1\r\nbefore closing ?").arg(Path(QStringLiteral("doc.zp"))));
  ExpectTheDocumentUntouched("after Cancel");
  EXPECT_EQ(app->Model().Shown(), bank[1].program);  // still heard
  EXPECT_EQ(TakeSent(), AllNotesOff());  // as before every File command, and no dump

  boxes.answers = {MsgAnswer::No};
  Key(b, Qt::Key_Return);
  EXPECT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(app->Model().Working().program, bank[1].program);
  EXPECT_EQ(app->Model().Committed(), bank[1].program);
  EXPECT_FALSE(app->Doc().ProgramModified());
  EXPECT_EQ(app->Doc().CurrentPath(), Path(QStringLiteral("Bank.syx")).toStdString());
  EXPECT_EQ(app->Window()->windowTitle(), QStringLiteral("ZP-40 Voxandel [Bank.syx]"));
  std::vector<Bytes> opened = AllNotesOff();
  for (Bytes& m : Sent(bank[1].program)) opened.push_back(m);
  EXPECT_EQ(TakeSent(), opened);
  EXPECT_TRUE(b->isVisible());
  EXPECT_EQ(b->CountLabel()->text(), QStringLiteral("7 programs"));  // it is the document now

  // It is the document now: Escape has nothing to give back.
  Key(b, Qt::Key_Escape);
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_EQ(app->Model().Shown(), bank[1].program);
}

TEST_F(Browser, TheOpenButtonOpensToo) {
  ProgramBrowser* b = OpenBrowser();
  ASSERT_NE(b, nullptr);
  Key(b, Qt::Key_End);  // lead.syx
  boxes.answers = {MsgAnswer::No};
  QTest::mouseClick(b->findChild<QPushButton*>(QStringLiteral("open")), Qt::LeftButton);
  EXPECT_EQ(app->Model().Working().program, ProgramWithCutoff(40).program);
  EXPECT_EQ(app->Window()->windowTitle(), QStringLiteral("ZP-40 Voxandel [lead.syx]"));
}

TEST_F(Browser, TheFilterNarrowsAsYouTypeAndTheCountFollows) {
  ProgramBrowser* b = OpenBrowser();
  ASSERT_NE(b, nullptr);
  Key(b, Qt::Key_End);  // lead.syx, heard
  TakeSent();
  // Typed in the list, the letters go to the filter.
  QTest::keyClicks(b->List(), QStringLiteral("ba"));
  EXPECT_EQ(b->FilterField()->text(), QStringLiteral("ba"));
  EXPECT_EQ(Column(b, 0), (QStringList{"Bank.syx", "Bank.syx", "Bank.syx", "Bass 9.syx", "bass 10.syx"}));
  // What is heard is told also when its row is not shown.
  EXPECT_EQ(b->CountLabel()->text(), QStringLiteral("5 of 7 programs; playing lead.syx"));
  QTest::keyClicks(b->FilterField(), QStringLiteral("ss"));
  EXPECT_EQ(Column(b, 0), (QStringList{"Bass 9.syx", "bass 10.syx"}));
  EXPECT_EQ(b->CountLabel()->text(), QStringLiteral("2 of 7 programs; playing lead.syx"));
  // Narrowing plays nothing; the arrow keys in the field move the list.
  EXPECT_TRUE(TakeSent().empty());
  QTest::keyClick(b->FilterField(), Qt::Key_Down);
  ASSERT_NE(b->Selected(), nullptr);
  EXPECT_EQ(b->Selected()->fileName, "bass 10.syx");
  EXPECT_EQ(TakeSent(), Sent(ProgramWithCutoff(30).program));
  // The multisounds are looked in too, and the selection stays while it passes.
  b->FilterField()->setText(QStringLiteral("double"));
  EXPECT_EQ(Column(b, 1), (QStringList{"2 of 3"}));
  b->FilterField()->clear();
  EXPECT_EQ(b->ShownRows(), 8);
  EXPECT_EQ(b->CountLabel()->text(), QStringLiteral("7 programs; playing bass 10.syx"));
  EXPECT_TRUE(TakeSent().empty());
}

// The row the window selected (the first, or the one the filter leaves) is
// not heard until a key plays it; a move key that cannot move from it, as in
// a list of one row, plays it, from the list or from the filter field.
TEST_F(Browser, AMoveKeyThatLeavesTheSelectionWhereItIsPlaysIt) {
  const WorkingProgram lead = ProgramWithCutoff(40);
  // Home and End in the field move its text cursor, not the list.
  const std::vector<std::pair<Qt::Key, bool>> cases = {
      {Qt::Key_Down, false},     {Qt::Key_Up, false},      {Qt::Key_Home, false}, {Qt::Key_End, false},
      {Qt::Key_PageDown, false}, {Qt::Key_Down, true},     {Qt::Key_Up, true},    {Qt::Key_PageUp, true}};
  for (const auto& [key, inField] : cases) {
    ProgramBrowser* b = OpenBrowser();
    ASSERT_NE(b, nullptr);
    b->FilterField()->setText(QStringLiteral("lead"));
    ASSERT_EQ(b->ShownRows(), 1);
    ASSERT_NE(b->Selected(), nullptr);
    TakeSent();
    if (inField) QTest::keyClick(b->FilterField(), key);
    else Key(b, key);
    EXPECT_EQ(TakeSent(), Sent(lead.program)) << key << inField;
    EXPECT_EQ(app->Model().Shown(), lead.program) << key << inField;
    EXPECT_EQ(b->CountLabel()->text(), QStringLiteral("1 of 7 programs; playing lead.syx")) << key << inField;
    // Once heard, the same key sends nothing more.
    if (inField) QTest::keyClick(b->FilterField(), key);
    else Key(b, key);
    EXPECT_TRUE(TakeSent().empty()) << key << inField;
    ExpectTheDocumentUntouched("after the key");
    Key(b, Qt::Key_Escape);
    b->FilterField()->clear();
  }
}

TEST_F(Browser, TheFolderChosenInTheWindowIsRememberedAndTheWindowsPlaceToo) {
  QTemporaryDir other;
  WriteIn(other, QStringLiteral("pad.syx"), StoredSyx(ProgramWithCutoff(60)));
  ProgramBrowser* b = OpenBrowser();
  ASSERT_NE(b, nullptr);
  files.folderAnswers = {other.path()};
  QTest::mouseClick(b->findChild<QPushButton*>(QStringLiteral("chooseFolder")), Qt::LeftButton);
  EXPECT_EQ(files.asked.back(), QStringLiteral("folder ") + dir.path());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !b->Reading(); }));
  EXPECT_EQ(Column(b, 0), QStringList{"pad.syx"});
  EXPECT_EQ(b->FolderField()->text(), other.path());
  b->move(b->pos() + QPoint(37, 23));
  QTest::qWait(50);
  const QPoint at = b->pos();
  b->close();
  {
    QFile ini(SettingsPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[Program Browser]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Folder=") + other.path() + QLatin1Char('\n'))) << text.toStdString();
  }

  // The next run opens it on that folder, where it was.
  TearDown();
  StartEditor();
  b = OpenBrowser();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Folder(), other.path());
  EXPECT_EQ(Column(b, 0), QStringList{"pad.syx"});
  EXPECT_EQ(b->pos(), at);
}

// Opening a parameter dialog gives the program under edit back to the
// panels and the module, and while the dialog is open a move in the browser
// plays nothing.
TEST_F(Browser, AParameterDialogEndsThePlayingAndNothingPlaysWhileItIsOpen) {
  ProgramBrowser* b = OpenBrowser();
  ASSERT_NE(b, nullptr);
  Key(b, Qt::Key_Home);
  ASSERT_EQ(app->Model().Shown(), bank[0].program);
  TakeSent();
  std::vector<Bytes> atOpening, duringDialog;
  ProgramData shownInDialog;
  QString countInDialog;
  class MovingDialogs : public PanelDialogs {
   public:
    std::function<void()> during;
    void Run(int, int, QWidget*) override { during(); }
  } dialogs;
  dialogs.during = [&] {
    atOpening = TakeSent();
    shownInDialog = app->Model().Shown();
    countInDialog = b->CountLabel()->text();
    Key(b, Qt::Key_Down);
    duringDialog = TakeSent();
  };
  app->SetPanelDialogs(&dialogs);
  app->OpenPanelDialog(107);
  EXPECT_EQ(atOpening, Sent(docProgram));
  EXPECT_EQ(shownInDialog, docProgram);
  EXPECT_EQ(countInDialog, QStringLiteral("7 programs"));
  EXPECT_TRUE(duringDialog.empty());
  EXPECT_EQ(app->Model().Shown(), docProgram);
  app->SetPanelDialogs(nullptr);
}

// What the window tells stays true across a close and another folder: the
// filter that narrows the list is the one in its field, a folder of other
// names starts unfiltered, and what was played from the old folder is given
// back rather than still named on the count line.
TEST_F(Browser, TheFilterAndThePlayingStayTrueAcrossReopeningAndAnotherFolder) {
  QTemporaryDir other;
  WriteIn(other, QStringLiteral("pad.syx"), StoredSyx(ProgramWithCutoff(60)));
  ProgramBrowser* b = OpenBrowser();
  ASSERT_NE(b, nullptr);
  QTest::keyClicks(b->List(), QStringLiteral("lead"));
  Key(b, Qt::Key_Escape);
  ASSERT_FALSE(b->isVisible());
  b = OpenBrowser();
  ASSERT_NE(b, nullptr);
  // Shown again with the filter that still narrows it, in its field.
  EXPECT_EQ(b->FilterField()->text(), QStringLiteral("lead"));
  EXPECT_EQ(Column(b, 0), QStringList{"lead.syx"});
  EXPECT_EQ(b->CountLabel()->text(), QStringLiteral("1 of 7 programs"));
  QTest::keyClick(b->List(), Qt::Key_Down);  // lead.syx, heard
  ASSERT_EQ(b->CountLabel()->text(), QStringLiteral("1 of 7 programs; playing lead.syx"));
  TakeSent();

  files.folderAnswers = {other.path()};
  QTest::mouseClick(b->findChild<QPushButton*>(QStringLiteral("chooseFolder")), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !b->Reading(); }));
  EXPECT_EQ(b->FilterField()->text(), QString());
  EXPECT_EQ(Column(b, 0), QStringList{"pad.syx"});
  EXPECT_EQ(b->CountLabel()->text(), QStringLiteral("1 program"));
  // The document's program is what the panels show and the module has again.
  EXPECT_EQ(TakeSent(), Sent(docProgram));
  EXPECT_EQ(app->Model().Shown(), docProgram);
  ExpectTheDocumentUntouched("after another folder");
}

}  // namespace
}  // namespace zp::testing
