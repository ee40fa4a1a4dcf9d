#pragma once
// Whole-file reads and all-or-nothing writes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zp::platform {

// A file open for reading, but only when it is a regular file. The open does
// not wait (opening a FIFO that has no writer blocks until one comes), and the
// type is checked on the opened file itself, so a name that is swapped in
// between cannot slip a FIFO, a device or a directory in.
class ReadableFile {
 public:
  explicit ReadableFile(const std::string& path);
  ~ReadableFile();
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  // The file's length when it was opened.
  std::uint64_t Size() const { return size_; }
  // Up to `limit` bytes from the current position, fewer only at the end of
  // the file; nothing on a read error or when the file is not open.
  std::optional<std::string> Read(std::size_t limit);

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// The file's bytes, or nothing when it cannot be opened or read (or is no regular file).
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

// The same write with the bytes made piece by piece, so a long file never has
// to be held whole: `fill` gets a sink that writes one piece (false when it
// did not reach the disk) and returns false to give the file up, which then
// leaves the old one as it was (`NotWritten`).
using ByteSink = std::function<bool(std::string_view)>;
WriteOutcome WriteFileAtomicallyFrom(const std::string& path, const std::function<bool(const ByteSink&)>& fill,
                                     ReadOnlyTarget readOnly = ReadOnlyTarget::Replace);

}  // namespace zp::platform
