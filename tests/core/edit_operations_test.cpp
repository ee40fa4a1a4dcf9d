// The Edit menu's copy and swap operations: their bytes and their sequence.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "program/edit_operations.h"
#include "program/program_model.h"
#include "support/recording_listener.h"

namespace {

using zp::testing::RecordingListener;

// The same seed gives the same program on every run with one standard library. The distribution
// draws int because the standard does not allow it for 8-bit types, so each value is narrowed
// afterwards.
zp::ProgramData RandomProgram(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  zp::ProgramData p;
  for (auto& x : p.bytes) x = static_cast<std::uint8_t>(byte(rng));
  return p;
}

// A model holding a random program, its listener cleared.
struct Edited {
  // The listener gets the model's address before the first model call, and its record is cleared
  // last, so a test sees only the calls its own command causes.
  explicit Edited(unsigned seed) {
    fx.model = &model;
    model.ResetToDefault();
    model.Load(RandomProgram(seed));
    fx.Clear();
  }
  // fx holds the address of this object's model, so a copied listener would still point at the
  // original's.
  Edited(const Edited&) = delete;
  // This refers to the live program, so tests copy it into a value before running a command they
  // want to compare against.
  const zp::ProgramData& P() const { return model.Working().program; }
  RecordingListener fx;
  // Declared after fx because members are built in declaration order and the model's constructor
  // takes the listener.
  zp::ProgramModel model{fx};
};

// One envelope copy: count bytes starting at from go to to, and panel is the one panel call
// expected.
struct EgCase {
  int command;
  int from, to, count;
  const char* panel;
};

class CopyEgTest : public ::testing::TestWithParam<EgCase> {};

TEST_P(CopyEgTest, CopiesOnlyTheEnvelopeBytesThenRunsItsSequence) {
  const EgCase c = GetParam();
  Edited e(static_cast<unsigned>(c.command));
  const zp::ProgramData before = e.P();
  ASSERT_TRUE(e.model.RunEditCommand(c.command));
  const zp::ProgramData& after = e.P();
  for (int i = 0; i < 116; ++i) {
    // For command 21, byte 90 lies in the target 88 to 95 and must equal old byte 45, since 90 -
    // 88 + 43 = 45. Bytes outside the target, the source included, must not change.
    if (i >= c.to && i < c.to + c.count) EXPECT_EQ(after[i], before[i - c.to + c.from]) << i;
    else EXPECT_EQ(after[i], before[i]) << i;
  }
  // Comparing the whole vector checks the order as well as the calls, and fails on an extra one.
  EXPECT_EQ(e.fx.calls, (std::vector<std::string>{"transmit", c.panel, "modified", "menu"}));
  EXPECT_FALSE(e.fx.committedDuringCalls);
  EXPECT_EQ(e.model.Committed(), after);
}

INSTANTIATE_TEST_SUITE_P(Commands, CopyEgTest,
                         ::testing::Values(EgCase{21, 43, 88, 8, "panel 110"}, EgCase{22, 88, 43, 8, "panel 107"},
                                           EgCase{23, 57, 102, 7, "panel 111"}, EgCase{24, 102, 57, 7, "panel 108"}),
                         [](const auto& info) { return "Command" + std::to_string(info.param.command); });

// Command 21 makes both envelopes equal, so command 22 copies back what is already there.
TEST(CopyEg, BackAgainLeavesTheFirstCopy) {
  Edited e(5);
  e.model.RunEditCommand(21);
  const zp::ProgramData once = e.P();
  e.model.RunEditCommand(22);
  EXPECT_EQ(e.P(), once);
}

TEST(CopyOscParameters, Osc1To2CopiesTheBlockAndMultisoundAndOctave) {
  Edited e(25);
  const zp::ProgramData before = e.P();
  e.model.RunEditCommand(25);
  const zp::ProgramData& p = e.P();
  // The blocks are 26 to 70 and 71 to 115, adjacent without overlap, so the source can be checked
  // for being untouched.
  for (int k = 0; k < 45; ++k) EXPECT_EQ(p[71 + k], before[26 + k]) << k;
  for (int k = 0; k < 45; ++k) EXPECT_EQ(p[26 + k], before[26 + k]) << k;
  EXPECT_EQ(p[3], before[1]);
  EXPECT_EQ(p[4], before[2]);
  for (int i : {0, 1, 2}) EXPECT_EQ(p[i], before[i]);
  for (int i = 5; i <= 25; ++i) EXPECT_EQ(p[i], before[i]) << i;
  EXPECT_EQ(e.fx.calls, (std::vector<std::string>{"transmit", "panel 101", "panel 103", "panel 106", "panel 110",
                                                  "panel 111", "panel 112", "modified", "menu"}));
  EXPECT_FALSE(e.fx.committedDuringCalls);
  EXPECT_EQ(e.model.Committed(), p);
}

TEST(CopyOscParameters, Osc2To1) {
  Edited e(26);
  const zp::ProgramData before = e.P();
  e.model.RunEditCommand(26);
  const zp::ProgramData& p = e.P();
  for (int k = 0; k < 45; ++k) EXPECT_EQ(p[26 + k], before[71 + k]) << k;
  EXPECT_EQ(p[1], before[3]);
  EXPECT_EQ(p[2], before[4]);
  EXPECT_EQ(p[3], before[3]);
  EXPECT_EQ(e.fx.calls, (std::vector<std::string>{"transmit", "panel 101", "panel 103", "panel 106", "panel 107",
                                                  "panel 108", "panel 109", "modified", "menu"}));
}

TEST(SwapOscParameters, ExchangesBlocksAndFixesTheCommonBytes) {
  Edited e(14);
  zp::ProgramData start = e.P();
  start[16] = 0xBD;  // bit 7, select 1 (OSC1), bits 3-4 set, waveform 5
  start[5] = 12;
  start[6] = 0x80;
  start[7] = 33;
  // Loading the prepared bytes makes listener calls of its own, so the record is cleared again
  // before the swap.
  e.model.Load(start);
  e.fx.Clear();
  const zp::ProgramData before = e.P();
  e.model.RunEditCommand(14);
  const zp::ProgramData& p = e.P();
  for (int k = 0; k < 45; ++k) {
    EXPECT_EQ(p[26 + k], before[71 + k]) << k;
    EXPECT_EQ(p[71 + k], before[26 + k]) << k;
  }
  EXPECT_EQ(p[1], before[3]);
  EXPECT_EQ(p[3], before[1]);
  EXPECT_EQ(p[2], before[4]);
  EXPECT_EQ(p[4], before[2]);
  EXPECT_EQ(p[16], 0x45);  // waveform 5 kept, select 2, bits 3, 4, 7 cleared
  // Byte 5 is negated as a signed value: 12 becomes -12, stored as 0xF4. Byte 6 holds -128, whose
  // negation does not fit in a signed byte.
  EXPECT_EQ(p[5], 0xF4);   // -12
  EXPECT_EQ(p[6], 0x80);   // -128 stays
  EXPECT_EQ(p[7], 33);
  // Unlike the copies, the swap makes its panel calls before transmit and has no "modified" call.
  EXPECT_EQ(e.fx.calls, (std::vector<std::string>{"panel 101", "panel 106", "panel 103", "panel 102", "panel 109",
                                                  "panel 112", "panel 107", "panel 110", "panel 108", "panel 111",
                                                  "transmit", "menu"}));  // the document stays as it was
  EXPECT_FALSE(e.fx.committedDuringCalls);
  EXPECT_EQ(e.model.Committed(), p);
}

TEST(SwapOscParameters, OscSelectMapping) {
  struct Case {
    int select, expected;
  };
  // Only selects 1 and 2 trade places. With waveform 2, select 1 is 0x22 and must become 0x42.
  for (const Case c : {Case{0, 0}, Case{1, 2}, Case{2, 1}, Case{3, 3}}) {
    zp::ProgramData p = zp::DefaultProgram();
    p[16] = static_cast<std::uint8_t>(c.select << 5 | 2);
    zp::SwapOscParameters(p);
    EXPECT_EQ(p[16], c.expected << 5 | 2) << c.select;
  }
}

TEST(SwapOscParameters, TwiceRestoresAllButTheUnusedBitsOfByte16) {
  for (unsigned seed = 0; seed < 50; ++seed) {
    Edited e(seed);
    zp::ProgramData expected = e.P();
    // The mask 0x98 covers bits 3, 4 and 7, which the first swap clears and the second cannot
    // bring back. The block exchange, select mapping and negation each undo themselves.
    expected[16] &= static_cast<std::uint8_t>(~0x98);
    e.model.RunEditCommand(14);
    e.model.RunEditCommand(14);
    ASSERT_EQ(e.P(), expected) << seed;
  }
}

TEST(RunEditCommand, OtherCommandsAreNotEditOperations) {
  Edited e(3);
  const zp::ProgramData before = e.P();
  // 13 and 15 surround the swap command 14, while 20 and 27 lie just outside the copy commands 21
  // to 26.
  for (int cmd : {0, 13, 15, 20, 27, 100}) EXPECT_FALSE(e.model.RunEditCommand(cmd)) << cmd;
  EXPECT_TRUE(e.fx.calls.empty());
  EXPECT_EQ(e.P(), before);
}

}  // namespace
