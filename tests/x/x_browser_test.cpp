// The program browser under a real window manager: opened by its keys
// where there is room beside the main window, worked with real arrow keys that each play one
// program on the panels and the port, Escape that gives the document's
// program back, its place kept when it opens again, and the keys its own
// again once the question before opening a program is answered.

#include <QDir>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <optional>
#include <sstream>
#include <QMenuBar>

#include "files/program_browser.h"
#include "gui/editor_fixture.h"
#include "platform/gui/message_box.h"
#include "program/program_dump.h"
#include "support/x_display.h"
#include "support/x_message_box_user.h"
#include "support/x_windows.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What the X server shows of a window, pixel for pixel.
QImage Screen(QWidget* window) {
  Pump(300);
  return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

WorkingProgram Program(std::uint8_t mode, std::uint8_t cutoff) {
  WorkingProgram w;
  w.program = DefaultProgram();
  w.program[0] = mode;
  w.program[36] = cutoff;
  w.program[81] = static_cast<std::uint8_t>(99 - cutoff);
  return w;
}

std::vector<Bytes> Sent(const ProgramData& program) {
  WorkingProgram w;
  w.program = program;
  const ProgramDump dump = BuildProgramDump(w);
  return {{0xB0, 0x00, 0x3E}, {0xB0, 0x20, 0x00}, {0xC0, 0x60}, Bytes(dump.begin(), dump.end())};
}

class BrowserOnScreen : public EditorFixture {
 protected:
  void SetUp() override {
    folder = Path(QStringLiteral("programs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    programs = {Program(0, 20), Program(1, 45), Program(0, 70)};
    for (std::size_t i = 0; i < programs.size(); ++i) {
      const StoredDump dump = BuildStoredDump(programs[i]);
      QFile f(QStringLiteral("%1/Program %2.syx").arg(folder).arg(i + 1));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(reinterpret_cast<const char*>(dump.data()), static_cast<qsizetype>(dump.size()));
    }
    WriteSettings(QStringLiteral("[ZP-40 Voxandel]\nMIDIPort=1\n[Program Browser]\nFolder=%1\n").arg(folder).toUtf8());
    StartEditor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
    SettledFrameTopLeft(ClientWindow(app->Window()));
  }
  // Ctrl+B in the main window, as the user presses it.
  ProgramBrowser* OpenByKeys() {
    Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(ClientWindow(app->Window()))});
    if (!WaitUntil([&] { return app->Window()->isActiveWindow(); })) return nullptr;
    XKeys({QStringLiteral("ctrl+b")});
    if (!WaitUntil([&] { return app->Browser() && app->Browser()->isActiveWindow() && !app->Browser()->Reading(); }))
      return nullptr;
    SettledFrameTopLeft(ClientWindow(app->Browser()));
    return app->Browser();
  }
  // The dumps sent since the last look.
  std::vector<Bytes> Dumps() {
    std::vector<Bytes> dumps;
    for (const Bytes& m : midi.sent) {
      if (m.size() != 3 || m[1] != 120) dumps.push_back(m);  // all but all notes off
    }
    midi.sent.clear();
    return dumps;
  }

  // The editor again, with the message boxes the user sees.
  void StartWithRealBoxes() {
    TearDown();
    messageBoxes = &realBoxes;
    StartEditor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
    SettledFrameTopLeft(ClientWindow(app->Window()));
  }

  QString folder;
  std::vector<WorkingProgram> programs;
  platform::QtMessageBoxes realBoxes;
};

TEST_F(BrowserOnScreen, RealArrowKeysPlayEachProgramOnceOnThePanelsAndEscapeGivesTheDocumentBack) {
  const QImage document = Screen(app->Window());
  ProgramBrowser* browser = OpenByKeys();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(XProperty(ClientWindow(browser), QStringLiteral("_NET_WM_NAME")),
            QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"Browse Programs\""));
  Dumps();

  // The first row is selected, not played; each press plays the next one.
  XKeys({QStringLiteral("Down")});
  ASSERT_TRUE(WaitUntil([&] { return midi.sent.size() >= 4; }));
  Pump(100);
  EXPECT_EQ(Dumps(), Sent(programs[1].program));
  const QImage second = Screen(app->Window());
  EXPECT_FALSE(second == document) << "the panels do not show the program heard";
  XKeys({QStringLiteral("Down")});
  ASSERT_TRUE(WaitUntil([&] { return midi.sent.size() >= 4; }));
  Pump(100);
  EXPECT_EQ(Dumps(), Sent(programs[2].program));
  XKeys({QStringLiteral("Up")});
  ASSERT_TRUE(WaitUntil([&] { return midi.sent.size() >= 4; }));
  Pump(100);
  EXPECT_EQ(Dumps(), Sent(programs[1].program));
  EXPECT_TRUE(Screen(app->Window()) == second);
  EXPECT_EQ(app->Window()->windowTitle(), QStringLiteral("ZP-40 Voxandel [Untitled]"));
  EXPECT_FALSE(app->Doc().ProgramModified());

  XKeys({QStringLiteral("Escape")});
  ASSERT_TRUE(WaitUntil([&] { return !browser->isVisible(); }));
  Pump(100);
  EXPECT_EQ(Dumps(), Sent(DefaultProgram()));
  EXPECT_TRUE(Screen(app->Window()) == document) << "Escape left the panels on the program heard";
}

// With the main window where it opens at first (centred), the browser goes
// where there is room on the screen, off the main window's menu bar, and is
// no dialog the window manager keeps above the main window: a click on the
// main window brings that up over it.
TEST_F(BrowserOnScreen, ItOpensWhereThereIsRoomAndTheMainWindowComesUpOverItWhenClicked) {
  ProgramBrowser* browser = OpenByKeys();
  ASSERT_NE(browser, nullptr);
  const QRect area = app->Window()->screen()->availableGeometry();
  const QRect frame = browser->frameGeometry();
  QWidget* bar = app->Window()->menuBar();
  const QRect menus(bar->mapToGlobal(QPoint(0, 0)), bar->size());
  const auto where = [&] {
    std::ostringstream s;
    s << "browser " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << ", menus "
      << menus.x() << "," << menus.y() << " " << menus.width() << "x" << menus.height() << ", screen "
      << area.width() << "x" << area.height();
    return s.str();
  };
  EXPECT_TRUE(area.contains(frame)) << where();
  EXPECT_FALSE(frame.intersects(menus)) << where();
  // Both screens have room beside it for a narrower browser.
  EXPECT_FALSE(frame.intersects(app->Window()->frameGeometry())) << where();
  EXPECT_EQ(XProperty(ClientWindow(browser), QStringLiteral("WM_TRANSIENT_FOR")), QString());

  XClick(app->Window()->windowHandle(), bar->mapTo(app->Window(), QPoint(bar->width() - 3, bar->height() / 2)));
  ASSERT_TRUE(WaitUntil([&] { return app->Window()->isActiveWindow(); }));
  Pump(200);
  const QList<qulonglong> stack = Stacking();
  const auto main = stack.indexOf(ClientWindow(app->Window()));
  const auto over = stack.indexOf(ClientWindow(browser));
  ASSERT_GE(main, 0);
  ASSERT_GE(over, 0);
  EXPECT_GT(main, over) << "the main window stayed behind the browser";
}

TEST_F(BrowserOnScreen, ItOpensAgainWhereItWasMoved) {
  ProgramBrowser* browser = OpenByKeys();
  ASSERT_NE(browser, nullptr);
  const QPoint first = SettledFrameTopLeft(ClientWindow(browser));
  const QPoint moved = first + QPoint(61, 37);
  Xdo({QStringLiteral("windowmove"), QString::number(ClientWindow(browser)), QString::number(moved.x()),
       QString::number(moved.y())});
  ASSERT_TRUE(WaitUntil([&] { return SettledFrameTopLeft(ClientWindow(browser)) != first; }));
  const QPoint at = SettledFrameTopLeft(ClientWindow(browser));
  XKeys({QStringLiteral("Escape")});
  ASSERT_TRUE(WaitUntil([&] { return !browser->isVisible(); }));

  browser = OpenByKeys();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(SettledFrameTopLeft(ClientWindow(browser)), at);

  // And in the next run.
  XKeys({QStringLiteral("Escape")});
  ASSERT_TRUE(WaitUntil([&] { return !browser->isVisible(); }));
  TearDown();
  StartEditor();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
  browser = OpenByKeys();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(SettledFrameTopLeft(ClientWindow(browser)), at);
}

// The question about unsaved changes belongs to the main window, which the
// window manager makes active as the box closes; whatever the answer, the
// arrow keys go on in the browser.
TEST_F(BrowserOnScreen, OnceTheQuestionOfEnterIsAnsweredTheKeysAreTheBrowsersAgain) {
  StartWithRealBoxes();
  app->Doc().SetProgramModified();
  ProgramBrowser* browser = OpenByKeys();
  ASSERT_NE(browser, nullptr);
  // Cancel (Escape) keeps the document; No opens the program. The box is
  // answered from inside its own loop, which runs within the Return's
  // handling until the box closes.
  for (const char* answer : {"Escape", "n"}) {
    BoxUser user({Keys(answer)});
    XKeys({QStringLiteral("Down")});
    XKeys({QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntil([&] { return user.Done() && !QApplication::activeModalWidget(); })) << answer;
    EXPECT_EQ(user.texts.size(), 1) << answer;
    EXPECT_TRUE(WaitUntil([&] { return browser->isActiveWindow(); }))
        << answer << ": the keys stayed with the main window";
  }
  EXPECT_EQ(app->Window()->windowTitle(), QStringLiteral("ZP-40 Voxandel [Program 3.syx]"));
  Dumps();
  XKeys({QStringLiteral("Up")});
  ASSERT_TRUE(WaitUntil([&] { return midi.sent.size() >= 4; }));
  Pump(100);
  EXPECT_EQ(Dumps(), Sent(programs[1].program));
}

}  // namespace
}  // namespace zp::testing
