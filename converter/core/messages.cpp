/*
 * Replaces the first "%s", or failing that the first "%d"; without either, the pattern returns
 * unchanged.
 */
#include "converter/core/messages.h"

namespace zp::conv {

std::string Fill(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  for (std::string_view mark : {"%s", "%d"}) {
    const std::size_t at = out.find(mark);
    if (at != std::string::npos) return out.replace(at, 2, value);
  }
  return out;
}

}  // namespace zp::conv
