// Knobs on a real wire: a private JACK server, a source in the test that
// plays into the editor's input as a controller's knob would, the editor's
// output on jack_midi_dump. Learn in the Controllers window, then a sweep
// while the VDF dialog is open: its scroll bar follows, and the last dump on
// the wire carries the last value.

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/editor_app.h"
#include "app/main_window.h"
#include "dialogs/controllers_dialog.h"
#include "dialogs/param_dialog.h"
#include "midi/controller_knobs.h"
#include "midi/rtmidi_backend.h"
#include "midi/rtmidi_input_backend.h"
#include "program/panel_ids.h"
#include "program/program_dump.h"
#include "support/jack_session.h"
#include "support/params_by_name.h"
#include "support/scripted_ui.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

const QString kKnobs = QStringLiteral("knobs");

class ControllersWire : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("ZP_MIDI_API", "jack");
    ASSERT_TRUE(jack.Start()) << "the JACK server or jack_midi_dump did not come up";
    output = std::make_unique<RtMidiBackend>();
    ASSERT_EQ(output->ApiName(), "JACK");
    input = std::make_unique<RtMidiInBackend>(*output);
    ASSERT_TRUE(jack.PlugSource(kKnobs));
    QFile ini(dir.filePath(QStringLiteral("vxzp.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[ZP-40 Voxandel]\nMIDIPortName=%1\nMIDIChannel=1\nMIDIInputName=%2\n")
                  .arg(JackSession::MonitorPort(), JackSession::SourcePort(kKnobs))
                  .toUtf8());
    ini.close();
    app = std::make_unique<EditorApp>(*output, *input, UiServices{boxes, modal, files});
    StartOptions options;
    options.programPath = QStringLiteral("/usr/bin/vxzp");
    options.settingsPath = dir.filePath(QStringLiteral("vxzp.ini"));
    app->Start(options);
    app->Midi().Flush();
    // The effect levels on sixteen channels, the select and the dump.
    ASSERT_EQ(jack.Received(kStartUpMessages).size(), kStartUpMessages);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->MidiIn().Input().IsOpen(); }, 5000));
  }
  void TearDown() override {
    if (app) {
      app->Window()->hide();
      app->Shutdown();
    }
    app.reset();
    input.reset();
    output.reset();
  }
  // The programs of the dumps that reached the wire.
  std::vector<ProgramData> WireDumps() const {
    std::vector<ProgramData> dumps;
    for (const Bytes& m : jack.Received(0, 0)) {
      if (m.size() != kProgramDumpSize) continue;
      ProgramData p{};
      UnpackTransmittedProgram(
          std::span<const std::uint8_t, kTransmitPackedSize>(m.data() + kDumpHead.size(), kTransmitPackedSize), p);
      dumps.push_back(p);
    }
    return dumps;
  }

  static constexpr std::size_t kStartUpMessages = 32 + 4;
  JackSession jack;
  QTemporaryDir dir;
  std::unique_ptr<RtMidiBackend> output;
  std::unique_ptr<RtMidiInBackend> input;
  ScriptedBoxes boxes;
  ScriptedModal modal;
  ScriptedFileDialogs files;
  std::unique_ptr<EditorApp> app;
};

TEST_F(ControllersWire, LearnThenASweepInTheVdfDialogLeavesTheModuleOnTheLastValue) {
  const std::size_t cutoff = Param("VDF 1", "Cutoff");
  app->OpenControllers();
  ControllersDialog* controllers = app->ControllersView();
  ASSERT_TRUE(controllers);
  controllers->SelectParameter(cutoff);
  QTest::mouseClick(controllers->LearnButton(), Qt::LeftButton);
  ASSERT_TRUE(app->Knobs().Learning());
  // A knob on channel 4, turned until the input, which JACK may still be
  // connecting, has handed it over.
  bool learnt = false;
  for (int turn = 0; turn < 5 && !learnt; ++turn) {
    ASSERT_TRUE(jack.Feed(kKnobs, {{0xB3, 74, 10}}));
    learnt = QTest::qWaitFor([&] { return app->Knobs().Map().ParameterAt({3, 74}) == cutoff; }, 1000);
  }
  ASSERT_TRUE(learnt);
  EXPECT_FALSE(app->Knobs().Learning());

  int shown = -1;
  std::size_t dumpsBefore = 0, dumpsInDialog = 0;
  std::optional<ProgramData> lastInDialog;
  modal.onRun = [&](QDialog& d) {
    auto& dialog = static_cast<ParamDialog&>(d);
    app->Midi().Flush();
    dumpsBefore = WireDumps().size();
    // Two turns of the knob, the second one slower, ending on 37 (29 of 99).
    std::vector<Bytes> sweep;
    for (int v = 0; v <= 127; v += 2) sweep.push_back({0xB3, 74, static_cast<std::uint8_t>(v)});
    ASSERT_TRUE(jack.Feed(kKnobs, sweep));
    for (int v = 120; v >= 37; v -= 1) ASSERT_TRUE(jack.Feed(kKnobs, {{0xB3, 74, static_cast<std::uint8_t>(v)}}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Bar(3)->value() == 29; }, 5000));
    QTest::qWait(100);  // anything still on its way
    shown = dialog.Bar(3)->value();
    app->Midi().Flush();
    // Until the monitor has written down what went out.
    static_cast<void>(QTest::qWaitFor(
        [&] {
          const std::vector<ProgramData> now = WireDumps();
          return !now.empty() && now.back()[36] == 29;
        },
        5000));
    const std::vector<ProgramData> dumps = WireDumps();
    dumpsInDialog = dumps.size() - dumpsBefore;
    if (!dumps.empty()) lastInDialog = dumps.back();
    dialog.Command(1);
  };
  app->OpenPanelDialog(kPanelVdf1);
  modal.onRun = nullptr;
  EXPECT_EQ(shown, 29);
  ASSERT_TRUE(lastInDialog);
  EXPECT_EQ((*lastInDialog)[36], 29);
  // The first turn came as one burst, so the knob's 148 messages made fewer dumps.
  EXPECT_GE(dumpsInDialog, 1u);
  EXPECT_LT(dumpsInDialog, 148u);
  EXPECT_EQ(app->Model().Committed()[36], 29);
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace zp::testing
