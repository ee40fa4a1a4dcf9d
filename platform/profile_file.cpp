/*
 * Reads and writes settings in a file, with the values it has not yet taken laid over it. A write
 * goes through Save, which first records the change in unsaved_, then reads the file, applies the
 * whole list to it and writes the result if anything changed. The list is emptied only when that
 * succeeds. Reads look in unsaved_ first and otherwise parse the file anew, so they see what
 * others wrote to it meanwhile. The const methods change unsaved_, so calls from several threads
 * need a lock outside.
 */
#include "platform/profile_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/atomic_file.h"
#include "platform/profile_document.h"
#include "platform/profile_number.h"

namespace zp::platform {

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The file's text; empty when it is not there, the only case that may start
// a file afresh; `unreadable` when it is there and cannot be read.
struct SettingsText {
  bool unreadable = false;
  std::string text;
};

SettingsText ReadSettings(const std::string& path) {
  if (auto text = ReadWholeFile(path)) return {false, std::move(*text)};
  struct stat info {};
  // ENOENT and ENOTDIR mean that no file has this path. Any other failure, such as EACCES, says
  // nothing about whether it exists, so it counts as unreadable.
  const bool missing = ::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
  return {!missing, std::string()};
}

}  // namespace

// Points into unsaved_, so it is good only until that list grows or is cleared. Save changes an
// entry it finds here instead of adding another, so a key has at most one.
ProfileFile::Setting* ProfileFile::UnsavedSetting(std::string_view section, std::string_view key) const {
  for (Setting& s : unsaved_)
    if (EqualNoCase(s.section, section) && EqualNoCase(s.key, key)) return &s;
  return nullptr;
}

std::string ProfileFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
  // A removed key gives the default without a look at the file, where its line may still stand.
  if (const Setting* s = UnsavedSetting(section, key)) return s->removed ? std::string(defaultValue) : s->value;
  const auto text = ReadWholeFile(path_);
  if (!text) return std::string(defaultValue);
  const auto value = ProfileDocument::Parse(*text).Get(section, key);
  return value ? *value : std::string(defaultValue);
}

int ProfileFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
  // The default stands in for an absent key only: a value that is no number, such as "abc", reads
  // as 0.
  if (const Setting* s = UnsavedSetting(section, key)) return s->removed ? defaultValue : ParseProfileNumber(s->value);
  const auto text = ReadWholeFile(path_);
  if (!text) return defaultValue;
  const auto value = ProfileDocument::Parse(*text).Get(section, key);
  return value ? ParseProfileNumber(*value) : defaultValue;
}

std::vector<std::pair<std::string, std::string>> ProfileFile::GetSection(std::string_view section) const {
  const auto text = ReadWholeFile(path_);
  std::vector<std::pair<std::string, std::string>> entries;
  if (text) entries = ProfileDocument::Parse(*text).Entries(section);
  // The file's keys keep their order, with unsaved values put in their place; keys the file lacks
  // follow at the end.
  for (const Setting& s : unsaved_) {
    if (!EqualNoCase(s.section, section)) continue;
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return EqualNoCase(e.first, s.key); });
    if (s.removed) {
      if (it != entries.end()) entries.erase(it);
    } else if (it != entries.end()) {
      it->second = s.value;
    } else {
      entries.emplace_back(s.key, s.value);
    }
  }
  return entries;
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value) const {
  return Save(section, key, value, false);
}

bool ProfileFile::RemoveKey(std::string_view section, std::string_view key) const {
  return Save(section, key, {}, true);
}

bool ProfileFile::Save(std::string_view section, std::string_view key, std::string_view value, bool removed) const {
  if (Setting* kept = UnsavedSetting(section, key)) {
    kept->value = value;
    kept->removed = removed;
  } else {
    unsaved_.push_back({std::string(section), std::string(key), std::string(value), removed});
  }
  const SettingsText file = ReadSettings(path_);
  // The setting is in unsaved_ by now, so a failure from here on loses nothing.
  if (file.unreadable) return false;
  ProfileDocument doc = ProfileDocument::Parse(file.text);
  bool changed = false;
  for (const Setting& s : unsaved_) {
    // The call stands before "|| changed" on purpose: the other way round, the first change would
    // short-circuit the rest and later settings would not be applied.
    changed = (s.removed ? doc.Remove(s.section, s.key) : doc.Set(s.section, s.key, s.value)) || changed;
  }
  // A file that holds every value already is not touched (so a start with
  // its association in place writes nothing); one the user made read-only
  // stays as it is.
  if (changed && !WriteFileAtomically(path_, doc.Serialize(), ReadOnlyTarget::Keep)) return false;
  // Also reached when nothing changed, since the file then agrees with every entry.
  unsaved_.clear();
  return true;
}

bool ProfileFile::WriteInt(std::string_view section, std::string_view key, int value) const {
  return WriteString(section, key, std::to_string(value));
}

}  // namespace zp::platform
