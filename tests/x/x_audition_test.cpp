// Playing the module from the computer keyboard in the real main window:
// keys as the X server delivers them, with Shift and with its auto-repeat.

#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "gui/editor_fixture.h"
#include "support/x_display.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Messages = std::vector<Bytes>;

const Bytes kNoteOn49{0x90, 49, 64}, kNoteOff49{0x80, 49, 64};
const Bytes kBendCentre{0xE0, 0, 64};

// Threads that keep every processor busy while they live, as a loaded
// machine would be.
class BusyMachine {
 public:
  BusyMachine() {
    for (int i = 0; i < 2 * QThread::idealThreadCount(); ++i) {
      threads_.emplace_back(QThread::create([this] {
        volatile unsigned spin = 0;
        while (!stop_) spin = spin + 1;
      }));
      threads_.back()->start();
    }
  }
  ~BusyMachine() {
    stop_ = true;
    for (auto& t : threads_) t->wait();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::unique_ptr<QThread>> threads_;
};

class AuditionInRealWindow : public EditorFixture {
 protected:
  void SetUp() override {
    WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
    StartEditor();
    app->Window()->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
    Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(app->Window()->winId())});
    ASSERT_TRUE(WaitUntil([&] { return app->Window()->isActiveWindow(); }));
    // The server repeats a held key after 200 ms, 30 times a second.
    RunTool(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("rate"), QStringLiteral("200"),
                                     QStringLiteral("30")});
    Pump(100);
    midi.sent.clear();
  }
  void TearDown() override {
    RunTool(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("rate")});  // the server's default again
    EditorFixture::TearDown();
  }
  // Runs one xdotool command line (keydown, keyup, key ... in a row) and
  // lets the window answer it.
  Messages Play(const QStringList& xdotool) {
    midi.sent.clear();
    Xdo(xdotool);
    Pump(300);
    EXPECT_TRUE(WaitUntil([&] { return !app->Window()->KeyReleaseWaiting(); }));
    return midi.sent;
  }
  static long Count(const Messages& sent, const Bytes& message) {
    return std::count(sent.begin(), sent.end(), message);
  }
};

TEST_F(AuditionInRealWindow, ShiftDoesNotChangeTheNoteOfAKey) {
  EXPECT_EQ(Play({QStringLiteral("key"), QStringLiteral("2")}), (Messages{kNoteOn49, kNoteOff49}));
  EXPECT_EQ(Play({QStringLiteral("key"), QStringLiteral("shift+2")}), (Messages{kNoteOn49, kNoteOff49}));
}

TEST_F(AuditionInRealWindow, ReleaseEndsWhatThePressStartedWhateverShiftDidInBetween) {
  struct Case {
    const char* name;
    QStringList keys;
  };
  const QString down = QStringLiteral("keydown"), up = QStringLiteral("keyup"), shift = QStringLiteral("Shift_L");
  const QString two = QStringLiteral("2"), comma = QStringLiteral("comma");
  for (const Case& c : {Case{"2, Shift, release 2", {down, two, down, shift, up, two, up, shift}},
                        Case{"Shift, 2, release Shift, release 2", {down, shift, down, two, up, shift, up, two}}}) {
    EXPECT_EQ(Play(c.keys), (Messages{kNoteOn49, kNoteOff49})) << c.name;
  }
  for (const Case& c : {Case{"comma, Shift, release comma", {down, comma, down, shift, up, comma, up, shift}},
                        Case{"Shift, comma, release Shift, release comma", {down, shift, down, comma, up, shift, up, comma}},
                        Case{"Shift, comma, release comma", {down, shift, down, comma, up, comma, up, shift}}}) {
    const Messages sent = Play(c.keys);
    // The sweep down from the centre, then the centre again at the release.
    ASSERT_EQ(sent.size(), 33u) << c.name;
    EXPECT_EQ(sent[31], (Bytes{0xE0, 0, 2})) << c.name;
    EXPECT_EQ(sent.back(), kBendCentre) << c.name;
  }
}

// Counts the key presses a window is given.
class PressCount : public QObject {
 public:
  int presses = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) ++presses;
    return false;
  }
};

TEST_F(AuditionInRealWindow, HeldNoteKeyPlaysOnceOnALoadedMachine) {
  ASSERT_TRUE(RunTool(QStringLiteral("xset"), {QStringLiteral("q")}).contains(QLatin1String("auto repeat:  on")));
  for (int run = 0; run < 5; ++run) {
    midi.sent.clear();
    PressCount count;
    app->Window()->installEventFilter(&count);
    {
      BusyMachine busy;
      XHoldKey(QStringLiteral("2"), 1500);
    }
    Pump(300);
    ASSERT_TRUE(WaitUntil([&] { return !app->Window()->KeyReleaseWaiting(); }));
    app->Window()->removeEventFilter(&count);
    EXPECT_GT(count.presses, 20) << "the server repeated the held key";
    EXPECT_EQ(Count(midi.sent, kNoteOn49), 1) << "run " << run;
    EXPECT_EQ(Count(midi.sent, kNoteOff49), 1) << "run " << run;
    EXPECT_EQ(midi.sent.size(), 2u) << "run " << run;
  }
}

}  // namespace
}  // namespace zp::testing
