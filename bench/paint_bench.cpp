// Painting the main window's panels, offscreen, per paint.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdlib>

#include "app/editor_app.h"
#include "app/main_window.h"
#include "panel/prog_user.h"

namespace {

class NoModal : public zp::ModalRunner {
 public:
  int Run(QDialog&) override { return 0; }
};
class NoBoxes : public zp::platform::MessageBoxes {
 public:
  zp::platform::MsgAnswer Show(QWidget*, const QString&, const QString&, zp::platform::MsgIcon,
                               zp::platform::MsgButtons) override {
    return zp::platform::MsgAnswer::Ok;
  }
};
class NoFiles : public zp::FileDialogs {
 public:
  std::optional<QString> ChooseOpen(QWidget*, const QString&, bool) override { return std::nullopt; }
  std::optional<QString> ChooseSave(QWidget*, const QString&, bool) override { return std::nullopt; }
};
class NoMidi : public zp::MidiBackend {
 public:
  std::vector<std::string> OutputPortNames() override { return {}; }
  bool VirtualPortAvailable() override { return false; }
  bool OpenPort(unsigned) override { return false; }
  bool OpenVirtualPort() override { return false; }
  void Close() override {}
  bool Send(std::span<const std::uint8_t>) override { return true; }
  std::chrono::microseconds WireTimePerByte() const override { return {}; }
};

struct Editor {
  Editor() : app(midi, {boxes, modal, files}) {
    zp::StartOptions options;
    options.programPath = QStringLiteral("/usr/bin/vxzp");
    options.settingsPath = dir.filePath(QStringLiteral("vxzp.ini"));
    app.Start(options);
    // A Double program, so all twelve panels draw their values.
    app.Buffers().workingProgram.program[0] = 0x01;
    app.Buffers().Commit();
  }
  QTemporaryDir dir;
  NoMidi midi;
  NoBoxes boxes;
  NoModal modal;
  NoFiles files;
  zp::EditorApp app;
};

Editor& TheEditor() {
  static Editor editor;
  return editor;
}

void BM_PaintAllPanels(benchmark::State& state) {
  QWidget* client = TheEditor().app.Window()->centralWidget();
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

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
