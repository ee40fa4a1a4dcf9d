#pragma once
// A private folder for fuzz targets that go through real files, on a
// memory file system where there is one; removed when the fuzzer ends.

#include <filesystem>
#include <string>

namespace zp::fuzz {

inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::error_code ignored;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ignored) ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "zp-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    static const struct Remover {
      std::string path;
      ~Remover() {
        std::error_code e;
        std::filesystem::remove_all(path, e);
      }
    } remover{pattern};
    return pattern;
  }();
  return dir;
}

inline std::string ReadFileOrEmpty(const std::string& path, bool* exists = nullptr) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (exists) *exists = f != nullptr;
  std::string bytes;
  if (!f) return bytes;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

inline void WriteFileOrAbort(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) std::abort();
}

}  // namespace zp::fuzz
