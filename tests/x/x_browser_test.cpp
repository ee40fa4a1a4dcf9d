// The program browser under a real window manager: opened by its keys,
// owned by the main window, worked with real arrow keys that each play one
// program on the panels and the port, Escape that gives the document's
// program back, and its place kept when it opens again.

#include <QDir>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <optional>

#include "files/program_browser.h"
#include "gui/editor_fixture.h"
#include "program/program_dump.h"
#include "support/x_display.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The numbers after "=" or "#" of an xprop line, in order.
QList<qulonglong> PropertyNumbers(const QString& line) {
  QList<qulonglong> numbers;
  const int from = std::max(line.indexOf('='), line.indexOf('#'));
  if (from < 0) return numbers;
  static const QRegularExpression number(QStringLiteral("(0x[0-9a-f]+|-?\\d+)"));
  for (const auto& m : number.globalMatch(line.mid(from + 1))) numbers.push_back(m.captured(1).toULongLong(nullptr, 0));
  return numbers;
}

// Where the window manager put a client's frame, once it stopped moving.
QPoint SettledFrameTopLeft(WId client) {
  const auto now = [client]() -> std::optional<QPoint> {
    const QList<qulonglong> extents = PropertyNumbers(XProperty(client, QStringLiteral("_NET_FRAME_EXTENTS")));
    if (extents.size() != 4) return std::nullopt;
    const QString info = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(client)});
    static const QRegularExpression ax(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)"));
    static const QRegularExpression ay(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)"));
    const auto mx = ax.match(info), my = ay.match(info);
    if (!mx.hasMatch() || !my.hasMatch()) return std::nullopt;
    return QPoint(mx.captured(1).toInt() - static_cast<int>(extents[0]),
                  my.captured(1).toInt() - static_cast<int>(extents[2]));
  };
  std::optional<QPoint> last;
  int same = 0;
  WaitUntil([&] {
    const auto at = now();
    same = at && at == last ? same + 1 : 0;
    last = at;
    return same >= 3;
  }, 5000);
  return last.value_or(QPoint(-99999, -99999));
}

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

  QString folder;
  std::vector<WorkingProgram> programs;
};

TEST_F(BrowserOnScreen, RealArrowKeysPlayEachProgramOnceOnThePanelsAndEscapeGivesTheDocumentBack) {
  const QImage document = Screen(app->Window());
  ProgramBrowser* browser = OpenByKeys();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(XProperty(ClientWindow(browser), QStringLiteral("_NET_WM_NAME")),
            QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"Browse Programs\""));
  EXPECT_EQ(PropertyNumbers(XProperty(ClientWindow(browser), QStringLiteral("WM_TRANSIENT_FOR"))),
            QList<qulonglong>{ClientWindow(app->Window())});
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

}  // namespace
}  // namespace zp::testing
