// The MIDI input on a real wire: a private JACK server, a source in the test
// that plays into the editor's input port, the editor's output connected to
// jack_midi_dump, and what arrives there. Knobs too: learnt in the
// Controllers window, then a sweep while the VDF dialog is open: its scroll
// bar follows, and the last dump on the wire carries the last value. And
// the JACK input itself: the bytes of each event read by the MIDI rules, its
// port list, and a server started again.

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <rtmidi/RtMidi.h>

#include "app/editor_app.h"
#include "app/main_window.h"
#include "dialogs/controllers_dialog.h"
#include "dialogs/param_dialog.h"
#include "midi/controller_knobs.h"
#include "midi/jack_input_backend.h"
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
  bool PortConnected() override { return inner_.PortConnected(); }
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
  bool PortConnected() override { return inner_.PortConnected(); }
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
    Launch(JackSession::MonitorPort(), channel, source, more, boxes);
    app->Midi().Flush();
    // The effect levels on sixteen channels, the select and the dump, all
    // of them (the port takes its first message once its connection is
    // live): what comes after the dump is the input's.
    startUp = jack.Received(kStartUpMessages).size();
    ASSERT_EQ(startUp, kStartUpMessages);
  }
  // The editor with its output on `port` and its input on `source`, its
  // boxes shown by `shown`.
  void Launch(const QString& port, int channel, const QString& source, const QString& more,
              platform::MessageBoxes& shown) {
    QFile ini(dir.filePath(QStringLiteral("vxzp.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[ZP-40 Voxandel]\nMIDIPortName=%1\nMIDIChannel=%2\nMIDIInputName=%3\n%4")
                  .arg(port)
                  .arg(channel)
                  .arg(JackSession::SourcePort(source), more)
                  .toUtf8());
    ini.close();
    app = std::make_unique<EditorApp>(*timedOut, *timedIn, UiServices{shown, modal, files});
    StartOptions options;
    options.programPath = QStringLiteral("/usr/bin/vxzp");
    options.settingsPath = dir.filePath(QStringLiteral("vxzp.ini"));
    app->Start(options);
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

  // The select and the dump of `program` on channel 1.
  static std::vector<Bytes> ProgramOnWireFor(const WorkingProgram& program) {
    const ProgramDump dump = BuildProgramDump(program);
    return {{0xB0, 0x00, 0x3E}, {0xB0, 0x20, 0x00}, {0xC0, 0x60}, Bytes(dump.begin(), dump.end())};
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

// A device's bytes as they are, each line one JACK event: the module gets
// whole, well-formed channel messages, and a System Exclusive cut short
// ends at the next status byte instead of silencing the input.
TEST_F(MidiInputWire, EachEventIsReadByTheMidiRules) {
  ASSERT_TRUE(jack.PlugSource(kKeys));
  StartEditor(1, kKeys);
  ASSERT_TRUE(InputOpen());
  // A marker note after each case: its note off at the monitor means that
  // all before it was handed on.
  const Bytes markerOn{0x90, 127, 1}, markerOff{0x80, 127, 0};
  // Until JACK carries the input's connection.
  bool live = false;
  for (int attempt = 0; attempt < 5 && !live; ++attempt) {
    const std::size_t before = jack.Received(0, 0).size();
    ASSERT_TRUE(jack.Feed(kKeys, {markerOff}));
    live = QTest::qWaitFor([&] { return jack.Received(0, 0).size() > before; }, 1000);
  }
  ASSERT_TRUE(live);
  const auto fed = [&](const std::vector<Bytes>& events) {
    const std::size_t before = jack.Received(0, 0).size();
    std::vector<Bytes> all = events;
    all.push_back(markerOn);
    all.push_back(markerOff);
    EXPECT_TRUE(jack.Feed(kKeys, all));
    static_cast<void>(QTest::qWaitFor(
        [&] {
          const auto received = jack.Received(0, 0);
          return received.size() > before && received.back() == markerOff;
        },
        5000));
    const auto received = jack.Received(0, 0);
    return std::vector<Bytes>(received.begin() + static_cast<std::ptrdiff_t>(before), received.end());
  };
  struct Case {
    const char* what;
    std::vector<Bytes> events;
    std::vector<Bytes> out;  // before the marker
  };
  const Case cases[] = {
      {"running status within one event",
       {{0x90, 0x3C, 0x40, 0x3E, 0x40, 0x40, 0x00}},
       {{0x90, 0x3C, 0x40}, {0x90, 0x3E, 0x40}, {0x90, 0x40, 0x00}}},
      {"a note with FF for its data", {{0x90, 0xFF, 0xFF}}, {}},
      {"a pedal with FF for its value", {{0xB0, 0x40, 0xFF}}, {}},
      {"a bend whose data are F0 and E4", {{0xE0, 0xF0, 0xE4}}, {}},
      // Last: on a reader that loses it, nothing after it comes through.
      {"a System Exclusive without its F7 between a note's on and off",
       {{0x90, 60, 100}, {0xF0, 0x7E, 0x00}, {0x80, 60, 64}},
       {{0x90, 60, 100}, {0x80, 60, 64}}},
  };
  for (const Case& c : cases) {
    std::vector<Bytes> expected = c.out;
    expected.push_back(markerOn);
    expected.push_back(markerOff);
    EXPECT_EQ(fed(c.events), expected) << c.what;
  }
  EXPECT_TRUE(boxes.shown.empty());
}

// A stored MIDIInputName names its port as RtMidi's JACK input listed it;
// the JACK input lists the ports just so, the editor's own left out.
TEST_F(MidiInputWire, TheJackInputListsThePortsAsRtMidisDid) {
  ASSERT_TRUE(jack.PlugSource(kKeys));
  ASSERT_TRUE(jack.PlugSource(kKnobs));
  StartEditor(1, kKnobs);  // and so the editor's own ports are on the server too
  ASSERT_TRUE(InputOpen());
  RtMidiIn rtmidi(RtMidi::UNIX_JACK, "lister");
  std::vector<std::string> all, others;
  for (unsigned i = 0; i < rtmidi.getPortCount(); ++i) all.push_back(rtmidi.getPortName(i));
  std::copy_if(all.begin(), all.end(), std::back_inserter(others),
               [](const std::string& name) { return !name.starts_with(kClientName); });
  ASSERT_EQ(others.size(), 2u);
  ASSERT_GT(all.size(), others.size());
  EXPECT_EQ(input->InputPortNames(), others);
  JackInputBackend alone;
  EXPECT_EQ(alone.InputPortNames(), others);
}

// The JACK server stopped and started again: the input's next look finds the
// new server, and a port opened there delivers, though another client of the
// process (the source here) was opened on the new server before that look
// (and libjack freed the input's client of the old one meanwhile).
TEST(JackInput, FindsTheServerStartedAgain) {
  JackSession jack;
  ASSERT_TRUE(jack.Start()) << "the JACK server or jack_midi_dump did not come up";
  ASSERT_TRUE(jack.PlugSource(kKeys));
  std::mutex mutex;
  std::vector<Bytes> received;
  JackInputBackend in;  // after what it writes to, so that it is gone first
  ASSERT_EQ(in.InputPortNames(), (std::vector<std::string>{JackSession::SourcePort(kKeys).toStdString()}));
  ASSERT_TRUE(in.OpenPort(0, [](std::span<const std::uint8_t>) {}));
  ASSERT_TRUE(jack.Restart());
  ASSERT_TRUE(jack.PlugSource(kKnobs));
  const std::vector<std::string> knobs{JackSession::SourcePort(kKnobs).toStdString()};
  ASSERT_TRUE(QTest::qWaitFor([&] { return in.InputPortNames() == knobs; }, 5000));
  ASSERT_TRUE(in.OpenPort(0, [&](std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(mutex);
    received.emplace_back(bytes.begin(), bytes.end());
  }));
  const Bytes note{0x90, 60, 100};
  bool arrived = false;
  for (int attempt = 0; attempt < 5 && !arrived; ++attempt) {
    ASSERT_TRUE(jack.Feed(kKnobs, {note}));
    arrived = QTest::qWaitFor(
        [&] {
          std::lock_guard lock(mutex);
          return !received.empty();
        },
        1000);
  }
  in.Close();
  ASSERT_TRUE(arrived);
  EXPECT_EQ(received.front(), note);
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

// A knob and then a key, in one period and a millisecond apart: the note
// leaves after the dump the knob made, with "send newest only" off and on.
class KnobThenNote : public MidiInputWire, public ::testing::WithParamInterface<bool> {};

TEST_P(KnobThenNote, TheNoteFollowsTheKnobsDump) {
  ASSERT_TRUE(jack.PlugSource(kKnobs));
  StartEditor(1, kKnobs,
              QStringLiteral("SendNewestOnly=%1\n[Controllers]\nVDF 1/Cutoff=74 1\n").arg(GetParam() ? 1 : 0));
  ASSERT_TRUE(InputOpen());
  // Until JACK carries the input's connection: a note off passes through.
  bool live = false;
  for (int attempt = 0; attempt < 5 && !live; ++attempt) {
    const std::size_t before = jack.Received(0, 0).size();
    ASSERT_TRUE(jack.Feed(kKnobs, {{0x80, 1, 0}}));
    live = QTest::qWaitFor([&] { return jack.Received(0, 0).size() > before; }, 1000);
  }
  ASSERT_TRUE(live);
  const Bytes note{0x90, 60, 100};
  for (const bool together : {true, false}) {
    const std::size_t before = jack.Received(0, 0).size();
    const std::uint8_t value = together ? 20 : 100;
    if (together) {
      ASSERT_TRUE(jack.Feed(kKnobs, {{0xB0, 74, value}, note}));
    } else {
      std::thread feeder([&] {
        jack.Feed(kKnobs, {{0xB0, 74, value}});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        jack.Feed(kKnobs, {note});
      });
      feeder.join();
    }
    // The dump's select, the dump, then the note.
    static_cast<void>(QTest::qWaitFor([&] { return jack.Received(0, 0).size() >= before + 5; }, 5000));
    const auto all = jack.Received(0, 0);
    ASSERT_GE(all.size(), before + 5) << (together ? "together" : "1 ms apart");
    const std::vector<Bytes> last(all.end() - 2, all.end());
    EXPECT_EQ(last[0].size(), kProgramDumpSize) << (together ? "together" : "1 ms apart");
    EXPECT_EQ(last[1], note) << (together ? "together" : "1 ms apart");
    ASSERT_TRUE(jack.Feed(kKnobs, {{0x80, 60, 0}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return jack.Received(0, 0).size() == before + 6; }, 5000));
  }
  EXPECT_TRUE(boxes.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(SendNewestOnly, KnobThenNote, ::testing::Bool(),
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

// A box that runs a loop of its own until `during` has had its turn, as a
// real message box does while it waits for the user.
class LoopingBoxes : public ScriptedBoxes {
 public:
  std::function<void()> during;
  platform::MsgAnswer Show(QWidget* owner, const QString& caption, const QString& text, platform::MsgIcon icon,
                           platform::MsgButtons buttons) override {
    if (auto run = std::exchange(during, nullptr)) run();
    return ScriptedBoxes::Show(owner, caption, text, icon, buttons);
  }
};

// A USB interface that is the editor's output and input at once, unplugged
// with a key and the pedal held and plugged in again: the module hears the
// note off and the pedal's release before the program, and the input plays
// again. Once with the output found gone first, so that letting go of the
// key brings up the box that says so, and the cable is plugged in again
// while that box is open.
TEST_F(MidiInputWire, AfterTheCableIsPluggedInAgainNothingIsHeldAndTheInputPlays) {
  const QString device = QStringLiteral("usb");
  for (const bool boxOpen : {false, true}) {
    const char* what = boxOpen ? "with a box open" : "without a box";
    ASSERT_TRUE(jack.Plug(device)) << what;
    ASSERT_TRUE(jack.PlugSource(kKeys)) << what;
    LoopingBoxes looping;
    Launch(JackSession::PortOf(device), 1, kKeys, {}, looping);
    ASSERT_TRUE(InputOpen()) << what;
    const auto received = [&] { return jack.ReceivedBy(device, 0, 0); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return received().size() >= kStartUpMessages; }, 5000)) << what;
    // The key and the pedal, fed until JACK carries the input's connection.
    bool held = false;
    for (int attempt = 0; attempt < 5 && !held; ++attempt) {
      ASSERT_TRUE(jack.Feed(kKeys, {{0x90, 60, 100}, {0xB0, 64, 127}})) << what;
      held = QTest::qWaitFor([&] { return received().size() >= kStartUpMessages + 2; }, 1000);
    }
    ASSERT_TRUE(held) << what;

    bool inputBackDuringBox = false;
    if (boxOpen) {
      looping.during = [&] {
        if (!jack.Plug(device) || !jack.PlugSource(kKeys)) return;
        inputBackDuringBox = InputOpen();
      };
      ASSERT_TRUE(jack.Unplug(device)) << what;
      ASSERT_TRUE(QTest::qWaitFor([&] { return app->Midi().PortMissing(); }, 5000)) << what;
      ASSERT_TRUE(jack.UnplugSource(kKeys)) << what;
      // The input's going lets go of the key on a port that is gone: the box.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !looping.shown.empty(); }, 5000)) << what;
      EXPECT_TRUE(inputBackDuringBox) << "the input was not opened again while the box was open";
    } else {
      ASSERT_TRUE(jack.UnplugSource(kKeys)) << what;
      ASSERT_TRUE(jack.Unplug(device)) << what;
      ASSERT_TRUE(QTest::qWaitFor([&] { return !app->MidiIn().Input().IsOpen() && app->Midi().PortMissing(); },
                                  5000))
          << what;
      ASSERT_TRUE(jack.Plug(device)) << what;
      ASSERT_TRUE(jack.PlugSource(kKeys)) << what;
    }
    // Plugged in again: the releases, then the program.
    std::vector<Bytes> expected{{0x80, 60, 0x40}, {0xB0, 64, 0}};
    const auto program = ProgramOnWireFor(app->Model().Working());
    expected.insert(expected.end(), program.begin(), program.end());
    EXPECT_TRUE(QTest::qWaitFor([&] { return received().size() >= expected.size(); }, 5000)) << what;
    EXPECT_EQ(received(), expected) << what;
    // And the keyboard plays again.
    ASSERT_TRUE(InputOpen()) << what;
    bool plays = false;
    for (int attempt = 0; attempt < 5 && !plays; ++attempt) {
      ASSERT_TRUE(jack.Feed(kKeys, {{0x80, 61, 0}})) << what;
      plays = QTest::qWaitFor([&] { return received().size() > expected.size(); }, 1000);
    }
    EXPECT_TRUE(plays) << what;
    app->Window()->hide();
    app->Shutdown();
    app.reset();
    ASSERT_TRUE(jack.UnplugSource(kKeys)) << what;
    ASSERT_TRUE(jack.Unplug(device)) << what;
  }
}

// A keyboard unplugged and plugged in again within one look of the watch is
// listed as before, but its connection to the editor's input went with it:
// it is connected again and plays.
TEST_F(MidiInputWire, AnInputThatGoesAndComesBackBetweenTwoLooksPlaysAgain) {
  ASSERT_TRUE(jack.PlugSource(kKeys));
  StartEditor(1, kKeys);
  ASSERT_TRUE(InputOpen());
  const auto plays = [&](std::uint8_t note) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      const std::size_t before = jack.Received(0, 0).size();
      if (!jack.Feed(kKeys, {{0x80, note, 0}})) return false;
      if (QTest::qWaitFor([&] { return jack.Received(0, 0).size() > before; }, 1000)) return true;
    }
    return false;
  };
  ASSERT_TRUE(plays(1));
  ASSERT_TRUE(jack.UnplugSource(kKeys));
  ASSERT_TRUE(jack.PlugSource(kKeys));
  EXPECT_TRUE(plays(2));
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
