#pragma once
// The System Exclusive program dump and its 7-to-8 bit packing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "program/program_data.h"

namespace zp {

inline constexpr std::array<std::uint8_t, 5> kDumpHead{0xF0, 0x42, 0x30, 0x34, 0x40};
inline constexpr std::uint8_t kEndOfExclusive = 0xF7;

// Program bytes carried by the two variants.
inline constexpr std::size_t kTransmitCount = 115;
inline constexpr std::size_t kStoreCount = 116;

constexpr std::size_t PackedSize(std::size_t count) { return (count + 6) / 7 + count; }
inline constexpr std::size_t kTransmitPackedSize = PackedSize(kTransmitCount);  // 132
inline constexpr std::size_t kStorePackedSize = PackedSize(kStoreCount);        // 133
inline constexpr std::size_t kProgramDumpSize = kDumpHead.size() + kTransmitPackedSize + 1;  // 138
inline constexpr std::size_t kStoredDumpSize = kDumpHead.size() + kStorePackedSize + 1;     // 139

using ProgramDump = std::array<std::uint8_t, kProgramDumpSize>;
using StoredDump = std::array<std::uint8_t, kStoredDumpSize>;

// Packs bytes 0..count-1 of the working block into `destination`: before each
// group of seven a leading byte holding their top bits, then each byte with
// bit 7 cleared. The last leading byte takes its bits from block bytes
// 112-118, whatever count says. Returns the bytes written; 0 (and nothing
// written) when count exceeds the block or the destination is too small.
std::size_t PackProgram(const WorkingProgram& source, std::size_t count, std::span<std::uint8_t> destination);

// The transmitted dump: head, program bytes 0-114 packed, F7.
ProgramDump BuildProgramDump(const WorkingProgram& workingProgram);

// The stored dump alone: head, program bytes 0-115 packed, F7. It is the
// message a .zp file holds, and so what the converter copies out of one.
StoredDump BuildStoredDump(const WorkingProgram& workingProgram);

// Unpacks the 133 bytes of a stored dump into a whole program. Data bytes are
// not masked first, so a data byte with bit 7 set keeps it.
void UnpackProgram(std::span<const std::uint8_t, kStorePackedSize> packed, ProgramData& destination);
// Unpacks the 132 bytes of a transmitted dump into program bytes 0-114, in
// the same way. Byte 115 is not carried: it is left as it was.
void UnpackTransmittedProgram(std::span<const std::uint8_t, kTransmitPackedSize> packed, ProgramData& destination);

}  // namespace zp
