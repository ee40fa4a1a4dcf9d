#include "files/program_import.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "files/program_file.h"
#include "midi/midi_messages.h"
#include "platform/atomic_file.h"
#include "program/program_buffers.h"
#include "program/program_dump.h"

namespace zp {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kSysEx = 0xF0;
constexpr std::uint8_t kEscape = 0xF7;
constexpr std::uint8_t kMeta = 0xFF;
constexpr std::uint8_t kEndOfTrack = 0x2F;
constexpr std::size_t kZpDumpOffset = 23;  // the F0 of a .zp file's one event

bool EndsWithNoCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  // `end` is written in lower case.
  return std::equal(text.end() - static_cast<std::ptrdiff_t>(end.size()), text.end(), end.begin(),
                    [](char t, char e) { return std::tolower(static_cast<unsigned char>(t)) == e; });
}

// The program in a System Exclusive message, given by the bytes after its
// F0 up to and including its F7, when the message is a ZP-40 program dump.
std::optional<FoundProgram> AsProgramDump(Bytes afterStart, std::size_t offset) {
  const std::size_t size = afterStart.size() + 1;
  if (size != kStoredDumpSize && size != kProgramDumpSize) return std::nullopt;
  if (!std::equal(kDumpHead.begin() + 1, kDumpHead.end(), afterStart.begin()) ||
      afterStart.back() != kEndOfExclusive)
    return std::nullopt;
  const Bytes packed = afterStart.subspan(kDumpHead.size() - 1, size - kDumpHead.size() - 1);
  if (std::any_of(packed.begin(), packed.end(), [](std::uint8_t b) { return b >= 0x80; })) return std::nullopt;
  FoundProgram found;
  found.offset = offset;
  if (size == kStoredDumpSize) {
    UnpackProgram(packed.first<kStorePackedSize>(), found.program);
  } else {
    // The module is sent bytes 0-114 only; the rest is the default program's.
    found.program = DefaultProgram();
    found.variant = DumpVariant::Transmitted;
    UnpackTransmittedProgram(packed.first<kTransmitPackedSize>(), found.program);
  }
  return found;
}

// A stream of MIDI messages, as a .syx file holds them.
void ScanMessageStream(Bytes bytes, std::vector<FoundProgram>& found) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes[at] != kSysEx) {
      ++at;
      continue;
    }
    std::size_t end = at + 1;
    while (end < bytes.size() && bytes[end] < 0x80) ++end;
    if (end == bytes.size() || bytes[end] != kEndOfExclusive) {
      at = end;  // cut short: the status byte that cut it starts what follows
      continue;
    }
    if (auto dump = AsProgramDump(bytes.subspan(at + 1, end - at), at)) found.push_back(*dump);
    at = end + 1;
  }
}

// Reads the events of one track chunk of a Standard MIDI File.
class TrackReader {
 public:
  TrackReader(Bytes track, std::size_t fileOffset) : track_(track), fileOffset_(fileOffset) {}

  // Every dump up to the end of the track, or up to the first event that
  // cannot be read.
  void Scan(std::vector<FoundProgram>& found) {
    std::uint8_t running = 0;
    while (at_ < track_.size()) {
      if (!Number()) return;  // the delta time
      if (at_ >= track_.size()) return;
      const std::uint8_t status = track_[at_];
      if (status == kMeta) {
        ++at_;
        if (at_ >= track_.size()) return;
        const std::uint8_t type = track_[at_++];
        const auto length = Number();
        if (!length || !Skip(*length) || type == kEndOfTrack) return;
        running = 0;
      } else if (status == kSysEx || status == kEscape) {
        const std::size_t start = at_++;
        const auto length = Number();
        if (!length || *length > track_.size() - at_) return;
        const Bytes packet = track_.subspan(at_, *length);
        if (status == kSysEx) {
          StartMessage(packet, start, found);
        } else if (open_) {
          GoOnWithMessage(packet, found);
        }  // else an escape: bytes sent as they are, no message of ours
        at_ += *length;
        running = 0;
      } else {
        if (status >= 0x80) {
          if (status >= 0xF0) return;  // F1-F6 and F8-FE are no events of a file
          running = status;
          ++at_;
        } else if (running == 0) {
          return;  // a data byte with no status to run on
        }
        // Program change and channel pressure carry one data byte, the others two.
        const int kind = midi::StatusKind(running);
        if (!Skip(kind == midi::kProgramChange || kind == midi::kChannelPressure ? 1 : 2)) return;
      }
    }
  }

 private:
  // An F0 event holds the message after its F0. One that does not end with
  // F7 is the first packet of a message sent in parts: the F7 events after
  // it (other events may come between them, timed) carry the rest, the last
  // one ending with F7.
  void StartMessage(Bytes packet, std::size_t start, std::vector<FoundProgram>& found) {
    message_.clear();
    messageStart_ = start;
    open_ = true;
    GoOnWithMessage(packet, found);
  }
  void GoOnWithMessage(Bytes packet, std::vector<FoundProgram>& found) {
    // Past the size of a dump it can be none; only its end is looked for.
    if (message_.size() + packet.size() <= kStoredDumpSize) {
      message_.insert(message_.end(), packet.begin(), packet.end());
    } else {
      message_.assign(kStoredDumpSize + 1, 0);
    }
    if (packet.empty() || packet.back() != kEndOfExclusive) return;
    open_ = false;
    if (auto dump = AsProgramDump(message_, fileOffset_ + messageStart_)) found.push_back(*dump);
  }

  // A variable-length number of at most four bytes.
  std::optional<std::size_t> Number() {
    std::size_t value = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_ >= track_.size()) return std::nullopt;
      const std::uint8_t b = track_[at_++];
      value = (value << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return value;
    }
    return std::nullopt;
  }
  bool Skip(std::size_t count) {
    if (count > track_.size() - at_) return false;
    at_ += count;
    return true;
  }

  Bytes track_;
  std::size_t fileOffset_;
  std::size_t at_ = 0;
  // The message in parts so far, after its F0, while its end is awaited.
  std::vector<std::uint8_t> message_;
  std::size_t messageStart_ = 0;
  bool open_ = false;
};

std::uint32_t BigEndian32(Bytes b) {
  return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
         static_cast<std::uint32_t>(b[2]) << 8 | b[3];
}

// The chunks of a Standard MIDI File; the tracks ("MTrk") are read, any
// other chunk is passed over. A chunk cut short by the end of the bytes is
// read as far as it goes.
void ScanMidiFile(Bytes bytes, std::vector<FoundProgram>& found) {
  static constexpr std::uint8_t kTrack[4] = {'M', 'T', 'r', 'k'};
  std::size_t at = 0;
  while (bytes.size() - at >= 8) {
    const std::uint64_t length = BigEndian32(bytes.subspan(at + 4, 4));
    const std::size_t body = at + 8;
    const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), body + length));
    if (std::equal(std::begin(kTrack), std::end(kTrack), bytes.begin() + static_cast<std::ptrdiff_t>(at)))
      TrackReader(bytes.subspan(body, end - body), body).Scan(found);
    at = end;
  }
}

bool IsMidiFile(Bytes bytes) {
  static constexpr std::uint8_t kHeader[4] = {'M', 'T', 'h', 'd'};
  return bytes.size() >= 4 && std::equal(std::begin(kHeader), std::end(kHeader), bytes.begin());
}

}  // namespace

bool IsZpFileName(std::string_view path) { return EndsWithNoCase(path, ".zp"); }
bool IsSyxFileName(std::string_view path) { return EndsWithNoCase(path, ".syx"); }

ProgramImport ScanProgramDumps(Bytes bytes) {
  ProgramImport result;
  if (bytes.empty()) {
    result.refusal = ImportRefusal::NoData;
    return result;
  }
  const bool midiFile = IsMidiFile(bytes);
  if (midiFile) ScanMidiFile(bytes, result.programs);
  else ScanMessageStream(bytes, result.programs);
  if (result.programs.empty()) {
    result.refusal = ImportRefusal::NoProgramDump;
    return result;
  }
  if (result.programs.size() == 1) {
    const FoundProgram& only = result.programs.front();
    if (midiFile) {
      // Only the editor's own image of this program is nothing but the program.
      WorkingProgram w;
      w.program = only.program;
      const ProgramFileImage image = BuildProgramFileImage(w);
      result.soleContent = only.variant == DumpVariant::Stored &&
                           std::equal(bytes.begin(), bytes.end(), image.begin(), image.end());
    } else {
      const std::size_t size = only.variant == DumpVariant::Stored ? kStoredDumpSize : kProgramDumpSize;
      result.soleContent = bytes.size() == size;
    }
  }
  return result;
}

ProgramImport ImportProgramFile(const std::string& path) {
  ProgramImport result;
  platform::ReadableFile file(path);
  if (!file.IsOpen()) {
    result.refusal = file.NotARegularFile() ? ImportRefusal::NotAFile : ImportRefusal::CannotOpen;
    return result;
  }
  if (IsZpFileName(path)) {
    WorkingProgram w;
    switch (ReadProgramFile(file, w)) {
      case ReadOutcome::Ok:
        result.programs.push_back({w.program, DumpVariant::Stored, kZpDumpOffset});
        result.soleContent = true;
        break;
      case ReadOutcome::NoData: result.refusal = ImportRefusal::NoData; break;
      case ReadOutcome::InvalidFormat: result.refusal = ImportRefusal::InvalidZpFile; break;
    }
    return result;
  }
  // No more is read than the file held when it was opened, and never more than the limit.
  const auto bytes = file.Read(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kImportReadLimit)));
  if (!bytes) {
    result.refusal = ImportRefusal::NoData;
    return result;
  }
  return ScanProgramDumps(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

}  // namespace zp
