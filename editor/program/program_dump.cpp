/*
 * Converts a program between 8-bit bytes and the 7-bit form a System Exclusive message needs,
 * where bit 7 of a data byte must be clear. Both builders copy the head, pack the program straight
 * after it and put F7 in the last byte, differing only in how many program bytes they take.
 * Unpacking works on the packed part alone, without head or F7, and one loop serves both lengths.
 */
#include "program/program_dump.h"

#include <algorithm>

namespace zp {

std::size_t PackProgram(const WorkingProgram& source, std::size_t count, std::span<std::uint8_t> destination) {
  // The leading byte of the last group reads up to six bytes past `count`.
  if (count + 6 > kWorkingBlockSize || destination.size() < PackedSize(count)) return 0;
  std::size_t out = 0;
  for (std::size_t j = 0; j < count; ++j) {
    if (j % 7 == 0) {
      std::uint8_t lead = 0;
      // Byte 2 of a group holding 0x85 sets bit 2 of the lead and then goes out as 0x05.
      for (std::size_t k = 0; k < 7; ++k) lead |= static_cast<std::uint8_t>(((source.At(j + k) >> 7) & 1) << k);
      destination[out++] = lead;
    }
    destination[out++] = source.At(j) & 0x7F;
  }
  return out;
}

ProgramDump BuildProgramDump(const WorkingProgram& workingProgram) {
  ProgramDump dump{};
  std::copy(kDumpHead.begin(), kDumpHead.end(), dump.begin());
  PackProgram(workingProgram, kTransmitCount, std::span(dump).subspan(kDumpHead.size(), kTransmitPackedSize));
  dump.back() = kEndOfExclusive;
  return dump;
}

StoredDump BuildStoredDump(const WorkingProgram& workingProgram) {
  StoredDump dump{};
  std::copy(kDumpHead.begin(), kDumpHead.end(), dump.begin());
  PackProgram(workingProgram, kStoreCount, std::span(dump).subspan(kDumpHead.size(), kStorePackedSize));
  dump.back() = kEndOfExclusive;
  return dump;
}

namespace {

// Every eighth packed byte leads its group; bit r-1 of it becomes bit 7 of
// the group's r-th data byte.
void Unpack(std::span<const std::uint8_t> packed, ProgramData& destination) {
  std::uint8_t lead = 0;
  std::size_t i = 0;
  for (std::size_t p = 0; p < packed.size(); ++p) {
    const std::size_t r = p % 8;
    if (r == 0) {
      lead = packed[p];
      continue;
    }
    // For r = 3 a lead of 0x04 is shifted by 5, which gives 0x80.
    destination[i++] = packed[p] | static_cast<std::uint8_t>((lead << (8 - r)) & 0x80);
  }
}

}  // namespace

void UnpackProgram(std::span<const std::uint8_t, kStorePackedSize> packed, ProgramData& destination) {
  Unpack(packed, destination);
}

void UnpackTransmittedProgram(std::span<const std::uint8_t, kTransmitPackedSize> packed, ProgramData& destination) {
  Unpack(packed, destination);
}

}  // namespace zp
