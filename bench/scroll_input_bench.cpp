// A key held on a scroll bar and a thumb dragged along one, in the real VDF
// dialog, offscreen: the input comes from another thread at 33 events a
// second, as an X server sends it (a held key repeats as a release and a
// press with one time stamp; motion that piles up while the editor is busy
// reaches it as one event, as Qt's X11 platform merges it), and the MIDI
// port keeps every message for its time on a 31,250 baud cable. Reported
// per run: the dumps sent, the steps the bar took, the time from the last
// input to the start of the last dump, the longest time the event loop
// stood still, and the value shown when the last input came against the
// value kept.
//
//   scroll_input_bench [--runs N] [--send-newest-only]

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/editor_app.h"
#include "bench_fakes.h"
#include "dialogs/param_dialog.h"
#include "platform/gui/scroll_bar.h"

namespace {

using zp::bench::NoFiles;
using zp::bench::NoBoxes;

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr int kPanelVdf1 = 107;
constexpr int kCutoffBar = 3;        // VDF Cutoff, 0 to 99
constexpr std::size_t kCutoffByte = 36;
constexpr int kEventGapMs = 30;      // 33 events a second
constexpr int kRepeatDelayMs = 500;  // the server's delay before a held key repeats
constexpr int kHoldMs = 3000;
constexpr int kDragMoves = 16;       // 99 to 0 in 0.5 s
constexpr quint32 kRightKeycode = 114;  // the X keycode of the Right arrow
constexpr microseconds kCableTimePerByte{320};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A MIDI port whose Send returns when the message's bytes have had their
// time on the cable, as a driver that waits for its hardware would.
class CableBackend : public zp::MidiBackend {
 public:
  std::vector<std::string> OutputPortNames() override { return {"cable"}; }
  bool VirtualPortAvailable() override { return false; }
  bool OpenPort(unsigned) override { return true; }
  bool OpenVirtualPort() override { return false; }
  void Close() override {}
  bool Send(std::span<const std::uint8_t> message) override {
    const Clock::time_point start = Clock::now();
    {
      std::lock_guard lock(mutex_);
      // A dump begins with the bank select MSB (controller 0).
      if (message.size() == 3 && (message[0] & 0xF0) == 0xB0 && message[1] == 0) dumpStarts_.push_back(start);
      if (message.size() == 138) ++dumps_;
    }
    std::this_thread::sleep_until(start + kCableTimePerByte * message.size());
    return true;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    dumpStarts_.clear();
    dumps_ = 0;
  }
  int Dumps() {
    std::lock_guard lock(mutex_);
    return dumps_;
  }
  std::vector<Clock::time_point> DumpStarts() {
    std::lock_guard lock(mutex_);
    return dumpStarts_;
  }

 private:
  std::mutex mutex_;
  std::vector<Clock::time_point> dumpStarts_;
  int dumps_ = 0;
};

// One event as the X server sends it: its time stamp is the server's clock
// in milliseconds, which is not ours.
struct Input {
  QEvent::Type type;
  bool autoRepeat = false;
  QPoint at;  // mouse events, in the bar's pixels
  quint32 stamp = 0;
  Clock::time_point made{};
};
Input Key(QEvent::Type type, bool autoRepeat = false) { return {type, autoRepeat, QPoint(), 0, {}}; }
Input Mouse(QEvent::Type type, QPoint at) { return {type, false, at, 0, {}}; }

quint32 ServerTime() {
  return static_cast<quint32>(std::chrono::duration_cast<milliseconds>(Clock::now().time_since_epoch()).count() +
                              777000);
}

// The way from the server to the widget: events wait here while the user
// interface thread is busy, and are handed over in order when it comes
// back. A motion that follows a motion replaces it.
class InputQueue : public QObject {
 public:
  explicit InputQueue(QWidget* target) : target_(target) {}
  // The longest time an event waited for the editor to take it.
  Clock::duration LongestWait() const { return longestWait_; }

  void Push(Input input) {  // any thread
    std::lock_guard lock(mutex_);
    input.stamp = ServerTime();
    input.made = Clock::now();
    if (input.type == QEvent::MouseMove && !queue_.empty() && queue_.back().type == QEvent::MouseMove) {
      queue_.back() = input;
    } else {
      queue_.push_back(input);
    }
    if (!posted_) {
      posted_ = true;
      QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
  }

 protected:
  // What came before this turn of the event loop; what comes meanwhile
  // waits for the next turn, as Qt's X11 platform reads its queue.
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    std::deque<Input> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(queue_);
      posted_ = false;
    }
    for (const Input& in : batch) {
      longestWait_ = std::max(longestWait_, Clock::now() - in.made);
      Deliver(in);
    }
    return true;
  }

 private:
  void Deliver(const Input& in) {
    if (in.type == QEvent::KeyPress || in.type == QEvent::KeyRelease) {
      QKeyEvent key(in.type, Qt::Key_Right, Qt::NoModifier, kRightKeycode, 0, 0, QString(), in.autoRepeat);
      key.setTimestamp(in.stamp);
      QApplication::sendEvent(target_, &key);
      return;
    }
    const bool held = in.type != QEvent::MouseButtonRelease;
    const Qt::MouseButton button = in.type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const QPointF at(in.at);
    QMouseEvent mouse(in.type, at, target_->mapToGlobal(at), button, held ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    mouse.setTimestamp(in.stamp);
    QApplication::sendEvent(target_, &mouse);
  }

  QWidget* target_;
  std::mutex mutex_;
  std::deque<Input> queue_;
  bool posted_ = false;
  Clock::duration longestWait_{};
};

// The bar's thumb and groove, in its pixels.
QRect BarPart(QScrollBar* bar, QStyle::SubControl part) {
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.subControls = QStyle::SC_None;
  opt.activeSubControls = QStyle::SC_None;
  opt.orientation = bar->orientation();
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.sliderPosition = bar->sliderPosition();
  opt.sliderValue = bar->value();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  opt.upsideDown = bar->invertedAppearance();
  if (bar->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

// The application, timing every event it hands to an object from the
// event loop: the longest such handling is the longest time the loop stood
// still.
class StallWatch : public QApplication {
 public:
  using QApplication::QApplication;
  static void Begin() {
    watching_ = true;
    longest_ = {};
  }
  static Clock::duration End() {
    watching_ = false;
    return longest_;
  }
  bool notify(QObject* receiver, QEvent* event) override {
    if (depth_ > 0 || !watching_) {
      ++depth_;
      const bool done = QApplication::notify(receiver, event);
      --depth_;
      return done;
    }
    const Clock::time_point start = Clock::now();
    ++depth_;
    const bool done = QApplication::notify(receiver, event);
    --depth_;
    longest_ = std::max(longest_, Clock::now() - start);
    return done;
  }

 private:
  static inline bool watching_ = false;
  static inline int depth_ = 0;
  static inline Clock::duration longest_{};
};

struct Result {
  int dumps = 0;
  int steps = 0;
  int inputs = 0;
  double lastInputToLastDumpMs = 0;
  double longestStallMs = 0;
  double longestInputWaitMs = 0;
  int valueAtLastInput = 0;
  int valueKept = 0;
};

enum class Scenario { HeldKey, ThumbDrag };

// Runs one scenario inside the open dialog.
class Runner : public zp::ModalRunner {
 public:
  Runner(CableBackend& midi, zp::EditorApp*& app) : midi_(midi), app_(app) {}
  Scenario scenario = Scenario::HeldKey;
  Result result;

  int Run(QDialog& dialog) override {
    auto* d = qobject_cast<zp::ParamDialog*>(&dialog);
    if (!d) return QDialog::Accepted;  // the About box at start-up
    dialog.show();
    dialog.activateWindow();
    QScrollBar* bar = d->Bar(kCutoffBar);
    bar->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    result = Measure(bar);
    d->Command(2);
    return dialog.result();
  }

 private:
  Result Measure(QScrollBar* bar) {
    Result r;
    std::atomic<int> shown = bar->value();
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [&](int v) { shown = v; });
    QObject::connect(static_cast<zp::platform::ScrollBar*>(bar), &zp::platform::ScrollBar::scrolled, bar,
                     [&](zp::platform::ScrollCode code, int) {
                       if (code != zp::platform::ScrollCode::EndScroll) ++r.steps;
                     });
    InputQueue queue(bar);
    midi_.Clear();

    // The thumb's way: from its place at the maximum to the groove's left end.
    const QRect thumb = BarPart(bar, QStyle::SC_ScrollBarSlider);
    const QRect groove = BarPart(bar, QStyle::SC_ScrollBarGroove);
    const QPoint grab = thumb.center();
    const int travel = grab.x() - (groove.left() + thumb.width() / 2) + 2;

    std::atomic<bool> driverDone = false;
    Clock::time_point lastInput;
    std::thread driver([&] {
      const Clock::time_point t0 = Clock::now() + milliseconds(20);
      const auto at = [&](int ms) { std::this_thread::sleep_until(t0 + milliseconds(ms)); };
      if (scenario == Scenario::HeldKey) {
        at(0);
        queue.Push(Key(QEvent::KeyPress));
        int inputs = 1;
        for (int t = kRepeatDelayMs; t < kHoldMs; t += kEventGapMs) {
          at(t);
          queue.Push(Key(QEvent::KeyRelease, true));
          queue.Push(Key(QEvent::KeyPress, true));
          ++inputs;
        }
        at(kHoldMs);
        r.valueAtLastInput = shown;
        lastInput = Clock::now();
        queue.Push(Key(QEvent::KeyRelease));
        r.inputs = inputs + 1;
      } else {
        at(0);
        queue.Push(Mouse(QEvent::MouseButtonPress, grab));
        for (int k = 1; k <= kDragMoves; ++k) {
          at(k * kEventGapMs);
          queue.Push(Mouse(QEvent::MouseMove, grab - QPoint(travel * k / kDragMoves, 0)));
        }
        at((kDragMoves + 1) * kEventGapMs);
        r.valueAtLastInput = shown;
        lastInput = Clock::now();
        queue.Push(Mouse(QEvent::MouseButtonRelease, grab - QPoint(travel, 0)));
        r.inputs = kDragMoves + 2;
      }
      driverDone = true;
    });

    StallWatch::Begin();
    // Until the input is over and the port has been quiet for half a second.
    QElapsedTimer quiet;
    quiet.start();
    int dumpsSeen = 0;
    while (!driverDone || quiet.elapsed() < 500) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      const int dumps = midi_.Dumps();
      if (dumps != dumpsSeen || !driverDone) {
        dumpsSeen = dumps;
        quiet.restart();
      }
      std::this_thread::sleep_for(microseconds(200));
    }
    const Clock::duration longest = StallWatch::End();
    driver.join();
    QObject::disconnect(bar, nullptr, bar, nullptr);

    r.dumps = midi_.Dumps();
    const std::vector<Clock::time_point> starts = midi_.DumpStarts();
    r.lastInputToLastDumpMs = starts.empty() ? 0 : Ms(starts.back() - lastInput);
    r.longestStallMs = Ms(longest);
    r.longestInputWaitMs = Ms(queue.LongestWait());
    r.valueKept = app_->Model().Working().program[kCutoffByte];
    return r;
  }

  CableBackend& midi_;
  zp::EditorApp*& app_;
};


double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  bool newestOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--send-newest-only")) newestOnly = true;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  StallWatch qapp(argc, argv);

  QTemporaryDir dir;
  const QString settings = dir.filePath(QStringLiteral("vxzp.ini"));
  {
    QFile f(settings);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write("[ZP-40 Voxandel]\nMIDIPort=1\n");
    if (newestOnly) f.write("SendNewestOnly=1\n");
  }
  CableBackend midi;
  NoBoxes boxes;
  NoFiles files;
  zp::EditorApp* appPtr = nullptr;
  Runner runner(midi, appPtr);
  zp::EditorApp app(midi, {boxes, runner, files});
  appPtr = &app;
  zp::StartOptions options;
  options.programPath = QStringLiteral("/usr/bin/vxzp");
  options.settingsPath = settings;
  app.Start(options);

  std::printf("Scroll input at 33 events a second, VDF dialog, offscreen; send newest only %s\n",
              newestOnly ? "on" : "off");
  std::printf("  %-10s %6s %6s %6s %22s %14s %13s %8s %5s\n", "scenario", "inputs", "steps", "dumps",
              "last input->last dump", "longest stall", "longest wait", "at last", "kept");
  for (Scenario s : {Scenario::HeldKey, Scenario::ThumbDrag}) {
    const char* name = s == Scenario::HeldKey ? "held key" : "thumb drag";
    std::vector<double> lags, stalls;
    for (int run = 0; run < runs; ++run) {
      app.Model().SetByte(kCutoffByte, s == Scenario::HeldKey ? 0 : 99);
      runner.scenario = s;
      app.OpenPanelDialog(kPanelVdf1);
      const Result& r = runner.result;
      lags.push_back(r.lastInputToLastDumpMs);
      stalls.push_back(r.longestStallMs);
      std::printf("  %-10s %6d %6d %6d %19.1f ms %11.1f ms %10.1f ms %8d %5d\n", name, r.inputs, r.steps, r.dumps,
                  r.lastInputToLastDumpMs, r.longestStallMs, r.longestInputWaitMs, r.valueAtLastInput, r.valueKept);
    }
    std::printf("  %-10s median of %d: last input->last dump %.1f ms, longest stall %.1f ms\n", name, runs,
                Median(lags), Median(stalls));
  }
  app.Shutdown();
  return 0;
}
