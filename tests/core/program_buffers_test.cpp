// The two program buffers: default, commit, restore and the mode they report.

#include <gtest/gtest.h>

#include "program/program_buffers.h"

namespace {

// The working block with byte `offset` changed.
void Poke(zp::ProgramBuffers& b, std::size_t offset, std::uint8_t value) {
  // Edits a copy of the program and hands it back whole, so the change reaches the working block
  // only through SetWorking.
  zp::ProgramData p = b.Working().program;
  p[offset] = value;
  b.SetWorking(p);
}

TEST(ProgramBuffers, AbsentUntilTheFirstReset) {
  zp::ProgramBuffers b;
  EXPECT_FALSE(b.Present());
  ASSERT_TRUE(b.ResetToDefault());
  EXPECT_TRUE(b.Present());
}

TEST(ProgramBuffers, ResetLoadsTheDefaultIntoBothAndZeroesTheTail) {
  zp::ProgramBuffers b;
  b.ResetToDefault();
  Poke(b, 0, 1);
  b.Commit();
  // Byte 0 now differs from the default in both blocks and byte 5 is edited in the working block
  // alone, so the reset has to overwrite the two of them.
  Poke(b, 5, 7);
  ASSERT_TRUE(b.ResetToDefault());
  EXPECT_EQ(b.Working().program, zp::DefaultProgram());
  EXPECT_EQ(b.Committed(), zp::DefaultProgram());
  for (std::uint8_t t : b.Working().Tail()) EXPECT_EQ(t, 0);
}

TEST(ProgramBuffers, CommitAndRestoreCopyTheProgramBytes) {
  zp::ProgramBuffers b;
  b.ResetToDefault();
  Poke(b, 36, 12);
  EXPECT_NE(b.Committed()[36], 12);
  b.Commit();
  EXPECT_EQ(b.Committed()[36], 12);
  Poke(b, 36, 40);
  // Byte 115 is the last of the 116 program bytes, so the comparison below covers a restore that
  // stops short.
  Poke(b, 115, 3);
  b.Restore();
  EXPECT_EQ(b.Working().program, b.Committed());
}

TEST(ProgramBuffers, ModeAndEditMenuFollowTheCommittedCopy) {
  zp::ProgramBuffers b;
  b.ResetToDefault();
  EXPECT_EQ(b.CurrentOscMode(), 0);
  EXPECT_FALSE(b.EditMenuEnabled());
  Poke(b, 0, 0x09);                   // Double, Hold
  EXPECT_FALSE(b.EditMenuEnabled());  // not before the commit
  b.Commit();
  // 0x09 is binary 1001: the low bits give mode 1, and bit 3, Hold, must not count towards it.
  EXPECT_EQ(b.CurrentOscMode(), 1);
  EXPECT_TRUE(b.EditMenuEnabled());
  Poke(b, 0, 0x02);
  b.Commit();
  EXPECT_FALSE(b.EditMenuEnabled());
}

}  // namespace
