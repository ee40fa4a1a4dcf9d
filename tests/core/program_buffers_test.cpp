// The two program buffers: default, commit, restore and the mode they report.

#include <gtest/gtest.h>

#include "program/program_buffers.h"

namespace {

TEST(ProgramBuffers, AbsentUntilTheFirstReset) {
  zp::ProgramBuffers b;
  EXPECT_FALSE(b.Present());
  ASSERT_TRUE(b.ResetToDefault());
  EXPECT_TRUE(b.Present());
}

TEST(ProgramBuffers, ResetLoadsTheDefaultIntoBothAndZeroesTheTail) {
  zp::ProgramBuffers b;
  b.ResetToDefault();
  b.workingProgram.program[0] = 1;
  b.committedProgram[5] = 7;
  ASSERT_TRUE(b.ResetToDefault());
  EXPECT_EQ(b.workingProgram.program, zp::DefaultProgram());
  EXPECT_EQ(b.committedProgram, zp::DefaultProgram());
  for (std::uint8_t t : b.workingProgram.Tail()) EXPECT_EQ(t, 0);
}

TEST(ProgramBuffers, CommitAndRestoreCopyTheProgramBytes) {
  zp::ProgramBuffers b;
  b.ResetToDefault();
  b.workingProgram.program[36] = 12;
  EXPECT_NE(b.committedProgram[36], 12);
  b.Commit();
  EXPECT_EQ(b.committedProgram[36], 12);
  b.workingProgram.program[36] = 40;
  b.workingProgram.program[115] = 3;
  b.Restore();
  EXPECT_EQ(b.workingProgram.program, b.committedProgram);
}

TEST(ProgramBuffers, ModeAndEditMenuFollowTheCommittedCopy) {
  zp::ProgramBuffers b;
  b.ResetToDefault();
  EXPECT_EQ(b.CurrentOscMode(), 0);
  EXPECT_FALSE(b.EditMenuEnabled());
  b.workingProgram.program[0] = 0x09;  // Double, Hold
  EXPECT_FALSE(b.EditMenuEnabled());   // not before the commit
  b.Commit();
  EXPECT_EQ(b.CurrentOscMode(), 1);
  EXPECT_TRUE(b.EditMenuEnabled());
  b.workingProgram.program[0] = 0x02;
  b.Commit();
  EXPECT_FALSE(b.EditMenuEnabled());
}

}  // namespace
