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

void UnpackProgram(std::span<const std::uint8_t, kStorePackedSize> packed, ProgramData& destination) {
  std::uint8_t lead = 0;
  std::size_t i = 0;
  for (std::size_t p = 0; p < packed.size(); ++p) {
    const std::size_t r = p % 8;
    if (r == 0) {
      lead = packed[p];
      continue;
    }
    destination[i++] = packed[p] | static_cast<std::uint8_t>((lead << (8 - r)) & 0x80);
  }
}

}  // namespace zp
