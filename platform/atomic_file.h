#pragma once
// Whole-file reads and all-or-nothing writes.

#include <optional>
#include <string>
#include <string_view>

namespace zp::platform {

// The file's bytes, or nothing when it cannot be opened or read (or is a directory).
std::optional<std::string> ReadWholeFile(const std::string& path);

// Writes the bytes to a temporary file beside `path` and renames it over
// `path` only when every byte reached the disk, so a crash or a full disk
// leaves the old file as it was. An existing file keeps its permissions.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// The same write, telling why it failed: `NotCreated` when the file cannot
// be made at all (a directory of that name, a folder that takes no new
// files), `NotWritten` when its bytes did not all reach the disk (a full disk).
enum class WriteOutcome { Written, NotCreated, NotWritten };
WriteOutcome WriteFileAtomicallyReporting(const std::string& path, std::string_view bytes);

}  // namespace zp::platform
