// Painting the main window's panels, offscreen, per paint.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "app/editor_app.h"
#include "app/main_window.h"
#include "bench_fakes.h"
#include "dialogs/parameter_dialogs.h"
#include "midi/midi_output.h"
#include "panel/prog_user.h"
#include <QMouseEvent>

namespace {

using zp::bench::NoFiles;
using zp::bench::NoBoxes;
using zp::bench::NoModal;

class NoMidi : public zp::MidiBackend {
 public:
  std::vector<std::string> OutputPortNames() override { return {}; }
  bool VirtualPortAvailable() override { return false; }
  bool OpenPort(unsigned) override { return false; }
  bool OpenVirtualPort() override { return false; }
  void Close() override {}
  bool Send(std::span<const std::uint8_t>) override { return true; }
};
// The step's own work, without the wire time that follows a dump.
class NoWireWait : public zp::WireClock {
 public:
  // Time stands still at the clock's epoch and SleepUntil returns at once, so no wait for the wire
  // can enter the measured time.
  TimePoint Now() override { return {}; }
  void SleepUntil(TimePoint) override {}
};

// Members are built in the order declared and destroyed in reverse. The app comes last, so the
// services it is given exist before its constructor runs and outlast its destructor. The settings
// path lies in a fresh, empty directory, so the user's own settings play no part.
struct Editor {
  Editor() : app(midi, {boxes, modal, files}) {
    zp::StartOptions options;
    options.programPath = QStringLiteral("/usr/bin/vxzp");
    options.settingsPath = dir.filePath(QStringLiteral("vxzp.ini"));
    app.Start(options);
    // A Double program, so all twelve panels draw their values.
    app.Model().SetByte(0, 0x01);
    // Load is given the working program itself, so the byte must be set first to be part of what
    // is loaded.
    app.Model().Load(app.Model().Working().program);
  }
  QTemporaryDir dir;
  NoMidi midi;
  NoBoxes boxes;
  NoModal modal;
  NoFiles files;
  zp::EditorApp app;
};

// Made in main and gone before the application object is.
std::unique_ptr<Editor> theEditor;
// Valid only between the make_unique and the reset in main. The benchmarks are registered before
// main starts, but run between those two.
Editor& TheEditor() { return *theEditor; }

void BM_PaintAllPanels(benchmark::State& state) {
  QWidget* client = TheEditor().app.Window()->centralWidget();
  // The image is as large as the widget and made once, so the loop times the drawing and not the
  // allocation. render() paints at once, child widgets included, without waiting for the event
  // loop.
  QImage image(client->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    client->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PaintAllPanels)->Unit(benchmark::kMicrosecond);

void BM_PaintOnePanel(benchmark::State& state) {
  zp::ProgUser* panel = TheEditor().app.Window()->Panel(107);
  QImage image(panel->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    panel->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PaintOnePanel)->Unit(benchmark::kMicrosecond);

// One scroll step in the VDF dialog: new position, value text, store, and
// the dump built and handed to the MIDI system.
class CountingMidi : public NoMidi {
 public:
  std::vector<std::string> OutputPortNames() override { return {"bench"}; }
  bool OpenPort(unsigned) override { return true; }
  bool Send(std::span<const std::uint8_t> m) override {
    bytes += m.size();
    return true;
  }
  std::size_t bytes = 0;
};

// A step travels from the dialog to the model, from there to the listener's Transmit, and through
// out to midi, which counts the bytes. The order of the members matters: each one is built from
// those above it, and the dialog, declared last, is destroyed first, while the model and context
// it was given still exist.
struct DialogBench {
  DialogBench() : out(midi, ui, clock) {
    out.SetPortSetting(1);
    out.OpenMidiOutput();
    model.ResetToDefault();
    dialog = zp::MakeParameterDialog(604, 107, context, nullptr);
    dialog->show();
    // Handles the events that show() left pending, so that they don't fall into the timed loop.
    QApplication::processEvents();
  }
  struct QuietUi : zp::MidiOutputUi {
    void ShowMidiWarning(std::string_view) override {}
    void SetAllNotesOffEnabled(bool) override {}
  } ui;
  CountingMidi midi;
  NoWireWait clock;
  zp::MidiOutput out;
  // Each step goes to the port as the editor sends it.
  struct SendingListener : zp::ProgramListener {
    explicit SendingListener(zp::MidiOutput& o) : out(o) {}
    void Transmit(const zp::WorkingProgram& program) override { out.SendProgramDump(program); }
    void RedrawPanels(std::span<const int>) override {}
    void RedrawAllPanels() override {}
    void SetModified() override {}
    void RefreshEditMenu() override {}
    zp::MidiOutput& out;
  } listener{out};
  zp::ProgramModel model{listener};
  zp::WindowRefRegistry registry;
  zp::ParamDialogContext context{model, registry, {}, false};
  std::unique_ptr<zp::ParamDialog> dialog;
};

void BM_ScrollStepToDump(benchmark::State& state) {
  DialogBench b;
  bool up = false;
  for (auto _ : state) {
    // Up and down alternate, so the value stays within a step of where it began. Scrolling one way
    // would soon reach the end of the bar, where a step has nothing left to change.
    b.dialog->Scroll(3, (up = !up) ? zp::ScrollCode::LineUp : zp::ScrollCode::LineDown);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(b.midi.bytes));
}
BENCHMARK(BM_ScrollStepToDump)->Unit(benchmark::kMicrosecond);

void BM_EnvelopeDragStep(benchmark::State& state) {
  DialogBench b;
  zp::EnvelopeBox* box = b.dialog->Envelope();
  const auto p = box->Points()[1];
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(p.x, p.y), QPointF(p.x, p.y), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The press comes before the loop so that the moves continue a drag already begun on point 1.
  // sendEvent delivers the event before it returns, so an event on the stack will do.
  QApplication::sendEvent(box, &press);
  int dx = 1;
  for (auto _ : state) {
    // The point is read anew each time because the last move may have shifted it. With the point
    // at x = 50 the first target is 49; if it follows, the next is 50 again, so the drag swings by
    // one pixel and doesn't wander off.
    const auto at = box->Points()[1];
    dx = -dx;
    const QPointF to(at.x + dx, at.y);
    QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &move);  // moves the bar, stores, sends and redraws
  }
}
BENCHMARK(BM_EnvelopeDragStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  theEditor = std::make_unique<Editor>();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // As a global it would otherwise be destroyed after main returns, when app is already gone, and
  // widgets must not outlive the QApplication.
  theEditor.reset();
  return 0;
}
