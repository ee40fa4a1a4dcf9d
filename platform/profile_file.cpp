#include "platform/profile_file.h"

#include "platform/atomic_file.h"
#include "platform/profile_document.h"
#include "platform/profile_number.h"

namespace zp::platform {

std::string ProfileFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
  const auto text = ReadWholeFile(path_);
  if (!text) return std::string(defaultValue);
  const auto value = ProfileDocument::Parse(*text).Get(section, key);
  return value ? *value : std::string(defaultValue);
}

int ProfileFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
  const auto text = ReadWholeFile(path_);
  if (!text) return defaultValue;
  const auto value = ProfileDocument::Parse(*text).Get(section, key);
  return value ? ParseProfileNumber(*value) : defaultValue;
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) const {
  ProfileDocument doc = ProfileDocument::Parse(ReadWholeFile(path_).value_or(std::string()));
  doc.Set(section, key, value);
  return WriteFileAtomically(path_, doc.Serialize());
}

bool ProfileFile::WriteInt(std::string_view section, std::string_view key, int value) const {
  return WriteString(section, key, std::to_string(value));
}

}  // namespace zp::platform
