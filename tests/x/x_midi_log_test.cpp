// The MIDI Log window under a real window manager: opened from the menu by
// its keys, owned by the main window and above it, and following a drag in
// a parameter dialog that is modal to the main window.

#include <QMenuBar>
#include <QScreen>
#include <QRegularExpression>
#include <QTableView>

#include "dialogs/param_dialog.h"
#include "gui/editor_fixture.h"
#include "midi/midi_log_window.h"
#include "support/x_display.h"
#include "support/x_windows.h"

namespace zp::testing {
namespace {

// Records whether Qt blocked a window for a modal dialog.
class BlockWatch : public QObject {
 public:
  bool blocked = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::WindowBlocked) blocked = true;
    if (e->type() == QEvent::WindowUnblocked) blocked = false;
    return false;
  }
};

class MidiLogOnScreen : public EditorFixture {
 protected:
  void SetUp() override {
    WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
    StartEditor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
  }
  MidiLogWindow* Shown() {
    MidiLogWindow* log = app->MidiLogView();
    if (!log || !QTest::qWaitForWindowExposed(log)) return nullptr;
    return log;
  }
};

TEST_F(MidiLogOnScreen, TheMenuKeysOpenItOwnedByTheMainWindowAndItStaysAboveIt) {
  Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(ClientWindow(app->Window()))});
  ASSERT_TRUE(WaitUntil([&] { return app->Window()->isActiveWindow(); }));
  XKeys({QStringLiteral("alt+m"), QStringLiteral("l")});
  ASSERT_TRUE(WaitUntil([&] { return app->MidiLogView() && app->MidiLogView()->isVisible(); }));
  MidiLogWindow* log = Shown();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(XProperty(ClientWindow(log), QStringLiteral("_NET_WM_NAME")),
            QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"MIDI Log\""));
  EXPECT_EQ(PropertyNumbers(XProperty(ClientWindow(log), QStringLiteral("WM_TRANSIENT_FOR"))),
            QList<qulonglong>{ClientWindow(app->Window())});

  // A click on the empty end of the main window's menu bar leaves the log
  // above it.
  QWidget* bar = app->Window()->menuBar();
  XClick(app->Window()->windowHandle(), bar->mapTo(app->Window(), QPoint(bar->width() - 3, bar->height() / 2)));
  ASSERT_TRUE(WaitUntil([&] { return app->Window()->isActiveWindow(); }));
  Pump(200);
  const QList<qulonglong> stack = PropertyNumbers(
      RunTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}));
  const auto main = stack.indexOf(ClientWindow(app->Window()));
  const auto above = stack.indexOf(ClientWindow(log));
  ASSERT_GE(main, 0);
  EXPECT_GT(above, main) << "the MIDI Log went behind the main window";
}

// With the main window where it opens at first (centred), the log opens
// where the screen has room for it, clear of the main window.
TEST_F(MidiLogOnScreen, ItOpensInsideTheScreenAndClearOfTheMainWindow) {
  SettledFrameTopLeft(ClientWindow(app->Window()));
  app->OpenMidiLog();
  MidiLogWindow* log = Shown();
  ASSERT_NE(log, nullptr);
  SettledFrameTopLeft(ClientWindow(log));
  // Once Qt knows the frame the window manager gave it.
  WaitUntil([&] { return log->frameGeometry().size() != log->geometry().size(); });
  const QRect area = app->Window()->screen()->availableGeometry();
  const QRect frame = log->frameGeometry();
  QWidget* bar = app->Window()->menuBar();
  const QRect menus(bar->mapToGlobal(QPoint(0, 0)), bar->size());
  EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                                    << " on " << area.width() << "x" << area.height();
  EXPECT_FALSE(frame.intersects(menus));
  // Both screens have room for it beside or below the main window.
  EXPECT_FALSE(frame.intersects(app->Window()->frameGeometry()))
      << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " beside "
      << app->Window()->frameGeometry().x() << "," << app->Window()->frameGeometry().y() << " "
      << app->Window()->frameGeometry().width() << "x" << app->Window()->frameGeometry().height();
}

TEST_F(MidiLogOnScreen, ItFollowsADragInAParameterDialogModalToTheMainWindow) {
  app->OpenMidiLog();
  MidiLogWindow* log = Shown();
  ASSERT_NE(log, nullptr);
  BlockWatch watch;
  log->installEventFilter(&watch);
  bool followed = false;
  modal.onRun = [&](QDialog& dialog) {
    dialog.show();  // with the modality the editor runs it with
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto& d = static_cast<ParamDialog&>(dialog);
    for (int step = 0; step < 10; ++step) d.Scroll(3, ScrollCode::LineUp);  // Cutoff down ten steps
    d.Scroll(3, ScrollCode::EndScroll);
    // The log is not blocked, and lists the steps as they went out.
    followed = WaitUntil([&] {
      const auto& entries = log->Log().Entries();
      return !entries.empty() && entries.back().meaning == "Program dump: no change" &&
             std::count_if(entries.begin(), entries.end(), [](const MidiLogEntry& e) {
               return e.meaning.starts_with("Program dump: VDF 1 Cutoff");
             }) == 9;
    });
    EXPECT_FALSE(watch.blocked);
    d.Command(1);
  };
  app->OpenPanelDialog(107);
  EXPECT_TRUE(followed) << log->Log().Text();
  const QAbstractItemModel* table = log->Table()->model();
  EXPECT_EQ(table->rowCount(), static_cast<int>(log->Log().Entries().size()));
}

}  // namespace
}  // namespace zp::testing
