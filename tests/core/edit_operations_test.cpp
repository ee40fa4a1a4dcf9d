// The Edit menu's copy and swap operations: their bytes and their sequence.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "program/edit_operations.h"

namespace {

// Records the calls and, at each, whether the committed copy already held the change.
class RecordingEffects : public zp::EditEffects {
 public:
  explicit RecordingEffects(const zp::ProgramBuffers& b) : buffers_(b) {}
  void Transmit() override { Note("transmit"); }
  void InvalidatePanel(int id) override { Note("panel " + std::to_string(id)); }
  void SetProgramModified() override { Note("modified"); }
  std::vector<std::string> calls;
  bool committedDuringCalls = false;

 private:
  void Note(std::string s) {
    if (buffers_.committedProgram == buffers_.workingProgram.program) committedDuringCalls = true;
    calls.push_back(std::move(s));
  }
  const zp::ProgramBuffers& buffers_;
};

zp::ProgramBuffers RandomBuffers(unsigned seed) {
  zp::ProgramBuffers b;
  b.ResetToDefault();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  for (auto& x : b.workingProgram.program.bytes) x = static_cast<std::uint8_t>(byte(rng));
  b.Commit();
  return b;
}

struct EgCase {
  int command;
  int from, to, count;
  const char* panel;
};

class CopyEgTest : public ::testing::TestWithParam<EgCase> {};

TEST_P(CopyEgTest, CopiesOnlyTheEnvelopeBytesThenRunsItsSequence) {
  const EgCase c = GetParam();
  zp::ProgramBuffers b = RandomBuffers(c.command);
  const zp::ProgramData before = b.workingProgram.program;
  RecordingEffects fx(b);
  ASSERT_TRUE(zp::RunEditCommand(c.command, b, fx));
  const zp::ProgramData& after = b.workingProgram.program;
  for (int i = 0; i < 116; ++i) {
    if (i >= c.to && i < c.to + c.count) EXPECT_EQ(after[i], before[i - c.to + c.from]) << i;
    else EXPECT_EQ(after[i], before[i]) << i;
  }
  EXPECT_EQ(fx.calls, (std::vector<std::string>{"transmit", c.panel, "modified"}));
  EXPECT_FALSE(fx.committedDuringCalls);
  EXPECT_EQ(b.committedProgram, after);
}

INSTANTIATE_TEST_SUITE_P(Commands, CopyEgTest,
                         ::testing::Values(EgCase{21, 43, 88, 8, "panel 110"}, EgCase{22, 88, 43, 8, "panel 107"},
                                           EgCase{23, 57, 102, 7, "panel 111"}, EgCase{24, 102, 57, 7, "panel 108"}),
                         [](const auto& info) { return "Command" + std::to_string(info.param.command); });

TEST(CopyEg, BackAgainLeavesTheFirstCopy) {
  zp::ProgramBuffers b = RandomBuffers(5);
  RecordingEffects fx(b);
  zp::RunEditCommand(21, b, fx);
  const zp::ProgramData once = b.workingProgram.program;
  zp::RunEditCommand(22, b, fx);
  EXPECT_EQ(b.workingProgram.program, once);
}

TEST(CopyOscParameters, Osc1To2CopiesTheBlockAndMultisoundAndOctave) {
  zp::ProgramBuffers b = RandomBuffers(25);
  const zp::ProgramData before = b.workingProgram.program;
  RecordingEffects fx(b);
  zp::RunEditCommand(25, b, fx);
  const zp::ProgramData& p = b.workingProgram.program;
  for (int k = 0; k < 45; ++k) EXPECT_EQ(p[71 + k], before[26 + k]) << k;
  for (int k = 0; k < 45; ++k) EXPECT_EQ(p[26 + k], before[26 + k]) << k;
  EXPECT_EQ(p[3], before[1]);
  EXPECT_EQ(p[4], before[2]);
  for (int i : {0, 1, 2}) EXPECT_EQ(p[i], before[i]);
  for (int i = 5; i <= 25; ++i) EXPECT_EQ(p[i], before[i]) << i;
  EXPECT_EQ(fx.calls, (std::vector<std::string>{"transmit", "panel 101", "panel 103", "panel 106", "panel 110",
                                                "panel 111", "panel 112", "modified"}));
  EXPECT_EQ(b.committedProgram, p);
}

TEST(CopyOscParameters, Osc2To1) {
  zp::ProgramBuffers b = RandomBuffers(26);
  const zp::ProgramData before = b.workingProgram.program;
  RecordingEffects fx(b);
  zp::RunEditCommand(26, b, fx);
  const zp::ProgramData& p = b.workingProgram.program;
  for (int k = 0; k < 45; ++k) EXPECT_EQ(p[26 + k], before[71 + k]) << k;
  EXPECT_EQ(p[1], before[3]);
  EXPECT_EQ(p[2], before[4]);
  EXPECT_EQ(p[3], before[3]);
  EXPECT_EQ(fx.calls, (std::vector<std::string>{"transmit", "panel 101", "panel 103", "panel 106", "panel 107",
                                                "panel 108", "panel 109", "modified"}));
}

TEST(SwapOscParameters, ExchangesBlocksAndFixesTheCommonBytes) {
  zp::ProgramBuffers b = RandomBuffers(14);
  b.workingProgram.program[16] = 0xBD;  // bit 7, select 1 (OSC1), bits 3-4 set, waveform 5
  b.workingProgram.program[5] = 12;
  b.workingProgram.program[6] = 0x80;
  b.workingProgram.program[7] = 33;
  b.Commit();
  const zp::ProgramData before = b.workingProgram.program;
  RecordingEffects fx(b);
  zp::RunEditCommand(14, b, fx);
  const zp::ProgramData& p = b.workingProgram.program;
  for (int k = 0; k < 45; ++k) {
    EXPECT_EQ(p[26 + k], before[71 + k]) << k;
    EXPECT_EQ(p[71 + k], before[26 + k]) << k;
  }
  EXPECT_EQ(p[1], before[3]);
  EXPECT_EQ(p[3], before[1]);
  EXPECT_EQ(p[2], before[4]);
  EXPECT_EQ(p[4], before[2]);
  EXPECT_EQ(p[16], 0x45);  // waveform 5 kept, select 2, bits 3, 4, 7 cleared
  EXPECT_EQ(p[5], 0xF4);   // -12
  EXPECT_EQ(p[6], 0x80);   // -128 stays
  EXPECT_EQ(p[7], 33);
  EXPECT_EQ(fx.calls, (std::vector<std::string>{"panel 101", "panel 106", "panel 103", "panel 102", "panel 109",
                                                "panel 112", "panel 107", "panel 110", "panel 108", "panel 111",
                                                "transmit", "modified"}));
  EXPECT_FALSE(fx.committedDuringCalls);
  EXPECT_EQ(b.committedProgram, p);
}

TEST(SwapOscParameters, OscSelectMapping) {
  struct Case {
    int select, expected;
  };
  for (const Case c : {Case{0, 0}, Case{1, 2}, Case{2, 1}, Case{3, 3}}) {
    zp::ProgramBuffers b;
    b.ResetToDefault();
    b.workingProgram.program[16] = static_cast<std::uint8_t>(c.select << 5 | 2);
    RecordingEffects fx(b);
    zp::SwapOscParameters(b, fx);
    EXPECT_EQ(b.workingProgram.program[16], c.expected << 5 | 2) << c.select;
  }
}

TEST(SwapOscParameters, TwiceRestoresAllButTheUnusedBitsOfByte16) {
  for (unsigned seed = 0; seed < 50; ++seed) {
    zp::ProgramBuffers b = RandomBuffers(seed);
    zp::ProgramData expected = b.workingProgram.program;
    expected[16] &= static_cast<std::uint8_t>(~0x98);
    RecordingEffects fx(b);
    zp::SwapOscParameters(b, fx);
    zp::SwapOscParameters(b, fx);
    ASSERT_EQ(b.workingProgram.program, expected) << seed;
  }
}

TEST(RunEditCommand, OtherCommandsAreNotEditOperations) {
  zp::ProgramBuffers b = RandomBuffers(3);
  const zp::ProgramData before = b.workingProgram.program;
  RecordingEffects fx(b);
  for (int cmd : {0, 13, 15, 20, 27, 100}) EXPECT_FALSE(zp::RunEditCommand(cmd, b, fx)) << cmd;
  EXPECT_TRUE(fx.calls.empty());
  EXPECT_EQ(b.workingProgram.program, before);
}

}  // namespace
