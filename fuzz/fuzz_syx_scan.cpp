// Any bytes as a .zp source for the .syx conversion: the messages found, in
// memory and through real files, are the ones a plain second reading of the
// block rule finds; a refused source leaves no output behind.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>

#include "converter/core/conversions.h"
#include "support/scratch_dir.h"

namespace {

// Blocks of 2048 bytes, each opening with "MThd"; in each, F0 81 0A opens a
// message (F0 kept), F7 closes it, bytes inside are kept, others dropped; a
// block that ends inside a message is no part of a program file.
std::optional<std::string> SecondReading(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return std::nullopt;
  std::string found;
  for (std::size_t start = 0; start < size; start += 2048) {
    const std::size_t end = std::min(size, start + 2048);
    if (end - start < 4 || std::memcmp(data + start, "MThd", 4) != 0) return std::nullopt;
    bool inside = false;
    for (std::size_t i = start + 4; i < end; ++i) {
      if (data[i] == 0xF0) {
        if (end - i < 3 || data[i + 1] != 0x81 || data[i + 2] != 0x0A) return std::nullopt;
        found.push_back(static_cast<char>(0xF0));
        inside = true;
        i += 2;
      } else if (data[i] == 0xF7) {
        found.push_back(static_cast<char>(0xF7));
        inside = false;
      } else if (inside) {
        found.push_back(static_cast<char>(data[i]));
      }
    }
    if (inside) return std::nullopt;
  }
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto expected = SecondReading(data, size);
  if (zp::conv::ExtractSysEx(bytes) != expected) std::abort();

  const std::string source = zp::fuzz::ScratchDir() + "/in.zp";
  const std::string output = zp::conv::OutputPath(source, "syx");
  zp::fuzz::WriteFileOrAbort(source, bytes);
  ::unlink(output.c_str());
  const int result = zp::conv::ZpFileToSyxFile(source, nullptr);
  bool written = false;
  const std::string out = zp::fuzz::ReadFileOrEmpty(output, &written);
  if (expected) {
    if (result != zp::conv::kDone || !written || out != *expected) std::abort();
  } else if (result != zp::conv::kBadSource || written) {
    std::abort();
  }
  return 0;
}
