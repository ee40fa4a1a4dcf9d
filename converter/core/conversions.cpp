#include "converter/core/conversions.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "converter/core/szdd.h"
#include "platform/atomic_file.h"

namespace zp::conv {

namespace {

constexpr std::size_t kBlock = 2048;

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The replace question, when an output exists and asking is on.
int AskReplace(const std::string& output, ReplaceQuestion* ask) {
  if (!ask || !Exists(output)) return kDone;
  switch (ask->Ask(output)) {
    case Replace::Yes: return kDone;
    case Replace::No: return kDeclined;
    case Replace::Cancel: return kCancelled;
  }
  return kCancelled;
}

// A .mid output that cannot be created counts as the file that could not
// be copied; a write that fails once the file is made keeps its own result.
int WriteMidFile(const std::string& output, std::string_view bytes) {
  switch (platform::WriteFileAtomicallyReporting(output, bytes)) {
    case platform::WriteOutcome::Written: return kDone;
    case platform::WriteOutcome::NotCreated: return kBadSource;
    case platform::WriteOutcome::NotWritten: return kWriteFailed;
  }
  return kWriteFailed;
}

}  // namespace

std::string OutputPath(const std::string& sourcePath, std::string_view extension) {
  const std::string stem = sourcePath.size() >= 2 ? sourcePath.substr(0, sourcePath.size() - 2) : std::string();
  return stem + std::string(extension);
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::optional<std::string> ExtractSysEx(std::string_view source) {
  if (source.empty()) return std::nullopt;
  std::string out;
  for (std::size_t start = 0; start < source.size(); start += kBlock) {
    const std::string_view block = source.substr(start, kBlock);
    if (block.substr(0, 4) != "MThd") return std::nullopt;
    bool inside = false;
    for (std::size_t i = 4; i < block.size(); ++i) {
      const auto b = static_cast<std::uint8_t>(block[i]);
      if (b == 0xF0) {
        inside = true;
        out += static_cast<char>(0xF0);
        if (i + 2 >= block.size() || static_cast<std::uint8_t>(block[i + 1]) != 0x81 ||
            static_cast<std::uint8_t>(block[i + 2]) != 0x0A)
          return std::nullopt;
        i += 2;
      } else if (b == 0xF7) {
        inside = false;
        out += static_cast<char>(0xF7);
      } else if (inside) {
        out += block[i];
      }
    }
  }
  return out;
}

int ZpFileToSyxFile(const std::string& sourcePath, ReplaceQuestion* ask) {
  const std::string output = OutputPath(sourcePath, "syx");
  if (const int answer = AskReplace(output, ask); answer != kDone) return answer;
  const auto source = platform::ReadWholeFile(sourcePath);
  if (!source) return kBadSource;
  const auto sysex = ExtractSysEx(*source);
  if (!sysex) return kBadSource;
  return platform::WriteFileAtomically(output, *sysex) ? kDone : kWriteFailed;
}

int ZpFileToMidFile(const std::string& sourcePath, ReplaceQuestion* ask) {
  const std::string output = OutputPath(sourcePath, "mid");
  if (const int answer = AskReplace(output, ask); answer != kDone) return answer;
  const auto source = platform::ReadWholeFile(sourcePath);
  if (!source) return kBadSource;
  if (!IsSzdd(*source)) return WriteMidFile(output, *source);
  // Expanded beside the target, then checked and put in place as a whole.
  const std::string temp = output + ".expand";
  const bool expanded = ExpandSzddFile(sourcePath, temp);
  const auto bytes = expanded ? platform::ReadWholeFile(temp) : std::nullopt;
  std::error_code ignored;
  std::filesystem::remove(temp, ignored);
  if (!bytes) return kBadSource;
  return WriteMidFile(output, *bytes);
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
