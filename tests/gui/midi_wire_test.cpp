// The editor's messages on a real MIDI wire: a private JACK server, the
// editor's port connected to jack_midi_dump, and what arrives there.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/editor_app.h"
#include "app/main_window.h"
#include "midi/keyboard_dialog.h"
#include "midi/rtmidi_backend.h"
#include <QKeyEvent>
#include <QApplication>
#include "program/program_dump.h"
#include "support/jack_session.h"
#include "support/scripted_ui.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class MidiWire : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("ZP_MIDI_API", "jack");
    ASSERT_TRUE(jack.Start()) << "the JACK server or jack_midi_dump did not come up";
    backend = std::make_unique<RtMidiBackend>();
    ASSERT_EQ(backend->ApiName(), "JACK");
  }
  void TearDown() override {
    if (app) {
      app->Window()->hide();
      app->Shutdown();
    }
    app.reset();
    backend.reset();
  }

  // Starts the editor with the monitor's port and the given channel.
  void StartEditor(int channel) {
    const auto ports = backend->OutputPortNames();
    const auto it = std::find(ports.begin(), ports.end(), JackSession::MonitorPort().toStdString());
    ASSERT_NE(it, ports.end());
    const int port = static_cast<int>(it - ports.begin()) + 1;
    QFile ini(dir.filePath(QStringLiteral("vxzp.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[ZP-40 Voxandel]\nMIDIPort=%1\nMIDIChannel=%2\n").arg(port).arg(channel).toLatin1());
    ini.close();
    app = std::make_unique<EditorApp>(*backend, UiServices{boxes, modal, files});
    StartOptions options;
    options.programPath = QStringLiteral("/usr/bin/vxzp");
    options.settingsPath = ini.fileName();
    app->Start(options);
  }

  static std::vector<Bytes> StartUpMessages(int ch) {
    std::vector<Bytes> expected;
    for (int n = 0; n < 16; ++n) {  // the effect levels that open the port
      expected.push_back({static_cast<std::uint8_t>(0xB0 + n), 91, 40});
      expected.push_back({static_cast<std::uint8_t>(0xB0 + n), 93, 0});
    }
    const auto status = [ch](int kind) { return static_cast<std::uint8_t>(kind + ch); };
    expected.push_back({status(0xB0), 0x00, 0x3E});
    expected.push_back({status(0xB0), 0x20, 0x00});
    expected.push_back({status(0xC0), 0x60});
    WorkingProgram w;
    w.program = DefaultProgram();
    const ProgramDump dump = BuildProgramDump(w);
    expected.emplace_back(dump.begin(), dump.end());
    return expected;
  }

  JackSession jack;
  QTemporaryDir dir;
  std::unique_ptr<RtMidiBackend> backend;
  ScriptedBoxes boxes;
  ScriptedModal modal;
  ScriptedFileDialogs files;
  std::unique_ptr<EditorApp> app;
};

TEST_F(MidiWire, NewSendsSelectAndDumpOnChannel1) {
  StartEditor(1);
  const auto expected = StartUpMessages(0);
  EXPECT_EQ(jack.Received(expected.size()), expected);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MidiWire, Channel5ChangesTheStatusBytesButNotTheDump) {
  StartEditor(5);
  const auto expected = StartUpMessages(4);
  const auto got = jack.Received(expected.size());
  EXPECT_EQ(got, expected);
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_EQ(got.back()[2], 0x30);
}

TEST_F(MidiWire, ABurstOfDumpsArrivesCompleteAndInOrder) {
  StartEditor(1);
  const std::size_t before = StartUpMessages(0).size();
  ASSERT_EQ(jack.Received(before).size(), before);
  constexpr int kDumps = 60;
  std::vector<Bytes> expected;
  for (int i = 0; i < kDumps; ++i) {
    app->Buffers().workingProgram.program[36] = static_cast<std::uint8_t>(i);
    app->Buffers().workingProgram.program[100] = static_cast<std::uint8_t>(0xFF - i);
    app->SendProgramDump();
    const ProgramDump dump = BuildProgramDump(app->Buffers().workingProgram);
    expected.push_back({0xB0, 0x00, 0x3E});
    expected.push_back({0xB0, 0x20, 0x00});
    expected.push_back({0xC0, 0x60});
    expected.emplace_back(dump.begin(), dump.end());
  }
  const auto got = jack.Received(before + expected.size(), 10000);
  ASSERT_EQ(got.size(), before + expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin() + static_cast<std::ptrdiff_t>(before)));
}

TEST_F(MidiWire, PitchBendSweepAndReverbStepArriveCompleteAndInOrder) {
  StartEditor(1);
  const std::size_t before = StartUpMessages(0).size();
  ASSERT_EQ(jack.Received(before).size(), before);
  std::vector<Bytes> expected;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, QStringLiteral(","));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Comma, Qt::NoModifier, QStringLiteral(","));
  QApplication::sendEvent(app->Window(), &press);
  QApplication::sendEvent(app->Window(), &release);
  for (int v = 64; v >= 2; v -= 2) expected.push_back({0xE0, 0, static_cast<std::uint8_t>(v)});
  expected.push_back({0xE0, 0, 64});
  // The centre goes out once the release is known to be no auto-repeat.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !app->Window()->KeyReleaseWaiting(); }));
  app->OpenKeyboardDialog();  // all notes off before and after it opens
  for (int round = 0; round < 2; ++round) {
    for (int n = 0; n < 16; ++n) expected.push_back({static_cast<std::uint8_t>(0xB0 + n), 120, 0});
  }
  app->Keyboard()->Scroll(11, KeyboardDialog::Step::LineRight);
  for (int n = 0; n < 16; ++n) expected.push_back({static_cast<std::uint8_t>(0xB0 + n), 91, 41});
  const auto got = jack.Received(before + expected.size(), 10000);
  ASSERT_EQ(got.size(), before + expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin() + static_cast<std::ptrdiff_t>(before)));
}

}  // namespace
}  // namespace zp::testing
