// Any text handed to the program-text reader: no crash; a text it refuses
// has faults on lines the text has, and one it accepts writes back to a text
// that reads as the same program. The first 116 bytes, taken as a program,
// come back from their own text exactly.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "program/program_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const zp::ProgramTextReading reading = zp::ProgramFromText(text);
  if (reading.program) {
    if (!reading.faults.empty()) std::abort();
    const zp::ProgramTextReading again = zp::ProgramFromText(zp::ProgramToText(*reading.program));
    if (!again.program || !(*again.program == *reading.program)) std::abort();
  } else {
    const int lines = std::max<int>(1, static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1);
    if (reading.faults.empty()) std::abort();
    for (const zp::ProgramTextFault& f : reading.faults) {
      if (f.line < 1 || f.line > lines || f.message.empty()) std::abort();
    }
  }
  if (size >= zp::kProgramSize) {
    zp::ProgramData program;
    std::copy(data, data + zp::kProgramSize, program.bytes.begin());
    const zp::ProgramTextReading back = zp::ProgramFromText(zp::ProgramToText(program));
    if (!back.program || !(*back.program == program)) std::abort();
  }
  return 0;
}
