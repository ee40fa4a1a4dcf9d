// The output port: its numbering, on-demand opening, failures and messages,
// the time a dump keeps the wire, and "send newest only" with its sender
// thread.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "midi/midi_output.h"
#include "midi/midi_settings.h"
#include "midi/shell_commands.h"
#include "files/program_file.h"
#include "program/program_buffers.h"
#include "program/program_dump.h"
#include "resources/settings_keys.h"
#include "support/recording_midi.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::microseconds;

// Collects what the output would show the user. Warnings are kept in order, and the calling
// thread's id is kept beside each one, so a test can check the text, the count and the thread it
// came on. There is no lock, so a test that uses the sender thread looks here after Flush or
// DeliverNotices.
class RecordingUi : public zp::MidiOutputUi {
 public:
  void ShowMidiWarning(std::string_view text) override {
    warnings.emplace_back(text);
    warnedOn.push_back(std::this_thread::get_id());
  }
  void SetAllNotesOffEnabled(bool enabled) override { allNotesOffEnabled = enabled; }
  std::vector<std::string> warnings;
  std::vector<std::thread::id> warnedOn;
  // Starts out true, so a test that expects the menu item to be enabled must first set it to
  // false, or it would pass without any call.
  bool allNotesOffEnabled = true;
};

// The output is declared last because it is built from the other three members: C++ constructs
// members in order of declaration and destroys them in reverse, so the backend, the interface and
// the clock outlive it.
struct Fixture : ::testing::Test {
  zp::testing::RecordingMidiBackend backend;
  RecordingUi ui;
  zp::testing::FakeWireClock clock;
  zp::MidiOutput out{backend, ui, clock};
};

using MidiOutputTest = Fixture;

// A setting counts from 1 and the backend's ports from 0, so setting 2 gives "open 1". The
// recording backend starts with two ports here; 3 is the first number past them and gives the
// virtual port, as does 40. A negative setting opens nothing and warns.
TEST_F(MidiOutputTest, PortNumbering) {
  struct Case {
    int setting;
    const char* event;
    bool opens;
  };
  for (const Case c : {Case{1, "open 0", true}, Case{2, "open 1", true}, Case{3, "open virtual", true},
                       Case{40, "open virtual", true}, Case{-1, nullptr, false}}) {
    // One output and one backend serve all the cases, so the records are emptied first, and the
    // close at the end of the loop makes the next case open afresh.
    backend.events.clear();
    ui.warnings.clear();
    out.SetPortSetting(c.setting);
    EXPECT_EQ(out.OpenMidiOutput(), c.opens) << c.setting;
    // A null event means that not even an attempt to open may reach the backend.
    if (c.event) EXPECT_EQ(backend.events, std::vector<std::string>{c.event}) << c.setting;
    else EXPECT_TRUE(backend.events.empty());
    EXPECT_EQ(ui.warnings.size(), c.opens ? 0u : 1u) << c.setting;
    out.CloseMidiOutput();
  }
}

// Setting 0 means no port. Applying it turns the menu item off, and messages that would otherwise
// open a port on demand are dropped without a warning.
TEST_F(MidiOutputTest, NoneSendsAndReportsNothing) {
  out.SetPortSetting(0);
  out.ApplyPortSetting({});
  out.AllNotesOff();
  out.SendShortMessage(0x90, 60, 64);
  zp::WorkingProgram w;
  out.SendProgramDump(w);
  EXPECT_TRUE(backend.sent.empty());
  EXPECT_TRUE(backend.events.empty());
  EXPECT_TRUE(ui.warnings.empty());
  EXPECT_FALSE(ui.allNotesOffEnabled);
}

// AllNotesOff is a burst of sixteen messages. The first one tries to open the port, fails, warns
// and sets the port setting to 0; the other fifteen then find no port chosen, which is why there
// is one open event and one warning instead of sixteen.
TEST_F(MidiOutputTest, FailedOpenIsReportedOnceForABurst) {
  backend.failOpen = true;
  out.SetPortSetting(1);
  out.AllNotesOff();
  EXPECT_EQ(ui.warnings, std::vector<std::string>{"Cannot open MIDI output device."});
  EXPECT_EQ(out.GetPortSetting(), 0);
  EXPECT_EQ(backend.events.size(), 1u);
}

// Unlike a short message, a dump does not open a chosen port on demand: with setting 1 and the
// port still closed it is dropped without a warning.
TEST_F(MidiOutputTest, DumpNeverOpensThePort) {
  out.SetPortSetting(1);
  zp::WorkingProgram w;
  out.SendProgramDump(w);
  EXPECT_TRUE(backend.events.empty());
  EXPECT_TRUE(backend.sent.empty());
}

TEST_F(MidiOutputTest, DumpIsSelectThenTheMessageOnTheChannel) {
  out.SetPortSetting(1);
  // The channel counts from 0 here, so 4 goes straight into the low half of the status bytes: 0xB4
  // and 0xC4.
  out.SetMidiChannel(4);
  ASSERT_TRUE(out.OpenMidiOutput());
  zp::WorkingProgram w;
  w.program = zp::DefaultProgram();
  out.SendProgramDump(w);
  // Four messages: two controller changes (0 and 32, the two halves of a MIDI bank select), a
  // program change and the dump itself. Their order matters, since a bank select takes effect at
  // the program change that follows it.
  ASSERT_EQ(backend.sent.size(), 4u);
  EXPECT_EQ(backend.sent[0], (Bytes{0xB4, 0x00, 0x3E}));
  EXPECT_EQ(backend.sent[1], (Bytes{0xB4, 0x20, 0x00}));
  EXPECT_EQ(backend.sent[2], (Bytes{0xC4, 0x60}));
  const zp::ProgramDump dump = zp::BuildProgramDump(w);
  EXPECT_EQ(backend.sent[3], Bytes(dump.begin(), dump.end()));
  // Still 0x30 with channel 4 set: the dump is built from the program alone, so the channel shows
  // in the three selecting messages and not here.
  EXPECT_EQ(backend.sent[3][2], 0x30);
}

// Channel 9 is set to show that it plays no part: the status bytes run from 0xB0 to 0xBF.
// Controller 120 is All Sound Off in the MIDI standard.
TEST_F(MidiOutputTest, AllNotesOffGoesToSixteenChannelsAscendingWhateverTheChannel) {
  out.SetPortSetting(2);
  out.SetMidiChannel(9);
  out.AllNotesOff();
  ASSERT_EQ(backend.sent.size(), 16u);
  for (int n = 0; n < 16; ++n) EXPECT_EQ(backend.sent[n], (Bytes{static_cast<std::uint8_t>(0xB0 + n), 120, 0}));
}

TEST_F(MidiOutputTest, ApplyPortSettingSendsTheEffectLevelsAndEnablesTheMenu) {
  out.SetPortSetting(1);
  ui.allNotesOffEnabled = false;
  out.ApplyPortSetting({40, 7});
  EXPECT_TRUE(ui.allNotesOffEnabled);
  // Two controllers, 91 and 93, for each of 16 channels make 32 messages. They go channel by
  // channel, so channel n has places 2n and 2n + 1, and the last message, at 31, is controller 93
  // on channel 15.
  ASSERT_EQ(backend.sent.size(), 32u);
  EXPECT_EQ(backend.sent[0], (Bytes{0xB0, 91, 40}));
  EXPECT_EQ(backend.sent[1], (Bytes{0xB0, 93, 7}));
  EXPECT_EQ(backend.sent[31], (Bytes{0xBF, 93, 7}));
}

// The menu item follows the port that was chosen, not whether it opened. The failure sets the
// setting to 0, yet the item stays enabled, unlike when 0 itself is applied.
TEST_F(MidiOutputTest, ApplyPortSettingWhoseOpenFailsKeepsTheMenuEnabled) {
  backend.failOpen = true;
  out.SetPortSetting(2);
  ui.allNotesOffEnabled = false;
  out.ApplyPortSetting({40, 7});
  EXPECT_EQ(out.GetPortSetting(), 0);
  EXPECT_TRUE(ui.allNotesOffEnabled);
  EXPECT_EQ(ui.warnings.size(), 1u);
}

// A refusal in the middle of a dump drops the rest of it: two messages are accepted, the program
// change is refused, and the dump proper is never tried.
TEST_F(MidiOutputTest, RefusedSendEndsTheDumpClosesThePortAndSaysSoOnce) {
  out.SetPortSetting(1);
  ASSERT_TRUE(out.OpenMidiOutput());
  backend.failSendAfter = 2;  // the program change is refused
  zp::WorkingProgram w;
  out.SendProgramDump(w);
  EXPECT_EQ(backend.sent.size(), 2u);
  EXPECT_FALSE(out.IsOpen());
  EXPECT_EQ(ui.warnings, std::vector<std::string>{"Cannot send to MIDI output device."});
  // After the refusal no port is open, and neither a burst nor a dump may open it again or repeat
  // the warning. The last event staying "close" shows that no new open was tried.
  out.AllNotesOff();
  out.SendProgramDump(w);
  EXPECT_EQ(ui.warnings.size(), 1u);
  EXPECT_EQ(backend.events.back(), "close");
}

// The sixteen messages need an open port, so they must go out before the close.
TEST_F(MidiOutputTest, ShutdownSendsAllNotesOffThenCloses) {
  out.SetPortSetting(1);
  ASSERT_TRUE(out.OpenMidiOutput());
  out.ShutdownMidiOutput();
  EXPECT_EQ(backend.sent.size(), 16u);
  EXPECT_EQ(backend.events, (std::vector<std::string>{"open 0", "close"}));
  EXPECT_FALSE(out.IsOpen());
}

// How long SendProgramDump keeps the caller: until the dump's 146 bytes have
// had 320 us each, counted from when the first byte leaves.
TEST_F(MidiOutputTest, ADumpReturnsWhenItsBytesHaveHadTheirTimeOnTheWire) {
  struct Case {
    const char* what;
    // The accepted call moves the clock by perSend plus perByte for each of its bytes; a refused
    // call takes no time.
    microseconds perSend, perByte;  // what each accepted Send call takes
    int failSendAfter;
    bool open;
    std::vector<microseconds> waits;  // each wait's end, from the start
    microseconds returnsAt;
  };
  const microseconds none(0);
  // 146 bytes at 320 us make 46720 us, and the 146 include the 8 bytes of the three selecting
  // messages. Four sends of 20000 us end at 80000, past the wait's end, so that wait adds nothing.
  // A refused dump returns after its three accepted sends, at 3000, without a wait.
  const Case cases[] = {
      {"a system that queues the messages", none, none, -1, true, {microseconds(46720)}, microseconds(46720)},
      {"a driver that keeps each call until its bytes are out", none, microseconds(320), -1, true,
       {microseconds(46720)}, microseconds(46720)},
      {"sends slower than the wire", microseconds(20000), none, -1, true, {microseconds(46720)},
       microseconds(80000)},
      {"a refused program change", none, none, 2, true, {}, none},
      {"a refused dump", microseconds(1000), none, 3, true, {}, microseconds(3000)},
      {"the port closed", none, none, -1, false, {}, none},
  };
  for (const Case& c : cases) {
    // These hide the fixture's backend and clock, so that every case starts at time zero with no
    // port open. The interface is still the fixture's.
    zp::testing::RecordingMidiBackend backend;
    backend.failSendAfter = c.failSendAfter;
    zp::testing::FakeWireClock clock;
    backend.onSend = [&](const Bytes& m) {
      // Moving the clock inside the send stands for a driver that blocks the caller, so the wait
      // must be counted from the start of the dump and not from the end of its last send.
      clock.Advance(c.perSend + c.perByte * static_cast<int>(m.size()));
    };
    zp::MidiOutput out(backend, ui, clock);
    out.SetPortSetting(1);
    if (c.open) {
      ASSERT_TRUE(out.OpenMidiOutput());
    }
    zp::WorkingProgram w;
    out.SendProgramDump(w);
    EXPECT_EQ(clock.Waits(), c.waits) << c.what;
    EXPECT_EQ(clock.Elapsed(), c.returnsAt) << c.what;
  }
}

// The dump's four messages leave at 0 and the call returns at 46720. The two short messages then
// leave at once and reserve no wire time of their own, so the second dump starts at 46720 too and
// returns at 93440.
TEST_F(MidiOutputTest, ShortMessagesAfterADumpWaitForItsWireTimeOnly) {
  out.SetPortSetting(1);
  ASSERT_TRUE(out.OpenMidiOutput());
  std::vector<microseconds> sentAt;
  backend.onSend = [&](const Bytes&) { sentAt.push_back(clock.Elapsed()); };
  zp::WorkingProgram w;
  out.SendProgramDump(w);
  out.SendShortMessage(0x90, 60, 64);
  out.SendShortMessage(0x80, 60, 64);
  out.SendProgramDump(w);
  EXPECT_EQ(sentAt, (std::vector<microseconds>{microseconds(0), microseconds(0), microseconds(0), microseconds(0),
                                               microseconds(46720), microseconds(46720), microseconds(46720),
                                               microseconds(46720), microseconds(46720), microseconds(46720)}));
  EXPECT_EQ(clock.Elapsed(), microseconds(2 * 46720));
}

// Holds the sender thread inside one send until the test lets it go, so the
// test knows what waits meanwhile. Gives up after a while, so that a test
// whose user-interface side blocked fails instead of hanging.
class Gate {
 public:
  // Arms the gate for one send. It must be called before the dump that is to be held, or that dump
  // may already be through.
  void HoldNextSend() {
    std::lock_guard lock(mutex_);
    holdNext_ = true;
  }
  // The flag stays set, so a release that comes before the sender starts to wait is not lost. It
  // also means that a gate can hold one send in its life.
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  void WaitUntilHolding() {
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting, so it does not matter whether the sender reached
    // the gate before this call or after it.
    if (!changed_.wait_for(lock, std::chrono::seconds(10), [this] { return holding_; })) gaveUp_ = true;
  }
  bool GaveUp() {
    std::lock_guard lock(mutex_);
    return gaveUp_;
  }
  // From the backend's Send, on the sender thread.
  void Pass() {
    std::unique_lock lock(mutex_);
    // A send that nobody asked to hold goes straight through.
    if (!holdNext_) return;
    // Disarmed at once, so that the first message of a dump is held and the three after it pass.
    holdNext_ = false;
    holding_ = true;
    changed_.notify_all();
    // Waiting gives up the mutex, which lets the test thread get into WaitUntilHolding and Release
    // while the sender stands here.
    if (!changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; })) gaveUp_ = true;
  }

 private:
  // Guards the four flags below, which the test thread and the sender thread both use.
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holdNext_ = false, holding_ = false, released_ = false, gaveUp_ = false;
};

// Starts each test with the option on, the port open and nothing waiting. The open is needed
// because a dump does not open a port by itself.
struct SendNewestOnly : Fixture {
  void SetUp() override {
    // Runs on the sender thread. The gate comes before the clock is read, so a held message is
    // stamped with the time at which it really goes on.
    backend.onSend = [this](const Bytes&) {
      gate.Pass();
      sentAt.push_back(clock.Elapsed());  // read after Flush, Shutdown or the option's end
    };
    out.SetPortSetting(1);
    out.SetSendNewestOnly(true);
    out.OpenMidiOutput();
    // With the option on the sender opens the port in its own time. Waiting for it here lets a
    // test change the backend's fields without racing the sender.
    out.Flush();
  }
  // A dump that says which step it is.
  void Dump(int step) {
    // One byte of the program carries the step number, so that the dumps differ and the record
    // shows which of them went out.
    w.program[36] = static_cast<std::uint8_t>(step);
    out.SendProgramDump(w);
  }
  // The four messages that Dump(step) puts on the wire. The channel is never set in these tests,
  // so the status bytes are those of channel 0. The byte written must be the one that Dump writes.
  static std::vector<Bytes> DumpOnWire(int step) {
    zp::WorkingProgram p;
    p.program[36] = static_cast<std::uint8_t>(step);
    const zp::ProgramDump dump = zp::BuildProgramDump(p);
    return {{0xB0, 0x00, 0x3E}, {0xB0, 0x20, 0x00}, {0xC0, 0x60}, Bytes(dump.begin(), dump.end())};
  }
  // Joins the parts into one flat list, to be compared with the backend's record in which messages
  // follow each other without any grouping.
  static std::vector<Bytes> Wire(std::initializer_list<std::vector<Bytes>> parts) {
    std::vector<Bytes> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }
  Gate gate;
  zp::WorkingProgram w;
  std::vector<microseconds> sentAt;
};

// A newer dump replaces a waiting one only if no short message was queued between them. So 3
// replaces 2, but 4 cannot replace 3 across the note on; 5 replaces 4, and 6 stands after the note
// off. A note is thus played with the program that was set when its key went down.
TEST_F(SendNewestOnly, AWaitingDumpGivesWayToANewerOneButGoesOutBeforeALaterShortMessage) {
  gate.HoldNextSend();
  Dump(1);
  gate.WaitUntilHolding();  // dump 1 is on its way; what follows waits
  Dump(2);
  Dump(3);
  out.SendShortMessage(0x90, 60, 100);
  Dump(4);
  Dump(5);
  out.SendShortMessage(0x80, 60, 64);
  Dump(6);
  gate.Release();
  out.Flush();
  EXPECT_FALSE(gate.GaveUp()) << "the user-interface side waited for the sender";
  EXPECT_EQ(backend.sent, Wire({DumpOnWire(1), DumpOnWire(3), {{0x90, 60, 100}}, DumpOnWire(5), {{0x80, 60, 64}},
                                DumpOnWire(6)}));
}

// Thirteen messages: dump 1 at 0, dump 2 at t, the note at 2t once dump 2 has had its time, and
// dump 3 also at 2t, because a short message reserves no time. Dump 2 is not replaced by 3, as the
// note stands between them.
TEST_F(SendNewestOnly, DumpsStayAWireTimeApartAndShortMessagesWaitTheirTurn) {
  gate.HoldNextSend();
  Dump(1);
  gate.WaitUntilHolding();
  Dump(2);
  out.SendShortMessage(0x90, 60, 100);
  Dump(3);
  gate.Release();
  out.Flush();
  ASSERT_EQ(sentAt.size(), 13u);
  const microseconds t(46720);
  EXPECT_EQ(sentAt, (std::vector<microseconds>{microseconds(0), microseconds(0), microseconds(0), microseconds(0), t, t,
                                               t, t, 2 * t, 2 * t, 2 * t, 2 * t, 2 * t}));
}

TEST_F(SendNewestOnly, ShutdownSendsWhatWaitsThenAllNotesOffThenCloses) {
  gate.HoldNextSend();
  Dump(1);
  gate.WaitUntilHolding();
  Dump(2);
  Dump(3);
  // Must come before the shutdown, which waits for the sender on this same thread: with the gate
  // still closed the sender would stand there until it gave up.
  gate.Release();
  out.ShutdownMidiOutput();
  // Shutting down also ends the option. Dump 2 had given way to 3, so 1 and 3 go out, then the
  // sixteen messages, then the close.
  EXPECT_FALSE(out.SendNewestOnly());
  std::vector<Bytes> allNotesOff;
  for (int n = 0; n < 16; ++n) allNotesOff.push_back({static_cast<std::uint8_t>(0xB0 + n), 120, 0});
  EXPECT_EQ(backend.sent, Wire({DumpOnWire(1), DumpOnWire(3), allNotesOff}));
  EXPECT_EQ(backend.events, (std::vector<std::string>{"open 0", "close"}));
  EXPECT_FALSE(out.IsOpen());
}

TEST_F(SendNewestOnly, TurnedOffItSendsWhatWaitsAndTheCallerWaitsForTheWireAgain) {
  gate.HoldNextSend();
  Dump(1);
  gate.WaitUntilHolding();
  Dump(2);
  Dump(3);
  gate.Release();
  // Returns once the waiting dumps are out, so the record can be read on the next line without a
  // Flush.
  out.SetSendNewestOnly(false);
  EXPECT_EQ(backend.sent, Wire({DumpOnWire(1), DumpOnWire(3)}));
  // From here the caller sends and waits for itself, so neither 4 nor 5 can be replaced. Dumps 1,
  // 3, 4 and 5 take four wire times, 186880 us.
  Dump(4);
  Dump(5);
  EXPECT_EQ(backend.sent, Wire({DumpOnWire(1), DumpOnWire(3), DumpOnWire(4), DumpOnWire(5)}));
  EXPECT_EQ(clock.Elapsed(), microseconds(4 * 46720));
}

// The sender thread may not touch the user interface. It keeps a failure as a notice and calls the
// wake function; the warning appears when DeliverNotices runs on the interface's thread.
TEST_F(SendNewestOnly, FailuresAreToldOnceOnTheUserInterfaceThread) {
  struct Case {
    const char* what;
    bool failOpen;
    // With 20, the first burst's sixteen messages pass and then four of the second; the fifth is
    // refused, which closes the port. In the other case the very first message fails to open it.
    int failSendAfter;
    const char* warning;
  };
  for (const Case c : {Case{"open", true, -1, "Cannot open MIDI output device."},
                       Case{"send", false, 20, "Cannot send to MIDI output device."}}) {
    // These hide the fixture's backend, interface and output, so each case begins with a fresh
    // one; only the clock is shared.
    zp::testing::RecordingMidiBackend backend;
    backend.failOpen = c.failOpen;
    backend.failSendAfter = c.failSendAfter;
    RecordingUi ui;
    zp::MidiOutput out(backend, ui, clock);
    // Atomic because the wake function may be called on the sender thread while the count belongs
    // to the test.
    std::atomic<int> wakes = 0;
    out.SetNoticeWake([&] { ++wakes; });
    out.SetSendNewestOnly(true);
    out.SetPortSetting(1);
    out.AllNotesOff();
    out.AllNotesOff();  // the rest of the burst is dropped silently
    out.Flush();
    EXPECT_TRUE(ui.warnings.empty()) << c.what << ": shown on the sender thread";
    EXPECT_GE(wakes, 1) << c.what;
    out.DeliverNotices();
    EXPECT_EQ(ui.warnings, std::vector<std::string>{c.warning}) << c.what;
    EXPECT_EQ(ui.warnedOn, std::vector<std::thread::id>{std::this_thread::get_id()}) << c.what;
    // The setting is checked after the notices have been delivered, on the thread that reads it.
    EXPECT_EQ(out.GetPortSetting(), 0) << c.what;
    EXPECT_EQ(backend.events.size(), c.failOpen ? 1u : 2u) << c.what;  // one open, and the close after a refusal
    // A delivered notice is gone: a second delivery shows nothing more.
    out.DeliverNotices();
    EXPECT_EQ(ui.warnings.size(), 1u) << c.what;
  }
}

// A failure is told late, and by then the user may have chosen another port. The warning about
// port 2 still appears, but it must not set the new choice, 1, back to 0.
TEST_F(SendNewestOnly, APortChosenBeforeAnEarlierFailureWasToldStands) {
  backend.failOpen = true;  // the sender is idle: no data race
  // The fixture left the port open; closing it makes the next message open port 2 and so meet the
  // failure.
  out.CloseMidiOutput();
  out.SetPortSetting(2);
  out.SendShortMessage(0x90, 60, 100);  // fails to open port 2
  out.Flush();
  backend.failOpen = false;
  out.SetPortSetting(1);
  out.DeliverNotices();
  EXPECT_EQ(ui.warnings.size(), 1u);
  EXPECT_EQ(out.GetPortSetting(), 1);
  out.SendShortMessage(0x90, 61, 100);
  out.Flush();
  EXPECT_EQ(backend.sent.back(), (Bytes{0x90, 61, 100}));
}

// The callback is queued behind the messages sent before it, and its turn comes in DeliverNotices,
// not in Flush. The failure that precedes it is handled first, which is why the callback already
// reads port 0.
TEST_F(SendNewestOnly, WhenSentRunsOnTheCallersThreadAfterTheFailuresBeforeIt) {
  backend.failOpen = true;
  out.CloseMidiOutput();
  out.SetPortSetting(2);
  out.AllNotesOff();
  std::vector<std::string> order;
  out.WhenSent([&] { order.push_back("sent, port " + std::to_string(out.GetPortSetting())); });
  out.Flush();
  EXPECT_TRUE(order.empty());
  ui.warnings.clear();
  out.DeliverNotices();
  EXPECT_EQ(ui.warnings.size(), 1u);
  EXPECT_EQ(order, std::vector<std::string>{"sent, port 0"});
}

// Ports remembered by name: the number of a port changes as devices come
// and go, its name does not.

TEST(FindPortName, TheSameNameOrTheSameAlsaPortUnderNewNumbers) {
  const std::vector<std::string> ports{"Midi Through:Midi Through Port-0 14:0", "UM-ONE:UM-ONE MIDI 1 24:0",
                                       "beta:input", "alpha:input"};
  struct Case {
    const char* name;
    std::optional<std::size_t> at;
  };
  // The exact name is looked for, or the same name under other numbers: "20:0" finds the port
  // ending in "24:0", and "beta:input 1:0" finds the port that has no numbers. The reverse does
  // not hold: a name without numbers does not find a port that has them. An empty name finds
  // nothing.
  for (const Case c : {Case{"alpha:input", 3}, Case{"beta:input", 2}, Case{"UM-ONE:UM-ONE MIDI 1 24:0", 1},
                       Case{"UM-ONE:UM-ONE MIDI 1 20:0", 1}, Case{"UM-ONE:UM-ONE MIDI 1", std::nullopt},
                       Case{"gamma:input", std::nullopt}, Case{"beta:input 1:0", 2},
                       Case{"", std::nullopt}}) {
    EXPECT_EQ(zp::FindPortName(ports, c.name), c.at) << c.name;
  }
}

TEST_F(MidiOutputTest, APortChosenByNameOpensWhereverItStandsAndNothingElse) {
  backend.ports = {"gamma", "beta"};  // beta was port 3 when it was chosen
  struct Case {
    int setting;
    const char* name;
    std::vector<std::string> events;
    // When a name is found the setting is rewritten to where the port stands now: 3 with "beta"
    // becomes 2. A name that is not listed leaves 0 and a warning, and "MIDI Mapper" gives the
    // number just past the real ports, here 3.
    int settingAfter;
    std::size_t warnings;
  };
  const Case cases[] = {
      {3, "beta", {"open 1"}, 2, 0},
      {1, "gamma", {"open 0"}, 1, 0},
      {2, "alpha", {}, 0, 1},                    // not there: nothing opened in its place
      {0, "beta", {"open 1"}, 2, 0},             // the name alone is enough
      {1, "MIDI Mapper", {"open virtual"}, 3, 0},
      {2, "", {"open 1"}, 2, 0},                 // a number alone counts as it always has
  };
  for (const Case& c : cases) {
    backend.events.clear();
    ui.warnings.clear();
    out.SetPortSetting(c.setting, c.name);
    // Any short message would do: it opens the port on demand, and the sixteen messages then show
    // that the port is usable.
    out.AllNotesOff();
    EXPECT_EQ(backend.events, c.events) << c.name;
    EXPECT_EQ(out.GetPortSetting(), c.settingAfter) << c.name;
    EXPECT_EQ(ui.warnings.size(), c.warnings) << c.name;
    if (c.warnings) {
      EXPECT_EQ(ui.warnings[0], "Cannot open MIDI output device.");
    }
    EXPECT_EQ(backend.sent.size(), c.events.empty() ? 0u : 16u) << c.name;
    backend.sent.clear();
    out.CloseMidiOutput();
  }
}

// Looking after a port chosen by name, with "send newest only" off and on:
// one look at the ports a second, as the editor makes it.
struct PortWatch : Fixture, ::testing::WithParamInterface<bool> {
  // The port is not opened here, so each test decides when that happens.
  void SetUp() override { out.SetSendNewestOnly(GetParam()); }
  // Lets the sender finish and then shows its failures. With the option off the failures were
  // shown during the call itself, so the same checks fit both runs.
  void Settle() {
    out.Flush();
    out.DeliverNotices();
  }
  // One look at the ports. True means that a port was opened again and the caller should now send
  // the program. Settling afterwards makes the backend's record complete before the test reads it.
  bool Look() {
    const bool back = out.WatchPort();
    Settle();
    return back;
  }
};

TEST_P(PortWatch, AMissingPortIsOpenedWithoutAWordWhenItIsBack) {
  backend.ports = {"alpha"};
  out.SetPortSetting(2, "beta");
  out.ApplyPortSetting({});
  Settle();
  EXPECT_EQ(ui.warnings, std::vector<std::string>{"Cannot open MIDI output device."});
  EXPECT_TRUE(out.PortMissing());
  // The name outlives the failed open, though the setting has gone to 0; it is what the next looks
  // search for.
  EXPECT_EQ(out.GetPortName(), "beta");
  EXPECT_FALSE(Look());
  // A name that is not in the list leads to no attempt at all, so even the failed open leaves no
  // event.
  EXPECT_TRUE(backend.events.empty());

  // The port returns at another place: it is now at index 0, so it opens as "open 0" and the
  // setting becomes 1, not the 2 it was chosen with.
  backend.ports = {"beta", "alpha"};
  EXPECT_TRUE(Look());
  EXPECT_EQ(backend.events, std::vector<std::string>{"open 0"});
  EXPECT_EQ(out.GetPortSetting(), 1);
  EXPECT_FALSE(out.PortMissing());
  EXPECT_FALSE(Look());  // once
  EXPECT_EQ(ui.warnings.size(), 1u);
  EXPECT_TRUE(backend.sent.empty());  // the caller sends the program
}

TEST_P(PortWatch, APortThatWentIsClosedToldOnceAtTheNextMessageAndOpenedWhenItIsBack) {
  backend.ports = {"beta"};
  out.SetPortSetting(1, "beta");
  // Opens the port on demand, so that there is a connection to lose.
  out.AllNotesOff();
  Settle();
  ASSERT_TRUE(out.IsOpen());
  EXPECT_FALSE(Look());  // there: nothing to do
  EXPECT_EQ(backend.events, std::vector<std::string>{"open 0"});

  backend.ports = {};
  // False, because nothing came back: this look only closes the lost port. No warning yet, since
  // no message has been lost so far.
  EXPECT_FALSE(Look());
  EXPECT_FALSE(out.IsOpen());
  EXPECT_TRUE(out.PortMissing());
  EXPECT_TRUE(ui.warnings.empty());
  // Seventeen messages are dropped here and the user is told once.
  out.AllNotesOff();
  out.SendShortMessage(0x90, 60, 100);
  Settle();
  EXPECT_EQ(ui.warnings, std::vector<std::string>{"Cannot open MIDI output device."});

  backend.ports = {"alpha", "beta"};
  EXPECT_TRUE(Look());
  EXPECT_EQ(backend.events, (std::vector<std::string>{"open 0", "close", "open 1"}));
  EXPECT_EQ(out.GetPortSetting(), 2);
  EXPECT_EQ(ui.warnings.size(), 1u);
}

TEST_P(PortWatch, APortThatRefusedAMessageIsOpenedAgainOnlyAfterItWentAndCameBack) {
  backend.ports = {"beta"};
  out.SetPortSetting(1, "beta");
  out.AllNotesOff();
  Settle();
  // The first burst used up sixteen sends, so the first message of the second burst is refused.
  backend.failSendAfter = 16;
  out.AllNotesOff();
  Settle();
  EXPECT_EQ(ui.warnings, std::vector<std::string>{"Cannot send to MIDI output device."});
  // Opening a listed port again after a refusal could repeat the refusal at each look. It must
  // first be seen missing, which the look with the empty list does.
  EXPECT_FALSE(Look());  // still listed: not back, it never went
  backend.ports = {};
  EXPECT_FALSE(Look());
  backend.failSendAfter = -1;
  backend.ports = {"beta"};
  EXPECT_TRUE(Look());
  EXPECT_EQ(backend.events, (std::vector<std::string>{"open 0", "close", "open 0"}));
  EXPECT_EQ(ui.warnings.size(), 1u);
}

// Unplugged with a key and the pedal down, the note offs and the pedal's
// release reach nobody: once the port is back they go out before anything
// else, and so does a note off sent just before the loss was seen.
TEST_P(PortWatch, WhatThePortLeftHeldIsLetGoOfWhenItIsBack) {
  backend.ports = {"beta"};
  out.SetPortSetting(1, "beta");
  // Held from here on: note 60 on channel 0, notes 62 and 64 on channel 3, the pedal (controller
  // 64) on channel 0 and a pitch bend on channel 3.
  out.SendShortMessage(0x90, 60, 100);
  out.SendShortMessage(0x93, 62, 100);
  out.SendShortMessage(0x93, 64, 100);
  out.SendShortMessage(0xB0, 64, 127);
  out.SendShortMessage(0xE3, 0, 90);
  // A note on with velocity 0 is a note off in MIDI, so both ways of letting go must count as a
  // release.
  out.SendShortMessage(0x93, 62, 0);  // let go of long before the loss: heard
  out.SendShortMessage(0x83, 64, 0);
  Settle();
  // A minute makes the releases of 62 and 64 old enough to count as heard. The release of note 70
  // below is just 900 ms old when the loss is seen, within the second between two looks, so it may
  // have been lost and is sent again.
  clock.SleepUntil(clock.Now() + std::chrono::seconds(60));
  out.SendShortMessage(0x90, 70, 100);
  out.SendShortMessage(0x80, 70, 0);  // "sent" while the device was already gone
  Settle();
  clock.SleepUntil(clock.Now() + std::chrono::milliseconds(900));
  backend.ports = {};
  EXPECT_FALSE(Look());
  out.SendShortMessage(0x80, 60, 0);  // dropped: the port is gone
  out.SendShortMessage(0xB0, 64, 0);
  Settle();
  backend.sent.clear();
  backend.ports = {"beta"};
  EXPECT_TRUE(Look());
  // Note offs first, then the pedal up, then the bend back to its centre, 0x40. Notes 62 and 64
  // are missing because their releases were heard; 60 is there because its release was dropped
  // while the port was gone.
  EXPECT_EQ(backend.sent, (std::vector<Bytes>{{0x80, 60, 0x40}, {0x80, 70, 0x40}, {0xB0, 64, 0}, {0xE3, 0, 0x40}}));
  // Let go of once.
  backend.sent.clear();
  // A second loss with nothing played since: the releases must not go out again.
  backend.ports = {};
  EXPECT_FALSE(Look());
  backend.ports = {"beta"};
  EXPECT_TRUE(Look());
  EXPECT_TRUE(backend.sent.empty());
}

// Plugged in again and opened by a key let go of before the next look: the
// releases go out, and the next look tells the caller to send the program.
TEST_P(PortWatch, APortOpenedAgainByAMessageHearsTheProgramAtTheNextLook) {
  backend.ports = {"beta"};
  out.SetPortSetting(1, "beta");
  out.SendShortMessage(0x90, 60, 100);
  Settle();
  backend.ports = {};
  EXPECT_FALSE(Look());
  backend.ports = {"beta"};
  backend.sent.clear();
  // No look has seen the port return, so this message opens it. The release of what was held goes
  // first, with velocity 0x40, and then the message itself, which is why note 60 is let go of
  // twice.
  out.SendShortMessage(0x80, 60, 0);
  Settle();
  EXPECT_EQ(backend.sent, (std::vector<Bytes>{{0x80, 60, 0x40}, {0x80, 60, 0}}));
  // True although the port is already open: the message opened it, but the device has not been
  // sent the program. The next look is false, as this is told once.
  EXPECT_TRUE(Look());
  EXPECT_FALSE(Look());
}

// A device that went and came back between two looks is listed as before,
// but our connection to it is gone: it is opened again, and what it held
// let go of.
TEST_P(PortWatch, APortWhoseConnectionIsGoneIsOpenedAgain) {
  backend.ports = {"beta"};
  out.SetPortSetting(1, "beta");
  out.SendShortMessage(0x90, 60, 100);
  Settle();
  EXPECT_FALSE(Look());
  // The port list stays the same, so the connection's own state is the sole sign that the device
  // went.
  backend.connected = false;
  backend.sent.clear();
  backend.events.clear();
  // The close and the new open both happen within this one look.
  EXPECT_TRUE(Look());
  // Set back before the next look, which would otherwise find the connection gone again.
  backend.connected = true;
  EXPECT_EQ(backend.events, (std::vector<std::string>{"close", "open 0"}));
  EXPECT_EQ(backend.sent, (std::vector<Bytes>{{0x80, 60, 0x40}}));
  EXPECT_FALSE(Look());
  EXPECT_TRUE(ui.warnings.empty());
}

TEST_P(PortWatch, NothingIsWatchedForANumberAloneNoneOrTheEditorsOwnPort) {
  // Without a name there is nothing to search for, and "MIDI Mapper" is the port that the editor
  // provides itself, which cannot be unplugged.
  for (const auto& [setting, name] : std::vector<std::pair<int, std::string>>{{1, ""}, {0, ""}, {3, "MIDI Mapper"}}) {
    out.SetPortSetting(setting, name);
    EXPECT_FALSE(out.WatchingPort()) << setting << " " << name;
  }
  out.SetPortSetting(1, "Port A");
  EXPECT_TRUE(out.WatchingPort());
}

// Runs each PortWatch test twice, with the option off and on, so both ways of sending must behave
// alike.
INSTANTIATE_TEST_SUITE_P(SendNewestOnlyOffAndOn, PortWatch, ::testing::Bool());

TEST(ReadMidiSettings, ANameWinsAndANumberAloneCountsAsBefore) {
  struct Case {
    const char* file;
    std::vector<std::string> ports;
    // The expected open event; null means that nothing opens and one warning is shown.
    const char* opened;
    int port;
    std::string name;
  };
  // A number alone is kept as read even when it leads to the virtual port: 2 with a single port
  // stays 2. A name moves the number, so "beta" at index 2 gives 3. A missing name gives 0 but is
  // kept and watched, and an empty name counts as none.
  const Case cases[] = {
      // The settings file of an older editor: the number alone, whatever stands there now.
      {"[ZP-40 Voxandel]\nMIDIPort=2\n", {"gamma", "alpha", "beta"}, "open 1", 2, ""},
      {"[ZP-40 Voxandel]\nMIDIPort=2\n", {"alpha"}, "open virtual", 2, ""},
      {"[ZP-40 Voxandel]\nMIDIPort=2\nMIDIPortName=beta\n", {"gamma", "alpha", "beta"}, "open 2", 3, "beta"},
      {"[ZP-40 Voxandel]\nMIDIPort=2\nMIDIPortName=beta\n", {"alpha"}, nullptr, 0, "beta"},
      {"[ZP-40 Voxandel]\nMIDIPort=2\nMIDIPortName=\n", {"alpha", "beta"}, "open 1", 2, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteText(dir.File("vxzp.ini"), c.file);
    zp::testing::RecordingMidiBackend backend;
    backend.ports = c.ports;
    RecordingUi ui;
    zp::MidiOutput out(backend, ui);
    zp::ReadMidiSettings(zp::platform::ProfileFile(dir.File("vxzp.ini")), out, {});
    EXPECT_EQ(backend.events, c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{}) << c.file;
    EXPECT_EQ(out.GetPortSetting(), c.port) << c.file;
    EXPECT_EQ(out.GetPortName(), c.name) << c.file;
    EXPECT_EQ(out.WatchingPort(), !c.name.empty()) << c.file;
    EXPECT_EQ(ui.warnings.size(), c.opened ? 0u : 1u) << c.file;
  }
}

TEST(ReadMidiSettings, DefaultsAndChannelRange) {
  struct Case {
    const char* file;
    // The channel is the one in use, from 0; stored is the number the read returns, as the file
    // gives it, from 1.
    int port, channel, stored;
    bool newestOnly = false;
  };
  // Channel 5 is used as 4. Numbers outside 1 to 16 are used as 0 but returned unchanged, such as
  // 17, while a missing key returns 1. Section and key names ignore case, "$3" reads as 3, and
  // text that is not wholly a number reads as 0. For SendNewestOnly any number but 0 turns the
  // option on.
  const Case cases[] = {
      {"", 0, 0, 1},
      {"[ZP-40 Voxandel]\nMIDIPort=2\nMIDIChannel=5\n", 2, 4, 5},
      {"[ZP-40 Voxandel]\nMIDIChannel=17\n", 0, 0, 17},
      {"[ZP-40 Voxandel]\nMIDIChannel=0\n", 0, 0, 0},
      {"[zp-40 voxandel]\nmidiport=$3\nmidichannel=16\n", 3, 15, 16},
      {"[ZP-40 Voxandel]\nMIDIPort=1x\nMIDIChannel=abc\n", 0, 0, 0},
      {"[ZP-40 Voxandel]\nMIDIPort=2\nSendNewestOnly=1\n", 2, 0, 1, true},
      {"[ZP-40 Voxandel]\nSendNewestOnly=7\n", 0, 0, 1, true},
      {"[ZP-40 Voxandel]\nSendNewestOnly=0\n", 0, 0, 1, false},
      {"[ZP-40 Voxandel]\nSendNewestOnly=on\n", 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteText(dir.File("vxzp.ini"), c.file);
    zp::testing::RecordingMidiBackend backend;
    RecordingUi ui;
    zp::MidiOutput out(backend, ui);
    const int stored = zp::ReadMidiSettings(zp::platform::ProfileFile(dir.File("vxzp.ini")), out, {});
    EXPECT_EQ(out.SendNewestOnly(), c.newestOnly) << c.file;
    out.Flush();  // the sender opens the port in its own time
    EXPECT_EQ(out.GetPortSetting(), c.port) << c.file;
    EXPECT_EQ(out.GetMidiChannel(), c.channel) << c.file;
    EXPECT_EQ(stored, c.stored) << c.file;
    EXPECT_EQ(ui.allNotesOffEnabled, c.port != 0) << c.file;
    EXPECT_EQ(out.IsOpen(), c.port != 0) << c.file;
  }
}

// vxzp --list-ports and --send, on a recording port.

TEST(ShellCommands, ListPortsPrintsTheSystemsOutputPortsOnly) {
  zp::testing::RecordingMidiBackend backend;
  backend.ports = {"alpha:input", "beta:input"};
  std::ostringstream out, err;
  // Names go to the first stream and the hint to the second, so a script reading the output gets
  // nothing but port names.
  EXPECT_EQ(zp::ListPortsCommand(backend, out, err), 0);
  EXPECT_EQ(out.str(), "alpha:input\nbeta:input\n");
  EXPECT_EQ(err.str(), "");

  backend.ports.clear();
  // Having no MIDI system is not an error: the list is empty, the hint says why, and the result is
  // still 0.
  backend.systemFound = false;
  std::ostringstream none, why;
  EXPECT_EQ(zp::ListPortsCommand(backend, none, why), 0);
  EXPECT_EQ(none.str(), "");
  EXPECT_EQ(why.str(), "No MIDI system found: start the JACK server or load the ALSA sequencer.\n");
}

TEST(ShellCommands, SendGoesOutAsTheEditorSendsItAndWaitsItsWireTime) {
  TempDir dir;
  zp::WorkingProgram w;
  w.program = zp::DefaultProgram();
  w.program[36] = 17;
  const zp::ProgramFileImage image = zp::BuildProgramFileImage(w);
  WriteText(dir.File("bass.zp"), std::string(image.begin(), image.end()));
  const zp::ProgramDump dump = zp::BuildProgramDump(w);
  // What the command should put on the wire; ch counts from 0, one less than the channel given to
  // the command.
  const auto onWire = [&](std::uint8_t ch) {
    return std::vector<Bytes>{{static_cast<std::uint8_t>(0xB0 + ch), 0x00, 0x3E},
                              {static_cast<std::uint8_t>(0xB0 + ch), 0x20, 0x00},
                              {static_cast<std::uint8_t>(0xC0 + ch), 0x60}, Bytes(dump.begin(), dump.end())};
  };
  struct Case {
    const char* settings;
    std::optional<std::string> port;
    // 0 means that no channel was given, so the settings decide: 5 there becomes ch 4, and 17, out
    // of range, becomes 0. A channel that is given wins, so 16 becomes ch 15. The port works the
    // same way: without one the settings' name counts, then their number.
    int channel;
    std::string opened;
    std::uint8_t ch;
  };
  const Case cases[] = {
      {"", "beta:input", 3, "open 1", 2},
      {"[ZP-40 Voxandel]\nMIDIPort=1\nMIDIPortName=beta:input\nMIDIChannel=5\n", std::nullopt, 0, "open 1", 4},
      {"[ZP-40 Voxandel]\nMIDIPort=1\nMIDIChannel=17\n", std::nullopt, 0, "open 0", 0},  // a number alone
      {"[ZP-40 Voxandel]\nMIDIPortName=beta:input\n", "alpha:input", 16, "open 0", 15},
  };
  for (const Case& c : cases) {
    WriteText(dir.File("vxzp.ini"), c.settings);
    zp::testing::RecordingMidiBackend backend;
    backend.ports = {"alpha:input", "beta:input"};
    zp::testing::FakeWireClock clock;
    std::ostringstream err;
    EXPECT_EQ(zp::SendCommand({dir.File("bass.zp"), c.port, c.channel}, zp::platform::ProfileFile(dir.File("vxzp.ini")),
                              backend, clock, err),
              0)
        << c.settings << err.str();
    EXPECT_EQ(backend.sent, onWire(c.ch)) << c.settings;
    EXPECT_EQ(backend.events, (std::vector<std::string>{c.opened, "close"})) << c.settings;
    // One wait of 146 bytes at 320 us: the command does not return before the dump has had its
    // time on the wire.
    EXPECT_EQ(clock.Waits(), std::vector<microseconds>{microseconds(46720)}) << c.settings;
    EXPECT_EQ(err.str(), "");
  }
}

TEST(ShellCommands, SendSaysWhatIsWrongWithTheFileOrThePortAndSendsNothing) {
  TempDir dir;
  WriteText(dir.File("bad.zp"), std::string(168, '\x55'));
  WriteText(dir.File("empty.syx"), "");
  zp::WorkingProgram good;
  const zp::ProgramFileImage image = zp::BuildProgramFileImage(good);
  WriteText(dir.File("good.zp"), std::string(image.begin(), image.end()));
  struct Case {
    std::string file;
    std::optional<std::string> port;
    const char* settings;
    const char* said;
  };
  // File and port are both checked before anything is opened, so each of these returns 1 with no
  // event at the backend. The editor's own port is refused whether it comes by name or by a number
  // past the real ports, as 3 does with two of them.
  const Case cases[] = {
      {dir.File("missing.zp"), "alpha:input", "", "cannot open \""},
      {dir.File("bad.zp"), "alpha:input", "", "bad.zp\" holds no ZP-40 program"},
      {dir.File("empty.syx"), "alpha:input", "", "empty.syx\" holds no ZP-40 program"},
      {dir.Path().string(), "alpha:input", "", "is not a regular file"},
      {dir.File("good.zp"), "gamma:input", "", "no MIDI output port named \"gamma:input\""},
      {dir.File("good.zp"), std::nullopt, "[ZP-40 Voxandel]\nMIDIPortName=gamma:input\n",
       "no MIDI output port named \"gamma:input\""},
      {dir.File("good.zp"), std::nullopt, "", "no MIDI port is chosen"},
      {dir.File("good.zp"), std::nullopt, "[ZP-40 Voxandel]\nMIDIPort=3\n", "\"MIDI Mapper\" is the editor's own port"},
      {dir.File("good.zp"), "MIDI Mapper", "", "\"MIDI Mapper\" is the editor's own port"},
  };
  for (const Case& c : cases) {
    WriteText(dir.File("vxzp.ini"), c.settings);
    zp::testing::RecordingMidiBackend backend;
    backend.ports = {"alpha:input", "beta:input"};
    zp::testing::FakeWireClock clock;
    std::ostringstream err;
    const zp::platform::ProfileFile settings(dir.File("vxzp.ini"));
    EXPECT_EQ(zp::SendCommand({c.file, c.port, 0}, settings, backend, clock, err), 1) << c.said;
    EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the program's name.
    EXPECT_EQ(err.str().rfind("vxzp: ", 0), 0u) << err.str();
    EXPECT_TRUE(backend.sent.empty()) << c.said;
    EXPECT_TRUE(backend.events.empty()) << c.said;
  }

  // A port that takes the open but refuses the program.
  zp::testing::RecordingMidiBackend refusing;
  refusing.ports = {"alpha:input"};
  // With 0 the very first send is refused although the open succeeds, so the failure shows up in
  // sending and must still reach the caller as result 1.
  refusing.failSendAfter = 0;
  zp::testing::FakeWireClock clock;
  std::ostringstream err;
  EXPECT_EQ(zp::SendCommand({dir.File("good.zp"), "alpha:input", 1}, zp::platform::ProfileFile(dir.File("vxzp.ini")),
                            refusing, clock, err),
            1);
  EXPECT_EQ(err.str(), "vxzp: MIDI output port \"alpha:input\" refused the program\n");
}

}  // namespace
