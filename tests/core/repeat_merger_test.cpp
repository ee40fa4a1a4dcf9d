// Which presses of a scroll key are steps when the control takes each step
// more slowly than the window system repeats a held key.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/repeat_merger.h"

namespace {

using zp::platform::RepeatMerger;
using Messages = RepeatMerger::Messages;

constexpr int kRightPlace = 114, kLeftPlace = 113;
constexpr int kRight = 1, kLeft = 2;
const RepeatMerger::Message downR{true, kRight}, upR{false, kRight}, downL{true, kLeft}, upL{false, kLeft};

// The window system's clock runs this far behind ours.
constexpr std::int64_t kClockOffset = 7000;

// One input: a press or release made at `made` (ms of the window system's
// clock) and handled `late` ms after that, or a Settle when the input that
// had come is handled, at `made` on the same scale, or the control losing
// the keyboard.
struct In {
  enum Kind { Press, Release, Settle, Leave } kind;
  int place;
  int key;
  std::int64_t made;
  std::int64_t late;
};
In P(std::int64_t made, std::int64_t late, int place = kRightPlace, int key = kRight) {
  return {In::Press, place, key, made, late};
}
In R(std::int64_t made, std::int64_t late, int place = kRightPlace, int key = kRight) {
  return {In::Release, place, key, made, late};
}
In PL(std::int64_t made, std::int64_t late) { return P(made, late, kLeftPlace, kLeft); }
In RL(std::int64_t made, std::int64_t late) { return R(made, late, kLeftPlace, kLeft); }
In S(std::int64_t at) { return {In::Settle, 0, 0, at, 0}; }
In Leave() { return {In::Leave, 0, 0, 0, 0}; }

// The messages of a sequence, and at its end those of every release that
// waited (the key stayed up). `clockStart` is where the window system's
// clock stood at time 0.
Messages Merge(const std::vector<In>& inputs, std::uint32_t clockStart) {
  RepeatMerger m;
  Messages out;
  std::int64_t last = 0;
  for (const In& in : inputs) {
    const auto stamp = static_cast<std::uint32_t>(clockStart + in.made);
    const std::int64_t now = in.made + in.late + kClockOffset;
    Messages got;
    switch (in.kind) {
      case In::Press: got = m.Press(in.place, in.key, stamp, now); break;
      case In::Release: got = m.Release(in.place, in.key, stamp, now); break;
      case In::Settle: got = m.Settle(now); break;
      case In::Leave: got = m.Leave(); break;
    }
    out.insert(out.end(), got.begin(), got.end());
    last = std::max(last, now);
  }
  const Messages end = m.Settle(last + 1000);
  out.insert(out.end(), end.begin(), end.end());
  EXPECT_FALSE(m.SettleDue().has_value());
  return out;
}

TEST(RepeatMerger, RepeatsThatPiledUpAreOneStepAndPressesAreNeverDropped) {
  struct Case {
    const char* name;
    std::vector<In> inputs;
    Messages messages;
  };
  // A held key repeats as a release and a press with one stamp, from 500 ms
  // every 30 ms; a step that sends a program keeps the control busy 47 ms.
  const Case cases[] = {
      {"a press is a step at once, and its release ends the scroll", {P(0, 0), R(100, 0)}, {downR, upR}},
      {"repeats handled as they come are a step each",
       {P(0, 0), R(500, 0), P(500, 0), S(500), R(530, 0), P(530, 0), S(530), R(600, 0)},
       {downR, downR, downR, upR}},
      {"repeats that piled up while a send waited are one step",
       {P(0, 0), R(500, 47), P(500, 47), R(530, 17), P(530, 17), S(547), R(560, 0), P(560, 0), S(560), R(600, 0)},
       {downR, downR, downR, upR}},
      {"repeats as presses alone that piled up are one step",
       {P(0, 0), P(500, 47), P(530, 17), S(547), R(600, 0)},
       {downR, downR, upR}},
      {"repeats still waiting when the key came up are no step",
       {P(0, 0), R(500, 47), P(500, 47), R(530, 17), P(530, 17), R(540, 7), S(547)},
       {downR, upR}},
      {"three quick taps that all waited are three steps",
       {P(0, 200), R(40, 160), P(80, 120), R(120, 80), P(160, 40), R(200, 0)},
       {downR, upR, downR, upR, downR, upR}},
      {"a repeat whose press trails its release is still a repeat",
       {P(0, 0), R(500, 0), S(510), P(500, 15), S(515), R(600, 0)},
       {downR, downR, upR}},
      {"a press of another key comes after the repeat that waited",
       {P(0, 0), R(500, 47), P(500, 47), PL(520, 27), RL(600, 0), R(610, 0)},
       {downR, downR, downL, upL, upR}},
      {"keys the program typed itself are steps and ends at once",
       {P(0, 0, -kRight), R(0, 0, -kRight), P(0, 0, -kRight), R(0, 0, -kRight)},
       {downR, upR, downR, upR}},
      {"leaving the control ends a waiting release", {P(0, 0), R(100, 0), Leave()}, {downR, upR}},
      {"leaving the control drops a waiting repeat", {P(0, 0), R(500, 47), P(500, 47), Leave()}, {downR}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Merge(c.inputs, 100000), c.messages) << c.name;
    EXPECT_EQ(Merge(c.inputs, 0xFFFFFE00u), c.messages) << c.name << ", with the clock wrapping";
  }
}

TEST(RepeatMerger, AReleaseWaitsForItsPressOnlyAsLongAsThePressCouldTrail) {
  struct Case {
    const char* name;
    std::int64_t late;  // how long the release waited to be handled
    std::int64_t wait;  // how much longer it waits for a press
  };
  const Case cases[] = {
      {"handled at once", 0, 50},
      {"handled 30 ms late", 30, 20},
      {"handled after a send", 47, 3},
      {"handled after two sends", 94, 0},
  };
  for (const Case& c : cases) {
    RepeatMerger m;
    const std::int64_t now = 7000;
    EXPECT_EQ(m.Press(kRightPlace, kRight, 1000, now), (Messages{downR}));  // handled at once: the clocks' offset
    const std::int64_t then = now + 300 + c.late;
    EXPECT_TRUE(m.Release(kRightPlace, kRight, 1300, then).empty());
    EXPECT_EQ(m.SettleDue(), then + c.wait) << c.name;
    EXPECT_TRUE(m.Settle(then + c.wait - 1).empty()) << c.name;
    EXPECT_EQ(m.Settle(then + c.wait), (Messages{upR})) << c.name;
  }
  // A repeat waits for nothing but the input behind it.
  RepeatMerger m;
  m.Press(kRightPlace, kRight, 1000, 7000);
  EXPECT_FALSE(m.SettleDue().has_value());
  m.Press(kRightPlace, kRight, 1500, 7520);
  EXPECT_EQ(m.SettleDue(), 7520);
}

TEST(RepeatMerger, TheClocksOffsetIsLearntAgainForANewClock) {
  RepeatMerger m;
  m.Press(kRightPlace, kRight, 5000000, 7000);
  m.Release(kRightPlace, kRight, 5000100, 7100);
  m.Settle(7150);
  // The window system started again: its stamps are small now. The release
  // is not taken for one that waited for minutes.
  m.Press(kRightPlace, kRight, 20, 8000);
  EXPECT_TRUE(m.Release(kRightPlace, kRight, 120, 8100).empty());
  EXPECT_EQ(m.SettleDue(), 8150);
}

}  // namespace
