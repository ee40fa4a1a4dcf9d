// Any bytes handed to the .zp reader: no crash, and a file that is accepted
// writes back to an image the reader accepts again with the same program.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "files/program_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zp::WorkingProgram w;
  if (zp::ParseProgramFile(std::span(data, size), w) != zp::ReadOutcome::Ok) return 0;
  const zp::ProgramFileImage image = zp::BuildProgramFileImage(w);
  zp::WorkingProgram again;
  if (zp::ParseProgramFile(image, again) != zp::ReadOutcome::Ok || !(again == w)) std::abort();
  return 0;
}
