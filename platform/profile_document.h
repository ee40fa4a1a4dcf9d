#pragma once
// An INI profile held as its lines, so that a change rewrites one line and
// keeps every other line, comment and section as it was. Section and key
// names match without regard to case; values come back without surrounding
// blanks; the first matching section and key win.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zp::platform {

class ProfileDocument {
 public:
  static ProfileDocument Parse(std::string_view text);
  std::string Serialize() const;

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Replaces the key's line, or adds it at the end of its section, or adds
  // the section at the end of the document. A key that already reads as
  // `value` keeps its line as it is. True when the document changed.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // Takes every line of the section with the key out; true when there was one.
  bool Remove(std::string_view section, std::string_view key);
  // The keys of a section with their values, in their order; a key that
  // comes again is left out, as Get reads the first.
  std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;

 private:
  struct Line {
    std::string text;  // without the line ending
  };
  std::optional<std::size_t> FindSection(std::string_view section) const;
  std::optional<std::size_t> FindKey(std::size_t sectionLine, std::string_view key) const;
  std::size_t SectionEnd(std::size_t sectionLine) const;

  std::vector<Line> lines_;
  std::string newline_ = "\n";
  bool finalNewline_ = true;
};

}  // namespace zp::platform
