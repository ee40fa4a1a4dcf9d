/*
 * Turns a folder into browser rows: the names are filtered and sorted first, then each file is
 * imported and becomes one or more entries. ListProgramFolder does this in the calling thread,
 * FolderScan::Run in a worker, and both give the same order. The worker shares waiting_ with Take
 * under mutex_, and stop_ and done_ as atomics. A reader that wants everything checks Done before
 * its last Take, not after.
 */
#include "files/program_folder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "program/enumerations.h"
#include "program/params.h"

namespace zp {

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  // `end` is written in lower case.
  return std::equal(text.end() - static_cast<std::ptrdiff_t>(end.size()), text.end(), end.begin(),
                    [](char t, char e) { return std::tolower(static_cast<unsigned char>(t)) == e; });
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// A slash after an empty folder would turn a relative name into one at the root.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

bool IsProgramFileName(std::string_view name) {
  return EndsWithNoCase(name, ".zp") || EndsWithNoCase(name, ".syx") || EndsWithNoCase(name, ".mid");
}

bool NameLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Two runs of digits: by value, so without their leading zeros first by length.
      std::size_t ei = i, ej = j;
      while (ei < a.size() && IsDigit(a[ei])) ++ei;
      while (ej < b.size() && IsDigit(b[ej])) ++ej;
      // Zeros are skipped but the last digit stays, so "000" counts as "0". Comparing length and
      // then text needs no conversion, so no run is too long: "007" against "12" is 1 digit
      // against 2, and comes first.
      std::size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      if (ei - si != ej - sj) return ei - si < ej - sj;
      const int order = a.substr(si, ei - si).compare(b.substr(sj, ej - sj));
      if (order != 0) return order < 0;
      // Equal values may differ in width, so each side jumps past its own run: "a01b" and "a1c" go
      // on at b and c.
      i = ei;
      j = ej;
      continue;
    }
    const char ca = Lower(a[i]), cb = Lower(b[j]);
    if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
    ++i;
    ++j;
  }
  // One name has run out here, and the one with less left comes first: "Bass" before "Bass 2".
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  // Names alike but for case or leading zeros still get one order.
  return a < b;
}

std::vector<std::string> ProgramFileNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  // A folder that cannot be opened sets the error at once and gives no names; an error midway ends
  // the loop and keeps those found so far.
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::string name = it->path().filename().string();
    // Hidden files stay hidden, as a file manager keeps them.
    if (name.front() == '.' || !IsProgramFileName(name)) continue;
    // A folder named like a program file is no file to list.
    std::error_code typeError;
    // A failed query answers false, so the name stays listed and its import tells what is wrong.
    if (it->is_directory(typeError)) continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return NameLess(a, b); });
  return names;
}

std::vector<FolderEntry> ReadFolderEntries(const std::string& folder, const std::string& fileName) {
  const std::string path = JoinPath(folder, fileName);
  ProgramImport import = ImportProgramFile(path);
  std::vector<FolderEntry> entries;
  if (import.programs.empty()) {
    FolderEntry entry;
    entry.fileName = fileName;
    entry.path = path;
    // RefusalText gives nothing for None, so an entry without a program is given a reason that has
    // a text.
    entry.refusal = import.refusal == ImportRefusal::None ? ImportRefusal::NoProgramDump : import.refusal;
    entry.summary = RefusalText(entry.refusal);
    entries.push_back(std::move(entry));
    return entries;
  }
  entries.reserve(import.programs.size());
  for (std::size_t i = 0; i < import.programs.size(); ++i) {
    FolderEntry entry;
    entry.fileName = fileName;
    entry.path = path;
    entry.dump = i;
    entry.dumps = import.programs.size();
    entry.found = import.programs[i];
    entry.summary = ProgramSummary(entry.found.program);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string ProgramSummary(const ProgramData& program) {
  const int mode = OscModeBits(program[offs::kModeFlags]);
  // 3 is Drums too, as the panel shows it.
  const bool drums = mode >= static_cast<int>(OscMode::Drums);
  const NameTable names = drums ? DrumKitNames() : MultiSoundNames();
  const auto sound = [&](std::size_t offset) {
    std::string text = FormatMultiSound(GetParam(program, offset), names);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  };
  // Modes 2 and 3 share the text at index 2.
  std::string summary(kOscModeTexts[static_cast<std::size_t>(drums ? 2 : mode)]);
  summary += ": " + sound(offs::kOsc1MultiSound);
  if (mode == static_cast<int>(OscMode::Double)) summary += " / " + sound(offs::kOsc2MultiSound);
  return summary;
}

std::string_view RefusalText(ImportRefusal refusal) {
  switch (refusal) {
    case ImportRefusal::None: return {};
    case ImportRefusal::CannotOpen: return "cannot be read";
    case ImportRefusal::NotAFile: return "not a file";
    case ImportRefusal::NoData: return "empty";
    case ImportRefusal::InvalidZpFile: return "not a valid program file";
    case ImportRefusal::NoProgramDump: return "no ZP-40 program dump";
  }
  return {};
}

std::vector<FolderEntry> ListProgramFolder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  for (const std::string& name : ProgramFileNames(folder)) {
    std::vector<FolderEntry> file = ReadFolderEntries(folder, name);
    std::move(file.begin(), file.end(), std::back_inserter(entries));
  }
  return entries;
}

// The thread starts in the initializer list, so worker_ must stay the last member declared: Run
// uses all the others.
FolderScan::FolderScan(std::string folder, std::function<void()> wake)
    : folder_(std::move(folder)), wake_(std::move(wake)), worker_([this] { Run(); }) {}

// The worker may finish a file and call wake_ while this waits, so wake_ must neither wait for
// this thread nor use anything already gone.
FolderScan::~FolderScan() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

void FolderScan::Run() {
  for (const std::string& name : ProgramFileNames(folder_)) {
    // A stopped scan leaves without setting done_ or making the last call.
    if (stop_) return;
    std::vector<FolderEntry> file = ReadFolderEntries(folder_, name);
    bool first;
    {
      // The lock ends before wake_ is called, so wake_ may itself call Take.
      std::lock_guard lock(mutex_);
      first = waiting_.empty();
      std::move(file.begin(), file.end(), std::back_inserter(waiting_));
    }
    // One call for what piles up until it is taken.
    if (first && wake_) wake_();
  }
  // Set after the last entries are in, so whoever sees it true gets them all with one more Take.
  // The call after it comes even for an empty folder.
  done_ = true;
  if (wake_) wake_();
}

std::vector<FolderEntry> FolderScan::Take() {
  std::lock_guard lock(mutex_);
  std::vector<FolderEntry> taken;
  // Swapping holds the lock only briefly and leaves waiting_ empty, which makes the next file read
  // call wake_ again.
  taken.swap(waiting_);
  return taken;
}

// After the join the thread is no longer joinable, so a second Wait and the destructor pass
// straight through.
void FolderScan::Wait() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace zp
