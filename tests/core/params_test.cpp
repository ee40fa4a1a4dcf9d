// Reading and writing parameters, the bit fields and the display forms.

#include <gtest/gtest.h>

#include "program/enumerations.h"
#include "program/params.h"

namespace {

using zp::GetParam;
using zp::ProgramData;
using zp::SetParam;

TEST(GetParam, SignExtendsOrdinaryBytes) {
  struct Case {
    std::uint8_t byte;
    int value;
  };
  // Bytes from 0x80 up are negative: 0x9D is 157 - 256 = -99.
  for (const Case c : {Case{0, 0}, Case{99, 99}, Case{0x9D, -99}, Case{0x7F, 127}, Case{0x80, -128}, Case{0xFF, -1}}) {
    ProgramData p;
    p[20] = c.byte;
    EXPECT_EQ(GetParam(p, 20), c.value) << int(c.byte);
  }
}

TEST(GetParam, MultisoundBytesGiveSelectorPositions) {
  struct Case {
    std::uint8_t number;
    int position;
  };
  // Numbers 4, 113 and 114 repeat names listed elsewhere, so they share positions 2 and 90, and
  // later numbers move down: 5 gives 4, and 115 gives 112. Numbers past 117 fall back to position
  // 0.
  for (const Case c : {Case{0, 0}, Case{3, 3}, Case{4, 2}, Case{5, 4}, Case{112, 111}, Case{113, 90}, Case{114, 90},
                       Case{115, 112}, Case{117, 114}, Case{118, 0}, Case{200, 0}, Case{255, 0}}) {
    // Offsets 1 and 3 hold the sounds of the two oscillators, and both need the conversion instead
    // of sign extension.
    for (std::size_t offset : {1u, 3u}) {
      ProgramData p;
      p[offset] = c.number;
      EXPECT_EQ(GetParam(p, offset), c.position) << "number " << int(c.number) << " at " << offset;
    }
  }
}

TEST(SetParam, StoresLowBitsOrTheNumberOfAPosition) {
  ProgramData p;
  // An ordinary byte keeps the low eight bits: -12 becomes 256 - 12 = 0xF4, and 0x1FF loses its
  // top bit.
  SetParam(p, 5, -12);
  EXPECT_EQ(p[5], 0xF4);
  SetParam(p, 37, 0x1FF);
  EXPECT_EQ(p[37], 0xFF);
  // Positions go back to numbers by skipping the repeats: 90 passes one (number 4) and gives 91,
  // while 112 passes three and gives 115.
  SetParam(p, 1, 90);
  EXPECT_EQ(p[1], 91);
  SetParam(p, 3, 112);
  EXPECT_EQ(p[3], 115);
  SetParam(p, 3, 4);
  EXPECT_EQ(p[3], 5);
}

TEST(SetParam, RewritingARepeatedNameChangesTheStoredNumber) {
  ProgramData p;
  p[1] = 4;
  // Reading and writing back does not preserve the byte: 4 reads as position 2, which is stored as
  // 2. Code that must keep a program unchanged must not write back what it only read.
  SetParam(p, 1, GetParam(p, 1));
  EXPECT_EQ(p[1], 2);
  p[3] = 114;
  SetParam(p, 3, GetParam(p, 3));
  EXPECT_EQ(p[3], 91);
  p[3] = 130;
  SetParam(p, 3, GetParam(p, 3));
  EXPECT_EQ(p[3], 0);
}

TEST(CenterKey, HighBytesReadUnsignedInTheLowEightBits) {
  ProgramData p;
  p[37] = 200;
  // GetParam returns 200 - 256 = -56, so a caller that needs a note number must mask it.
  EXPECT_EQ(GetParam(p, 37) & 0xFF, 200);
}

TEST(FormatNoteName, LetterPaddedThenOctave) {
  struct Case {
    unsigned note;
    const char* text;
  };
  // The octave is note / 12 - 1 and the remainder picks the letter: 70 is 5 * 12 + 10, giving A#4.
  // Naturals get a space, so the octave starts in the same place.
  for (const Case c : {Case{0, "C -1"}, Case{11, "B -1"}, Case{12, "C 0"}, Case{60, "C 4"}, Case{61, "C#4"},
                       Case{70, "A#4"}, Case{127, "G 9"}}) {
    EXPECT_EQ(zp::FormatNoteName(c.note), c.text);
  }
}

TEST(FormatMultiSound, PositionThenTenCharacterName) {
  // Short names are padded to ten characters, which keeps the whole text at 14.
  EXPECT_EQ(zp::FormatMultiSound(0, zp::MultiSoundNames()), "000:A.Piano 1 ");
  EXPECT_EQ(zp::FormatMultiSound(4, zp::MultiSoundNames()), "004:Harpsicord");
  EXPECT_EQ(zp::FormatMultiSound(2, zp::MultiSoundNames()), "002:E.Piano 1 ");
  EXPECT_EQ(zp::FormatMultiSound(90, zp::MultiSoundNames()), "090:Sitar 1   ");
  EXPECT_EQ(zp::FormatMultiSound(114, zp::MultiSoundNames()), "114:BrushNoise");
  EXPECT_EQ(zp::FormatMultiSound(0, zp::DrumKitNames()), "000:ROM D.Kit1");
  EXPECT_EQ(zp::FormatMultiSound(3, zp::DrumKitNames()), "003:ROM D.Kit4");
  // A file may pair Drums mode with a number past the kit names.
  EXPECT_EQ(zp::FormatMultiSound(60, zp::DrumKitNames()), "060:          ");
}

TEST(EgTimeSigns, ReadEachSegment) {
  struct Case {
    std::uint8_t byte;
    std::array<int, 4> signs;
  };
  // Bit k makes segment k active and bit k + 4 makes it minus. 0x8C has active bits 2 and 3 and
  // the minus bit of 3, so it reads 0, 0, 1, -1.
  for (const Case c : {Case{0x00, {0, 0, 0, 0}}, Case{0x01, {1, 0, 0, 0}}, Case{0x11, {-1, 0, 0, 0}},
                       Case{0x10, {0, 0, 0, 0}}, Case{0x8C, {0, 0, 1, -1}}, Case{0xFF, {-1, -1, -1, -1}},
                       Case{0xF0, {0, 0, 0, 0}}, Case{0x0F, {1, 1, 1, 1}}}) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(zp::ReadEgTimeSign(c.byte, k), c.signs[k]) << int(c.byte) << " seg " << k;
  }
}

TEST(EgTimeSigns, WriteIsTheSumOverSegments) {
  EXPECT_EQ(zp::WriteEgTimeSigns({0, 0, 0, 0}), 0x00);
  EXPECT_EQ(zp::WriteEgTimeSigns({1, 0, 0, 0}), 0x01);
  EXPECT_EQ(zp::WriteEgTimeSigns({-1, 0, 0, 0}), 0x11);
  // Active bits 1, 2 and 3 make 0x0E, and the minus on segment 2 adds 0x40.
  EXPECT_EQ(zp::WriteEgTimeSigns({0, 1, -1, 1}), 0x4E);
  EXPECT_EQ(zp::WriteEgTimeSigns({-1, -1, -1, -1}), 0xFF);
  // A minus bit without its active bit reads as off and is written back as 0.
  const std::uint8_t stray = 0x20;
  EXPECT_EQ(zp::WriteEgTimeSigns({zp::ReadEgTimeSign(stray, 0), zp::ReadEgTimeSign(stray, 1),
                                  zp::ReadEgTimeSign(stray, 2), zp::ReadEgTimeSign(stray, 3)}),
            0x00);
}

TEST(BitFields, ModeWaveSelectAndTrackingModes) {
  EXPECT_EQ(zp::OscModeBits(0x0B), 3);
  EXPECT_TRUE(zp::HoldBit(0x0B));
  EXPECT_EQ(zp::MakeModeFlags(2, true), 0x0A);
  // The waveform fills the low three bits and the oscillator choice starts at bit 5: 4 + 3 * 32 =
  // 0x64. In 0x9C below, bits 3 and 4 are set and must not leak into the waveform.
  EXPECT_EQ(zp::MakeVdfModWave(4, 3), 0x64);
  EXPECT_EQ(zp::VdfMgOscSelectBits(0x64), 3);
  EXPECT_EQ(zp::VdfMgWaveformBits(0x9C), 4);
  EXPECT_EQ(zp::MakePitchModWave(3, true), 0x83);
  EXPECT_TRUE(zp::PitchMgKeySyncBit(0x83));
  EXPECT_EQ(zp::MakeKbdTrackModes(2, 3), 0x32);
  EXPECT_EQ(zp::VdaKbdModeBits(0x32), 3);
  EXPECT_EQ(zp::VdfKbdModeBits(0x32), 2);
}

TEST(OctaveText, CodesAndOutOfRange) {
  // Each step up halves the length, starting from 8' at 0. Codes outside -2 to 1 give an empty
  // text.
  EXPECT_EQ(zp::OctaveText(-2), "32'");
  EXPECT_EQ(zp::OctaveText(-1), "16'");
  EXPECT_EQ(zp::OctaveText(0), "8'");
  EXPECT_EQ(zp::OctaveText(1), "4'");
  EXPECT_EQ(zp::OctaveText(2), "");
  EXPECT_EQ(zp::OctaveText(-3), "");
}

}  // namespace
