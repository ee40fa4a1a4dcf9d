// The editor's messages on a real MIDI wire: a private JACK server, the
// editor's port connected to jack_midi_dump, and what arrives there.
//
// The monitor sees messages only at the start of each JACK period (5.3 ms
// here), and the dummy driver's frame clock runs behind the real one, so
// the spacing of dumps is measured where the editor hands their first bytes
// to JACK, on the steady clock.

#include <gtest/gtest.h>

#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QComboBox>
#include <QProcess>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "app/editor_app.h"
#include "app/main_window.h"
#include "files/program_browser.h"
#include "files/program_file.h"
#include "midi/midi_setup_dialog.h"
#include "resources/menu_table.h"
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
  bool OpenPort(unsigned index) override {
    opens_ += 1;
    return inner_.OpenPort(index);
  }
  bool OpenVirtualPort() override {
    opens_ += 1;
    return inner_.OpenVirtualPort();
  }
  int Opens() const { return opens_; }
  void Close() override { inner_.Close(); }
  bool PortConnected() override { return inner_.PortConnected(); }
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
  std::atomic<int> opens_ = 0;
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
    StartEditorWith({});
  }
  // Starts the editor on the settings file as it is, after writing `ini`
  // into it when given.
  void StartEditorWith(const QByteArray& ini) {
    if (!ini.isEmpty()) {
      QFile file(IniPath());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(ini);
    }
    app = std::make_unique<EditorApp>(*timed, UiServices{boxes, modal, files});
    StartOptions options;
    options.programPath = QStringLiteral("/usr/bin/vxzp");
    options.settingsPath = IniPath();
    app->Start(options);
  }
  void StopEditor() {
    app->Window()->hide();
    app->Shutdown();
    app.reset();
  }
  QString IniPath() const { return dir.filePath(QStringLiteral("vxzp.ini")); }
  QString IniText() const {
    QFile f(IniPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // Where the MIDI system lists a port now, counted as MIDIPort counts.
  int PortNumber(const QString& port) {
    const auto ports = backend->OutputPortNames();
    const auto it = std::find(ports.begin(), ports.end(), port.toStdString());
    return it == ports.end() ? 0 : static_cast<int>(it - ports.begin()) + 1;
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
    app->Model().SetByte(36, static_cast<std::uint8_t>(step));
    app->Model().SetByte(100, static_cast<std::uint8_t>(0xFF - step));
    const ProgramDump dump = BuildProgramDump(app->Model().Working());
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

// The program as the editor sends it: bank select 62/0, program change 96
// and the dump, on channel `ch` (0-15).
std::vector<Bytes> ProgramOnWire(int ch, const ProgramData& program) {
  WorkingProgram w;
  w.program = program;
  const ProgramDump dump = BuildProgramDump(w);
  const auto status = [ch](int kind) { return static_cast<std::uint8_t>(kind + ch); };
  return {{status(0xB0), 0x00, 0x3E}, {status(0xB0), 0x20, 0x00}, {status(0xC0), 0x60},
          Bytes(dump.begin(), dump.end())};
}

// Ports plugged and unplugged as devices are: the number of a port changes,
// its name does not.

// The issue as a user met it: beta chosen in MIDI Setup, then alpha taken
// away and gamma plugged in, so that beta's old number is gamma's.
TEST_F(MidiWire, TheChosenPortIsFoundByNameAtItsNewNumber) {
  ASSERT_TRUE(jack.Plug("alpha"));
  ASSERT_TRUE(jack.Plug("beta"));
  StartEditorWith("[ZP-40 Voxandel]\n");
  modal.onRun = [&](QDialog& dialog) {
    auto* ports = qobject_cast<QComboBox*>(static_cast<MidiSetupDialog&>(dialog).Control(7));
    ports->setCurrentIndex(ports->findText(JackSession::PortOf("beta")));
    dialog.accept();
  };
  app->OnCommand(res::kCmdMidiSetup);
  const int chosen = PortNumber(JackSession::PortOf("beta"));
  ASSERT_GT(chosen, 0);
  EXPECT_TRUE(IniText().contains(QStringLiteral("MIDIPort=%1\n").arg(chosen))) << IniText().toStdString();
  EXPECT_TRUE(IniText().contains(QStringLiteral("MIDIPortName=beta:input\n"))) << IniText().toStdString();
  StopEditor();

  ASSERT_TRUE(jack.Unplug("alpha"));
  ASSERT_TRUE(jack.Unplug("beta"));
  ASSERT_TRUE(jack.Plug("beta"));
  ASSERT_TRUE(jack.Plug("gamma"));
  ASSERT_EQ(PortNumber(JackSession::PortOf("gamma")), chosen) << "the experiment needs gamma at beta's old number";

  modal.onRun = nullptr;  // the About box at start is not MIDI Setup
  StartEditorWith({});
  const auto expected = StartUpMessages(0);
  EXPECT_EQ(jack.ReceivedBy("beta", expected.size()), expected);
  EXPECT_TRUE(jack.ReceivedBy("gamma").empty());
  EXPECT_EQ(app->Midi().GetPortSetting(), PortNumber(JackSession::PortOf("beta")));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MidiWire, AChosenPortThatIsNotThereOpensNoOtherAndIsToldOnce) {
  ASSERT_TRUE(jack.Plug("alpha"));
  StartEditorWith("[ZP-40 Voxandel]\nMIDIPort=1\nMIDIPortName=gamma:input\n");
  EXPECT_EQ(timed->Opens(), 0);
  EXPECT_TRUE(timed->Sends().empty());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Cannot open MIDI output device.");
  EXPECT_TRUE(app->Midi().PortMissing());
  app->SendProgramDump();
  app->Midi().AllNotesOff();
  EXPECT_TRUE(timed->Sends().empty());
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(MidiWire, MidiSetupFollowsPortsThatComeAndGoKeepingTheSelectedName) {
  ASSERT_TRUE(jack.Plug("alpha"));
  ASSERT_TRUE(jack.Plug("beta"));
  StartEditorWith(QStringLiteral("[ZP-40 Voxandel]\nMIDIPort=%1\nMIDIPortName=beta:input\n")
                      .arg(PortNumber(JackSession::PortOf("beta")))
                      .toUtf8());
  QString shown;
  modal.onRun = [&](QDialog& dialog) {
    auto* ports = qobject_cast<QComboBox*>(static_cast<MidiSetupDialog&>(dialog).Control(7));
    ASSERT_EQ(ports->currentText(), JackSession::PortOf("beta"));
    // beta moves up a place while the dialog is open.
    ASSERT_TRUE(jack.Plug("delta"));
    ASSERT_TRUE(jack.Unplug("alpha"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return ports->findText(JackSession::PortOf("delta")) > 0 && ports->findText(JackSession::PortOf("alpha")) < 0;
        },
        5000));
    EXPECT_EQ(ports->currentText(), JackSession::PortOf("beta"));
    for (int i = 0; i < ports->count(); ++i) shown += ports->itemText(i) + QLatin1Char('|');
    dialog.accept();
  };
  app->OnCommand(res::kCmdMidiSetup);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("None|"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("|MIDI Mapper|"))) << shown.toStdString();
  EXPECT_TRUE(IniText().contains(QStringLiteral("MIDIPort=%1\n").arg(PortNumber(JackSession::PortOf("beta")))))
      << IniText().toStdString();
  EXPECT_TRUE(IniText().contains(QStringLiteral("MIDIPortName=beta:input\n")));
}

// A port that was not there at start, or went later, is opened again when
// it is back and hears the program once, with "send newest only" off and on.
TEST_F(MidiWire, AChosenPortThatComesBackIsReopenedAndHearsTheProgramOnce) {
  struct Case {
    bool newestOnly;
    bool thereAtStart;
  };
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    const std::string what = std::string(c.newestOnly ? "send newest only, " : "") +
                             (c.thereAtStart ? "gone later" : "missing at start");
    boxes.shown.clear();
    if (c.thereAtStart) {
      ASSERT_TRUE(jack.Plug("beta")) << what;
    }
    StartEditorWith(QStringLiteral("[ZP-40 Voxandel]\nMIDIPort=1\nMIDIPortName=beta:input\nSendNewestOnly=%1\n")
                        .arg(c.newestOnly ? 1 : 0)
                        .toUtf8());
    if (c.thereAtStart) {
      const auto startUp = StartUpMessages(0);
      ASSERT_EQ(jack.ReceivedBy("beta", startUp.size()), startUp) << what;
      ASSERT_TRUE(jack.Unplug("beta")) << what;
      ASSERT_TRUE(QTest::qWaitFor([&] { return app->Midi().PortMissing(); }, 5000)) << what;
    } else {
      ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() == 1; }, 3000)) << what;
    }
    // Edited while it was away: the program heard is the one on the screen.
    app->Model().SetByte(36, 99);
    app->SendProgramDump();
    ASSERT_TRUE(jack.Plug("beta")) << what;
    const auto expected = ProgramOnWire(0, app->Model().Working().program);
    // The editor looks for the port from its event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return jack.ReceivedBy("beta", 0, 0).size() >= expected.size(); }, 5000))
        << what;
    EXPECT_EQ(jack.ReceivedBy("beta"), expected) << what;
    // A few more looks at the ports send nothing more.
    QTest::qWait(2500);
    EXPECT_EQ(jack.ReceivedBy("beta").size(), expected.size()) << what;
    EXPECT_FALSE(app->Midi().PortMissing()) << what;
    EXPECT_EQ(boxes.shown.size(), c.thereAtStart ? 0u : 1u) << what;
    StopEditor();
    ASSERT_TRUE(jack.Unplug("beta")) << what;
  }
}

// A device that goes and comes back within one look of the watch (0.3 s)
// is listed as before, but our connection to it went with it: it is
// connected again and hears the program, with "send newest only" off and on.
TEST_F(MidiWire, APortThatGoesAndComesBackBetweenTwoLooksIsReconnected) {
  for (const bool newestOnly : {false, true}) {
    const char* what = newestOnly ? "send newest only" : "at once";
    ASSERT_TRUE(jack.Plug("beta")) << what;
    StartEditorWith(QStringLiteral("[ZP-40 Voxandel]\nMIDIPort=1\nMIDIPortName=beta:input\nSendNewestOnly=%1\n")
                        .arg(newestOnly ? 1 : 0)
                        .toUtf8());
    const auto startUp = StartUpMessages(0);
    ASSERT_EQ(jack.ReceivedBy("beta", startUp.size()), startUp) << what;
    // Unplugged and plugged in again at once: the next look finds it listed.
    const auto plugged = std::chrono::steady_clock::now();
    ASSERT_TRUE(jack.Unplug("beta")) << what;
    ASSERT_TRUE(jack.Plug("beta")) << what;
    const auto away = std::chrono::steady_clock::now() - plugged;
    const auto expected = ProgramOnWire(0, app->Model().Working().program);
    EXPECT_TRUE(QTest::qWaitFor([&] { return jack.ReceivedBy("beta", 0, 0).size() >= expected.size(); }, 5000))
        << what << ", away for " << std::chrono::duration_cast<std::chrono::milliseconds>(away).count() << " ms";
    EXPECT_EQ(jack.ReceivedBy("beta"), expected) << what;
    // And it is kept: what the editor sends next reaches it.
    app->Midi().SendShortMessage(0x90, 60, 1);
    app->Midi().Flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return jack.ReceivedBy("beta", 0, 0).size() == expected.size() + 1; }, 5000))
        << what;
    EXPECT_TRUE(boxes.shown.empty()) << what;
    StopEditor();
    ASSERT_TRUE(jack.Unplug("beta")) << what;
  }
}

// The JACK server stopped and started again under its name: the editor
// makes its client anew, opens the chosen port when it is back and sends
// the program; the settings file still names the port.
TEST_F(MidiWire, AfterTheJackServerRestartsTheChosenPortIsOpenedAgain) {
  ASSERT_TRUE(jack.Plug("beta"));
  StartEditorWith("[ZP-40 Voxandel]\nMIDIPort=1\nMIDIPortName=beta:input\n");
  const auto startUp = StartUpMessages(0);
  ASSERT_EQ(jack.ReceivedBy("beta", startUp.size()), startUp);
  ASSERT_TRUE(jack.Restart());
  // The monitor comes up first; the device a little later.
  QTest::qWait(1500);
  ASSERT_TRUE(jack.Plug("beta"));
  app->Model().SetByte(36, 77);
  const auto expected = ProgramOnWire(0, app->Model().Working().program);
  EXPECT_TRUE(QTest::qWaitFor([&] { return jack.ReceivedBy("beta", 0, 0).size() >= expected.size(); }, 8000));
  EXPECT_EQ(jack.ReceivedBy("beta"), expected);
  app->Midi().SendShortMessage(0x90, 60, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return jack.ReceivedBy("beta", 0, 0).size() == expected.size() + 1; }, 5000));
  EXPECT_TRUE(IniText().contains(QStringLiteral("MIDIPortName=beta:input\n"))) << IniText().toStdString();
  EXPECT_EQ(app->Midi().GetPortName(), "beta:input");
}

// The program browser: each move of its selection puts one program select
// and one dump on the wire, and Escape one of the document's program.
TEST_F(MidiWire, TheProgramBrowserSendsOneDumpPerSelection) {
  const QString folder = dir.filePath(QStringLiteral("programs"));
  ASSERT_TRUE(QDir().mkpath(folder));
  std::vector<ProgramData> programs;
  for (int i = 0; i < 3; ++i) {
    WorkingProgram w;
    w.program = DefaultProgram();
    w.program[36] = static_cast<std::uint8_t>(20 + i);
    programs.push_back(w.program);
    const StoredDump dump = BuildStoredDump(w);
    QFile f(QStringLiteral("%1/p%2.syx").arg(folder).arg(i));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(dump.data()), static_cast<qsizetype>(dump.size()));
  }
  StartEditorWith(QStringLiteral("[ZP-40 Voxandel]\nMIDIPort=%1\n[Program Browser]\nFolder=%2\n")
                      .arg(PortNumber(JackSession::MonitorPort()))
                      .arg(folder)
                      .toUtf8());
  const std::size_t before = StartUpMessages(0).size();
  ASSERT_EQ(jack.Received(before).size(), before);
  app->OpenProgramBrowser();
  ProgramBrowser* browser = app->Browser();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->Reading(); }));
  ASSERT_EQ(browser->ProgramCount(), 3u);
  std::vector<Bytes> expected;
  const auto move = [&](Qt::Key key, const ProgramData& heard) {
    QTest::keyClick(browser->List(), key);
    for (const Bytes& m : ProgramOnWire(0, heard)) expected.push_back(m);
  };
  move(Qt::Key_Down, programs[1]);  // from the first row, which was not played
  move(Qt::Key_Down, programs[2]);
  move(Qt::Key_Up, programs[1]);
  move(Qt::Key_Escape, DefaultProgram());
  // What came after start-up, but for the all notes off that goes out as
  // the main window hands the keys to the browser.
  const auto played = [&] {
    std::vector<Bytes> got = jack.Received();
    got.erase(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(before));
    std::erase_if(got, [](const Bytes& m) { return m.size() == 3 && (m[0] & 0xF0) == 0xB0 && m[1] == 120; });
    return got;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return played().size() >= expected.size(); }, 10000));
  QTest::qWait(300);  // and nothing more
  EXPECT_EQ(played(), expected);
}

class MidiWireShell : public MidiWire {
 protected:
  struct Run {
    int code;
    QString out, err;
  };
  Run Vxzp(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZP_VXZP_PATH), args);
    EXPECT_TRUE(p.waitForFinished(20000)) << args.join(' ').toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }
  QString WriteFile(const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  static ProgramData Program() {
    ProgramData p = DefaultProgram();
    p[36] = 17;
    p[100] = 42;
    return p;
  }
  QString ZpFile() {
    WorkingProgram w;
    w.program = Program();
    const ProgramFileImage image = BuildProgramFileImage(w);
    return WriteFile(QStringLiteral("bass.zp"),
                     QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())));
  }
};

TEST_F(MidiWireShell, ListPortsPrintsTheOutputPortsOneALine) {
  ASSERT_TRUE(jack.Plug("beta"));
  const Run run = Vxzp({QStringLiteral("--list-ports")});
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  QStringList expected;
  for (const std::string& name : backend->OutputPortNames()) expected << QString::fromStdString(name);
  EXPECT_TRUE(expected.contains(JackSession::PortOf("beta")));
  EXPECT_EQ(run.out, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  // Nothing of ours on stderr. libjack's metadata store (Berkeley DB, shared by every JACK client of
  // this user in /dev/shm) may print "BDB..." lines when many clients start at once; they are not ours.
  QStringList ours = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ours.removeIf([](const QString& line) { return line.startsWith(QLatin1String("BDB")); });
  EXPECT_EQ(ours, QStringList()) << run.err.toStdString();
}

TEST_F(MidiWireShell, SendPutsExactlyTheSelectsAndTheDumpOnTheWire) {
  ASSERT_TRUE(jack.Plug("alpha"));
  ASSERT_TRUE(jack.Plug("beta"));
  const QString zp = ZpFile();
  Run run = Vxzp({QStringLiteral("--send"), zp, QStringLiteral("--port"), JackSession::PortOf("beta"),
                  QStringLiteral("--channel"), QStringLiteral("3")});
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  const auto expected = ProgramOnWire(2, Program());
  EXPECT_EQ(jack.ReceivedBy("beta", expected.size()), expected);

  // The port and the channel chosen in MIDI Setup, when none are given.
  WriteFile(QStringLiteral("vxzp.ini"), "[ZP-40 Voxandel]\nMIDIPort=1\nMIDIPortName=alpha:input\nMIDIChannel=5\n");
  run = Vxzp({QStringLiteral("--send"), zp});
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  const auto onAlpha = ProgramOnWire(4, Program());
  EXPECT_EQ(jack.ReceivedBy("alpha", onAlpha.size()), onAlpha);
  // Nothing else went anywhere.
  EXPECT_EQ(jack.ReceivedBy("beta").size(), expected.size());
  EXPECT_TRUE(jack.Received().empty());
}

// Each run makes a new JACK port and connects it just before it sends, so
// the first messages meet a connection only just made: every run's program
// reaches the wire whole and once, also on a busy machine.
TEST_F(MidiWireShell, SendTwentyTimesPutsEachProgramOnTheWireOnce) {
  ASSERT_TRUE(jack.Plug("beta"));
  const QString zp = ZpFile();
  const auto once = ProgramOnWire(0, Program());
  constexpr int kRuns = 20;
  int whole = 0;
  std::vector<Bytes> expected;
  for (int n = 0; n < kRuns; ++n) {
    const Run run = Vxzp({QStringLiteral("--send"), zp, QStringLiteral("--port"), JackSession::PortOf("beta")});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    expected.insert(expected.end(), once.begin(), once.end());
    const auto got = jack.ReceivedBy("beta", expected.size(), 1000);
    if (got == expected) ++whole;
    expected = got;  // the next run is judged on its own
  }
  EXPECT_EQ(whole, kRuns);
}

TEST_F(MidiWireShell, SendSaysWhichFileOrPortFailedAndExits1) {
  ASSERT_TRUE(jack.Plug("beta"));
  const QString zp = ZpFile();
  const QString bad = WriteFile(QStringLiteral("bad.zp"), QByteArray(168, '\x55'));
  const QString missing = dir.filePath(QStringLiteral("missing.zp"));
  struct Case {
    QStringList args;
    QString named;  // in the message
  };
  const Case cases[] = {
      {{QStringLiteral("--send"), zp, QStringLiteral("--port"), QStringLiteral("nobody:input")},
       QStringLiteral("nobody:input")},
      // Numbers after a name pick the port of those numbers or none, never
      // the port of the name alone.
      {{QStringLiteral("--send"), zp, QStringLiteral("--port"), JackSession::PortOf("beta") + QStringLiteral(" 14:0")},
       JackSession::PortOf("beta") + QStringLiteral(" 14:0")},
      {{QStringLiteral("--send"), missing, QStringLiteral("--port"), JackSession::PortOf("beta")}, missing},
      {{QStringLiteral("--send"), bad, QStringLiteral("--port"), JackSession::PortOf("beta")}, bad},
  };
  for (const Case& c : cases) {
    const Run run = Vxzp(c.args);
    EXPECT_EQ(run.code, 1) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(c.named)) << c.named.toStdString() << " not in: " << run.err.toStdString();
  }
  EXPECT_EQ(Vxzp({QStringLiteral("--send"), zp, QStringLiteral("--channel"), QStringLiteral("17")}).code, 2);
  EXPECT_TRUE(jack.ReceivedBy("beta").empty());
}

}  // namespace
}  // namespace zp::testing
