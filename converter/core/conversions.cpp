#include "converter/core/conversions.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "converter/core/szdd.h"
#include "platform/atomic_file.h"

namespace zp::conv {

namespace {

constexpr std::size_t kBlock = 2048;

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The replace question, when an output exists and asking is on.
int AskReplace(const std::string& output, ReplaceQuestion* ask, platform::WriteBatch* batch) {
  if (!ask || !Exists(output)) return kDone;
  // What the user sees in the folder while answering is what every earlier
  // answer asked for.
  if (batch) batch->Flush();
  switch (ask->Ask(output)) {
    case Replace::Yes: return kDone;
    case Replace::No: return kDeclined;
    case Replace::Cancel: return kCancelled;
  }
  return kCancelled;
}

// A .mid output that cannot be created counts as the file that could not
// be copied; a write that fails once the file is made keeps its own result.
int MidResult(platform::WriteOutcome outcome) {
  switch (outcome) {
    case platform::WriteOutcome::Written: return kDone;
    case platform::WriteOutcome::NotCreated: return kBadSource;
    case platform::WriteOutcome::NotWritten: return kWriteFailed;
  }
  return kWriteFailed;
}

// Appends the System Exclusive messages of one block; false when the block
// is not part of a program file. A message still open at the block's end is
// a cut-off dump: a module would wait for its F7 forever.
bool AppendSysExOfBlock(std::string_view block, std::string& out) {
  if (block.substr(0, 4) != "MThd") return false;
  bool inside = false;
  for (std::size_t i = 4; i < block.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(block[i]);
    if (b == 0xF0) {
      inside = true;
      out += static_cast<char>(0xF0);
      if (i + 2 >= block.size() || static_cast<std::uint8_t>(block[i + 1]) != 0x81 ||
          static_cast<std::uint8_t>(block[i + 2]) != 0x0A)
        return false;
      i += 2;
    } else if (b == 0xF7) {
      inside = false;
      out += static_cast<char>(0xF7);
    } else if (inside) {
      out += block[i];
    }
  }
  return !inside;
}

// The output's write, on its own or as one of a batch.
platform::WriteOutcome WriteOutput(const std::string& output, const std::function<bool(const platform::ByteSink&)>& fill,
                                   platform::WriteBatch* batch) {
  return batch ? batch->Write(output, fill) : platform::WriteFileAtomicallyFrom(output, fill);
}

// A source that an output of the batch is still to replace is read as the
// batch leaves it: with that output in place.
void BeforeReading(const std::string& sourcePath, platform::WriteBatch* batch) {
  if (batch && batch->Replaces(sourcePath)) batch->Flush();
}

}  // namespace

std::string OutputPath(const std::string& sourcePath, std::string_view extension) {
  const std::string stem = sourcePath.size() >= 2 ? sourcePath.substr(0, sourcePath.size() - 2) : std::string();
  return stem + std::string(extension);
}

std::optional<ViewedFile> ViewSyxFile(const std::string& path) {
  platform::ReadableFile file(path);
  const auto bytes = file.Read(kViewerLimit);
  if (!bytes) return std::nullopt;
  return ViewedFile{HexViewerText(*bytes), file.Size()};
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::optional<std::string> ExtractSysEx(std::string_view source) {
  if (source.empty()) return std::nullopt;
  std::string out;
  for (std::size_t start = 0; start < source.size(); start += kBlock) {
    if (!AppendSysExOfBlock(source.substr(start, kBlock), out)) return std::nullopt;
  }
  return out;
}

int ZpFileToSyxFile(const std::string& sourcePath, ReplaceQuestion* ask, platform::WriteBatch* batch) {
  const std::string output = OutputPath(sourcePath, "syx");
  if (const int answer = AskReplace(output, ask, batch); answer != kDone) return answer;
  BeforeReading(sourcePath, batch);
  // Block by block, as ExtractSysEx: the first block decides most sources
  // before the output is even begun, and a long one is never held whole.
  platform::ReadableFile source(sourcePath);
  auto block = source.Read(kBlock);
  std::string sysex;
  if (!block || block->empty() || !AppendSysExOfBlock(*block, sysex)) return kBadSource;
  bool badSource = false;
  const auto outcome = WriteOutput(output, [&](const platform::ByteSink& write) {
    for (;;) {
      if (!write(sysex)) return false;
      block = source.Read(kBlock);
      if (block && block->empty()) return true;
      sysex.clear();
      if (!block || !AppendSysExOfBlock(*block, sysex)) {
        badSource = true;
        return false;
      }
    }
  }, batch);
  if (badSource) return kBadSource;
  return outcome == platform::WriteOutcome::Written ? kDone : kWriteFailed;
}

int ZpFileToMidFile(const std::string& sourcePath, ReplaceQuestion* ask, platform::WriteBatch* batch) {
  const std::string output = OutputPath(sourcePath, "mid");
  if (const int answer = AskReplace(output, ask, batch); answer != kDone) return answer;
  BeforeReading(sourcePath, batch);
  platform::ReadableFile source(sourcePath);
  auto block = source.Read(kBlock);
  if (!block) return kBadSource;
  if (IsSzdd(*block)) {
    // Expanded straight into the output's temporary file: no other file
    // is made, and a bad archive leaves the old output as it was.
    std::optional<SzddExpansion> expansion;
    const auto outcome = WriteOutput(output, [&](const platform::ByteSink& write) {
      expansion = ExpandSzdd(source.Descriptor(), write);
      return *expansion == SzddExpansion::Done;
    }, batch);
    if (expansion == SzddExpansion::BadArchive) return kBadSource;
    return MidResult(outcome);
  }
  // A byte copy, streamed.
  bool badSource = false;
  const auto outcome = WriteOutput(output, [&](const platform::ByteSink& write) {
    while (!block->empty()) {
      if (!write(*block)) return false;
      block = source.Read(kBlock);
      if (!block) {
        badSource = true;
        return false;
      }
    }
    return true;
  }, batch);
  if (badSource) return kBadSource;
  return MidResult(outcome);
}

std::string HexViewerText(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const std::size_t n = std::min(bytes.size(), kViewerLimit);
  std::string text;
  text.reserve(n * 3);
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
    text += ' ';
  }
  return text;
}

}  // namespace zp::conv
