#pragma once
// Whole-file reads and all-or-nothing writes.

#include <optional>
#include <string>
#include <string_view>

namespace zp::platform {

// The file's bytes, or nothing when it cannot be opened or read (or is a directory).
std::optional<std::string> ReadWholeFile(const std::string& path);

// What a write does to an existing file the user may not write (mode 444):
// the editor's Save keeps it; the converter replaces it, having asked.
enum class ReadOnlyTarget { Replace, Keep };

// Writes the bytes to a temporary file in the folder of `path` and renames it
// over `path` only when every byte reached the disk, so a crash or a full disk
// leaves the old file as it was. Through a symbolic link the file it names is
// replaced and the link stays. Only a regular file is ever replaced, never a
// directory, FIFO or device of that name. An existing file keeps its
// permissions (and its owner, where that may be given).
//
// The temporary file is hidden and short whatever the length of `path`
// (".zp-" and six random letters); one left by a write that was killed is
// removed by a later write into that folder once it is an hour old.
bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                         ReadOnlyTarget readOnly = ReadOnlyTarget::Replace);


// The same write, telling why it failed: `NotCreated` when the file cannot
// be made at all (a directory of that name, a folder that takes no new
// files, a read-only file that is kept), `NotWritten` when its bytes did not
// all reach the disk (a full disk).
enum class WriteOutcome { Written, NotCreated, NotWritten };
WriteOutcome WriteFileAtomicallyReporting(const std::string& path, std::string_view bytes,
                                          ReadOnlyTarget readOnly = ReadOnlyTarget::Replace);

}  // namespace zp::platform
