#pragma once
// How the editor's settings read whole numbers: leading blanks, an optional
// sign, then decimal digits or "$" and hexadecimal digits. Anything else, or
// anything after the digits, reads as 0 (so does a number past the int range).

#include <string_view>

namespace zp::platform {

int ParseProfileNumber(std::string_view text);

}  // namespace zp::platform
