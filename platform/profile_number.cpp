/*
 * Reads int settings from text by two rules, one that rejects malformed text as a whole and one
 * that takes the digits it finds. Both add up in 64 bits and check the limit after each digit, so
 * the sum itself cannot overflow however long the text is.
 */
#include "platform/profile_number.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace zp::platform {

namespace {
int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  // Letters have values from 10 up, so in base 10 they fail here.
  return v < base ? v : -1;
}
}  // namespace

int ParseProfileNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return 0;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const int d = DigitValue(text[i], base);
    if (d < 0) return 0;
    value = value * base + d;
    // One past INT_MAX passes for now, because "-2147483648" is a valid int; without the minus
    // sign the check after the loop turns it into 0.
    if (value > static_cast<std::int64_t>(INT_MAX) + 1) return 0;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return 0;
  return static_cast<int>(value);
}

int ParseLeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), INT_MAX);
  return negative ? 0 : static_cast<int>(value);
}

}  // namespace zp::platform
