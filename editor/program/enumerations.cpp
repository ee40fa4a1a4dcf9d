/*
 * Turns a signed octave code into its text by shifting it to a zero-based index.
 */
#include "program/enumerations.h"

namespace zp {

std::string_view OctaveText(int code) {
  static constexpr std::array<std::string_view, 4> kTexts{"32'", "16'", "8'", "4'"};
  if (code < kOctaveCodeMin || code > kOctaveCodeMax) return {};
  return kTexts[static_cast<std::size_t>(code - kOctaveCodeMin)];
}

}  // namespace zp
