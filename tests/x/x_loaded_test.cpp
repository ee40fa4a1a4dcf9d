// A held note key on a loaded machine: the X server's auto-repeat arrives
// late and split, and the audition still plays one note. The load would
// disturb other tests in real windows, so this program runs alone.

#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

#include "x/audition_window.h"

namespace zp::testing {
namespace {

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
