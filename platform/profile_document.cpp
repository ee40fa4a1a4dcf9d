/*
 * Turns INI text into a list of lines, answers lookups by scanning that list and edits it in
 * place. Parse also notes the line ending and whether the last line was terminated, which
 * Serialize needs to join the lines again. Get, Set, Remove and Entries go the same way:
 * FindSection gives the header's index, and SectionEnd bounds the search for keys below it. These
 * indices hold only until lines_ grows or shrinks, and nothing is cached between calls.
 */
#include "platform/profile_document.h"

#include <algorithm>
#include <cctype>

namespace zp::platform {

namespace {

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF, and a plain char above 127
           // may be negative, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// "[name]" with optional blanks around; the name, or nothing for other lines.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  // Text after the first bracket is ignored: "[a] x" names section "a". A line with no closing
  // bracket is no header, so it does not end the section it stands in.
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

bool IsComment(std::string_view line) {
  line = Trim(line);
  return !line.empty() && line.front() == ';';
}

// The key of a "key=value" line.
std::optional<std::string_view> KeyOf(std::string_view line) {
  // Checked before the "=" is looked for, so a setting that is commented out, such as ";x=1", is
  // neither read, replaced nor removed.
  if (IsComment(line)) return std::nullopt;
  // The first "=" divides the line: "x=a=b" has the key "x" and the value "a=b".
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(0, eq));
}

// The value of a line KeyOf gives a key for.
std::string_view ValueOf(std::string_view line) { return Trim(line.substr(line.find('=') + 1)); }

}  // namespace

ProfileDocument ProfileDocument::Parse(std::string_view text) {
  ProfileDocument doc;
  // One "\r\n" anywhere sets the ending for the whole document, so a text with mixed endings comes
  // out with "\r\n" throughout.
  if (text.find("\r\n") != std::string_view::npos) doc.newline_ = "\r\n";
  doc.finalNewline_ = text.empty() || text.back() == '\n';
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    doc.lines_.push_back({std::string(line)});
    // Steps over the newline. "a\n" gives one line, not a second empty one, as start then equals
    // the size; without a last newline start passes the size and the loop ends too.
    start = end + 1;
  }
  return doc;
}

std::string ProfileDocument::Serialize() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].text;
    if (i + 1 < lines_.size() || finalNewline_) out += newline_;
  }
  return out;
}

std::optional<std::size_t> ProfileDocument::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionName(lines_[i].text);
    if (name && EqualNoCase(*name, Trim(section))) return i;
  }
  return std::nullopt;
}

// One past the section's last line, or the line count for the last section. Any header ends it,
// even one that repeats the same name, so keys below the repeat are not found.
std::size_t ProfileDocument::SectionEnd(std::size_t sectionLine) const {
  std::size_t i = sectionLine + 1;
  while (i < lines_.size() && !SectionName(lines_[i].text)) ++i;
  return i;
}

std::optional<std::size_t> ProfileDocument::FindKey(std::size_t sectionLine, std::string_view key) const {
  const std::size_t end = SectionEnd(sectionLine);
  for (std::size_t i = sectionLine + 1; i < end; ++i) {
    const auto k = KeyOf(lines_[i].text);
    if (k && EqualNoCase(*k, Trim(key))) return i;
  }
  return std::nullopt;
}

std::optional<std::string> ProfileDocument::Get(std::string_view section, std::string_view key) const {
  const auto s = FindSection(section);
  if (!s) return std::nullopt;
  const auto k = FindKey(*s, key);
  if (!k) return std::nullopt;
  return std::string(ValueOf(lines_[*k].text));
}

bool ProfileDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string entry = std::string(Trim(key)) + "=" + std::string(value);
  const auto s = FindSection(section);
  if (!s) {
    // A new section goes at the end, set off by a blank line.
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back({""});
    lines_.push_back({"[" + std::string(Trim(section)) + "]"});
    lines_.push_back({std::move(entry)});
    // The new entry is now the last line, and it is written with a line ending even if the old
    // text had none.
    finalNewline_ = true;
    return true;
  }
  if (const auto k = FindKey(*s, key)) {
    // Compared without surrounding blanks, as Get would return it: setting " 5 " where the line
    // reads "x = 5" changes nothing and keeps the spacing.
    if (ValueOf(lines_[*k].text) == Trim(value)) return false;
    lines_[*k].text = std::move(entry);
    return true;
  }
  // After the section's last non-blank line, so the blank line before the
  // next section stays where it is.
  std::size_t at = SectionEnd(*s);
  while (at > *s + 1 && Trim(lines_[at - 1].text).empty()) --at;
  // With the lines "[a]", "x=1", "", "[b]", the section ends at 3 and the step back over the blank
  // gives 2, right after "x=1". The step back stops below the header, so an entry never lands
  // above its own section.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(entry)});
  if (at == lines_.size() - 1) finalNewline_ = true;
  return true;
}

bool ProfileDocument::Remove(std::string_view section, std::string_view key) {
  const auto s = FindSection(section);
  if (!s) return false;
  // Every line with the key, so that a second one (a file edited by hand)
  // does not come to be read in place of the first.
  bool removed = false;
  // Searched afresh after each erase, because the lines below have moved up. The header's index
  // stays good, as only lines after it are erased.
  while (const auto k = FindKey(*s, key)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*k));
    removed = true;
  }
  return removed;
}

std::vector<std::pair<std::string, std::string>> ProfileDocument::Entries(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> entries;
  const auto s = FindSection(section);
  if (!s) return entries;
  const std::size_t end = SectionEnd(*s);
  for (std::size_t i = *s + 1; i < end; ++i) {
    const auto k = KeyOf(lines_[i].text);
    if (!k) continue;
    const bool again = std::any_of(entries.begin(), entries.end(),
                                   [&](const auto& e) { return EqualNoCase(e.first, *k); });
    if (again) continue;
    entries.emplace_back(std::string(*k), std::string(ValueOf(lines_[i].text)));
  }
  return entries;
}

}  // namespace zp::platform
