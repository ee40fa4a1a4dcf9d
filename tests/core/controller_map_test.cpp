// Knobs mapped to parameters: the scaling of a controller's value to what
// the dialogs offer, the mappings and their settings, and the knobs at work
// on the program model.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/temp_dir.h"
#include "midi/controller_knobs.h"
#include "midi/controller_map.h"
#include "platform/profile_file.h"
#include "program/enumerations.h"
#include "program/params.h"
#include "program/program_buffers.h"
#include "support/params_by_name.h"
#include "support/recording_listener.h"

namespace {

using namespace zp;

using zp::testing::Param;

// Follows a controller value from the knob to the program. SetFromController scales 0 to 127 to a
// parameter's range and writes the bits; ControllerMap decides which parameter a knob belongs to
// and is saved to and loaded from an ini section; ControllerKnobs joins both with the program
// model, an open dialog and a clock. Arrivals are gathered until ArrivalsEnded, which makes them
// one send, and pauses between them decide where an undo step ends. Tests name parameters by group
// and name, and this lookup turns such a pair into its descriptor.
const ParamDescriptor& D(std::string_view group, std::string_view name) {
  return ProgramParameters()[Param(group, name)];
}

// Replaces only the low two bits of the flags byte, which hold the mode, and keeps its other bits
// as the default program has them.
ProgramData WithMode(OscMode mode) {
  ProgramData p = DefaultProgram();
  p[offs::kModeFlags] = static_cast<std::uint8_t>((p[offs::kModeFlags] & ~0x03) | static_cast<int>(mode));
  return p;
}

struct ScaleCase {
  std::string_view group, name;
  OscMode mode;
  // expected is in the units of FieldValue, which can be negative, as for octaves and levels
  // around 0.
  int controllerValue, expected;
};

TEST(ControllerScaling, NumbersLinearlyChoicesByBandsInTheRangeTheModeOffers) {
  // Plain numbers follow value * 99 / 127, rounded: 64 gives 49.9, so 50. Ranges around 0 are
  // split at 64: below it -99 + value * 99 / 64, above it (value - 64) * 99 / 63. Choices agree
  // with value * count / 128 rounded down, plus the lowest code: for three choices 42 gives 0.98,
  // so 0, and 43 gives 1.01, so 1.
  const ScaleCase cases[] = {
      {"VDF 1", "Cutoff", OscMode::Single, 0, 0},
      {"VDF 1", "Cutoff", OscMode::Single, 127, 99},
      {"VDF 1", "Cutoff", OscMode::Single, 64, 50},  // 49.9 rounded
      {"VDF 1", "Cutoff", OscMode::Single, 1, 1},    // 0.78 rounded
      {"VDF 1", "Attack Level", OscMode::Single, 0, -99},
      {"VDF 1", "Attack Level", OscMode::Single, 127, 99},
      // A range around 0 has its 0 at the knob's centre, each half linear.
      {"VDF 1", "Attack Level", OscMode::Single, 64, 0},
      {"VDF 1", "Attack Level", OscMode::Single, 63, -2},  // -99 + 97.45
      {"VDF 1", "Attack Level", OscMode::Single, 65, 2},   // 1.57
      {"VDF 1", "Attack Level", OscMode::Single, 32, -49},  // -49.5, halves up
      {"OSC Basic", "Interval", OscMode::Double, 64, 0},
      {"OSC Basic", "Interval", OscMode::Double, 63, 0},  // -12 + 11.8
      {"OSC Basic", "Interval", OscMode::Double, 0, -12},
      {"OSC Basic", "Interval", OscMode::Double, 127, 12},
      {"VDF 1", "Keyboard Tracking Center Key", OscMode::Single, 60, 60},
      {"Pitch MG 1", "Frequency Mod AFT + Mod1", OscMode::Single, 127, 9},
      // Two values: the lower half and the upper half.
      {"OSC Basic", "Hold", OscMode::Single, 63, 0},
      {"OSC Basic", "Hold", OscMode::Single, 64, 1},
      // Three: 0-42, 43-85, 86-127.
      {"OSC Basic", "OSC Mode", OscMode::Single, 42, 0},
      {"OSC Basic", "OSC Mode", OscMode::Single, 43, 1},
      {"OSC Basic", "OSC Mode", OscMode::Single, 85, 1},
      {"OSC Basic", "OSC Mode", OscMode::Single, 86, 2},
      {"VDF 1", "Velocity Sense AT", OscMode::Single, 0, -1},
      {"VDF 1", "Velocity Sense AT", OscMode::Single, 127, 1},
      // Four octaves from 32' (code -2): bands of 32.
      {"OSC Basic", "OSC1 Octave", OscMode::Single, 31, -2},
      {"OSC Basic", "OSC1 Octave", OscMode::Single, 32, -1},
      {"OSC Basic", "OSC1 Octave", OscMode::Single, 127, 1},
      {"VDF MG", "Waveform", OscMode::Single, 127, 4},
      // OSC1's multisound: the whole list, or the four drum kits in Drums mode.
      {"OSC Basic", "OSC1 Multi Sound", OscMode::Single, 127, kMultiSoundListSize - 1},
      {"OSC Basic", "OSC1 Multi Sound", OscMode::Drums, 127, kDrumKitListSize - 1},
      {"OSC Basic", "OSC1 Multi Sound", OscMode::Drums, 32, 1},
  };
  for (const ScaleCase& c : cases) {
    // Each row gets a fresh program, since the OSC Mode rows change the very mode that the range
    // of other parameters depends on.
    ProgramData p = WithMode(c.mode);
    const ParamDescriptor& d = D(c.group, c.name);
    // The result is not asserted: it is false when the program already holds the wanted value,
    // which is no failure here.
    SetFromController(p, d, c.controllerValue);
    EXPECT_EQ(FieldValue(p, d), c.expected) << c.group << "/" << c.name << " at " << c.controllerValue;
  }
}

TEST(ControllerScaling, OnlyTheParameterChangesNeverABitNoDialogShows) {
  ProgramData p = WithMode(OscMode::Single);
  p[offs::kVdfModWave] = 0x98;  // every unused bit of the byte set, Triangle, OSC Select Off
  ProgramData expected = p;
  ASSERT_TRUE(SetFromController(p, D("VDF MG", "OSC Select"), 127));
  // The top choice sets both bits of the field, 0x60, and the byte goes from 0x98 to 0xF8.
  // Comparing the whole program also catches a change in any other byte.
  expected[offs::kVdfModWave] = 0x98 | 0x60;
  EXPECT_EQ(p, expected);
  // Already there: nothing changes.
  EXPECT_FALSE(SetFromController(p, D("VDF MG", "OSC Select"), 120));
}

TEST(ControllerScaling, OscillatorTwoIsLockedOutsideDoubleAsInTheDialogs) {
  ProgramData p = WithMode(OscMode::Single);
  const ProgramData before = p;
  EXPECT_FALSE(SetFromController(p, D("VDF 2", "Cutoff"), 0));
  // The lock goes by oscillator and not by dialog group: OSC2 Level sits in the shared basic group
  // and is refused as well.
  EXPECT_FALSE(SetFromController(p, D("OSC Basic", "OSC2 Level"), 0));
  EXPECT_EQ(p, before);
  p = WithMode(OscMode::Double);
  EXPECT_TRUE(SetFromController(p, D("VDF 2", "Cutoff"), 0));
}

TEST(ControllerScaling, IntoDrumsOscOneTakesTheFirstKit) {
  ProgramData p = WithMode(OscMode::Single);
  const ParamDescriptor& osc1 = D("OSC Basic", "OSC1 Multi Sound");
  // 50 is a valid multisound but lies beyond the drum kits, so it would be no offered value once
  // the mode is Drums.
  SetFieldValue(p, osc1, 50);
  ASSERT_TRUE(SetFromController(p, D("OSC Basic", "OSC Mode"), 127));
  EXPECT_EQ(FieldValue(p, osc1), 0);
  EXPECT_TRUE(HoldsOfferedValue(p, osc1));
}

TEST(ControllerMapping, AControllerSetsOneParameterLearningItAgainMovesIt) {
  ControllerMap map;
  // The address is the channel, counted from 0, then the controller number.
  const ControllerAddress knob{0, 74};
  ASSERT_TRUE(map.Map(Param("VDF 1", "Cutoff"), knob));
  ASSERT_TRUE(map.Map(Param("VDF 1", "EG Intensity"), knob));
  // Learning a knob a second time takes it from its first parameter, which is then left without
  // any.
  EXPECT_FALSE(map.AddressOf(Param("VDF 1", "Cutoff")));
  EXPECT_EQ(map.ParameterAt(knob), Param("VDF 1", "EG Intensity"));
  // The same controller on another channel is another knob.
  ASSERT_TRUE(map.Map(Param("VDF 1", "Cutoff"), {1, 74}));
  EXPECT_EQ(map.Count(), 2u);
  // Channel mode messages and unused bits are never mapped.
  EXPECT_FALSE(map.Map(Param("VDF 1", "Cutoff"), {0, 123}));
  EXPECT_FALSE(map.Map(Param("VDF MG", "Unused Bits of Byte 16"), {0, 20}));
  // A refused mapping returns false and leaves the existing ones in place, so the count stays at
  // 2.
  EXPECT_EQ(map.Count(), 2u);
}

TEST(ControllerSettings, RoundTripWritesOneKeyAParameterAndTakesMovedOnesAway) {
  TempDir dir;
  const platform::ProfileFile settings(dir.File("vxzp.ini"));
  ControllerMap before;
  ControllerMap map;
  map.Map(Param("VDF 1", "Cutoff"), {0, 74});
  map.Map(Param("Pitch MG 2", "Key Sync"), {15, 0});
  // Saving compares two maps and writes the difference, so the map as it was at the last save has
  // to be passed along with the new one.
  SaveControllerChanges(settings, before, map);
  // A value is the controller, then the channel counted from 1: {15, 0} becomes "0 16".
  EXPECT_EQ(ReadText(dir.File("vxzp.ini")), "[Controllers]\nVDF 1/Cutoff=74 1\nPitch MG 2/Key Sync=0 16\n");
  EXPECT_EQ(LoadControllerMap(settings), map);

  ControllerMap moved = map;
  moved.Map(Param("VDF 1", "EG Intensity"), {0, 74});
  SaveControllerChanges(settings, map, moved);
  // The moved knob's old key is gone and its new one is appended, while the Key Sync line stays as
  // it was. Had the Cutoff key stayed, the file would name controller 74 twice.
  EXPECT_EQ(ReadText(dir.File("vxzp.ini")), "[Controllers]\nPitch MG 2/Key Sync=0 16\nVDF 1/EG Intensity=74 1\n");
  EXPECT_EQ(LoadControllerMap(settings), moved);
}

TEST(ControllerSettings, NothingChangedWritesNothing) {
  TempDir dir;
  const platform::ProfileFile settings(dir.File("vxzp.ini"));
  ControllerMap map;
  map.Map(Param("VDF 1", "Cutoff"), {0, 74});
  SaveControllerChanges(settings, map, map);
  // With no difference between the maps the file is not even created.
  EXPECT_FALSE(std::filesystem::exists(dir.File("vxzp.ini")));
}

TEST(ControllerSettings, ADamagedEntryIsPassedOverByItself) {
  TempDir dir;
  WriteText(dir.File("vxzp.ini"),
            "[Controllers]\n"
            "vdf 1 / cutoff = 74 1\n"          // case and blanks do not matter
            "VDF 1/No Such Thing=75 1\n"       // no parameter of that name
            "VDF 9/Cutoff=76 1\n"              // no group
            "VDF 1/EG Intensity=seventy 1\n"   // no number
            "VDF 1/Attack Time=77 17\n"        // no channel 17
            "VDF 1/Decay Time=123 1\n"         // a channel mode message
            "VDF 1/Slope Time=78\n"            // no channel
            "VDF 1/Release Time=79 1 2\n"      // more than the pair
            "VDF MG/Unused Bits of Byte 16=80 1\n"
            "VDA 1/Attack Time=74 1\n"         // the controller is taken
            "VDF 1/Cutoff=81 1\n"              // the parameter comes again: the first counts
            "VDA 1/Decay Time=74 2\n"
            "[Other]\nVDA 1/Release Time=82 1\n");
  // Two entries survive. While loading, the first claim on a controller or a parameter counts and
  // later ones are dropped, the reverse of Map, where the newest claim wins. That is why VDA
  // 1/Attack Time gets nothing and Cutoff stays at 74.
  const ControllerMap map = LoadControllerMap(platform::ProfileFile(dir.File("vxzp.ini")));
  EXPECT_EQ(map.Count(), 2u);
  EXPECT_EQ(map.ParameterAt({0, 74}), Param("VDF 1", "Cutoff"));
  EXPECT_EQ(map.ParameterAt({1, 74}), Param("VDA 1", "Decay Time"));
}

// The knobs at work on a program model, with a clock the test moves and a
// parameter dialog the test opens.
struct KnobsTest : ::testing::Test, KnobDialogs {
  void SetUp() override {
    ASSERT_TRUE(model.ResetToDefault());
    // Resetting the model may already have reached the listener; the tests count only what comes
    // after.
    fx.Clear();
  }
  int OpenPanel() const override { return openPanel; }
  // Plays the part of the open dialog: it notes the control moved and puts the value into the
  // model, where the knobs' later send picks it up.
  bool MoveControl(const ParamDescriptor& d, int value) override {
    moved.push_back(std::string(d.name) + " " + std::to_string(value));
    model.SetParam(d.offset, value);
    return true;
  }
  void Turn(int controller, std::initializer_list<int> values) {
    // Every value has to be answered with true, which means that the knob is mapped and the
    // message is not passed on.
    for (int v : values) EXPECT_TRUE(knobs.ControllerArrived({0, controller, v}));
  }
  // Maps a knob the way a user would: ask, then turn it once. The value 5 serves only to identify
  // the controller, and ArrivalsEnded closes that burst before the test's own begins.
  void Learn(std::string_view group, std::string_view name, int controller) {
    knobs.Learn(Param(group, name));
    EXPECT_TRUE(knobs.ControllerArrived({0, controller, 5}));
    knobs.ArrivalsEnded();
  }

  std::chrono::steady_clock::time_point now{};
  zp::testing::RecordingListener fx;
  ProgramModel model{fx};
  int openPanel = 0;
  std::vector<std::string> moved;
  // Comes last because it is given the model and reads now through the lambda, and both have to
  // exist first.
  ControllerKnobs knobs{model, *this, [this] { return now; }};
};

TEST_F(KnobsTest, LearnMapsTheNextControllerAndSetsNothing) {
  // Nothing is mapped or being learned yet, so the message goes its usual way.
  EXPECT_FALSE(knobs.ControllerArrived({0, 74, 10}));  // not mapped: passed through
  Learn("VDF 1", "Cutoff", 74);
  EXPECT_FALSE(knobs.Learning());
  EXPECT_EQ(knobs.Map().ParameterAt({0, 74}), Param("VDF 1", "Cutoff"));
  EXPECT_TRUE(fx.sent.empty());
  // A channel mode message does not end the wait.
  knobs.Learn(Param("VDF 1", "EG Intensity"));
  // 123 belongs to the channel mode messages, which Map refuses. A keyboard may send one by
  // itself, and learning it would tie the parameter to no knob.
  EXPECT_FALSE(knobs.ControllerArrived({0, 123, 0}));
  EXPECT_TRUE(knobs.Learning());
}

TEST_F(KnobsTest, ABurstIsOneSendWithTheNewestValueOfEachParameter) {
  Learn("VDF 1", "Cutoff", 74);
  Learn("VDF 1", "EG Intensity", 71);
  Turn(74, {0, 20, 127, 64});
  Turn(71, {10, 0});
  // Nothing is sent until here. Of 0, 20, 127 and 64 only the last counts, and 64 scales to 50.
  knobs.ArrivalsEnded();
  ASSERT_EQ(fx.sent.size(), 1u);
  EXPECT_EQ(FieldValue(fx.sent.back(), D("VDF 1", "Cutoff")), 50);
  EXPECT_EQ(FieldValue(fx.sent.back(), D("VDF 1", "EG Intensity")), 0);
  EXPECT_EQ(model.Committed(), fx.sent.back());
  EXPECT_NE(std::find(fx.calls.begin(), fx.calls.end(), "panel 107"), fx.calls.end());
  EXPECT_NE(std::find(fx.calls.begin(), fx.calls.end(), "modified"), fx.calls.end());
}

TEST_F(KnobsTest, ATurnBetweenPausesIsOneUndoStep) {
  Learn("VDF 1", "Cutoff", 74);
  Learn("VDF 1", "EG Intensity", 71);
  const ProgramData start = model.Committed();
  for (int v = 0; v < 10; ++v) {
    Turn(74, {v * 10});
    Turn(71, {v * 5});
    knobs.ArrivalsEnded();
    // Turns 900 ms apart still belong together, although the ten rounds last 9 seconds in all: the
    // pause since the last turn decides, not the length of the whole movement.
    now += std::chrono::milliseconds(900);
  }
  EXPECT_EQ(model.UndoSteps(), 1u);
  // Two parameters moved in this step, so it has the general name; a step with a single parameter
  // is named after it.
  EXPECT_EQ(model.UndoName(), "Controllers");
  // With the 900 ms from the loop's last round the pause is now 1900 ms, enough to start a second
  // step.
  now += std::chrono::seconds(1);
  Turn(74, {127});
  knobs.ArrivalsEnded();
  EXPECT_EQ(model.UndoSteps(), 2u);
  EXPECT_EQ(model.UndoName(), "VDF 1 Cutoff");
  ASSERT_TRUE(model.Undo());
  ASSERT_TRUE(model.Undo());
  EXPECT_EQ(model.Committed(), start);
}

TEST_F(KnobsTest, WhileADialogIsOpenOnlyItsOwnKnobsMoveItsControlsAndOneSendFollows) {
  Learn("VDF 1", "Cutoff", 74);
  Learn("VDA 1", "Attack Time", 73);
  model.BeginDialog();
  openPanel = 107;
  fx.Clear();
  Turn(74, {127, 0});
  // Attack Time is not in the open dialog. The knob is still taken, as Turn checks, but moves
  // nothing.
  Turn(73, {0});
  knobs.ArrivalsEnded();
  // The two values of the burst reach the control as one move with the newest, 0.
  EXPECT_EQ(moved, (std::vector<std::string>{"Cutoff 0"}));
  EXPECT_EQ(fx.calls, (std::vector<std::string>{"transmit"}));
  // The dialog is still open and its changes are not committed, so there is no step to undo yet.
  EXPECT_EQ(model.UndoSteps(), 0u);
}

TEST_F(KnobsTest, WhileComparingTheKnobsChangeNothing) {
  Learn("VDF 1", "Cutoff", 74);
  ASSERT_TRUE(model.SetComparing(true));
  const ProgramData before = model.Working().program;
  fx.Clear();
  // Turn expects true here too: while comparing, mapped knobs are swallowed and not passed on.
  Turn(74, {0});
  knobs.ArrivalsEnded();
  EXPECT_TRUE(fx.sent.empty());
  EXPECT_EQ(model.Working().program, before);
}

}  // namespace
