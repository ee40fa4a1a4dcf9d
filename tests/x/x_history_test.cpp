// Undo, Redo and Compare with Saved on a real X server, as a new user tries
// them: open a file, change three dialogs, undo twice, redo once, compare,
// save; with real double-clicks, real keys, the title the window manager
// gets and what the screen shows.

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <fstream>

#include "dialogs/param_dialog.h"
#include "files/program_file.h"
#include "gui/editor_fixture.h"
#include "panel/prog_user.h"
#include "program/program_dump.h"
#include "resources/menu_table.h"
#include "support/x_display.h"
#include "support/x_windows.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class HistoryOnScreen : public EditorFixture {
 protected:
  void SetUp() override {
    WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
    file = Path(QStringLiteral("bass.zp"));
    WorkingProgram program;
    program.program = DefaultProgram();
    program.program[0] = 0x01;  // Double: every panel takes part
    std::ofstream out(file.toStdString(), std::ios::binary);
    ASSERT_TRUE(WriteProgramFile(out, program));
    out.close();
    StartEditor();
    app->Window()->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
  }
  // Real keys on the main window, then time for it to answer them.
  void MainKeys(const QStringList& keys) {
    ASSERT_TRUE(Activate(*app->Window()));
    XKeys(keys);
    Pump(200);
  }
  // A real double-click on a panel; in its dialog one real Right on bar
  // `barId`, then Return, which presses OK.
  void ChangeInDialog(int panelId, int barId) {
    bool ran = false;
    modal.onRun = [&, barId](QDialog& dialog) {
      auto& d = static_cast<ParamDialog&>(dialog);
      ASSERT_TRUE(Activate(d));
      d.Bar(barId)->setFocus(Qt::TabFocusReason);
      XKeys({QStringLiteral("Right"), QStringLiteral("Return")});
      ASSERT_TRUE(WaitUntil([&] { return !d.isVisible(); }));
      ran = true;
    };
    QWidget* panel = app->Window()->Panel(panelId);
    XClick(app->Window()->windowHandle(), panel->mapTo(app->Window(), panel->rect().center()), 1, 2);
    ASSERT_TRUE(WaitUntil([&] { return ran; }));
    modal.onRun = nullptr;
    Pump(200);
  }
  QString Title() const { return XProperty(ClientWindow(app->Window()), QStringLiteral("_NET_WM_NAME")); }
  QImage Screen() const {
    Pump(300);
    return app->Window()->screen()->grabWindow(app->Window()->winId()).toImage().convertToFormat(
        QImage::Format_RGB32);
  }
  int Dumps() const {
    return static_cast<int>(
        std::count_if(midi.sent.begin(), midi.sent.end(), [](const Bytes& m) { return m.size() == kProgramDumpSize; }));
  }
  const ProgramData& P() const { return app->Model().Committed(); }

  // With ZP_X_PICTURES set, the window with its frame and title, for a look.
  void Picture(const QString& name) const {
    const QByteArray out = qgetenv("ZP_X_PICTURES");
    if (out.isEmpty()) return;
    const QRect frame = app->Window()->frameGeometry();
    app->Window()->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .save(QString::fromUtf8(out) + QLatin1Char('/') + name + QStringLiteral(".png"));
  }

  QString file;
};

TEST_F(HistoryOnScreen, ChangeThreeUndoTwiceRedoOnceCompareAndSave) {
  files.openAnswers = {file};
  MainKeys({QStringLiteral("ctrl+o")});
  ASSERT_EQ(app->Doc().CurrentPath(), file.toStdString());
  const QImage saved = Screen();

  ChangeInDialog(107, 3);  // VDF 1 Cutoff 99 -> 100 is past its end: 99 stays
  ChangeInDialog(106, 3);  // Color OSC1 Intensity 0 -> 1
  ChangeInDialog(108, 5);  // VDA 1 bar 5
  ChangeInDialog(104, 5);  // Modulation bar 5
  EXPECT_EQ(app->Model().UndoSteps(), 3u);  // the Cutoff already at its top changed nothing
  EXPECT_EQ(P()[68], 1);
  const ProgramData third = P();
  const QImage edited = Screen();

  MainKeys({QStringLiteral("ctrl+z"), QStringLiteral("ctrl+z")});
  EXPECT_EQ(app->Model().UndoSteps(), 1u);
  EXPECT_EQ(app->Model().RedoSteps(), 2u);
  EXPECT_EQ(P()[68], 1);
  MainKeys({QStringLiteral("ctrl+y")});
  EXPECT_EQ(app->Model().RedoSteps(), 1u);
  const ProgramData afterRedo = P();
  EXPECT_NE(afterRedo, third);
  const QImage redone = Screen();
  EXPECT_FALSE(redone == edited);
  EXPECT_TRUE(app->Doc().ProgramModified());
  EXPECT_EQ(Title().toStdString(), "_NET_WM_NAME(UTF8_STRING) = \"ZP-40 Voxandel [bass.zp]\"");

  midi.sent.clear();
  MainKeys({QStringLiteral("ctrl+k")});
  EXPECT_EQ(Title().toStdString(), "_NET_WM_NAME(UTF8_STRING) = \"ZP-40 Voxandel [bass.zp] (saved version)\"");
  EXPECT_TRUE(Screen() == saved) << "while comparing the panels show the saved program";
  Picture(QStringLiteral("comparing"));
  EXPECT_EQ(Dumps(), 1);
  // Undo's keys do nothing now, and the program under edit stays.
  MainKeys({QStringLiteral("ctrl+z")});
  EXPECT_EQ(app->Model().UndoSteps(), 2u);
  EXPECT_EQ(P(), afterRedo);

  midi.sent.clear();
  MainKeys({QStringLiteral("ctrl+k")});
  EXPECT_EQ(Title().toStdString(), "_NET_WM_NAME(UTF8_STRING) = \"ZP-40 Voxandel [bass.zp]\"");
  EXPECT_TRUE(Screen() == redone) << "after comparing the edited program is back";
  Picture(QStringLiteral("edited"));
  EXPECT_EQ(Dumps(), 1);

  MainKeys({QStringLiteral("ctrl+s")});
  EXPECT_FALSE(app->Doc().ProgramModified());
  std::ifstream in(file.toStdString(), std::ios::binary);
  WorkingProgram back;
  ASSERT_EQ(ReadProgramFile(in, back), ReadOutcome::Ok);
  EXPECT_EQ(back.program, afterRedo);
  // The saved program is what Compare shows from now on.
  MainKeys({QStringLiteral("ctrl+k")});
  EXPECT_TRUE(Screen() == redone);
  MainKeys({QStringLiteral("ctrl+k")});
}

TEST_F(HistoryOnScreen, TheEditMenuShowsTheStepsAndGreysWhatIsNotOffered) {
  files.openAnswers = {file};
  MainKeys({QStringLiteral("ctrl+o")});
  ChangeInDialog(106, 3);
  MainKeys({QStringLiteral("ctrl+k")});
  // The Edit menu opened from the keyboard, while the saved version is on show.
  QStringList shown;
  QImage picture;
  QTimer look;
  look.setInterval(100);
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !shown.isEmpty()) return;
    Pump(200);
    picture = menu->screen()->grabWindow(menu->winId()).toImage();
    for (QAction* a : menu->actions()) {
      if (!a->isSeparator()) shown << (a->isEnabled() ? QString() : QStringLiteral("grey ")) + a->text();
    }
    menu->close();
  });
  look.start();
  MainKeys({QStringLiteral("alt+e")});
  ASSERT_TRUE(WaitUntil([&] { return !shown.isEmpty(); }));
  look.stop();
  if (const QByteArray out = qgetenv("ZP_X_PICTURES"); !out.isEmpty()) {
    picture.save(QString::fromUtf8(out) + QStringLiteral("/edit-menu-comparing.png"));
  }
  EXPECT_EQ(shown, (QStringList{"grey &Undo Color\tCtrl+Z", "grey Re&do\tCtrl+Y", "grey Copy &EG",
                                "grey Copy &OSC Parameters", "grey &Swap OSC Parameters",
                                "grey &Mutate\tCtrl+U", "grey &Randomize...", "grey &Locks...",
                                "grey Mor&ph...",
                                "&Compare with Saved\tCtrl+K"}));
  EXPECT_TRUE(app->CommandAction(res::kCmdCompare)->isChecked());
  MainKeys({QStringLiteral("Escape"), QStringLiteral("Escape"), QStringLiteral("ctrl+k")});
  EXPECT_TRUE(app->CommandAction(res::kCmdUndo)->isEnabled());
}

// The menu bar takes the keys from Alt+E until Escape (twice) or a chosen
// item gives them back, as a menu opened by the mouse takes them for a while:
// the panel marked by Tab shows its mark again and the next Tab goes on.
TEST_F(HistoryOnScreen, TheFocusMarkComesBackWhenTheMenuBarGivesBackTheKeys) {
  ChangeInDialog(106, 3);  // a step, for the menu's Undo
  struct Case {
    const char* name;
    QStringList keys;
  };
  for (const Case& c : {Case{"Escape twice", {"alt+e", "Escape", "Escape"}}, Case{"Undo by its letter", {"alt+e", "u"}}}) {
    SCOPED_TRACE(c.name);
    MainKeys({QStringLiteral("Tab")});
    auto* marked = qobject_cast<ProgUser*>(QApplication::focusWidget());
    ASSERT_TRUE(marked && marked->FocusShown());
    MainKeys(c.keys);
    ASSERT_TRUE(WaitUntil([] { return !QApplication::activePopupWidget(); }));
    Pump(200);
    EXPECT_EQ(QApplication::focusWidget(), marked);
    EXPECT_TRUE(marked->FocusShown()) << "the mark did not come back";
    MainKeys({QStringLiteral("Tab")});
    auto* next = qobject_cast<ProgUser*>(QApplication::focusWidget());
    ASSERT_TRUE(next);
    EXPECT_NE(next, marked);
    EXPECT_TRUE(next->FocusShown());
    next->clearFocus();  // the next case from the start
  }
}

}  // namespace
}  // namespace zp::testing
