#pragma once
// Whole-file reads and all-or-nothing writes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // The name was there but is no regular file (a FIFO, a device, a directory).
  bool NotARegularFile() const { return notRegular_; }
  int Descriptor() const { return fd_; }
  // The file's length when it was opened.
  std::uint64_t Size() const { return size_; }
  // Up to `limit` bytes from the current position, fewer only at the end of
  // the file; nothing on a read error or when the file is not open.
  std::optional<std::string> Read(std::size_t limit);

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  bool notRegular_ = false;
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

// How written bytes are made durable: the system's fsync and syncfs, unless
// a test puts in one that records the calls.
class FileSync {
 public:
  virtual ~FileSync() = default;
  // The bytes of the open file are on the disk.
  virtual bool SyncFile(int fd);
  // Everything written to the filesystem that holds the open file is on the disk.
  virtual bool SyncFileSystem(int fd);
};
FileSync& SystemFileSync();

// Many outputs written as one batch (the converter's), each as all or
// nothing like WriteFileAtomicallyFrom, but with as few syncs as that
// allows:
//
// - An output whose target is not there is written as a file without a
//   name and linked into place once complete, never synced: a crash can
//   only take the new file (or leave it short), and there was no old one to
//   lose. The link refuses to replace a file that appeared in the meantime;
//   the output then waits to replace it as below. (Where the system has no
//   unnamed files, a hidden temporary is renamed into place, refusing the
//   same way.)
// - An output that replaces a file waits as a complete temporary beside it.
//   Flush() makes every waiting temporary durable with one sync (fsync for
//   one file, else syncfs of each filesystem they are on) and only then
//   renames each over its target. A crash before that sync leaves the old
//   files; after it, each name holds its old or its complete new bytes,
//   never part of either. The renames reach the disk with the filesystem's
//   next commit of its own.
//
// What waits is flushed before the batch would hold too much (4096 files or
// 64 MiB), by the caller before it waits for the user, when a waiting
// output is about to be read as a source, and at Commit(). Stale
// temporaries are cleared once per folder and batch.
class WriteBatch {
 public:
  explicit WriteBatch(FileSync& sync = SystemFileSync());
  // Flushes; failures found then go unheard, so callers Commit() first.
  ~WriteBatch();
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;

  // `Written` for a replacement means complete and waiting; should it fail
  // to reach its place, Commit() reports it.
  WriteOutcome Write(const std::string& path, const std::function<bool(const ByteSink&)>& fill,
                     ReadOnlyTarget readOnly = ReadOnlyTarget::Replace);
  void Flush();
  // Whether the file that `path` names is one a waiting output replaces.
  bool Replaces(const std::string& path) const;

  struct Failure {
    std::string path;  // as given to Write
    WriteOutcome outcome;
  };
  // Flushes, and hands back every waiting output that did not reach its
  // place since the last Commit(), in the order written.
  std::vector<Failure> Commit();

 private:
  struct Waiting {
    std::string path, temp, target;
    std::uint64_t device = 0, replacedDevice = 0, replacedInode = 0;
  };
  FileSync& sync_;
  std::vector<Waiting> waiting_;
  std::uint64_t waitingBytes_ = 0;
  std::vector<Failure> failures_;
  std::vector<std::string> sweptFolders_;
};

}  // namespace zp::platform
