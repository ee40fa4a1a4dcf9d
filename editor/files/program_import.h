#pragma once
// Programs in the files users have: the editor's own .zp files, .syx files
// of System Exclusive messages (the converter's, or any other program's)
// and Standard MIDI Files (.mid) that carry a ZP-40 program dump among
// other messages. A .zp file is read by the program file reader and
// nothing else; any other file is scanned for every program dump it holds.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "program/program_data.h"

namespace zp {

// The box for a file that cannot be opened, followed by its path.
inline constexpr std::string_view kReadErrorText = "Read Error : File not found\r\n";

// The box for a file that gives no program, and what it should have been.
inline constexpr std::string_view kRefusedFileText =
    "Data Error : Invalid data format\r\n"
    "a ZP-40 program: .zp, or .syx/.mid holding a ZP-40 program dump";

// How much of a file other than a .zp is read: far more than any collection
// of programs needs, and a huge or growing file costs no more than this.
inline constexpr std::size_t kImportReadLimit = std::size_t{1} << 20;

enum class DumpVariant {
  Stored,       // all 116 program bytes: the 139-byte message a .zp holds
  Transmitted,  // bytes 0-114 as the editor sends them (138 bytes); byte 115
                // is the default program's
};

struct FoundProgram {
  ProgramData program;
  DumpVariant variant = DumpVariant::Stored;
  std::size_t offset = 0;  // of the message's F0 in the file
};

// Why a file gave no program.
enum class ImportRefusal {
  None,
  CannotOpen,     // not there, or not to be read by this user
  NotAFile,       // a FIFO, a device or a directory
  NoData,         // empty, or the read failed
  InvalidZpFile,  // a .zp that fails the program file's checks
  NoProgramDump,  // no whole ZP-40 program dump in what was read
};

struct ProgramImport {
  std::vector<FoundProgram> programs;  // every dump, in file order
  ImportRefusal refusal = ImportRefusal::None;
  // The file holds its one program and nothing else, so writing the program
  // back over it in its own format loses nothing.
  bool soleContent = false;
};

// Whether a name ends in ".zp" or ".syx", in any case.
bool IsZpFileName(std::string_view path);
bool IsSyxFileName(std::string_view path);

// Every ZP-40 program dump in a file's bytes. Bytes that begin "MThd" are a
// Standard MIDI File: each track's System Exclusive events are looked at,
// and a dump is the message an F0 event holds, whole or as the first of its
// parts, the F7 events after it (other events may come between) carrying
// the rest up to the one that ends with F7. Any other bytes are
// a stream of MIDI messages, where a System Exclusive message runs from F0
// over data bytes to F7 and any other status byte cuts it short. A dump is
// the message F0 42 30 34 40, 133 (stored) or 132 (transmitted) data bytes,
// F7; other messages, other devices' System Exclusive and cut messages are
// passed over. `refusal` is NoData for no bytes, NoProgramDump when nothing
// was found.
ProgramImport ScanProgramDumps(std::span<const std::uint8_t> bytes);

// The programs of the file at `path`. Only a regular file is read, without
// ever waiting. A .zp name is read as the editor has always read it (its
// first 168 bytes, checked and unpacked); any other name has at most
// kImportReadLimit bytes read and scanned.
ProgramImport ImportProgramFile(const std::string& path);

}  // namespace zp
