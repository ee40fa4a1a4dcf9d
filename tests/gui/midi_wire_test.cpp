// The editor's messages on a real MIDI wire: a private JACK server, the
// editor's port connected to jack_midi_dump, and what arrives there.
//
// The monitor sees messages only at the start of each JACK period (5.3 ms
// here), and the dummy driver's frame clock runs behind the real one, so
// the spacing of dumps is measured where the editor hands their first bytes
// to JACK, on the steady clock.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <memory>
#include <mutex>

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
using Clock = std::chrono::steady_clock;

// The real backend, with the time each message was handed to it.
class TimedBackend : public MidiBackend {
 public:
  explicit TimedBackend(MidiBackend& inner) : inner_(inner) {}
  std::vector<std::string> OutputPortNames() override { return inner_.OutputPortNames(); }
  bool VirtualPortAvailable() override { return inner_.VirtualPortAvailable(); }
  bool OpenPort(unsigned index) override { return inner_.OpenPort(index); }
  bool OpenVirtualPort() override { return inner_.OpenVirtualPort(); }
  void Close() override { inner_.Close(); }
  bool Send(std::span<const std::uint8_t> message) override {
    {
      std::lock_guard lock(mutex_);
      sends_.push_back({Clock::now(), Bytes(message.begin(), message.end())});
    }
    return inner_.Send(message);
  }
  struct Sent {
    Clock::time_point at;
    Bytes bytes;
  };
  std::vector<Sent> Sends() {
    std::lock_guard lock(mutex_);
    return sends_;
  }

 private:
  MidiBackend& inner_;
  std::mutex mutex_;
  std::vector<Sent> sends_;
};

class MidiWire : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("ZP_MIDI_API", "jack");
    ASSERT_TRUE(jack.Start()) << "the JACK server or jack_midi_dump did not come up";
    backend = std::make_unique<RtMidiBackend>();
    ASSERT_EQ(backend->ApiName(), "JACK");
    timed = std::make_unique<TimedBackend>(*backend);
  }
  void TearDown() override {
    if (app) {
      app->Window()->hide();
      app->Shutdown();
    }
    app.reset();
    timed.reset();
    backend.reset();
  }

  // Starts the editor with the monitor's port and the given channel.
  void StartEditor(int channel, bool sendNewestOnly = false) {
    const auto ports = backend->OutputPortNames();
    const auto it = std::find(ports.begin(), ports.end(), JackSession::MonitorPort().toStdString());
    ASSERT_NE(it, ports.end());
    const int port = static_cast<int>(it - ports.begin()) + 1;
    QFile ini(dir.filePath(QStringLiteral("vxzp.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[ZP-40 Voxandel]\nMIDIPort=%1\nMIDIChannel=%2\nSendNewestOnly=%3\n")
                  .arg(port)
                  .arg(channel)
                  .arg(sendNewestOnly ? 1 : 0)
                  .toLatin1());
    ini.close();
    app = std::make_unique<EditorApp>(*timed, UiServices{boxes, modal, files});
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

  // The bank select that starts each dump: when each was handed to JACK.
  std::vector<Clock::time_point> DumpStarts() {
    std::vector<Clock::time_point> starts;
    for (const auto& sent : timed->Sends()) {
      if (sent.bytes == Bytes{0xB0, 0x00, 0x3E}) starts.push_back(sent.at);
    }
    return starts;
  }
  static void ExpectAWireTimeApart(const std::vector<Clock::time_point>& starts) {
    for (std::size_t i = 1; i < starts.size(); ++i) {
      EXPECT_GE(starts[i] - starts[i - 1], std::chrono::microseconds(46720)) << "dump " << i;
    }
  }
  // A step's dump, which carries the step in two bytes.
  Bytes StepDump(int step) {
    app->Buffers().workingProgram.program[36] = static_cast<std::uint8_t>(step);
    app->Buffers().workingProgram.program[100] = static_cast<std::uint8_t>(0xFF - step);
    const ProgramDump dump = BuildProgramDump(app->Buffers().workingProgram);
    return Bytes(dump.begin(), dump.end());
  }

  JackSession jack;
  QTemporaryDir dir;
  std::unique_ptr<RtMidiBackend> backend;
  std::unique_ptr<TimedBackend> timed;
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
    expected.push_back({0xB0, 0x00, 0x3E});
    expected.push_back({0xB0, 0x20, 0x00});
    expected.push_back({0xC0, 0x60});
    expected.push_back(StepDump(i));
    app->SendProgramDump();
  }
  const auto got = jack.Received(before + expected.size(), 10000);
  ASSERT_EQ(got.size(), before + expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin() + static_cast<std::ptrdiff_t>(before)));
  const auto starts = DumpStarts();
  ASSERT_EQ(starts.size(), 1u + kDumps);  // with the one at start-up
  ExpectAWireTimeApart(starts);
}

// Send newest only: the user-interface thread hands sixty steps over at
// once, with a note after every tenth. What reaches the wire is complete
// dumps of steps in their order, each note after the dump of the step just
// before it, and the last step; the dumps stay a wire time apart.
TEST_F(MidiWire, SendNewestOnlyKeepsTheOrderAndThePacingAndEndsOnTheLastStep) {
  StartEditor(1, true);
  app->Midi().Flush();
  const std::size_t before = StartUpMessages(0).size();
  ASSERT_EQ(jack.Received(before).size(), before);
  constexpr int kSteps = 60;
  std::vector<Bytes> dumps;
  for (int i = 0; i < kSteps; ++i) {
    dumps.push_back(StepDump(i));
    app->SendProgramDump();
    if (i % 10 == 4) app->Midi().SendShortMessage(0x90, 60 + i / 10, 100);
  }
  app->Midi().Flush();
  // The wire holds exactly what the sender handed over.
  std::vector<Bytes> sent;
  for (const auto& m : timed->Sends()) sent.push_back(m.bytes);
  const auto all = jack.Received(sent.size(), 10000);
  ASSERT_EQ(all, sent);
  const std::vector<Bytes> got(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());

  int lastStep = -1;
  int notes = 0;
  for (std::size_t k = 0; k < got.size();) {
    if (got[k].size() == 3 && got[k][0] == 0x90) {
      EXPECT_EQ(got[k][1], 60 + notes) << "message " << k;
      EXPECT_EQ(lastStep, notes * 10 + 4) << "the note after step " << lastStep;
      ++notes;
      ++k;
      continue;
    }
    ASSERT_LE(k + 4, got.size()) << "a dump cut short at message " << k;
    EXPECT_EQ(got[k], (Bytes{0xB0, 0x00, 0x3E}));
    EXPECT_EQ(got[k + 1], (Bytes{0xB0, 0x20, 0x00}));
    EXPECT_EQ(got[k + 2], (Bytes{0xC0, 0x60}));
    const auto step = std::find(dumps.begin(), dumps.end(), got[k + 3]);
    ASSERT_NE(step, dumps.end()) << "message " << k + 3 << " is no step's dump";
    const int s = static_cast<int>(step - dumps.begin());
    EXPECT_GT(s, lastStep) << "steps out of order";
    lastStep = s;
    k += 4;
  }
  EXPECT_EQ(notes, kSteps / 10);
  EXPECT_EQ(lastStep, kSteps - 1) << "the last step did not reach the wire";
  ExpectAWireTimeApart(DumpStarts());
  EXPECT_TRUE(boxes.shown.empty());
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
