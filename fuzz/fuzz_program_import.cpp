// Any bytes as a .syx or MIDI file opened in the editor: the programs found,
// in memory and through a real file, are the ones a plain second reading of
// the rules finds, with the same offsets, variants and "nothing else" flag.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "files/program_import.h"
#include "program/program_buffers.h"
#include "support/scratch_dir.h"

namespace {

struct Plain {
  std::array<std::uint8_t, 116> program;
  bool stored;
  std::size_t offset;
};

// Program byte k is data byte k % 7 of group k / 7, with bit k % 7 of the
// group's leading byte as its bit 7.
std::optional<Plain> PlainDump(const std::uint8_t* m, std::size_t size, std::size_t offset) {
  // m[0] is the F0; m[size - 1] must be the F7.
  if (size != 139 && size != 138) return std::nullopt;
  if (m[1] != 0x42 || m[2] != 0x30 || m[3] != 0x34 || m[4] != 0x40 || m[size - 1] != 0xF7) return std::nullopt;
  for (std::size_t i = 5; i + 1 < size; ++i)
    if (m[i] & 0x80) return std::nullopt;
  Plain p{};
  p.stored = size == 139;
  p.offset = offset;
  const zp::ProgramData fallback = zp::DefaultProgram();
  const std::size_t carried = p.stored ? 116 : 115;
  for (std::size_t k = 0; k < 116; ++k) {
    if (k >= carried) {
      p.program[k] = fallback[k];
      continue;
    }
    const std::uint8_t lead = m[5 + (k / 7) * 8];
    const std::uint8_t data = m[5 + (k / 7) * 8 + 1 + k % 7];
    p.program[k] = static_cast<std::uint8_t>(data | (((lead >> (k % 7)) & 1) << 7));
  }
  return p;
}

std::size_t BigEndian(const std::uint8_t* d) {
  return (std::size_t{d[0]} << 24) | (std::size_t{d[1]} << 16) | (std::size_t{d[2]} << 8) | d[3];
}

// A variable-length number from d[at] on, at most four bytes, inside [at, end).
bool Number(const std::uint8_t* d, std::size_t end, std::size_t& at, std::size_t& value) {
  value = 0;
  for (int n = 0; n < 4 && at < end; ++n) {
    const std::uint8_t b = d[at++];
    value = value * 128 + (b & 0x7F);
    if (b < 0x80) return true;
  }
  return false;
}

void PlainTrack(const std::uint8_t* d, std::size_t from, std::size_t end, std::vector<Plain>& out) {
  std::size_t at = from, value = 0;
  int running = -1;
  std::vector<std::uint8_t> message;
  std::size_t f0 = 0;
  bool open = false;
  while (at < end) {
    if (!Number(d, end, at, value) || at >= end) return;
    const std::uint8_t s = d[at];
    if (s == 0xFF) {
      if (end - at < 2) return;
      const std::uint8_t type = d[at + 1];
      at += 2;
      if (!Number(d, end, at, value) || value > end - at) return;
      at += value;
      if (type == 0x2F) return;
      running = -1;
    } else if (s == 0xF0 || s == 0xF7) {
      // F0 starts a message; F7 events carry on one not ended yet, and are
      // escapes otherwise. The packet that ends with F7 ends the message.
      const std::size_t here = at++;
      if (!Number(d, end, at, value) || value > end - at) return;
      if (s == 0xF0) {
        message.assign(1, 0xF0);
        f0 = here;
        open = true;
      }
      if (open) {
        message.insert(message.end(), d + at, d + at + value);
        if (value > 0 && d[at + value - 1] == 0xF7) {
          open = false;
          if (auto p = PlainDump(message.data(), message.size(), f0)) out.push_back(*p);
        }
      }
      at += value;
      running = -1;
    } else if (s >= 0xF0) {
      return;
    } else {
      if (s >= 0x80) {
        running = s;
        ++at;
      } else if (running < 0) {
        return;
      }
      const std::size_t need = (running >> 4) == 0xC || (running >> 4) == 0xD ? 1 : 2;
      if (end - at < need) return;
      at += need;
    }
  }
}

struct PlainResult {
  std::vector<Plain> dumps;
  bool sole = false;
};

PlainResult SecondReading(const std::uint8_t* d, std::size_t n) {
  PlainResult r;
  const bool midi = n >= 4 && std::memcmp(d, "MThd", 4) == 0;
  if (midi) {
    for (std::size_t at = 0; at + 8 <= n;) {
      const std::size_t length = BigEndian(d + at + 4);
      const std::size_t end = length > n - at - 8 ? n : at + 8 + length;
      if (std::memcmp(d + at, "MTrk", 4) == 0) PlainTrack(d, at + 8, end, r.dumps);
      at = end;
    }
    static const std::uint8_t kImageHead[26] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0,    0,    0,    1,    0,
                                                0x60, 'M', 'T', 'r', 'k', 0, 0, 0, 0x92, 0, 0xF0, 0x81, 0x0A};
    // The editor's own image, as it would write that program again: the
    // bits of the last leading byte that carry nothing are clear.
    r.sole = r.dumps.size() == 1 && r.dumps[0].stored && n == 168 && std::memcmp(d, kImageHead, 26) == 0 &&
             (d[158] & 0x70) == 0 && d[164] == 0 && d[165] == 0xFF && d[166] == 0x2F && d[167] == 0;
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      if (d[i] != 0xF0) continue;
      std::size_t j = i + 1;
      while (j < n && d[j] < 0x80) ++j;
      if (j < n && d[j] == 0xF7) {
        if (auto p = PlainDump(d + i, j - i + 1, i)) r.dumps.push_back(*p);
        i = j;
      } else {
        i = j - 1;
      }
    }
    r.sole = r.dumps.size() == 1 && r.dumps[0].offset == 0 && n == (r.dumps[0].stored ? 139u : 138u);
  }
  return r;
}

bool Same(const zp::ProgramImport& found, const PlainResult& expected, std::size_t n) {
  const auto refusal = n == 0                   ? zp::ImportRefusal::NoData
                       : expected.dumps.empty() ? zp::ImportRefusal::NoProgramDump
                                                : zp::ImportRefusal::None;
  if (found.refusal != refusal || found.soleContent != expected.sole) return false;
  if (found.programs.size() != expected.dumps.size()) return false;
  for (std::size_t i = 0; i < found.programs.size(); ++i) {
    const auto& f = found.programs[i];
    const auto& e = expected.dumps[i];
    if (f.program.bytes != e.program || f.offset != e.offset ||
        (f.variant == zp::DumpVariant::Stored) != e.stored)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const PlainResult expected = SecondReading(data, size);
  if (!Same(zp::ScanProgramDumps(std::span(data, size)), expected, size)) std::abort();

  // Through a real file, as File Open reads it.
  const std::string path = zp::fuzz::ScratchDir() + "/in.syx";
  zp::fuzz::WriteFileOrAbort(path, std::string_view(reinterpret_cast<const char*>(data), size));
  if (size <= zp::kImportReadLimit && !Same(zp::ImportProgramFile(path), expected, size)) std::abort();
  return 0;
}
