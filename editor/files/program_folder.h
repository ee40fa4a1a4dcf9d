#pragma once
// A folder as the program browser lists it: every program in its .zp, .syx
// and .mid files, one entry per dump, and an entry for each such file that
// holds none, saying why. Read on a thread of its own, so that a folder of
// thousands of files, or one on a slow disk, never holds up the window.

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "files/program_import.h"

namespace zp {

struct FolderEntry {
  std::string fileName;       // within the folder
  std::string path;           // the folder and the name
  std::size_t dump = 0;       // which of the file's dumps, from 0
  std::size_t dumps = 0;      // how many the file holds; 0 for a file without a program
  FoundProgram found;         // the program, when the file holds one
  ImportRefusal refusal = ImportRefusal::None;  // why the file gave none
  std::string summary;        // ProgramSummary of the program, or RefusalText

  bool HasProgram() const { return dumps > 0; }
};

// Whether a name ends in .zp, .syx or .mid, in any case.
bool IsProgramFileName(std::string_view name);

// Names in the order the browser lists them: without regard to case, and a
// run of digits by its value, so "Bass 2" comes before "Bass 10".
bool NameLess(std::string_view a, std::string_view b);

// The names of the folder's program files (regular or not), in NameLess
// order; none when the folder cannot be read.
std::vector<std::string> ProgramFileNames(const std::string& folder);

// The entries of one file of the folder: one per dump, in file order, or
// one saying why it holds none.
std::vector<FolderEntry> ReadFolderEntries(const std::string& folder, const std::string& fileName);

// What the browser shows of a program: its mode and multisounds, as the
// OSC Basic panel names them ("Double: 000:A.Piano 1 / 012:Strings").
std::string ProgramSummary(const ProgramData& program);

// What the browser says of a file without a program.
std::string_view RefusalText(ImportRefusal refusal);

// The whole folder at once, in listing order.
std::vector<FolderEntry> ListProgramFolder(const std::string& folder);

// The folder read on a worker thread, file by file in listing order. What
// was read is taken in batches from the thread that made the scan; `wake`
// is called from the worker when a batch is waiting that was not waiting
// before, and once more when the scan is done. The destructor stops the
// worker between two files and waits for it.
class FolderScan {
 public:
  FolderScan(std::string folder, std::function<void()> wake);
  ~FolderScan();
  FolderScan(const FolderScan&) = delete;
  FolderScan& operator=(const FolderScan&) = delete;

  const std::string& Folder() const { return folder_; }
  // The entries read since the last call, in listing order.
  std::vector<FolderEntry> Take();
  // Every file has been read (and what remains is for one more Take).
  bool Done() const { return done_; }
  // Blocks until the scan is done: for tools and benchmarks.
  void Wait();

 private:
  void Run();

  const std::string folder_;
  std::function<void()> wake_;
  std::mutex mutex_;
  std::vector<FolderEntry> waiting_;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> done_ = false;
  std::thread worker_;
};

}  // namespace zp
