// The dump message and its 7-to-8 bit packing.

#include <gtest/gtest.h>

#include <random>

#include "program/program_dump.h"

namespace {

using zp::WorkingProgram;

// The generator comes in by reference, so repeated calls go on through one sequence and give
// different programs. The distribution draws int because the standard does not allow it a byte
// type.
WorkingProgram RandomProgram(std::mt19937& rng) {
  WorkingProgram w;
  std::uniform_int_distribution<int> byte(0, 255);
  for (auto& b : w.program.bytes) b = static_cast<std::uint8_t>(byte(rng));
  return w;
}

TEST(PackProgram, OneFullGroup) {
  WorkingProgram w;
  const std::uint8_t src[7] = {0x81, 0x02, 0xFF, 0x00, 0x00, 0x00, 0x00};
  std::copy(std::begin(src), std::end(src), w.program.bytes.begin());
  std::array<std::uint8_t, zp::kStorePackedSize> out{};
  // 116 bytes are 16 groups of 7 and a rest of 4. Each group gains a leading byte, so the size is
  // 16 * 8 + 5 = 133.
  ASSERT_EQ(zp::PackProgram(w, 116, out), 133u);
  // Bit 7 of source byte i moves to bit i of the leading byte: 0x81 sets bit 0 and 0xFF sets bit
  // 2, giving 0x05. The bytes themselves follow with bit 7 cleared.
  const std::uint8_t expected[8] = {0x05, 0x01, 0x02, 0x7F, 0x00, 0x00, 0x00, 0x00};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), out.begin()));
}

TEST(PackProgram, LowBytesPackWithZeroLeadingBytes) {
  WorkingProgram w;
  for (std::size_t i = 0; i < 116; ++i) w.program[i] = static_cast<std::uint8_t>(i & 0x7F);
  std::array<std::uint8_t, zp::kStorePackedSize> out{};
  zp::PackProgram(w, 116, out);
  // Every eighth position holds a leading byte, so j moves on only at the data positions between
  // them.
  for (std::size_t p = 0, j = 0; p < out.size(); ++p) {
    if (p % 8 == 0) EXPECT_EQ(out[p], 0) << p;
    else EXPECT_EQ(out[p], w.program[j++]) << p;
  }
}

TEST(PackProgram, RefusesCountsPastTheBlockOrSmallDestinations) {
  WorkingProgram w;
  std::array<std::uint8_t, 200> big{};
  std::array<std::uint8_t, 132> small{};
  EXPECT_EQ(zp::PackProgram(w, 115, big), 132u);
  // 119 bytes would pack into 136, which fit in the 200 here, so this refusal comes from the
  // source count. The next one comes from a destination one byte short of 133.
  EXPECT_EQ(zp::PackProgram(w, 119, big), 0u);
  EXPECT_EQ(zp::PackProgram(w, 116, small), 0u);
}

TEST(PackProgram, RoundTripsAnyProgram) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 500; ++round) {
    const WorkingProgram w = RandomProgram(rng);
    std::array<std::uint8_t, zp::kStorePackedSize> packed{};
    zp::PackProgram(w, 116, packed);
    // Data bytes inside a system exclusive message must stay below 0x80.
    for (std::size_t p = 0; p < packed.size(); ++p) ASSERT_LT(packed[p], 0x80) << p;
    zp::ProgramData back;
    zp::UnpackProgram(packed, back);
    ASSERT_EQ(back, w.program) << "round " << round;
  }
}

TEST(PackProgram, ByteFFIsALeadingBitAnd7F) {
  WorkingProgram w;
  w.program[9] = 0xFF;  // second group, second byte
  std::array<std::uint8_t, zp::kStorePackedSize> packed{};
  zp::PackProgram(w, 116, packed);
  // Byte 9 has index 2 in the group that starts at byte 7, so its top bit becomes bit 2 of the
  // leading byte at 8, and its low bits land at 8 + 1 + 2 = 11.
  EXPECT_EQ(packed[8], 0x04);
  EXPECT_EQ(packed[11], 0x7F);
  zp::ProgramData back;
  zp::UnpackProgram(packed, back);
  EXPECT_EQ(back[9], 0xFF);
}

TEST(UnpackProgram, DataBytesAreNotMasked) {
  std::array<std::uint8_t, zp::kStorePackedSize> packed{};
  packed[1] = 0x85;  // bit 7 set although the leading byte says 0
  packed[128] = 0xF1;  // last leading byte: bit 0 counts, bits above bit 3 are ignored
  packed[129] = 0x01;
  zp::ProgramData out;
  zp::UnpackProgram(packed, out);
  EXPECT_EQ(out[0], 0x85);
  EXPECT_EQ(out[112], 0x81);
  // Bit 3 of 0xF1 is clear, so the fourth byte of the short last group stays 0.
  EXPECT_EQ(out[115], 0x00);
}

TEST(BuildProgramDump, HeadPackedProgramAndEnd) {
  std::mt19937 rng(99);
  const WorkingProgram w = RandomProgram(rng);
  const zp::ProgramDump dump = zp::BuildProgramDump(w);
  // Five head bytes, 132 packed bytes and the closing F7 make 138.
  ASSERT_EQ(dump.size(), 138u);
  EXPECT_EQ(dump[0], 0xF0);
  EXPECT_EQ(dump[1], 0x42);
  EXPECT_EQ(dump[2], 0x30);
  EXPECT_EQ(dump[3], 0x34);
  EXPECT_EQ(dump[4], 0x40);
  EXPECT_EQ(dump[137], 0xF7);
  for (std::size_t i = 1; i < 137; ++i) EXPECT_LT(dump[i], 0x80) << i;
  std::array<std::uint8_t, zp::kTransmitPackedSize> packed{};
  zp::PackProgram(w, 115, packed);
  EXPECT_TRUE(std::equal(packed.begin(), packed.end(), dump.begin() + 5));
}

TEST(BuildProgramDump, Byte115ReachesOnlyBit3OfOffset133) {
  std::mt19937 rng(7);
  WorkingProgram w = RandomProgram(rng);
  // With byte 115 at zero, bit 3 of the last leading byte is clear in the base dump, so the loop
  // can predict each dump by setting that bit.
  w.program[115] = 0x00;
  const zp::ProgramDump base = zp::BuildProgramDump(w);
  for (int v = 1; v < 256; ++v) {
    w.program[115] = static_cast<std::uint8_t>(v);
    const zp::ProgramDump dump = zp::BuildProgramDump(w);
    for (std::size_t i = 0; i < dump.size(); ++i) {
      // The last leading byte is at 128 in the packed data, or 5 + 128 = 133 in the dump. It still
      // carries the top bit of byte 115, whose low seven bits are not sent: 0x7F changes nothing,
      // 0x80 adds 0x08.
      if (i == 133) EXPECT_EQ(dump[i], base[i] | (v & 0x80 ? 0x08 : 0)) << v;
      else EXPECT_EQ(dump[i], base[i]) << "value " << v << " offset " << i;
    }
  }
}

}  // namespace
