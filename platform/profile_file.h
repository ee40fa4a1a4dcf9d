#pragma once
// A settings file read and written the way the editor and the converter keep
// their options: each call opens the file, does its one read or one write,
// and is done. A missing file or section reads as the default and is created
// by the first write.

#include <string>
#include <string_view>

namespace zp::platform {

class ProfileFile {
 public:
  explicit ProfileFile(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

  std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // The value read by the settings number rule; `defaultValue` when the key is absent.
  int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
  // False when the file could not be written; it is then left as it was.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value) const;
  bool WriteInt(std::string_view section, std::string_view key, int value) const;

 private:
  std::string path_;
};

}  // namespace zp::platform
