#pragma once
// The .zp program file: a 168-byte Standard MIDI File, format 0, one track
// holding the stored program dump and the end-of-track event.

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <span>
#include <string_view>

#include "platform/atomic_file.h"
#include "program/program_data.h"

namespace zp {

inline constexpr std::size_t kProgramFileSize = 168;
using ProgramFileImage = std::array<std::uint8_t, kProgramFileSize>;

inline constexpr std::string_view kDataErrorText = "Data Error : Invalid data format";

enum class ReadOutcome {
  Ok,             // unpacked into the working block
  NoData,         // the read failed or gave no byte: no message
  InvalidFormat,  // header or F7 check failed: show kDataErrorText
};

// The image of the working block as written to disk.
ProgramFileImage BuildProgramFileImage(const WorkingProgram& workingProgram);

// Checks a file's bytes (only the first 168 count) and, when they pass,
// unpacks them into bytes 0-115 of the working block; otherwise it is left
// untouched. Position 21 (low byte of the track length) may hold anything;
// a file too short to reach position 163 fails the check.
ReadOutcome ParseProgramFile(std::span<const std::uint8_t> bytes, WorkingProgram& workingProgram);

// One write of the 168 bytes at the stream's position; false when the stream fails.
bool WriteProgramFile(std::ostream& out, const WorkingProgram& workingProgram);
// One read of up to 168 bytes from the stream's position, then ParseProgramFile.
ReadOutcome ReadProgramFile(std::istream& in, WorkingProgram& workingProgram);
// The same from an open file: no more than the 168 bytes are ever read.
ReadOutcome ReadProgramFile(platform::ReadableFile& file, WorkingProgram& workingProgram);

}  // namespace zp
