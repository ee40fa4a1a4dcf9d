/*
 * Converts a program to text and back by walking the parameter table, so both directions share one
 * set of names, groups and value forms. Writing formats one line for each descriptor. Reading
 * takes two passes: the first files each line's value under its descriptor without decoding it,
 * the second decodes the values in table order into a new program. That order matters because the
 * OSC mode already stored decides how OSC1's multisound is read. The parsing helpers return
 * nothing and fill in a message on failure; the reader gathers these messages and hands out a
 * program only when there are none.
 */
#include "program/program_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>

#include "program/params.h"

namespace zp {

namespace {

// '\n' is left out because the reader cuts lines at it first; '\r' is included so that lines
// ending in "\r\n" lose it when trimmed.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Gives a view into the caller's characters, so it lasts no longer than they do. A text of blanks
// alone becomes empty; blanks between words stay.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Folds the ASCII letters alone, whatever the locale; other bytes pass through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether two texts are the same but for case and runs of blanks: how names
// and words are compared.
bool SameFolded(std::string_view a, std::string_view b) {
  // Trimming has to come first: the two inner loops below have no end check and stop only because
  // a character that is not blank must follow.
  a = Trim(a);
  b = Trim(b);
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // A run of blanks matches a run of any length but not its absence: "saw   up" equals "Saw Up",
    // while "SawUp" fails when 'U' meets the blank.
    if (IsBlank(a[i]) && IsBlank(b[j])) {
      while (IsBlank(a[i])) ++i;  // a trimmed text ends in no blank
      while (IsBlank(b[j])) ++j;
      continue;
    }
    if (Lower(a[i]) != Lower(b[j])) return false;
    ++i;
    ++j;
  }
  // Both texts must be used up, or "Saw" would pass for "Saw Up".
  return i == a.size() && j == b.size();
}

// A piece of the user's text for a message: printable, and not too long.
std::string Quoted(std::string_view s) {
  std::string out = "'";
  const std::size_t n = std::min<std::size_t>(s.size(), 40);
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  if (s.size() > n) out += "...";
  return out + "'";
}

// Pads to at least two digits, so 5 gives "0x05"; larger values widen as needed.
std::string Hex(unsigned bits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X", bits);
  return text;
}

// Zero gets a plus as well ("+0"); a negative number brings its own minus from to_string.
std::string Signed(int v) { return (v >= 0 ? "+" : "") + std::to_string(v); }

// Takes an optional sign and one to nine digits with nothing around them, so callers trim first.
// Nine digits reach at most 999,999,999, which fits a 32-bit long, so the sum cannot overflow.
// Leading zeros count towards the nine, and a sign alone is refused.
std::optional<long> ParseInteger(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s.size() > 9) return std::nullopt;
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return negative ? -v : v;
}

// "0x" and one to eight hexadecimal digits.
std::optional<unsigned long> ParseHex(std::string_view s) {
  // The size is tested first so that s[0] and s[1] exist. The cap of ten characters, prefix
  // included, keeps the value within 32 bits.
  if (s.size() < 3 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X') || s.size() > 10) return std::nullopt;
  unsigned long v = 0;
  for (char c : s.substr(2)) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    v = v * 16 + static_cast<unsigned long>(digit);
  }
  return v;
}

// "C 4", "C4", "c#4", "C -1": the note number, unchecked against 0-127.
std::optional<long> ParseNoteName(std::string_view s) {
  // Semitones are counted from C, where the octave number changes, so A and B stand at 9 and 11
  // although they come first in the alphabet.
  static constexpr std::array<int, 7> kSemitones{9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (s.empty()) return std::nullopt;
  const char letter = static_cast<char>(s[0] >= 'a' && s[0] <= 'z' ? s[0] - 'a' + 'A' : s[0]);
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semitone = kSemitones[static_cast<std::size_t>(letter - 'A')];
  s.remove_prefix(1);
  if (!s.empty() && s[0] == '#') {
    // E and B have no sharp of their own, so "E#4" is refused and not read as F 4.
    if (letter == 'E' || letter == 'B') return std::nullopt;
    ++semitone;
    s.remove_prefix(1);
  }
  const auto octave = ParseInteger(Trim(s));
  // The limits are deliberately wider than the valid notes: "C 10" still yields a number, so the
  // caller can report it as out of range and not as an unknown name.
  if (!octave || *octave < -10 || *octave > 100) return std::nullopt;
  // Octave -1 starts at note 0: "C 4" gives (4 + 1) * 12 + 0 = 60, and "G 9" gives 10 * 12 + 7 =
  // 127.
  return (*octave + 1) * 12 + semitone;
}

// Joins the words for a message: three come out as "a, b or c", two as "a or b", one by itself.
std::string WordList(std::span<const std::string_view> words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += i + 1 == words.size() ? " or " : ", ";
    out += words[i];
  }
  return out;
}

// The table depends on the mode stored in `program` at the time of the call, so while reading, the
// mode must be stored before this is asked.
NameTable NamesFor(const ProgramData& program, const ParamDescriptor& d) {
  return NamesDrumKits(program, d) ? DrumKitNames() : MultiSoundNames();
}

std::string MultiSoundText(const ProgramData& program, const ParamDescriptor& d, int position) {
  return std::string(Trim(FormatMultiSound(position, NamesFor(program, d))));
}

// "004:Harpsicord", "Harpsicord" or "4": a list position.
std::optional<int> ParseMultiSound(const ProgramData& program, const ParamDescriptor& d, std::string_view s,
                                   std::string& fault) {
  // The part before the first colon decides the reading. If it is all digits it is a list
  // position, and a name after the colon must agree with it; otherwise the whole text is looked up
  // as a name.
  const ValueRange range = ValuesOffered(program, d);
  const bool kits = NamesDrumKits(program, d);
  const std::string kind = kits ? "drum kit" : "multisound";
  const auto offered = [&] {
    return MultiSoundText(program, d, range.min) + " to " + MultiSoundText(program, d, range.max);
  };
  // Compares with what follows the first colon of the formatted text, "Harpsicord" in
  // "004:Harpsicord". Without a colon, npos + 1 wraps to 0 and the whole text is compared.
  const auto isNamed = [&](int position, std::string_view name) {
    const std::string text = MultiSoundText(program, d, position);
    return SameFolded(std::string_view(text).substr(text.find(':') + 1), name);
  };
  const std::size_t colon = s.find(':');
  const std::string_view digits = Trim(s.substr(0, colon));
  // Signs are not digits, so "+4" goes to the name search. So does a name that merely begins with
  // digits.
  if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const auto number = ParseInteger(digits);
    // A number of more than nine digits makes ParseInteger return nothing and ends in the same
    // message as one outside the list.
    if (!number || *number < range.min || *number > range.max) {
      fault = std::string(d.name) + " takes the " + kind + "s " + offered() + ", not " + Quoted(s);
      if (kits) fault += "; in Drums mode OSC1 plays a drum kit";
      return std::nullopt;
    }
    const int position = static_cast<int>(*number);
    // When the number and the name disagree the line is refused, as choosing either could silently
    // load the wrong sound.
    if (colon != std::string_view::npos && !isNamed(position, s.substr(colon + 1))) {
      fault = Quoted(s) + " names two " + kind + "s: " + MultiSoundText(program, d, position) + " is not " +
              Quoted(Trim(s.substr(colon + 1)));
      return std::nullopt;
    }
    return position;
  }
  // The first match in list order wins, so of two entries with the same name the later one can be
  // reached only by its number.
  for (int position = range.min; position <= range.max; ++position) {
    if (isNamed(position, s)) return position;
  }
  fault = Quoted(s) + " is no " + kind + " of the list, " + offered();
  if (kits) fault += "; in Drums mode OSC1 plays a drum kit";
  return std::nullopt;
}

std::string RangeText(const ParamDescriptor& d) {
  if (d.form == ParamForm::SignedNumber) return Signed(d.min) + " to " + Signed(d.max);
  return std::to_string(d.min) + " to " + std::to_string(d.max);
}

// Gives the value as FieldValue would, not the stored bits; ParseParamText converts it afterwards.
// It expects trimmed text. Unused bits are dealt with before this call, so their case returns
// nothing and sets no message.
std::optional<int> ParseDisplayValue(const ProgramData& program, const ParamDescriptor& d, std::string_view s,
                                     std::string& fault) {
  const auto name = [&] { return std::string(d.name); };
  switch (d.form) {
    case ParamForm::Number:
    case ParamForm::SignedNumber: {
      const auto v = ParseInteger(s);
      if (!v) {
        fault = Quoted(s) + " is no value for " + name() + ": a number from " + RangeText(d);
        return std::nullopt;
      }
      // Checked while still a long, before the narrowing to int.
      if (*v < d.min || *v > d.max) {
        fault = name() + " takes " + RangeText(d) + ", not " + Quoted(s);
        return std::nullopt;
      }
      return static_cast<int>(*v);
    }
    case ParamForm::Word:
    case ParamForm::EgTimeSign: {
      // The words start at the lowest value: for a time sign with min -1, the second word (i = 1)
      // gives -1 + 1 = 0, which is off.
      for (std::size_t i = 0; i < d.words.size(); ++i) {
        if (SameFolded(d.words[i], s)) return d.min + static_cast<int>(i);
      }
      fault = Quoted(s) + " is no value for " + name() + ": " + WordList(d.words);
      return std::nullopt;
    }
    case ParamForm::NoteName: {
      const auto note = ParseNoteName(s);
      if (!note) {
        fault = Quoted(s) + " is no note name for " + name() + ": C -1 to G 9, as C 4 or C#4";
        return std::nullopt;
      }
      // The limits come from the table but the message spells them out, so a change to the table's
      // range needs a change to this text too. "C 10" is 132 and stops here.
      if (*note < d.min || *note > d.max) {
        fault = name() + " takes C -1 to G 9, not " + Quoted(s);
        return std::nullopt;
      }
      return static_cast<int>(*note);
    }
    case ParamForm::MultiSound: return ParseMultiSound(program, d, s, fault);
    case ParamForm::UnusedBits: break;
  }
  return std::nullopt;
}

struct Given {
  int line = 0;
  std::string_view value;
};


}  // namespace

std::string FormatParamText(const ProgramData& program, const ParamDescriptor& d) {
  // Masked but not shifted: with a mask of 0xC0, a stored 0x40 is written "0x40". ParseParamText
  // does the shift on the way back.
  if (d.form == ParamForm::UnusedBits) return Hex(program[d.offset] & d.mask);
  // This test must precede the switch: it keeps values outside the range from indexing past the
  // words, and it writes bits that would not survive a trip through their value as raw.
  if (!HoldsOfferedValue(program, d)) return "raw " + Hex(FieldBits(program, d));
  const int value = FieldValue(program, d);
  switch (d.form) {
    case ParamForm::Number: return std::to_string(value);
    case ParamForm::SignedNumber: return Signed(value);
    case ParamForm::Word:
    case ParamForm::EgTimeSign: return std::string(d.words[static_cast<std::size_t>(value - d.min)]);
    case ParamForm::NoteName: return FormatNoteName(static_cast<unsigned>(value));
    case ParamForm::MultiSound: return MultiSoundText(program, d, value);
    case ParamForm::UnusedBits: break;
  }
  return {};
}

std::optional<unsigned> ParseParamText(const ProgramData& program, const ParamDescriptor& d, std::string_view text,
                                       std::string& fault) {
  const std::string_view s = Trim(text);
  const auto name = [&] { return std::string(d.name); };
  if (s.empty()) {
    fault = name() + " has no value";
    return std::nullopt;
  }
  if (d.form == ParamForm::UnusedBits) {
    const auto bits = ParseHex(s);
    // Any bit outside the mask is refused, because it belongs to another descriptor and would be
    // lost or land in the wrong place.
    if (!bits || (*bits & ~static_cast<unsigned long>(d.mask)) != 0) {
      fault = Quoted(s) + " is no value for " + name() + ": bits of " + Hex(d.mask) + " only, as 0x00";
      return std::nullopt;
    }
    // Shown in place, stored as every field is: shifted down.
    return static_cast<unsigned>(*bits) >> std::countr_zero(static_cast<unsigned>(d.mask));
  }
  // The size test makes s[3] readable, and the blank is required, so "raw0x05" falls through to
  // the display forms. Raw is tried before those for every form of parameter.
  if (s.size() > 3 && SameFolded(s.substr(0, 3), "raw") && IsBlank(s[3])) {
    const auto bits = ParseHex(Trim(s.substr(3)));
    if (!bits) {
      fault = Quoted(s) + " is no raw value for " + name() + ": raw and the stored bits, as raw 0x05";
      return std::nullopt;
    }
    // Raw bits are already shifted down, as FieldBits gives them, and need not be a value a dialog
    // offers. For a sign segment "raw 0x10" is accepted: bit k+4 alone, which its display word
    // "off" could not express.
    if (*bits > 0xFF || !FieldBitsFit(d, static_cast<unsigned>(*bits))) {
      fault = Quoted(s) + " does not fit the bits of " + name();
      return std::nullopt;
    }
    return static_cast<unsigned>(*bits);
  }
  const auto value = ParseDisplayValue(program, d, s, fault);
  if (!value) return std::nullopt;
  return BitsForValue(d, *value);
}

std::string ProgramToText(const ProgramData& program) {
  std::string text =
      "# ZP-40 program: one parameter a line, grouped as the editor's panels.\n"
      "# \"raw 0x..\" keeps a stored value that no dialog offers.\n";
  // Starts empty, which differs from every group, so the first parameter gets a heading too. After
  // that a heading appears whenever the group changes, which relies on the table keeping each
  // group together.
  std::optional<ParamGroup> group;
  for (const ParamDescriptor& d : ProgramParameters()) {
    if (group != d.group) {
      text += "\n[" + std::string(GroupTitle(d.group)) + "]\n";
      group = d.group;
    }
    text += std::string(d.name) + " = " + FormatParamText(program, d) + "\n";
  }
  return text;
}

ProgramTextReading ProgramFromText(std::string_view text) {
  const std::span<const ParamDescriptor> table = ProgramParameters();
  ProgramTextReading reading;
  const auto fault = [&](int line, std::string message) { reading.faults.push_back({line, std::move(message)}); };

  // One slot per descriptor, at the same index as in the table.
  std::vector<Given> given(table.size());
  // 0 stands for a group not named yet.
  std::array<int, kParamGroupCount> groupLine{};  // where each group was first named
  int group = -1;               // the ParamGroup of the lines that follow
  bool inUnknownGroup = false;  // its lines were reported with its name
  // A UTF-8 byte order mark would hide the '#' or '[' that opens the first line and turn it into a
  // fault.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // A binary file (a .zp given by mistake) would give a fault a line.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    const auto line = static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n'));
    fault(line + 1, "a NUL byte: this is no text");
    return reading;
  }

  int line = 0;
  // `start` ends at or beyond the size, so a final line break adds no empty line to the count, and
  // an empty text leaves it at 0.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    ++line;
    const std::string_view s = Trim(raw);
    if (s.empty() || s.front() == '#') continue;
    if (s.front() == '[') {
      // Assumed unknown until a title matches, so that both faults below also silence the
      // parameter lines under this heading.
      inUnknownGroup = true;
      group = -1;
      // A lone "[" fails here as well, so past this point the text has both brackets and size() -
      // 2 cannot wrap around.
      if (s.back() != ']') {
        fault(line, Quoted(s) + " is no group line: a group line is the panel's title in brackets, as [VDF 1]");
        continue;
      }
      for (int g = 0; g < kParamGroupCount; ++g) {
        if (SameFolded(GroupTitle(static_cast<ParamGroup>(g)), s.substr(1, s.size() - 2))) group = g;
      }
      if (group < 0) {
        fault(line, "no group " + Quoted(s) + ": the groups are the panels' titles, [OSC Basic] to [Pitch MG 2]");
        continue;
      }
      inUnknownGroup = false;
      // A group may be named again further down and continue there; faults about its missing
      // parameters point to the first heading.
      int& first = groupLine[static_cast<std::size_t>(group)];
      if (first == 0) first = line;
      continue;
    }
    // The line is split at its first '=', so any later one is part of the value.
    const std::size_t equals = s.find('=');
    if (equals == std::string_view::npos || Trim(s.substr(0, equals)).empty()) {
      fault(line, Quoted(s) + " is neither 'Name = value' nor a [Group] line");
      continue;
    }
    if (inUnknownGroup) continue;
    const std::string_view name = Trim(s.substr(0, equals));
    if (group < 0) {
      fault(line, Quoted(s) + " comes before the first [Group] line");
      continue;
    }
    const auto current = static_cast<ParamGroup>(group);
    // The search stays within the current group, because names are unique only there.
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const ParamDescriptor& d) { return d.group == current && SameFolded(d.name, name); });
    if (found == table.end()) {
      fault(line, "no parameter " + Quoted(name) + " in [" + std::string(GroupTitle(current)) + "]");
      continue;
    }
    Given& g = given[static_cast<std::size_t>(found - table.begin())];
    // The first value stands and the repeated one is not decoded.
    if (g.line != 0) {
      fault(line, std::string(found->name) + " of [" + std::string(GroupTitle(current)) +
                      "] is given again (first on line " + std::to_string(g.line) + ")");
      continue;
    }
    // Stored with the blanks around it; ParseParamText trims it.
    g = {line, s.substr(equals + 1)};
  }

  // Decoded in table order, so the OSC mode is known before the multisounds.
  ProgramData program;
  // An empty text has no lines, but its faults still need a line number of at least 1.
  const int lastLine = std::max(line, 1);
  std::array<bool, kParamGroupCount> groupReported{};
  std::array<bool, kParamGroupCount> groupGiven{};  // named, or any of its parameters given
  // This has to finish before the decoding loop, which must know at a group's first parameter
  // whether the group appears at all.
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto g = static_cast<std::size_t>(table[i].group);
    groupGiven[g] = groupGiven[g] || groupLine[g] != 0 || given[i].line != 0;
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    const ParamDescriptor& d = table[i];
    const auto g = static_cast<std::size_t>(d.group);
    const auto where = [&] { return "[" + std::string(GroupTitle(d.group)) + "]"; };
    if (given[i].line == 0) {
      // A group that appears gets one fault for each parameter it lacks; a group wholly absent
      // gets a single fault, not one for each of its parameters.
      if (groupGiven[g]) {
        fault(groupLine[g] != 0 ? groupLine[g] : lastLine, std::string(d.name) + " of " + where() + " is missing");
      } else if (!groupReported[g]) {
        fault(lastLine, "the group " + where() + " is missing");
        groupReported[g] = true;
      }
      continue;
    }
    std::string why;
    // Read against the program built so far, not a finished one. The returned bits fit the field,
    // as SetFieldBits requires.
    const auto bits = ParseParamText(program, d, given[i].value, why);
    if (!bits) {
      fault(given[i].line, why);
      continue;
    }
    SetFieldBits(program, d, *bits);
  }
  // The two passes report in different orders, hence the sort. Its stability keeps table order
  // among faults on one line, such as several parameters missing under the same heading.
  std::stable_sort(reading.faults.begin(), reading.faults.end(),
                   [](const ProgramTextFault& a, const ProgramTextFault& b) { return a.line < b.line; });
  if (reading.faults.empty()) reading.program = program;
  return reading;
}

}  // namespace zp
