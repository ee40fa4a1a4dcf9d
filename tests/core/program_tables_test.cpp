// The resource tables checked against the rules they were written from.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "program/params.h"
#include "program/program_buffers.h"
#include "resources/gnrl_tables.h"
#include "resources/pref_tables.h"

namespace {

// The list leaves out numbers 4, 113 and 114, so the offset grows at each gap: position 4 is
// number 5, 111 is 112, and 112 is 115. Positions past 114 give 0.
int PositionToNumberRule(int p) {
  if (p <= 3) return p;
  if (p <= 111) return p + 1;
  if (p <= 114) return p + 3;
  return 0;
}

// The reverse map also answers for the omitted numbers, with the position of the same name: 4 goes
// to 2, and 113 and 114 go to 90, where number 91 sits. Numbers above 117 give 0.
int NumberToPositionRule(int n) {
  if (n <= 3) return n;
  if (n == 4) return 2;
  if (n <= 112) return n - 1;
  if (n == 113 || n == 114) return 90;
  if (n <= 117) return n - 3;
  return 0;
}

TEST(PositionMaps, EveryEntryFollowsItsRule) {
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(zp::res::kGnrl2001PositionToNumber[i], PositionToNumberRule(i)) << "GNRL 2001 entry " << i;
    EXPECT_EQ(zp::res::kGnrl2002NumberToPosition[i], NumberToPositionRule(i)) << "GNRL 2002 entry " << i;
  }
}

TEST(PositionMaps, EveryPositionRoundTripsAndSkipsTheRepeatedNames) {
  // The trip is made from position to number and back. Starting from a number would fail for 4,
  // 113 and 114, which share a position with another number.
  for (int p = 0; p < zp::kMultiSoundListSize; ++p) {
    const int n = zp::res::kGnrl2001PositionToNumber[p];
    EXPECT_NE(n, 4);
    EXPECT_NE(n, 113);
    EXPECT_NE(n, 114);
    EXPECT_EQ(zp::res::kGnrl2002NumberToPosition[n], p);
  }
}

TEST(NameTables, MultisoundsAndKits) {
  const zp::NameTable ms = zp::MultiSoundNames();
  // Names are packed without separators, ten characters each and padded with blanks: 118 names
  // make 1180 characters, and number n starts at n * 10.
  ASSERT_EQ(ms.data.size(), 1180u);
  EXPECT_EQ(ms.count, 118);
  struct Case {
    int number;
    const char* name;
  };
  for (const Case c : {Case{0, "A.Piano 1 "}, Case{2, "E.Piano 1 "}, Case{4, "E.Piano 1 "}, Case{5, "Harpsicord"},
                       Case{39, "Saw       "}, Case{91, "Sitar 1   "}, Case{113, "Sitar 1   "},
                       Case{114, "Sitar 1   "}, Case{117, "BrushNoise"}}) {
    EXPECT_EQ(ms.data.substr(c.number * 10u, 10), c.name) << c.number;
  }
  const zp::NameTable kits = zp::DrumKitNames();
  ASSERT_EQ(kits.data.size(), 80u);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(kits.data.substr(k * 10u, 10), "ROM D.Kit" + std::to_string(k + 1));
}

TEST(DefaultProgram, FourteenBytesAre99AndTheRestZero) {
  const zp::ProgramData p = zp::DefaultProgram();
  const std::set<int> nines{36, 51, 58, 59, 60, 61, 62, 81, 96, 103, 104, 105, 106, 107};
  for (int i = 0; i < 116; ++i) EXPECT_EQ(p[i], nines.count(i) ? 99 : 0) << "byte " << i;
}

TEST(FileHeaderTemplate, SpellsTheMidiFileHead) {
  const auto& h = zp::res::kPref400FileHeader;
  EXPECT_EQ(std::string(h.begin(), h.begin() + 4), "MThd");
  EXPECT_EQ(std::string(h.begin() + 14, h.begin() + 18), "MTrk");
  EXPECT_EQ(h[21], 146);                      // track length
  // A length over 127 takes two bytes of seven bits each, the first with its top bit set as a
  // continuation mark. The mask removes that mark, leaving 1 * 128 + 10 = 138.
  EXPECT_EQ((h[24] & 0x7F) * 128 + h[25], 138);  // SysEx length as a variable-length quantity
}

}  // namespace
