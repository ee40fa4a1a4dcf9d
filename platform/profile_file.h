#pragma once
// A settings file read and written the way the editor and the converter keep
// their options: each call opens the file, does its one read or one write,
// and is done. A missing file or section reads as the default and is created
// by the first write.
//
// A write is always built on a read of the whole file that succeeded: a file
// that is there but cannot be read (no permission, a directory in its place)
// is never rewritten, for the write would hold the one key and lose every
// other setting. A value that could not be written, for that or any other
// reason, is kept for the rest of the run: reads of its key give it, and the
// next write that succeeds takes it along.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  // Takes the key out; false when the file could not be written, and the
  // key then reads as absent for the rest of the run, as a write is kept.
  bool RemoveKey(std::string_view section, std::string_view key) const;
  // Every key of the section with its value, as the reads above give them.
  std::vector<std::pair<std::string, std::string>> GetSection(std::string_view section) const;

 private:
  struct Setting {
    std::string section, key, value;
    bool removed = false;  // the key is to go
  };
  Setting* UnsavedSetting(std::string_view section, std::string_view key) const;
  bool Save(std::string_view section, std::string_view key, std::string_view value, bool removed) const;

  std::string path_;
  // Values of this run that the file did not take, oldest first. They belong
  // to what the file should hold, so reads and writes alike keep them.
  mutable std::vector<Setting> unsaved_;
};

}  // namespace zp::platform
