#include "converter/core/szdd.h"

#include <mspack.h>

namespace zp::conv {

bool IsSzdd(std::string_view bytes) { return bytes.substr(0, 4) == "SZDD"; }

bool ExpandSzddFile(const std::string& input, const std::string& output) {
  msszdd_decompressor* szdd = mspack_create_szdd_decompressor(nullptr);
  if (!szdd) return false;
  const int error = szdd->decompress(szdd, input.c_str(), output.c_str());
  mspack_destroy_szdd_decompressor(szdd);
  return error == MSPACK_ERR_OK;
}

}  // namespace zp::conv
