#pragma once
// Files compressed in the LZ expansion library's format ("SZDD"), expanded
// with libmspack.

#include <functional>
#include <string_view>

namespace zp::conv {

bool IsSzdd(std::string_view bytes);

enum class SzddExpansion {
  Done,
  BadArchive,   // not an SZDD file, damaged, or not giving the length its header states
  WriteFailed,  // `write` refused a piece
};

// Expands the SZDD file open for reading as `fd` (from its start, whatever
// its position) and hands the expanded bytes to `write` piece by piece. The
// header states the expanded length: a truncated or damaged file that gives
// fewer or more bytes is a bad archive, and nothing past that length is written.
SzddExpansion ExpandSzdd(int fd, const std::function<bool(std::string_view)>& write);

}  // namespace zp::conv
