// Any bytes in the viewer, in memory and from a real file: two hex digits
// and a blank for each of the first 2048 bytes, and the file's whole length.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "converter/core/conversions.h"
#include "support/scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string expected;
  for (std::size_t i = 0; i < size && i < 2048; ++i) {
    char cell[4];
    std::snprintf(cell, sizeof cell, "%02x ", data[i]);
    expected += cell;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (zp::conv::HexViewerText(bytes) != expected) std::abort();

  const std::string path = zp::fuzz::ScratchDir() + "/view.syx";
  zp::fuzz::WriteFileOrAbort(path, bytes);
  const auto viewed = zp::conv::ViewSyxFile(path);
  if (!viewed || viewed->text != expected || viewed->length != size) std::abort();
  return 0;
}
