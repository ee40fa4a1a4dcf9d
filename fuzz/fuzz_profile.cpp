// Any text as a settings file: parsing, reading, editing and writing back
// never crash; an edit reads back after a round trip through the text, and a
// value in another section is the same before and after.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/profile_document.h"
#include "platform/profile_number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = zp::platform::ProfileDocument::Parse(text);
  const auto before = doc.Get("Other", "Key");
  if (before) zp::platform::ParseProfileNumber(*before);
  doc.Set("ZP-40 Voxandel", "PosX", "120");
  const auto again = zp::platform::ProfileDocument::Parse(doc.Serialize());
  if (again.Get("zp-40 voxandel", "posx") != "120") std::abort();
  if (again.Get("OTHER", "key") != before) std::abort();
  zp::platform::ParseProfileNumber(text);
  return 0;
}
