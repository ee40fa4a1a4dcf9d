// The MIDI input on a real wire: a private JACK server, a source in the test
// that plays into the editor's input port, the editor's output connected to
// jack_midi_dump, and what arrives there. Knobs too: learnt in the
// Controllers window, then a sweep while the VDF dialog is open: its scroll
// bar follows, and the last dump on the wire carries the last value.

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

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
using Clock = std::chrono::steady_clock;

struct Timed {
  Clock::time_point at;
  Bytes bytes;
};

// The real output, with the time each message was handed to it.
class TimedOutput : public MidiBackend {
 public:
  explicit TimedOutput(MidiBackend& inner) : inner_(inner) {}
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
  std::vector<Timed> Sends() {
    std::lock_guard lock(mutex_);
    return sends_;
  }

 private:
  MidiBackend& inner_;
  std::mutex mutex_;
  std::vector<Timed> sends_;
};

// The real input, with the time each message arrived from JACK.
class TimedInput : public MidiInputBackend {
 public:
  explicit TimedInput(MidiInputBackend& inner) : inner_(inner) {}
  std::vector<std::string> InputPortNames() override { return inner_.InputPortNames(); }
  bool OpenPort(unsigned index, Receive receive) override {
    return inner_.OpenPort(index, [this, receive = std::move(receive)](std::span<const std::uint8_t> m) {
      {
        std::lock_guard lock(mutex_);
        arrivals_.push_back({Clock::now(), Bytes(m.begin(), m.end())});
      }
      receive(m);
    });
  }
  void Close() override { inner_.Close(); }
  std::vector<Timed> Arrivals() {
    std::lock_guard lock(mutex_);
    return arrivals_;
  }

 private:
  MidiInputBackend& inner_;
  std::mutex mutex_;
  std::vector<Timed> arrivals_;
};

// Sees the controllers, takes none.
class SeenSink : public ControllerSink {
 public:
  std::vector<int> controllers;
  bool ControllerArrived(const ControllerEvent& e) override {
    controllers.push_back(e.controller);
    return false;
  }
  void ArrivalsEnded() override {}
};

const QString kKeys = QStringLiteral("keys");
const QString kKnobs = QStringLiteral("knobs");

class MidiInputWire : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("ZP_MIDI_API", "jack");
    ASSERT_TRUE(jack.Start()) << "the JACK server or jack_midi_dump did not come up";
    output = std::make_unique<RtMidiBackend>();
    ASSERT_EQ(output->ApiName(), "JACK");
    timedOut = std::make_unique<TimedOutput>(*output);
    input = std::make_unique<RtMidiInBackend>(*output);
    timedIn = std::make_unique<TimedInput>(*input);
  }
  void TearDown() override {
    if (app) {
      app->Window()->hide();
      app->Shutdown();
    }
    app.reset();
    timedIn.reset();
    input.reset();
    timedOut.reset();
    output.reset();
  }

  // The editor on the monitor's port and `channel`, its input on `source`.
  void StartEditor(int channel, const QString& source, const QString& more = {}) {
    QFile ini(dir.filePath(QStringLiteral("vxzp.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[ZP-40 Voxandel]\nMIDIPortName=%1\nMIDIChannel=%2\nMIDIInputName=%3\n%4")
                  .arg(JackSession::MonitorPort())
                  .arg(channel)
                  .arg(JackSession::SourcePort(source), more)
                  .toUtf8());
    ini.close();
    app = std::make_unique<EditorApp>(*timedOut, *timedIn, UiServices{boxes, modal, files});
    StartOptions options;
    options.programPath = QStringLiteral("/usr/bin/vxzp");
    options.settingsPath = dir.filePath(QStringLiteral("vxzp.ini"));
    app->Start(options);
    app->Midi().Flush();
    // The effect levels on sixteen channels, the select and the dump, all
    // of them (the port takes its first message once its connection is
    // live): what comes after the dump is the input's.
    startUp = jack.Received(kStartUpMessages).size();
    ASSERT_EQ(startUp, kStartUpMessages);
  }
  bool InputOpen() {
    return QTest::qWaitFor([&] { return app->MidiIn().Input().IsOpen(); }, 5000);
  }
  // What reached the monitor after start-up, waiting for `count` messages
  // while the editor's event loop runs (it hands on what the input queued).
  std::vector<Bytes> After(std::size_t count) {
    static_cast<void>(QTest::qWaitFor([&] { return jack.Received(0, 0).size() >= startUp + count; }, 5000));
    QTest::qWait(50);  // and anything that follows at once
    const auto all = jack.Received(0, 0);
    return std::vector<Bytes>(all.begin() + static_cast<std::ptrdiff_t>(startUp), all.end());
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
  std::unique_ptr<TimedOutput> timedOut;
  std::unique_ptr<RtMidiInBackend> input;
  std::unique_ptr<TimedInput> timedIn;
  ScriptedBoxes boxes;
  ScriptedModal modal;
  ScriptedFileDialogs files;
  std::unique_ptr<EditorApp> app;
  std::size_t startUp = 0;
};

TEST_F(MidiInputWire, NotesBendPressureModulationAndSustainGoOutOnTheEditorsChannel) {
  ASSERT_TRUE(jack.PlugSource(kKeys));
  StartEditor(5, kKeys);
  ASSERT_TRUE(InputOpen());
  struct Case {
    Bytes in;
    Bytes out;  // empty: not passed
  };
  const std::vector<Case> cases{
      {{0x90, 60, 100}, {0x94, 60, 100}},  // note on
      {{0xB0, 7, 100}, {}},                // volume
      {{0xE3, 0, 96}, {0xE4, 0, 96}},      // pitch bend
      {{0xD0, 80}, {0xD4, 80}},            // channel pressure
      {{0xC0, 5}, {}},                     // program change
      {{0xB0, 1, 70}, {0xB4, 1, 70}},      // modulation
      {{0xBF, 64, 127}, {0xB4, 64, 127}},  // sustain
      {{0x80, 60, 64}, {0x84, 60, 64}},    // note off
  };
  std::vector<Bytes> in, expected;
  for (const Case& c : cases) {
    in.push_back(c.in);
    if (!c.out.empty()) expected.push_back(c.out);
  }
  ASSERT_TRUE(jack.Feed(kKeys, in));
  EXPECT_EQ(After(expected.size()), expected);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MidiInputWire, WithPassThroughOffNothingOfItGoesOut) {
  ASSERT_TRUE(jack.PlugSource(kKeys));
  StartEditor(1, kKeys, QStringLiteral("PassNotesThrough=0\n"));
  ASSERT_TRUE(InputOpen());
  SeenSink sink;
  app->SetControllerSink(&sink);
  ASSERT_TRUE(jack.Feed(kKeys, {{0x90, 60, 100}, {0xE0, 0, 96}, {0xD0, 80}, {0xB0, 1, 70}, {0xB0, 64, 127},
                                {0x80, 60, 64}, {0xB0, 7, 1}}));
  // Once the last of it was handed on, the editor's own next message is
  // the first after start-up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sink.controllers.empty() && sink.controllers.back() == 7; }, 5000));
  EXPECT_EQ(sink.controllers, (std::vector<int>{1, 64, 7}));
  app->Midi().SendShortMessage(0x90, 1, 1);
  EXPECT_EQ(After(1), (std::vector<Bytes>{{0x90, 1, 1}}));
  app->SetControllerSink(nullptr);
}

class NoteDuringADump : public MidiInputWire, public ::testing::WithParamInterface<bool> {};

TEST_P(NoteDuringADump, ComesAfterTheDumpsLastByteAndItsWireTime) {
  ASSERT_TRUE(jack.PlugSource(kKeys));
  StartEditor(1, kKeys, GetParam() ? QStringLiteral("SendNewestOnly=1\n") : QString());
  ASSERT_TRUE(InputOpen());
  const Bytes note{0x90, 64, 99};
  // A few tries for a note that arrives while the dump's bytes are on the
  // cable (it is fed 10 ms after the dump starts, on a machine that may be busy).
  bool during = false;
  for (int attempt = 0; attempt < 5 && !during; ++attempt) {
    const std::size_t sentBefore = timedOut->Sends().size();
    const std::size_t arrivedBefore = timedIn->Arrivals().size();
    std::thread feeder([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      jack.Feed(kKeys, {note});
    });
    app->SendProgramDump();  // returns after the wire time without "send newest only"
    feeder.join();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const auto sends = timedOut->Sends();
          return std::any_of(sends.begin() + static_cast<std::ptrdiff_t>(sentBefore), sends.end(),
                             [&](const Timed& t) { return t.bytes == note; });
        },
        5000));
    const auto sends = timedOut->Sends();
    const auto start = std::find_if(sends.begin() + static_cast<std::ptrdiff_t>(sentBefore), sends.end(),
                                    [](const Timed& t) { return t.bytes == Bytes{0xB0, 0x00, 0x3E}; });
    ASSERT_NE(start, sends.end());
    const auto dump = std::find_if(start, sends.end(), [](const Timed& t) { return t.bytes.size() == 138; });
    const auto sent = std::find_if(start, sends.end(), [&](const Timed& t) { return t.bytes == note; });
    ASSERT_NE(dump, sends.end());
    ASSERT_NE(sent, sends.end());
    const auto arrivals = timedIn->Arrivals();
    ASSERT_GT(arrivals.size(), arrivedBefore);
    const Clock::time_point arrived = arrivals[arrivedBefore].at;
    during = arrived < start->at + kDumpWireTime;
    if (!during) continue;
    EXPECT_GT(sent - sends.begin(), dump - sends.begin()) << "the note split the dump";
    EXPECT_GE(sent->at - start->at, kDumpWireTime) << "the note went out while the dump was on the cable";
  }
  EXPECT_TRUE(during) << "no note arrived while a dump was on the cable";
  // And on the wire itself, the note follows the dump's last byte.
  app->Midi().Flush();
  const auto all = jack.Received(timedOut->Sends().size(), 5000);
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all.back(), note);
  EXPECT_EQ(all[all.size() - 2].size(), 138u);
  EXPECT_EQ(all[all.size() - 2].back(), 0xF7);
}

INSTANTIATE_TEST_SUITE_P(SendNewestOnly, NoteDuringADump, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

TEST_F(MidiInputWire, AnInputMissingAtStartOrTakenAwayIsOpenedWhenItIsBack) {
  StartEditor(2, kKeys);
  EXPECT_FALSE(app->MidiIn().Input().IsOpen());
  ASSERT_TRUE(jack.PlugSource(kKeys));
  ASSERT_TRUE(InputOpen());
  ASSERT_TRUE(jack.Feed(kKeys, {{0x90, 60, 100}}));
  EXPECT_EQ(After(1), (std::vector<Bytes>{{0x91, 60, 100}}));

  ASSERT_TRUE(jack.UnplugSource(kKeys));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !app->MidiIn().Input().IsOpen(); }, 5000));
  ASSERT_TRUE(jack.PlugSource(kKeys));
  ASSERT_TRUE(InputOpen());
  ASSERT_TRUE(jack.Feed(kKeys, {{0x80, 60, 0}}));
  // The key left down as the keyboard went was let go of then; the note off
  // the keyboard sends once it is back goes out too, and changes nothing.
  EXPECT_EQ(After(3), (std::vector<Bytes>{{0x91, 60, 100}, {0x81, 60, 0x40}, {0x81, 60, 0}}));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MidiInputWire, LearnThenASweepInTheVdfDialogLeavesTheModuleOnTheLastValue) {
  ASSERT_TRUE(jack.PlugSource(kKnobs));
  StartEditor(1, kKnobs);
  ASSERT_TRUE(InputOpen());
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
