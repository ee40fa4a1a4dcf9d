// Any bytes as a .zp source for the .mid copy: a plain file is copied byte
// for byte; an SZDD archive gives exactly what a plain second expander
// gives, or is refused with the old output left as it was.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "converter/core/conversions.h"
#include "converter/core/szdd.h"
#include "support/scratch_dir.h"

namespace {

// The LZ expansion format: the magic "SZDD" 88 F0 27 33, the method 'A',
// one byte, the expanded length (32 bits, little-endian), then groups of a
// flag byte and eight items, low bit first: 1 a literal byte, 0 a two-byte
// reference to 3-18 earlier bytes in a 4096-byte window that starts as
// blanks with its write position 16 bytes before the end. The items run to
// the end of the file (an item cut short ends them), and what they give must
// be exactly the length the header states.
std::optional<std::string> SecondExpansion(const std::uint8_t* data, std::size_t size) {
  static constexpr std::uint8_t kMagic[] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
  if (size < 14 || std::memcmp(data, kMagic, sizeof kMagic) != 0 || data[8] != 'A') return std::nullopt;
  const std::uint32_t length = data[10] | data[11] << 8 | data[12] << 16 | static_cast<std::uint32_t>(data[13]) << 24;
  std::uint8_t window[4096];
  std::memset(window, ' ', sizeof window);
  unsigned pos = 4096 - 16;
  std::string out;
  std::size_t in = 14;
  auto put = [&](std::uint8_t b) {
    window[pos] = b;
    out.push_back(static_cast<char>(b));
    pos = (pos + 1) & 4095;
  };
  while (in < size && out.size() <= length) {
    const std::uint8_t flags = data[in++];
    for (int bit = 0; bit < 8; ++bit) {
      if (flags & (1 << bit)) {
        if (in >= size) break;
        put(data[in++]);
      } else {
        if (in + 1 >= size) break;
        unsigned from = data[in] | (data[in + 1] & 0xF0) << 4;
        const unsigned count = (data[in + 1] & 0x0F) + 3u;
        in += 2;
        for (unsigned k = 0; k < count; ++k, from = (from + 1) & 4095) put(window[from]);
      }
    }
  }
  if (out.size() != length) return std::nullopt;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string source = zp::fuzz::ScratchDir() + "/in.zp";
  const std::string output = zp::conv::OutputPath(source, "mid");
  zp::fuzz::WriteFileOrAbort(source, bytes);
  static const std::string kOld = "the old output";
  zp::fuzz::WriteFileOrAbort(output, kOld);

  const int result = zp::conv::ZpFileToMidFile(source, nullptr);
  const std::string out = zp::fuzz::ReadFileOrEmpty(output);
  if (!zp::conv::IsSzdd(bytes)) {
    if (result != zp::conv::kDone || out != bytes) std::abort();
    return 0;
  }
  const auto expected = SecondExpansion(data, size);
  if (expected) {
    if (result != zp::conv::kDone || out != *expected) std::abort();
  } else if (result != zp::conv::kBadSource || out != kOld) {
    std::abort();
  }
  return 0;
}
