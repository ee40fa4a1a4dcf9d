#pragma once
// How the editor's settings read whole numbers: leading blanks, an optional
// sign, then decimal digits or "$" and hexadecimal digits. Anything else, or
// anything after the digits, reads as 0 (so does a number past the int range).

#include <string_view>

namespace zp::platform {

int ParseProfileNumber(std::string_view text);

// How the converter reads the numbers of its own settings file: leading
// blanks, an optional sign, then the decimal digits up to the first other
// character ("1x" reads 1, "abc" and "" read 0). A negative number reads 0;
// one past the int range reads as the largest int, so it stays non-zero.
int ParseLeadingNumber(std::string_view text);

}  // namespace zp::platform
