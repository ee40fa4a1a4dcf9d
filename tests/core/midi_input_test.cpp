// The MIDI input: what is passed through to the output and how, what the
// controller sink is offered, the queue between the MIDI system's thread and
// the user interface, and the input's settings keys.

#include <gtest/gtest.h>

#include <thread>

#include "midi/midi_input.h"
#include "midi/midi_output.h"
#include "midi/midi_settings.h"
#include "support/recording_midi.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class NoUi : public zp::MidiOutputUi {
 public:
  void ShowMidiWarning(std::string_view) override {}
  void SetAllNotesOffEnabled(bool) override {}
};

// Takes the controllers in `taken` (channel, controller), records every offer.
class RecordingSink : public zp::ControllerSink {
 public:
  std::vector<std::pair<int, int>> taken;
  std::vector<Bytes> offered;  // channel, controller, value
  std::vector<std::size_t> endedAfter;  // how many offers there were at each end
  bool ControllerArrived(const zp::ControllerEvent& e) override {
    offered.push_back({static_cast<std::uint8_t>(e.channel), static_cast<std::uint8_t>(e.controller),
                       static_cast<std::uint8_t>(e.value)});
    return std::find(taken.begin(), taken.end(), std::pair{e.channel, e.controller}) != taken.end();
  }
  void ArrivalsEnded() override { endedAfter.push_back(offered.size()); }
};

std::vector<zp::InputMessage> Arrivals(const std::vector<Bytes>& messages) {
  std::vector<zp::InputMessage> out;
  for (const Bytes& b : messages) {
    zp::InputMessage m;
    m.size = b.size();
    std::copy(b.begin(), b.end(), m.bytes.begin());
    out.push_back(m);
  }
  return out;
}

struct Fixture : ::testing::Test {
  Fixture() {
    out.SetPortSetting(1);
    out.SetMidiChannel(4);
  }
  zp::testing::RecordingMidiBackend backend;
  NoUi ui;
  zp::testing::FakeWireClock clock;
  zp::MidiOutput out{backend, ui, clock};
  zp::MidiThrough through;
};
using MidiThroughTest = Fixture;

TEST_F(MidiThroughTest, PassesNotesBendPressureModulationAndSustainOnTheEditorsChannel) {
  struct Case {
    Bytes in;
    Bytes out;  // empty: nothing goes out
  };
  const Case cases[] = {
      {{0x90, 60, 100}, {0x94, 60, 100}},  // note on
      {{0x80, 60, 64}, {0x84, 60, 64}},    // note off
      {{0x9F, 62, 0}, {0x94, 62, 0}},      // a note on of velocity 0 is a note off
      {{0xE3, 0, 96}, {0xE4, 0, 96}},      // pitch bend
      {{0xD0, 80}, {0xD4, 80}},            // channel pressure
      {{0xB0, 1, 70}, {0xB4, 1, 70}},      // modulation
      {{0xBF, 64, 127}, {0xB4, 64, 127}},  // sustain
      {{0xB0, 7, 100}, {}},                // volume: not passed
      {{0xB0, 120, 0}, {}},                // all sound off: the editor's All Notes Off sends it
      {{0xC0, 5}, {}},                     // program change
      {{0xA0, 60, 30}, {}},                // key pressure
  };
  for (const Case& c : cases) {
    backend.sent.clear();
    through.Route(Arrivals({c.in}), out);
    EXPECT_EQ(backend.sent, c.out.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{c.out})
        << "status " << int(c.in[0]) << " data " << int(c.in[1]);
  }
}

TEST_F(MidiThroughTest, PassThroughOffPassesNothing) {
  through.SetPassThrough(false);
  through.Route(Arrivals({{0x90, 60, 100}, {0x80, 60, 0}, {0xE0, 0, 96}, {0xD0, 80}, {0xB0, 1, 70}, {0xB0, 64, 127}}),
                out);
  EXPECT_TRUE(backend.sent.empty());
}

TEST_F(MidiThroughTest, ReleaseLetsGoOfHeldKeysAndPutsAHeldPedalAndMovedWheelsBackAtRestWhereTheyWent) {
  // Two keys down and one up again, sustain held and the bend moved on
  // channel 5, the modulation moved and back.
  through.Route(Arrivals({{0x90, 60, 100}, {0x90, 64, 90}, {0x90, 67, 80}, {0x80, 64, 0}, {0xB0, 64, 127},
                          {0xE0, 0, 96}, {0xB0, 1, 70}, {0xB0, 1, 0}}),
                out);
  out.SetMidiChannel(1);
  backend.sent.clear();
  through.Release(out);
  EXPECT_EQ(backend.sent,
            (std::vector<Bytes>{{0x84, 60, 0x40}, {0x84, 67, 0x40}, {0xB4, 64, 0}, {0xE4, 0, 0x40}}));
  // Once let go of and at rest there is nothing more to put back.
  backend.sent.clear();
  through.Route(Arrivals({{0x90, 60, 100}, {0x90, 60, 0}, {0xB0, 64, 127}, {0xB0, 64, 0}, {0xE0, 0, 96},
                          {0xE0, 0, 0x40}}),
                out);
  backend.sent.clear();
  through.Release(out);
  through.Release(out);
  EXPECT_TRUE(backend.sent.empty());
}

TEST_F(MidiThroughTest, ANoteOffGoesWhereItsNoteOnWentAfterAChannelChange) {
  through.Route(Arrivals({{0x90, 60, 100}}), out);
  out.SetMidiChannel(1);
  through.Route(Arrivals({{0x80, 60, 64}, {0x90, 61, 90}, {0x80, 61, 0}}), out);
  EXPECT_EQ(backend.sent, (std::vector<Bytes>{{0x94, 60, 100}, {0x84, 60, 64}, {0x91, 61, 90}, {0x81, 61, 0}}));
}

// The same key down twice, the channel changed between: each note off goes
// to one of the channels, oldest first, and Release lets go of the rest.
TEST_F(MidiThroughTest, TheSameKeyDownOnTwoChannelsIsLetGoOfOnBoth) {
  through.Route(Arrivals({{0x90, 100, 64}}), out);
  out.SetMidiChannel(1);
  through.Route(Arrivals({{0x90, 100, 64}, {0x90, 100, 64}, {0x80, 100, 0}}), out);
  through.Release(out);
  EXPECT_EQ(backend.sent, (std::vector<Bytes>{{0x94, 100, 64}, {0x91, 100, 64}, {0x91, 100, 64}, {0x84, 100, 0},
                                              {0x81, 100, 0x40}}));
  backend.sent.clear();
  through.Release(out);
  EXPECT_TRUE(backend.sent.empty());
}

TEST_F(MidiThroughTest, APedalOrWheelLeftAwayFromRestIsPutBackWhereItWentBeforeItMovesOnANewChannel) {
  through.Route(Arrivals({{0xB0, 64, 127}, {0xB0, 1, 70}, {0xE0, 0, 96}}), out);
  out.SetMidiChannel(1);
  backend.sent.clear();
  // The pedal let up and the wheels back; then the pedal down again.
  through.Route(Arrivals({{0xB0, 64, 0}, {0xB0, 1, 0}, {0xE0, 0, 0x40}, {0xB0, 64, 127}}), out);
  EXPECT_EQ(backend.sent, (std::vector<Bytes>{{0xB4, 64, 0}, {0xB1, 64, 0}, {0xB4, 1, 0}, {0xB1, 1, 0},
                                              {0xE4, 0, 0x40}, {0xE1, 0, 0x40}, {0xB1, 64, 127}}));
  backend.sent.clear();
  through.Release(out);
  EXPECT_EQ(backend.sent, (std::vector<Bytes>{{0xB1, 64, 0}}));
}

TEST_F(MidiThroughTest, TheSinkIsOfferedEveryControllerInOrderAndWhatItTakesIsNotPassed) {
  RecordingSink sink;
  sink.taken = {{0, 1}, {2, 74}};
  through.SetSink(&sink);
  through.Route(Arrivals({{0xB0, 1, 10}, {0x90, 60, 100}, {0xB0, 64, 127}, {0xB2, 74, 5}, {0xB0, 7, 9},
                          {0xB3, 1, 20}}),
                out);
  EXPECT_EQ(sink.offered, (std::vector<Bytes>{{0, 1, 10}, {0, 64, 127}, {2, 74, 5}, {0, 7, 9}, {3, 1, 20}}));
  // A burst of taken controllers ends before the next message that goes out.
  EXPECT_EQ(sink.endedAfter, (std::vector<std::size_t>{1, 5}));
  // Modulation on channel 1 was taken; on channel 4 it was not.
  EXPECT_EQ(backend.sent, (std::vector<Bytes>{{0x94, 60, 100}, {0xB4, 64, 127}, {0xB4, 1, 20}}));

  // A batch without a controller ends nothing.
  through.Route(Arrivals({{0x90, 61, 100}}), out);
  EXPECT_EQ(sink.endedAfter.size(), 2u);
  // With pass-through off the sink still gets its controllers.
  through.SetPassThrough(false);
  backend.sent.clear();
  through.Route(Arrivals({{0xB0, 64, 0}, {0xB2, 74, 6}}), out);
  EXPECT_EQ(sink.offered.size(), 7u);
  EXPECT_EQ(sink.endedAfter, (std::vector<std::size_t>{1, 5, 7}));
  EXPECT_TRUE(backend.sent.empty());
}

// What a knob's values send (a dump, here a marker) leaves before the notes,
// bend, pressure and pedal that arrived after the knob, and a burst of knob
// messages still ends once.
TEST_F(MidiThroughTest, AKnobsSendGoesOutBeforeWhatArrivedAfterIt) {
  struct KnobSink : zp::ControllerSink {
    zp::MidiOutput* out = nullptr;
    int pending = 0;
    bool ControllerArrived(const zp::ControllerEvent& e) override {
      if (e.controller != 74) return false;
      pending = e.value;
      return true;
    }
    void ArrivalsEnded() override { out->SendShortMessage(0xB0, 99, pending); }
  } sink;
  sink.out = &out;
  through.SetSink(&sink);
  struct Case {
    Bytes after;
    Bytes passed;
  };
  for (const Case& c : {Case{{0x90, 60, 100}, {0x94, 60, 100}}, Case{{0xE0, 0, 90}, {0xE4, 0, 90}},
                        Case{{0xD0, 30}, {0xD4, 30}}, Case{{0xB0, 64, 127}, {0xB4, 64, 127}}}) {
    backend.sent.clear();
    through.Route(Arrivals({{0xB0, 74, 1}, {0xB0, 74, 2}, c.after, {0xB0, 74, 3}}), out);
    EXPECT_EQ(backend.sent, (std::vector<Bytes>{{0xB0, 99, 2}, c.passed, {0xB0, 99, 3}}));
  }
}

TEST(MidiInput, QueuesChannelMessagesAndWakesOnceUntilTheyAreTaken) {
  zp::testing::FakeMidiInput backend;
  zp::MidiInput input(backend);
  int wakes = 0;
  input.SetWake([&] { ++wakes; });
  input.SetPortName("Knobs B");
  input.Reopen();
  ASSERT_TRUE(input.IsOpen());
  EXPECT_EQ(backend.Events(), (std::vector<std::string>{"open 1"}));
  std::thread midiThread([&] {
    backend.Play({{0x90, 60, 100}, {0xF8, 0}, {0xF0, 0x42, 0xF7}, {0xB0, 1, 3}, {0xFE}, {0xD0, 9}});
  });
  midiThread.join();
  EXPECT_EQ(wakes, 1);
  const auto taken = input.TakeArrivals();
  ASSERT_EQ(taken.size(), 3u);  // the system messages are dropped
  EXPECT_EQ(taken[1].bytes[0], 0xB0);
  EXPECT_EQ(taken[2].size, 2u);
  backend.Play({{0x80, 60, 0}});
  EXPECT_EQ(wakes, 2);
  input.SetPortName("");
  EXPECT_FALSE(input.IsOpen());
  EXPECT_EQ(backend.Events().back(), "close");
}

// What the MIDI system hands over, event by event, read by the MIDI rules:
// only whole channel messages are queued, status byte first.
TEST(MidiInput, ReadsTheEventsAsOneStreamOfMidiAndQueuesWholeChannelMessagesOnly) {
  struct Case {
    const char* what;
    std::vector<Bytes> events;
    std::vector<Bytes> queued;
  };
  Bytes longExclusive{0xF0, 0x7E};
  longExclusive.resize(100'000, 0x11);
  const Case cases[] = {
      {"a System Exclusive without its F7, then notes",
       {{0x90, 60, 100}, {0xF0, 0x7E, 0x00}, {0x80, 60, 64}, {0x90, 62, 90}},
       {{0x90, 60, 100}, {0x80, 60, 64}, {0x90, 62, 90}}},
      {"a System Exclusive ended by the status byte after it", {{0xF0, 0x7E, 0x00, 0x90, 60, 100}}, {{0x90, 60, 100}}},
      {"a System Exclusive far longer than any message, never ended",
       {longExclusive, {0x01, 0x02}, {0x90, 60, 100}},
       {{0x90, 60, 100}}},
      {"running status within one event",
       {{0x90, 0x3C, 0x40, 0x3E, 0x40, 0x40, 0x00}},
       {{0x90, 0x3C, 0x40}, {0x90, 0x3E, 0x40}, {0x90, 0x40, 0x00}}},
      {"running status across events",
       {{0x90, 60, 100}, {62, 90}, {0xB3, 1, 10}, {1, 20}, {0xC0, 5, 6}, {7}, {0xD2, 30}, {31}},
       {{0x90, 60, 100}, {0x90, 62, 90}, {0xB3, 1, 10}, {0xB3, 1, 20}, {0xC0, 5}, {0xC0, 6}, {0xC0, 7},
        {0xD2, 30}, {0xD2, 31}}},
      {"a message split across events", {{0x90}, {60}, {100, 62}, {90}}, {{0x90, 60, 100}, {0x90, 62, 90}}},
      {"a note with FF for its data", {{0x90, 0xFF, 0xFF}}, {}},
      {"a pedal with FF for its value", {{0xB0, 0x40, 0xFF}}, {}},
      {"a bend whose data are a System Exclusive and a bend", {{0xE0, 0xF0, 0xE4}}, {}},
      {"a status byte where a data byte belongs ends the message and begins the next",
       {{0x90, 60, 0x80, 60, 64}, {0xB0, 0xE0, 0, 64}},
       {{0x80, 60, 64}, {0xE0, 0, 64}}},
      {"data bytes with no status before them", {{60, 100}, {0x90, 60, 100}}, {{0x90, 60, 100}}},
      {"real-time bytes inside a note and between its bytes",
       {{0x90, 0xF8, 60, 0xFE, 100}, {0x80, 60}, {0xF8}, {0xFF}, {64}},
       {{0x90, 60, 100}, {0x80, 60, 64}}},
      {"real-time bytes inside a System Exclusive leave it going",
       {{0xF0, 0x7E, 0xF8, 0x00}, {0xFA}, {0x01, 0x02}, {0xFE, 0x03, 0xF7}, {0x90, 60, 100}},
       {{0x90, 60, 100}}},
      {"real-time bytes alone keep running status", {{0x90, 60, 100}, {0xF8}, {0xFE}, {62, 90}},
       {{0x90, 60, 100}, {0x90, 62, 90}}},
      {"system common messages are taken with their data and end running status",
       {{0x90, 60, 100}, {0xF1, 0x10}, {62, 90}, {0xF2, 0x10, 0x20}, {0xF3, 0x05}, {0xF6}, {64, 80}, {0xF4}, {0xF5},
        {0x90, 65, 70}},
       {{0x90, 60, 100}, {0x90, 65, 70}}},
      {"a system common message inside a note ends it", {{0x90, 60, 0xF3, 5}, {100}}, {}},
      {"an F7 alone is nothing, and ends running status", {{0xF7}, {0x90, 60, 100, 0xF7, 62, 90}}, {{0x90, 60, 100}}},
      {"an ended System Exclusive between notes", {{0x90, 60, 100, 0xF0, 0x7E, 0x00, 0xF7, 0x80, 60, 0}},
       {{0x90, 60, 100}, {0x80, 60, 0}}},
  };
  for (const Case& c : cases) {
    zp::testing::FakeMidiInput backend;
    zp::MidiInput input(backend);
    input.SetPortName("Keys A");
    input.Reopen();
    ASSERT_TRUE(backend.Play(c.events)) << c.what;
    std::vector<Bytes> queued;
    for (const zp::InputMessage& m : input.TakeArrivals()) {
      queued.emplace_back(m.bytes.begin(), m.bytes.begin() + static_cast<std::ptrdiff_t>(m.size));
    }
    EXPECT_EQ(queued, c.queued) << c.what;
  }
}

// A message the port before had begun is not finished by the next one's bytes.
TEST(MidiInput, APortOpenedBeginsItsStreamAfresh) {
  zp::testing::FakeMidiInput backend;
  zp::MidiInput input(backend);
  input.SetPortName("Keys A");
  input.Reopen();
  ASSERT_TRUE(backend.Play({{0x90, 60, 100}, {0x90, 62}}));
  input.SetPortName("Knobs B");
  input.Reopen();
  ASSERT_TRUE(backend.Play({{100}, {64, 80}}));  // a velocity, then a note in running status
  ASSERT_EQ(input.TakeArrivals().size(), 1u);
}

TEST(MidiInput, APortThatGoesIsClosedAndOpenedAgainWhenItIsBack) {
  zp::testing::FakeMidiInput backend;
  zp::MidiInput input(backend);
  input.SetPortName("Knobs B");
  input.OpenInBackground();
  input.InputPortNames();  // once the open in the background is done
  ASSERT_TRUE(input.IsOpen());
  EXPECT_FALSE(input.WatchPort()) << "still there";
  backend.SetPorts({"Keys A"});
  EXPECT_TRUE(input.WatchPort()) << "the look that finds it gone says so";
  EXPECT_FALSE(input.IsOpen());
  EXPECT_FALSE(input.WatchPort()) << "once";
  backend.SetPorts({"Other", "Keys A", "Knobs B"});
  EXPECT_FALSE(input.WatchPort());
  EXPECT_TRUE(input.IsOpen());
  EXPECT_EQ(backend.Events().back(), "open 2");

  // Gone and back between two looks: listed, but no longer connected.
  backend.connected = false;
  EXPECT_TRUE(input.WatchPort()) << "the look that finds its connection gone says so";
  backend.connected = true;
  EXPECT_TRUE(input.IsOpen());
  EXPECT_EQ(backend.Events(), (std::vector<std::string>{"open 1", "close", "open 2", "close", "open 2"}));
  EXPECT_FALSE(input.WatchPort());
}

TEST(MidiInputSettings, RoundTripWritingOnlyTheKeysThatChanged) {
  TempDir dir;
  const zp::platform::ProfileFile ini(dir.File("vxzp.ini"));
  zp::MidiInputSettings stored = zp::ReadMidiInputSettings(ini);
  EXPECT_EQ(stored, (zp::MidiInputSettings{"", true}));  // None, notes passed
  zp::WriteMidiInputSettings(ini, stored, stored);
  EXPECT_EQ(ReadText(ini.Path()), "");  // nothing changed, nothing written

  zp::WriteMidiInputSettings(ini, {"UM-ONE:UM-ONE MIDI 1 20:0", true}, stored);
  EXPECT_EQ(ReadText(ini.Path()), "[ZP-40 Voxandel]\nMIDIInputName=UM-ONE:UM-ONE MIDI 1 20:0\n");
  zp::WriteMidiInputSettings(ini, {"UM-ONE:UM-ONE MIDI 1 20:0", false}, stored);
  EXPECT_EQ(zp::ReadMidiInputSettings(ini), (zp::MidiInputSettings{"UM-ONE:UM-ONE MIDI 1 20:0", false}));
  EXPECT_EQ(stored, zp::ReadMidiInputSettings(ini));
  EXPECT_NE(ReadText(ini.Path()).find("PassNotesThrough=0\n"), std::string::npos);
}

}  // namespace
