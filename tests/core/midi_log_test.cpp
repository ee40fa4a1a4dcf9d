// The MIDI log: what each message the editor sends means in the module's
// words, its bytes and channel as shown, the cap on entries, and the tap on
// the port that feeds it only while a log is looking.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "midi/midi_log.h"
#include "midi/midi_output.h"
#include "program/program_dump.h"
#include "program/program_parameters.h"
#include "support/recording_midi.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Finds the parameter by group and name together. On a miss it records a failure and returns the
// first descriptor, so callers get a valid reference and the test still fails; that needs a list
// that is not empty.
const zp::ParamDescriptor& Param(zp::ParamGroup group, std::string_view name) {
  for (const zp::ParamDescriptor& d : zp::ProgramParameters()) {
    if (d.group == group && d.name == name) return d;
  }
  ADD_FAILURE() << name;
  return zp::ProgramParameters().front();
}

struct Edit {
  zp::ParamGroup group;
  std::string_view name;
  int value;
};

// The dump the editor sends for a program with these values.
Bytes DumpOf(std::initializer_list<Edit> edits, std::size_t extraByte = 0, std::uint8_t extraValue = 0) {
  zp::WorkingProgram w;
  // Set before the edits so that an edit of Cutoff replaces it; the expected texts count on
  // starting from 72.
  zp::SetFieldValue(w.program, Param(zp::ParamGroup::Vdf1, "Cutoff"), 72);
  for (const Edit& e : edits) zp::SetFieldValue(w.program, Param(e.group, e.name), e.value);
  // Written straight into the program after the edits, so it can hold a value no dialog offers.
  // Position 0 means no extra byte, so byte 0 cannot be set this way.
  if (extraByte) w.program[extraByte] = extraValue;
  const zp::ProgramDump dump = zp::BuildProgramDump(w);
  return {dump.begin(), dump.end()};
}

struct Case {
  Bytes message;
  std::string channel;
  std::string bytes;
  std::string meaning;
};

// One after the other through the same meanings, as the editor sends them.
void ExpectInTurn(const std::vector<Case>& cases) {
  // Shared by all the cases, because a meaning can hang on earlier messages: a channel's last bank
  // select MSB, or the previous dump. The order of the cases is therefore part of the test.
  zp::MessageMeanings meanings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(zp::FormatMessageChannel(c.message), c.channel);
    EXPECT_EQ(zp::FormatMessageBytes(c.message), c.bytes);
    EXPECT_EQ(meanings.Describe(c.message), c.meaning);
  }
}

using zp::ParamGroup;

// Note 60 is C 4, with twelve notes to the octave, so 0 is C -1 and 127, which is 10 * 12 + 7, is
// G 9.
TEST(MidiLogMeanings, NotesWithTheirNames) {
  ExpectInTurn({
      {{0x90, 60, 64}, "1", "90 3C 40", "Note on C 4 velocity 64"},
      {{0x91, 61, 127}, "2", "91 3D 7F", "Note on C#4 velocity 127"},
      {{0x90, 60, 0}, "1", "90 3C 00", "Note off C 4 (note on, velocity 0)"},
      {{0x8F, 0, 64}, "16", "8F 00 40", "Note off C -1 velocity 64"},
      {{0x80, 127, 64}, "1", "80 7F 40", "Note off G 9 velocity 64"},
  });
}

// A bend is the second data byte times 128 plus the first, less 8192: 2 * 128 - 8192 is -7936, 126
// * 128 - 8192 is +7936, and 64 gives the centre.
TEST(MidiLogMeanings, SweepsOfPressureModulationAndPitchBend) {
  ExpectInTurn({
      {{0xD0, 1}, "1", "D0 01", "After touch (channel pressure) 1"},
      {{0xD0, 125}, "1", "D0 7D", "After touch (channel pressure) 125"},
      {{0xB0, 1, 63}, "1", "B0 01 3F", "Mod1 (controller 1) 63"},
      {{0xB2, 2, 125}, "3", "B2 02 7D", "Mod2 (controller 2) 125"},
      {{0xE0, 0, 64}, "1", "E0 00 40", "Pitch bend 0 (centre)"},
      {{0xE0, 0, 2}, "1", "E0 00 02", "Pitch bend -7936"},
      {{0xE0, 0, 126}, "1", "E0 00 7E", "Pitch bend +7936"},
      {{0xB0, 7, 100}, "1", "B0 07 64", "Controller 7 = 100"},
  });
}

TEST(MidiLogMeanings, ProgramSelectAndTheSixteenChannelControllers) {
  std::vector<Case> cases{
      {{0xB4, 0, 62}, "5", "B4 00 3E", "Bank select MSB 62"},
      {{0xB4, 32, 0}, "5", "B4 20 00", "Bank select 62/0"},
      {{0xC4, 96}, "5", "C4 60", "Program change 96"},
      // The second half alone on a channel whose first half was not seen.
      {{0xB5, 32, 0}, "6", "B5 20 00", "Bank select LSB 0"},
      {{0xB0, 91, 40}, "1", "B0 5B 28", "Reverb 40"},
      {{0xB0, 93, 0}, "1", "B0 5D 00", "Chorus 0"},
      // All Notes Off proper, which the editor never sends, is not taken for it.
      {{0xB0, 123, 0}, "1", "B0 7B 00", "Controller 123 = 0"},
  };
  // The editor's All Notes Off sends controller 120, All Sound Off.
  for (int n = 0; n < 16; ++n) {
    cases.push_back({{static_cast<std::uint8_t>(0xB0 + n), 120, 0}, std::to_string(n + 1),
                     std::string("B") + "0123456789ABCDEF"[n] + " 78 00", "All sound off"});
  }
  ExpectInTurn(cases);
}

TEST(MidiLogMeanings, DumpsNameEachParameterThatDiffersFromThePreviousDump) {
  const Bytes first = DumpOf({});
  // Cutoff is 73 in both the third and the fourth dump, so the fourth does not name it again. All
  // five messages show the same bytes column, since the middle of a long message is left out; the
  // meaning alone tells them apart.
  ExpectInTurn({
      {first, "", "F0 42 30 34 40 ... F7 (138 bytes)", "Program dump (first in the log)"},
      {first, "", "F0 42 30 34 40 ... F7 (138 bytes)", "Program dump: no change"},
      {DumpOf({{ParamGroup::Vdf1, "Cutoff", 73}}), "", "F0 42 30 34 40 ... F7 (138 bytes)",
       "Program dump: VDF 1 Cutoff 72 -> 73"},
      {DumpOf({{ParamGroup::Vdf1, "Cutoff", 73},
               {ParamGroup::OscBasic, "OSC Mode", 1},
               {ParamGroup::OscBasic, "Detune", -5},
               {ParamGroup::Vdf2, "Velocity Sense AT", 1},
               {ParamGroup::Vda2, "Keyboard Tracking Center Key", 61}}),
       "", "F0 42 30 34 40 ... F7 (138 bytes)",
       "Program dump: OSC Basic OSC Mode Single -> Double, OSC Basic Detune +0 -> -5, VDF 2 Velocity Sense AT "
       "Off -> +, VDA 2 Keyboard Tracking Center Key C -1 -> C#4"},
      // Back to the first program: each change told the other way round.
      {first, "", "F0 42 30 34 40 ... F7 (138 bytes)",
       "Program dump: OSC Basic OSC Mode Double -> Single, OSC Basic Detune -5 -> +0, VDF 1 Cutoff 73 -> 72, VDF 2 "
       "Velocity Sense AT + -> Off, VDA 2 Keyboard Tracking Center Key C#4 -> C -1"},
  });
}

TEST(MidiLogMeanings, DumpValuesNoDialogOffersAreShownRawAndByte115IsNotCarried) {
  const auto& octave = Param(ParamGroup::OscBasic, "OSC1 Octave");
  ExpectInTurn({
      {DumpOf({}), "", "F0 42 30 34 40 ... F7 (138 bytes)", "Program dump (first in the log)"},
      {DumpOf({}, octave.offset, 5), "", "F0 42 30 34 40 ... F7 (138 bytes)",
       "Program dump: OSC Basic OSC1 Octave 8' -> raw 0x05"},
      {DumpOf({}, octave.offset, 5), "", "F0 42 30 34 40 ... F7 (138 bytes)", "Program dump: no change"},
  });
  // The dump stops at byte 114: OSC2's keyboard tracking modes never differ.
  zp::MessageMeanings meanings;
  meanings.Describe(DumpOf({}));
  EXPECT_EQ(meanings.Describe(DumpOf({{ParamGroup::Vdf2, "Keyboard Tracking Mode", 3}})), "Program dump: no change");
}

TEST(MidiLogMeanings, AfterForgettingTheNextDumpIsTheFirst) {
  zp::MessageMeanings meanings;
  meanings.Describe(DumpOf({}));
  meanings.Describe(Bytes{0xB0, 0, 62});
  // Has to drop both the previous dump and the bank MSB: with 62 remembered, the last check would
  // get "Bank select 62/0".
  meanings.Forget();
  EXPECT_EQ(meanings.Describe(DumpOf({{ParamGroup::Vdf1, "Cutoff", 73}})), "Program dump (first in the log)");
  EXPECT_EQ(meanings.Describe(Bytes{0xB0, 32, 0}), "Bank select LSB 0");
}

TEST(MidiLogMeanings, OtherAndBrokenMessagesAreToldWithoutReadingPastThem) {
  // A whole dump with one header byte changed, so neither its length nor the rest of its bytes may
  // be enough to make it a program dump.
  Bytes alien = DumpOf({});
  alien[1] = 0x41;  // another maker's
  ExpectInTurn({
      {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, "", "F0 7E 7F 09 01 F7", "System exclusive (6 bytes)"},
      {alien, "", "F0 41 30 34 40 ... F7 (138 bytes)", "System exclusive (138 bytes)"},
      {{0xF8}, "", "F8", "System message"},
      {{0x90, 60}, "1", "90 3C", "Incomplete message"},
      {{0x3C}, "", "3C", "Data without a status byte"},
      {{}, "", "", "Empty message"},
  });
}

TEST(MidiLog, KeepsTheNewestTenThousandEntries) {
  zp::MidiLog log;
  ASSERT_EQ(log.Capacity(), 10000u);
  std::size_t dropped = 0;
  for (int i = 0; i < 10005; ++i) {
    // Velocity runs from 1 to 1 + 10004 / 128 = 79, so no message is a note on of velocity 0, and
    // no two messages are alike.
    const auto note = static_cast<std::uint8_t>(i % 128), velocity = static_cast<std::uint8_t>(1 + i / 128);
    dropped += log.Add({{}, "Port A", {0x90, note, velocity}});
  }
  EXPECT_EQ(dropped, 5u);
  ASSERT_EQ(log.Entries().size(), 10000u);
  // Message 5 is the oldest left: note 5, velocity 1.
  EXPECT_EQ(log.Entries().front().meaning, "Note on F -1 velocity 1");
  EXPECT_EQ(log.Entries().back().meaning, "Note on G#0 velocity 79");  // message 10004: note 20
  EXPECT_EQ(log.Formatted(), 10005u);
  log.Clear();
  EXPECT_TRUE(log.Entries().empty());
}

TEST(MidiLog, TextHasAHeadingAndOneTabSeparatedLinePerEntry) {
  zp::MidiLog log;
  // Any moment does: the expected text is built with the same FormatLogTime, so the test does not
  // depend on the hour it runs at.
  const auto noon = std::chrono::system_clock::now();
  log.Add({noon, "Port B", {0xB0, 0, 62}});
  log.Add({noon, "Port B", {0xB0, 32, 0}});
  const std::string time = zp::FormatLogTime(noon);
  EXPECT_EQ(time.size(), 12u);
  EXPECT_EQ(log.Text(), "Time\tPort\tChannel\tBytes\tMeaning\n" + time + "\tPort B\t1\tB0 00 3E\tBank select MSB 62\n" +
                            time + "\tPort B\t1\tB0 20 00\tBank select 62/0\n");
}

TEST(MidiLogQueue, KeepsAtMostItsCapacityNewestFirstOut) {
  zp::MidiLogQueue queue(3);
  // With room for 3, the values 1 and 2 give way and 3, 4 and 5 stay, handed out oldest first.
  // Received still counts all five.
  for (std::uint8_t v = 1; v <= 5; ++v) queue.MessageSent("Port A", Bytes{0xD0, v});
  const std::vector<zp::SentMessage> taken = queue.Take();
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken.front().bytes, (Bytes{0xD0, 3}));
  EXPECT_EQ(taken.back().bytes, (Bytes{0xD0, 5}));
  EXPECT_EQ(taken.back().port, "Port A");
  EXPECT_EQ(queue.Received(), 5u);
  EXPECT_TRUE(queue.Take().empty());
}

class NoUi : public zp::MidiOutputUi {
 public:
  void ShowMidiWarning(std::string_view) override {}
  void SetAllNotesOffEnabled(bool) override {}
};

struct TapFixture : ::testing::Test {
  zp::testing::RecordingMidiBackend backend;
  NoUi ui;
  zp::testing::FakeWireClock clock;
  zp::MidiLogQueue queue;
  // Declared last, so it is built after the objects it is given, and destroyed before them and
  // before the queue it may have as its tap.
  zp::MidiOutput out{backend, ui, clock};
  std::vector<Bytes> Taken() {
    std::vector<Bytes> bytes;
    for (const zp::SentMessage& m : queue.Take()) bytes.push_back(m.bytes);
    return bytes;
  }
};

using MidiLogTap = TapFixture;

TEST_F(MidiLogTap, WithoutATapNothingIsHandedOver) {
  out.SetPortSetting(2);
  out.AllNotesOff();
  out.SendProgramDump({});
  // 16 messages from All Notes Off and 4 from the dump call. Without this check the zero below
  // would also hold if nothing had been sent.
  ASSERT_EQ(backend.sent.size(), 20u);
  EXPECT_EQ(queue.Received(), 0u);
}

TEST_F(MidiLogTap, TheTapSeesWhatWentOutInOrderWithThePortsName) {
  out.SetPortSetting(2);
  out.SetSendTap(&queue);
  out.SendShortMessage(0x90, 60, 64);
  out.SendProgramDump({});
  const std::vector<zp::SentMessage> first = queue.Take();
  std::vector<Bytes> bytes;
  for (const zp::SentMessage& m : first) {
    bytes.push_back(m.bytes);
    EXPECT_EQ(m.port, "Port B");
  }
  EXPECT_EQ(bytes, backend.sent);
  // The editor's own port by its name.
  out.SetPortSetting(3);
  out.ReopenMidiOutput();
  out.SendShortMessage(0xB0, 91, 40);
  const std::vector<zp::SentMessage> taken = queue.Take();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].port, zp::kMapperName);
  // Taken away, it is told nothing more.
  out.SetSendTap(nullptr);
  out.SendShortMessage(0xB0, 93, 0);
  // One note, 4 messages for the dump call and 2 controllers make 7; the queue has 6, as the last
  // one went out after the tap was taken away.
  EXPECT_EQ(backend.sent.size(), 7u);
  EXPECT_EQ(queue.Received(), 6u);
}

TEST_F(MidiLogTap, WithSendNewestOnlyTheTapSeesTheDumpsThatWentOutNotThoseThatGaveWay) {
  // The sender thread is held in its first send, so that the dumps asked
  // for meanwhile wait, and all but the newest give way.
  std::mutex mutex;
  std::condition_variable changed;
  // hold keeps the sender thread waiting, holding says it has got there. Once that thread runs,
  // both are used under the mutex.
  bool hold = true, holding = false;
  backend.onSend = [&](const Bytes&) {
    std::unique_lock lock(mutex);
    if (!hold) return;
    holding = true;
    changed.notify_all();
    // The limit of 10 seconds keeps this thread from waiting for good if the test stops before it
    // clears hold.
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return !hold; });
  };
  out.SetPortSetting(1);
  out.SetSendNewestOnly(true);
  out.OpenMidiOutput();
  out.SetSendTap(&queue);
  zp::WorkingProgram w;
  const auto dump = [&](int step) {
    w.program[36] = static_cast<std::uint8_t>(step);
    out.SendProgramDump(w);
  };
  // Gives the sender thread a first message to be held in. The test goes on once holding is set,
  // so later dumps cannot slip out before the hold.
  dump(0);
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return holding; }));
  }
  // Taken while the sender thread hands messages over, as the window's
  // timer takes them.
  std::vector<Bytes> taken;
  for (int step = 1; step < 50; ++step) {
    dump(step);
    if (step % 10 == 0) out.SendShortMessage(0xD0, step, 0);
    for (Bytes& b : Taken()) taken.push_back(std::move(b));
    // Steps 1 to 25 are asked for while the thread is held and 26 to 49 after it is let go, so the
    // tap is tried in both states.
    if (step == 25) {
      std::lock_guard lock(mutex);
      hold = false;
      changed.notify_all();
    }
  }
  // Has to come before the last Taken and the comparison: messages still waiting would be missing
  // from the list or arrive while it is compared.
  out.Flush();
  for (Bytes& b : Taken()) taken.push_back(std::move(b));
  EXPECT_EQ(taken, backend.sent);
  // Fewer dumps went out than were asked for; the last always goes, and
  // the log has it last.
  const auto dumps = std::count_if(taken.begin(), taken.end(), [](const Bytes& b) { return b.size() > 3; });
  // Steps 0 to 49 ask for 50 dumps; the short messages are kept out of the count by their size of
  // at most 3 bytes.
  EXPECT_LT(dumps, 50);
  ASSERT_FALSE(taken.empty());
  // The last step put 49 into byte 36, where the Cutoff edit has to put it too, so the two dumps
  // must be equal.
  EXPECT_EQ(taken.back(), DumpOf({{ParamGroup::Vdf1, "Cutoff", 49}}));
  // Done while mutex, changed and hold still exist: onSend refers to these locals, and out
  // outlives them.
  out.SetSendNewestOnly(false);
}

}  // namespace
