#pragma once
// Files compressed in the LZ expansion library's format ("SZDD"), expanded
// with libmspack.

#include <string>
#include <string_view>

namespace zp::conv {

bool IsSzdd(std::string_view bytes);
// Expands `input` into `output` (a path that is created or truncated); false
// on any error of the archive or the disk.
bool ExpandSzddFile(const std::string& input, const std::string& output);

}  // namespace zp::conv
