// The parameter table, the program as text, and zpconv's --to-text and
// --from-text.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <random>
#include <set>
#include <sstream>

#include "files/program_file.h"
#include "program/program_parameters.h"
#include "program/program_text.h"
#include "resources/pref_tables.h"
#include "temp_dir.h"

namespace {

using zp::ParamDescriptor;
using zp::ParamForm;
using zp::ParamGroup;
using zp::ProgramData;

// Copies the bytes straight from the resource table, so the text tests start from the stored
// defaults without going through the model.
ProgramData DefaultProgram() {
  ProgramData p;
  for (std::size_t i = 0; i < zp::kProgramSize; ++i) p[i] = zp::res::kPref300DefaultProgram[i];
  return p;
}

// Draws any byte value, including those no dialog offers, so the text has to fall back on its raw
// form for many fields. The generator is passed by reference, so successive calls continue one
// sequence.
ProgramData RandomProgram(std::mt19937& rng) {
  ProgramData p;
  for (auto& b : p.bytes) b = static_cast<std::uint8_t>(rng());
  return p;
}

// A newline at the end of the text yields no extra empty line, so element i is line i + 1 of the
// text, the numbering that faults use.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Undoes Lines for a text that ends in a newline; the last line gets one as well.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// The 1-based number of the line "NAME = ..." under "[GROUP]" (0 when absent).
int LineOf(const std::vector<std::string>& lines, const std::string& group, const std::string& name) {
  bool inGroup = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A line starting with a bracket ends the previous group and may open the wanted one. The
    // group matters because names such as Cutoff occur under both VDF 1 and VDF 2.
    if (!lines[i].empty() && lines[i][0] == '[') inGroup = lines[i] == "[" + group + "]";
    // Comparing the whole line as well lets a caller look up the group line itself, as with "[VDF
    // 1]", since the flag was set just above. Otherwise the name must be followed by " = ", so a
    // longer name that begins the same way doesn't match.
    if (inGroup && (lines[i] == name || lines[i].rfind(name + " = ", 0) == 0)) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The value text of one parameter in a program's text.
std::string ValueIn(const std::string& text, const std::string& group, const std::string& name) {
  const std::vector<std::string> lines = Lines(text);
  const int n = LineOf(lines, group, name);
  // A visible marker instead of an exception, so a wrong group or name shows up in the failed
  // comparison.
  if (n == 0) return "(no line)";
  // Skips the name and the three characters of " = ".
  return lines[static_cast<std::size_t>(n - 1)].substr(name.size() + 3);
}

TEST(ProgramParameters, EveryBitOfTheProgramBelongsToExactlyOneParameter) {
  std::array<unsigned, zp::kProgramSize> claimed{};
  for (const ParamDescriptor& d : zp::ProgramParameters()) {
    // Stops the test here, because the offset is used as an index in the next lines.
    ASSERT_LT(d.offset, zp::kProgramSize) << d.name;
    // Compares masks and not whole bytes, since several parameters may share a byte as long as
    // their bits are separate.
    EXPECT_EQ(claimed[d.offset] & d.mask, 0u) << d.name << " shares bits of byte " << int(d.offset);
    claimed[d.offset] |= d.mask;
  }
  // Bits that no dialog uses must be claimed too, by rows of the UnusedBits form. A bit without a
  // row would be missing from the text and lost on the way back.
  for (std::size_t i = 0; i < zp::kProgramSize; ++i) EXPECT_EQ(claimed[i], 0xFFu) << "byte " << i;
}

TEST(ProgramParameters, GroupsFollowThePanelsAndNamesAreUniqueInEach) {
  const auto table = zp::ProgramParameters();
  // Keyed by group and name together, so the same name may appear in two groups but not twice in
  // one.
  std::set<std::pair<int, std::string>> names;
  int group = 0;
  for (const ParamDescriptor& d : table) {
    EXPECT_TRUE(names.insert({static_cast<int>(d.group), std::string(d.name)}).second) << d.name;
    // Each group is one run of rows, the runs in panel order.
    EXPECT_TRUE(static_cast<int>(d.group) == group || static_cast<int>(d.group) == group + 1) << d.name;
    // Each row may stay in the current group or move on by one. Together with the check after the
    // loop that the last group was reached, this rules out skipped groups and groups split into
    // two runs.
    group = static_cast<int>(d.group);
    EXPECT_EQ(d.name.find('&'), std::string_view::npos) << d.name;
    // The text form writes a parameter as "Name = value", so an equals sign inside a name would
    // make the split ambiguous.
    EXPECT_EQ(d.name.find('='), std::string_view::npos) << d.name;
    if (d.form == ParamForm::Word || d.form == ParamForm::EgTimeSign) {
      // One word for every value from min to max: a field from 0 to 2 needs exactly three.
      EXPECT_EQ(static_cast<int>(d.words.size()), d.max - d.min + 1) << d.name;
    }
    EXPECT_EQ(d.dialogId == 0, d.form == ParamForm::UnusedBits) << d.name;
  }
  EXPECT_EQ(group, zp::kParamGroupCount - 1);
  EXPECT_EQ(zp::PanelIdOf(ParamGroup::PitchMg2), 112);
  // The multisounds are read after the OSC mode, which says whether OSC1's is a drum kit.
  EXPECT_EQ(table.front().name, "OSC Mode");
}

TEST(ProgramParameters, ValuesAreReadAndWrittenAsTheDialogsDo) {
  // Returns a reference, so an unknown name has no null to give back and throws instead, which
  // fails the test with that name.
  const auto find = [](ParamGroup g, std::string_view name) -> const ParamDescriptor& {
    for (const ParamDescriptor& d : zp::ProgramParameters()) {
      if (d.group == g && d.name == name) return d;
    }
    throw std::runtime_error(std::string(name));
  };
  ProgramData p;
  const ParamDescriptor& interval = find(ParamGroup::OscBasic, "Interval");
  zp::SetFieldValue(p, interval, -12);
  // Negative values are stored as two's complement bytes: 256 - 12 = 244, or 0xF4.
  EXPECT_EQ(p[5], 0xF4);
  EXPECT_EQ(zp::FieldValue(p, interval), -12);
  const ParamDescriptor& st = find(ParamGroup::Vdf1, "Velocity Sense ST");
  // The low four bits switch the segments on and the high four hold their minus signs. With all
  // four switched on and no sign set, writing -1 to ST has to add bit 6 and leave the other
  // segments alone.
  p[65] = 0x0F;
  zp::SetFieldValue(p, st, -1);
  EXPECT_EQ(p[65], 0x4F);  // bits 2 and 6, the other segments kept
  EXPECT_EQ(zp::FieldValue(p, st), -1);
  p[65] = 0x40;  // bit 6 alone reads as off, but is no value a sign box writes
  EXPECT_EQ(zp::FieldValue(p, st), 0);
  EXPECT_FALSE(zp::HoldsOfferedValue(p, st));
  const ParamDescriptor& osc1 = find(ParamGroup::OscBasic, "OSC1 Multi Sound");
  zp::SetFieldValue(p, osc1, 4);
  EXPECT_EQ(p[1], 5);  // position 4 is number 5
  p[0] = 0x02;         // Drums: four kits offered
  EXPECT_EQ(zp::ValuesOffered(p, osc1).max, 3);
  // Byte 1 still holds 5 from the write above. Only the mode changed, yet the value is no longer
  // offered, because the last kit is 3: whether a multisound is valid depends on byte 0 as well.
  EXPECT_FALSE(zp::HoldsOfferedValue(p, osc1));
  const ParamDescriptor& vdaMode = find(ParamGroup::Vda1, "Keyboard Tracking Mode");
  p[70] = 0xFF;
  zp::SetFieldValue(p, vdaMode, 1);
  // The field is bits 4 and 5. Value 1 keeps bit 4 and clears bit 5, so 0xFF becomes 0xDF and the
  // neighbours in the byte stay set.
  EXPECT_EQ(p[70], 0xDF);
}

TEST(ProgramText, EveryByteValueInEveryModeComesBackExactly) {
  // A field is read from its own bits alone, and a multisound also from the
  // OSC mode. So programs whose bytes all hold one value v, in each of the
  // four modes, put every value of every field through the text: together
  // they stand for all 2^928 programs.
  std::size_t checked = 0;
  for (int value = 0; value < 256; ++value) {
    for (int mode = 0; mode < 4; ++mode) {
      ProgramData p;
      p.bytes.fill(static_cast<std::uint8_t>(value));
      // Replaces just the two mode bits: value 0xFF with mode 2 gives 0xFE. The remaining bits of
      // byte 0 keep the value under test.
      p[0] = static_cast<std::uint8_t>((value & ~3) | mode);
      const std::string text = zp::ProgramToText(p);
      const zp::ProgramTextReading back = zp::ProgramFromText(text);
      // Stops before the optional is read below. The message guards against an empty fault list,
      // so a failure without faults can still be printed.
      ASSERT_TRUE(back.program.has_value()) << "bytes " << value << ", mode " << mode << ": "
                                            << (back.faults.empty() ? "" : back.faults[0].message) << "\n"
                                            << text;
      ASSERT_EQ(back.program->bytes, p.bytes) << "bytes " << value << ", mode " << mode << "\n" << text;
      ++checked;
    }
  }
  // 256 values times 4 modes, a guard against the loops being narrowed unnoticed.
  EXPECT_EQ(checked, 1024u);
}

TEST(ProgramText, RandomProgramFilesComeBackByteForByte) {
  // A fixed seed, so a failing round comes back with the same bytes on the next run.
  std::mt19937 rng(928);
  for (int round = 0; round < 500; ++round) {
    zp::WorkingProgram w;
    w.program = RandomProgram(rng);
    // The program goes to a file image, through the reader, to text, back again and into a second
    // image. Comparing images at the end covers what surrounds the program in the file as well as
    // its bytes.
    const zp::ProgramFileImage image = zp::BuildProgramFileImage(w);
    zp::WorkingProgram read;
    ASSERT_EQ(zp::ParseProgramFile(image, read), zp::ReadOutcome::Ok);
    const zp::ProgramTextReading back = zp::ProgramFromText(zp::ProgramToText(read.program));
    ASSERT_TRUE(back.program.has_value()) << round;
    zp::WorkingProgram again;
    again.program = *back.program;
    ASSERT_EQ(zp::BuildProgramFileImage(again), image) << round;
  }
}

TEST(ProgramText, ShowsValuesAsThePanelsAndDialogsDo) {
  // One stored byte and the text it must produce. The mode is a separate member because the same
  // byte of OSC1 reads as a multisound or as a drum kit depending on it.
  struct Case {
    std::uint8_t mode;  // byte 0
    std::size_t offset;
    std::uint8_t byte;
    const char* group;
    const char* name;
    const char* shown;
  };
  // A byte outside a field's range is shown raw, so that it can be read back exactly. For Start
  // Level 0x9D is 157 - 256 = -99 and is shown as a number, while 0x9C would be -100 and stays
  // raw. Notes count from C -1 at 0, twelve to the octave, so 60 is C 4 and 61 is C#4.
  const Case cases[] = {
      {0x01, 0, 0x01, "OSC Basic", "OSC Mode", "Double"},
      {0x02, 0, 0x02, "OSC Basic", "OSC Mode", "Drums"},
      {0x03, 0, 0x03, "OSC Basic", "OSC Mode", "raw 0x03"},  // the panel's "Drums", but no radio button
      {0x08, 0, 0x08, "OSC Basic", "Hold", "On"},
      {0x14, 0, 0x14, "OSC Basic", "Unused Bits of Byte 0", "0x14"},
      {0x00, 1, 5, "OSC Basic", "OSC1 Multi Sound", "004:Harpsicord"},
      {0x00, 1, 2, "OSC Basic", "OSC1 Multi Sound", "002:E.Piano 1"},
      {0x00, 1, 4, "OSC Basic", "OSC1 Multi Sound", "raw 0x04"},  // the repeated E.Piano 1 the list leaves out
      {0x00, 1, 113, "OSC Basic", "OSC1 Multi Sound", "raw 0x71"},
      {0x00, 1, 117, "OSC Basic", "OSC1 Multi Sound", "114:BrushNoise"},
      {0x00, 1, 118, "OSC Basic", "OSC1 Multi Sound", "raw 0x76"},
      {0x02, 1, 3, "OSC Basic", "OSC1 Multi Sound", "003:ROM D.Kit4"},
      {0x02, 1, 4, "OSC Basic", "OSC1 Multi Sound", "raw 0x04"},  // ROM D.Kit5 is never offered
      {0x03, 1, 3, "OSC Basic", "OSC1 Multi Sound", "003:Soft EP"},
      {0x02, 3, 5, "OSC Basic", "OSC2 Multi Sound", "004:Harpsicord"},  // OSC2 is never a kit
      {0x00, 2, 0xFE, "OSC Basic", "OSC1 Octave", "32'"},
      {0x00, 4, 0x01, "OSC Basic", "OSC2 Octave", "4'"},
      {0x00, 4, 0x02, "OSC Basic", "OSC2 Octave", "raw 0x02"},
      {0x00, 51, 99, "OSC Basic", "OSC1 Level", "99"},
      {0x00, 51, 100, "OSC Basic", "OSC1 Level", "raw 0x64"},
      {0x00, 5, 0xF4, "OSC Basic", "Interval", "-12"},
      {0x00, 5, 0x0C, "OSC Basic", "Interval", "+12"},
      {0x00, 5, 0x0D, "OSC Basic", "Interval", "raw 0x0D"},
      {0x00, 6, 0xCE, "OSC Basic", "Detune", "-50"},
      {0x00, 16, 0x64, "VDF MG", "Waveform", "Random"},
      {0x00, 16, 0x64, "VDF MG", "OSC Select", "Both"},
      {0x00, 16, 0x05, "VDF MG", "Waveform", "raw 0x05"},
      {0x00, 16, 0x98, "VDF MG", "Unused Bits of Byte 16", "0x98"},
      {0x00, 8, 0x9D, "Pitch EG", "Start Level", "-99"},
      {0x00, 8, 0x9C, "Pitch EG", "Start Level", "raw 0x9C"},
      {0x00, 71, 0x05, "Pitch EG", "OSC2 EG Intensity", "+5"},
      {0x00, 20, 0xFF, "After Touch", "Pitch Bend Range", "-1"},
      {0x00, 69, 0x00, "Color", "OSC1 Vel.Sens", "+0"},
      {0x00, 36, 72, "VDF 1", "Cutoff", "72"},
      {0x00, 81, 72, "VDF 2", "Cutoff", "72"},
      {0x00, 37, 0, "VDF 1", "Keyboard Tracking Center Key", "C -1"},
      {0x00, 37, 60, "VDF 1", "Keyboard Tracking Center Key", "C 4"},
      {0x00, 37, 61, "VDF 1", "Keyboard Tracking Center Key", "C#4"},
      {0x00, 52, 127, "VDA 1", "Keyboard Tracking Center Key", "G 9"},
      {0x00, 52, 128, "VDA 1", "Keyboard Tracking Center Key", "raw 0x80"},
      {0x00, 65, 0x01, "VDF 1", "Velocity Sense AT", "+"},
      {0x00, 65, 0x11, "VDF 1", "Velocity Sense AT", "-"},
      {0x00, 65, 0x10, "VDF 1", "Velocity Sense AT", "raw 0x10"},  // the minus bit alone
      {0x00, 64, 0x44, "VDF 1", "Keyboard Tracking ST", "-"},
      {0x00, 67, 0x08, "VDA 1", "Velocity Sense RT", "+"},
      {0x00, 70, 0x31, "VDF 1", "Keyboard Tracking Mode", "Low"},
      {0x00, 70, 0x31, "VDA 1", "Keyboard Tracking Mode", "All"},
      {0x00, 70, 0x8C, "VDF 1", "Unused Bits of Byte 70", "0x0C"},
      {0x00, 70, 0x8C, "VDA 1", "Unused Bits of Byte 70", "0x80"},
      {0x00, 27, 0x84, "Pitch MG 1", "Waveform", "Random"},
      {0x00, 27, 0x84, "Pitch MG 1", "Key Sync", "On"},
      {0x00, 72, 0x78, "Pitch MG 2", "Unused Bits of Byte 72", "0x78"},
      {0x00, 35, 9, "Pitch MG 1", "Frequency Mod AFT + Mod1", "9"},
      {0x00, 35, 10, "Pitch MG 1", "Frequency Mod AFT + Mod1", "raw 0x0A"},
      {0x00, 77, 0xF6, "Pitch MG 2", "Frequency Mod KBD Track", "-10"},
  };
  for (const Case& c : cases) {
    ProgramData p = DefaultProgram();
    p[0] = c.mode;
    // Written after the mode, so in rows with offset 0 this byte is the one that counts. Those
    // rows repeat it as the mode.
    p[c.offset] = c.byte;
    EXPECT_EQ(ValueIn(zp::ProgramToText(p), c.group, c.name), c.shown)
        << "[" << c.group << "] " << c.name << ", byte " << c.offset << " = " << int(c.byte);
  }
}

TEST(ProgramText, ReadsOtherSpellingsOfTheSameValues) {
  ProgramData expected = DefaultProgram();
  // Mode 1 plus the Hold bit, 0x08.
  expected[0] = 0x09;  // Double, Hold
  expected[1] = 5;
  expected[37] = 61;
  expected[36] = 72;
  expected[5] = 3;
  std::vector<std::string> lines = Lines(zp::ProgramToText(DefaultProgram()));
  // Finds the line by its present name and replaces it whole. The name must exist: LineOf gives 0
  // for a missing one, and 0 - 1 turned into an unsigned index would lie far outside the vector.
  const auto set = [&](const char* group, const char* name, const std::string& line) {
    lines[static_cast<std::size_t>(LineOf(lines, group, name) - 1)] = line;
  };
  set("OSC Basic", "OSC Mode", "  osc   mode=double  ");
  set("OSC Basic", "Hold", "HOLD = on");
  set("OSC Basic", "OSC1 Multi Sound", "OSC1 Multi Sound = harpsicord");
  set("OSC Basic", "Interval", "Interval = 3");
  set("VDF 1", "Keyboard Tracking Center Key", "Keyboard Tracking Center Key = c#4");
  set("VDF 1", "Cutoff", "Cutoff = raw 0x48");
  // Puts a UTF-8 byte order mark, comments and an empty line before the first group, where
  // ordinary lines would be faults. The reader has to skip them all.
  std::string text = "\xEF\xBB\xBF# a comment\n\n   # and another\n" + Joined(lines);
  std::string crlf;
  // Builds the same text with CR LF line ends, so both forms must give identical bytes with no
  // stray CR left in a value.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& t : {text, crlf}) {
    const zp::ProgramTextReading back = zp::ProgramFromText(t);
    ASSERT_TRUE(back.program.has_value()) << back.faults[0].line << ": " << back.faults[0].message;
    EXPECT_EQ(back.program->bytes, expected.bytes);
  }
}

TEST(ProgramText, FaultsNameTheLineAndWhatIsWrong) {
  const std::vector<std::string> base = Lines(zp::ProgramToText(DefaultProgram()));
  const int vdf1 = LineOf(base, "VDF 1", "[VDF 1]");
  const int cutoff = LineOf(base, "VDF 1", "Cutoff");
  const int mode = LineOf(base, "OSC Basic", "OSC Mode");
  // A group that never appears has no line of its own, so its fault is expected on the last line
  // of the text. None of the edits that lose a group changes the number of lines.
  const int last = static_cast<int>(base.size());
  ASSERT_GT(vdf1, 0);
  // Several cases expect a missing Cutoff to be reported at the group line and an unknown name one
  // line further down. This confirms that layout before the expected faults are built on it.
  ASSERT_EQ(cutoff, vdf1 + 1);
  using Edit = std::function<void(std::vector<std::string>&)>;
  const auto replace = [](int line, std::string with) -> Edit {
    // Captures by value, as the edit runs long after the parameters of the outer lambda are gone.
    // Lines count from 1 and the vector from 0, hence the subtraction.
    return [=](std::vector<std::string>& l) { l[static_cast<std::size_t>(line - 1)] = with; };
  };
  const auto insertAfter = [](int line, std::string what) -> Edit {
    // With a 1-based line number, begin() + line is already the place after it, so the new text
    // becomes line + 1. The expected faults use that number.
    return [=](std::vector<std::string>& l) { l.insert(l.begin() + line, what); };
  };
  struct Case {
    const char* what;
    Edit edit;
    std::vector<zp::ProgramTextFault> faults;
  };
  const int osc1 = LineOf(base, "OSC Basic", "OSC1 Multi Sound");
  const int vdfKey = LineOf(base, "VDF 1", "Keyboard Tracking Center Key");
  const int vdaKey = LineOf(base, "VDA 1", "Keyboard Tracking Center Key");
  // Where a case has two faults they are listed by line, not in the order of discovery: a missing
  // Cutoff at the group line comes before the misspelt name under it. Lines below an unreadable
  // group line raise no faults of their own, so a wrong title gives two faults and not one for
  // each parameter. Unused bits of byte 0 are what mode (0x03) and Hold (0x08) leave over, 0xF4.
  const Case cases[] = {
      {"missing", [&](auto& l) { l.erase(l.begin() + cutoff - 1); }, {{vdf1, "Cutoff of [VDF 1] is missing"}}},
      {"repeated", insertAfter(cutoff, "Cutoff = 50"),
       {{cutoff + 1, "Cutoff of [VDF 1] is given again (first on line " + std::to_string(cutoff) + ")"}}},
      {"unknown name", replace(cutoff, "Cutof = 99"),
       {{vdf1, "Cutoff of [VDF 1] is missing"}, {cutoff, "no parameter 'Cutof' in [VDF 1]"}}},
      {"bad number", replace(cutoff, "Cutoff = loud"),
       {{cutoff, "'loud' is no value for Cutoff: a number from 0 to 99"}}},
      {"out of range", replace(cutoff, "Cutoff = 150"), {{cutoff, "Cutoff takes 0 to 99, not '150'"}}},
      {"signed out of range", replace(LineOf(base, "OSC Basic", "Interval"), "Interval = +13"),
       {{LineOf(base, "OSC Basic", "Interval"), "Interval takes -12 to +12, not '+13'"}}},
      {"bad word", replace(mode, "OSC Mode = Triple"),
       {{mode, "'Triple' is no value for OSC Mode: Single, Double or Drums"}}},
      {"bad note", replace(vdaKey, "Keyboard Tracking Center Key = H 4"),
       {{vdaKey, "'H 4' is no note name for Keyboard Tracking Center Key: C -1 to G 9, as C 4 or C#4"}}},
      {"note out of range", replace(vdfKey, "Keyboard Tracking Center Key = G#9"),
       {{vdfKey, "Keyboard Tracking Center Key takes C -1 to G 9, not 'G#9'"}}},
      {"multisound name", replace(osc1, "OSC1 Multi Sound = Kazoo"),
       {{osc1, "'Kazoo' is no multisound of the list, 000:A.Piano 1 to 114:BrushNoise"}}},
      {"a multisound in Drums mode", replace(mode, "OSC Mode = Drums"),
       {{osc1, "'000:A.Piano 1' names two drum kits: 000:ROM D.Kit1 is not 'A.Piano 1'"}}},
      {"a kit past the four", [&](auto& l) {
         // Switching the mode alone would fault the multisound's name. Here the OSC1 line is
         // changed too, to a bare number, so the fault is about the range of kits. In both cases
         // it is reported at OSC1, not at the mode.
         l[static_cast<std::size_t>(mode - 1)] = "OSC Mode = Drums";
         l[static_cast<std::size_t>(osc1 - 1)] = "OSC1 Multi Sound = 004";
       },
       {{osc1, "OSC1 Multi Sound takes the drum kits 000:ROM D.Kit1 to 003:ROM D.Kit4, not '004'; in Drums "
                   "mode OSC1 plays a drum kit"}}},
      {"raw too wide", replace(mode, "OSC Mode = raw 0x04"), {{mode, "'raw 0x04' does not fit the bits of OSC Mode"}}},
      {"raw without hex", replace(cutoff, "Cutoff = raw 72"),
       {{cutoff, "'raw 72' is no raw value for Cutoff: raw and the stored bits, as raw 0x05"}}},
      {"unused bits", replace(LineOf(base, "OSC Basic", "Unused Bits of Byte 0"), "Unused Bits of Byte 0 = 0x01"),
       {{LineOf(base, "OSC Basic", "Unused Bits of Byte 0"),
         "'0x01' is no value for Unused Bits of Byte 0: bits of 0xF4 only, as 0x00"}}},
      {"no value", replace(cutoff, "Cutoff ="), {{cutoff, "Cutoff has no value"}}},
      {"garbage line", insertAfter(cutoff, "turn it up"),
       {{cutoff + 1, "'turn it up' is neither 'Name = value' nor a [Group] line"}}},
      {"no name", insertAfter(cutoff, "= 5"), {{cutoff + 1, "'= 5' is neither 'Name = value' nor a [Group] line"}}},
      {"before any group", [](auto& l) { l.insert(l.begin(), "Cutoff = 5"); },
       {{1, "'Cutoff = 5' comes before the first [Group] line"}}},
      {"unknown group", replace(vdf1, "[VDF 3]"),
       {{vdf1, "no group '[VDF 3]': the groups are the panels' titles, [OSC Basic] to [Pitch MG 2]"},
        {last, "the group [VDF 1] is missing"}}},
      {"unclosed group", replace(vdf1, "[VDF 1"),
       {{vdf1, "'[VDF 1' is no group line: a group line is the panel's title in brackets, as [VDF 1]"},
        {last, "the group [VDF 1] is missing"}}},
  };
  for (const Case& c : cases) {
    // Works on a copy, so an edit can't leak into the next case and the line numbers taken from
    // the base stay right.
    std::vector<std::string> lines = base;
    c.edit(lines);
    const zp::ProgramTextReading reading = zp::ProgramFromText(Joined(lines));
    EXPECT_FALSE(reading.program.has_value()) << c.what;
    // Compares the complete list, so an extra follow-on fault fails the case just as a missing one
    // does.
    EXPECT_EQ(reading.faults, c.faults) << c.what;
  }
}

TEST(ProgramText, AnEmptyTextMissesEveryGroup) {
  const zp::ProgramTextReading reading = zp::ProgramFromText("");
  ASSERT_EQ(reading.faults.size(), static_cast<std::size_t>(zp::kParamGroupCount));
  // The text has no lines at all, yet faults still need a line number, and the lowest one used is
  // 1.
  EXPECT_EQ(reading.faults[0], (zp::ProgramTextFault{1, "the group [OSC Basic] is missing"}));
}

// --- zpconv --to-text and --from-text, as a process.

std::string RunShell(const std::string& command) {
  // Reads standard output only, so callers that want error messages must redirect them in the
  // command. If the pipe can't be opened the result is an empty string.
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buf[512];
  while (pipe && std::fgets(buf, sizeof buf, pipe)) out += buf;
  // The exit status from pclose is dropped here, which is why Zpconv has the shell print it as the
  // last line of the output.
  if (pipe) ::pclose(pipe);
  return out;
}

std::string Zpconv(const TempDir& dir, const std::string& arguments) {
  // Runs inside the temporary directory, so messages contain the short file names as given. The
  // time limit turns a hang into a failed comparison. Error output is merged into the text, and
  // echo then reports the status of the converter, or of cd if that failed.
  return RunShell("cd '" + dir.Path().string() + "' && timeout 20 '" + ZP_ZPCONV_PATH + "' " + arguments +
                  " 2>&1; echo status=$?");
}

// The same seed gives the same file each time, so a test can call this again for the expected
// contents instead of keeping them.
std::string ProgramFile(std::uint32_t seed) {
  std::mt19937 rng(seed);
  zp::WorkingProgram w;
  w.program = RandomProgram(rng);
  const auto image = zp::BuildProgramFileImage(w);
  // Built from a range of bytes, as the image contains zero bytes that would cut a C string short.
  return std::string(image.begin(), image.end());
}

TEST(ProgramTextCommandLine, ToTextAndBackSkipsExistingOutputsAndRefusesABadText) {
  TempDir dir;
  WriteText(dir.File("bass.zp"), ProgramFile(1));
  WriteText(dir.File("lead.zp"), ProgramFile(2));
  // Two files in one run, and silence apart from the status when both succeed.
  EXPECT_EQ(Zpconv(dir, "--to-text bass.zp lead.zp"), "status=0\n");
  // Held in a variable because the span below takes its pointer and its size from it, and both
  // must refer to the same living string.
  const std::string bassFile = ProgramFile(1);
  zp::WorkingProgram bass;
  ASSERT_EQ(zp::ParseProgramFile(std::span(reinterpret_cast<const std::uint8_t*>(bassFile.data()), bassFile.size()),
                                 bass),
            zp::ReadOutcome::Ok);
  EXPECT_EQ(ReadText(dir.File("bass.txt")), zp::ProgramToText(bass.program));

  // An existing output is kept unless --force.
  WriteText(dir.File("lead.txt"), "kept");
  // A skipped file counts as a failure of the run, so the status is 1 although nothing went wrong
  // with the source.
  EXPECT_EQ(Zpconv(dir, "--to-text lead.zp"), "zpconv: 'lead.txt' exists; not replaced (--force replaces it)\nstatus=1\n");
  EXPECT_EQ(ReadText(dir.File("lead.txt")), "kept");
  EXPECT_EQ(Zpconv(dir, "--force --to-text lead.zp"), "status=0\n");
  EXPECT_NE(ReadText(dir.File("lead.txt")), "kept");

  // Back to .zp, byte for byte.
  std::filesystem::rename(dir.File("bass.zp"), dir.File("bass.orig"));
  // The original was moved aside just before, so the output name is free and no --force is needed.
  // The identical command further down finds the file it wrote and refuses.
  EXPECT_EQ(Zpconv(dir, "--from-text bass.txt"), "status=0\n");
  EXPECT_EQ(ReadText(dir.File("bass.zp")), ProgramFile(1));
  EXPECT_EQ(Zpconv(dir, "--from-text bass.txt"), "zpconv: 'bass.zp' exists; not replaced (--force replaces it)\nstatus=1\n");

  // A bad text names its file and line, and writes nothing, even with --force.
  std::vector<std::string> lines = Lines(ReadText(dir.File("bass.txt")));
  // Looked up in VDF 2, as the same name exists in VDF 1, and the line number is part of the
  // expected message.
  const int cutoff = LineOf(lines, "VDF 2", "Cutoff");
  lines[static_cast<std::size_t>(cutoff - 1)] = "Cutoff = 150";
  WriteText(dir.File("bad.txt"), Joined(lines));
  WriteText(dir.File("bad.zp"), "old");
  // Removed so that its reappearance proves the second file was converted after the first had
  // failed.
  std::filesystem::remove(dir.File("lead.zp"));
  EXPECT_EQ(Zpconv(dir, "--force --from-text bad.txt lead.txt"),
            "bad.txt:" + std::to_string(cutoff) + ": Cutoff takes 0 to 99, not '150'\nstatus=1\n");
  EXPECT_EQ(ReadText(dir.File("bad.zp")), "old");
  EXPECT_EQ(ReadText(dir.File("lead.zp")), ProgramFile(2));  // the batch went on
  // The earlier run had an old output to preserve. With none there, the same fault must not leave
  // a new or partial file behind.
  std::filesystem::remove(dir.File("bad.zp"));
  EXPECT_EQ(Zpconv(dir, "--from-text bad.txt"),
            "bad.txt:" + std::to_string(cutoff) + ": Cutoff takes 0 to 99, not '150'\nstatus=1\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("bad.zp")));

  // A source that is no program, or no text, or not there.
  WriteText(dir.File("junk.zp"), "RIFF");
  EXPECT_EQ(Zpconv(dir, "--to-text junk.zp"),
            "Error: 'junk.zp' ZP-40 sound parameter file not found or bad format.\nstatus=1\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("junk.txt")));
  EXPECT_EQ(Zpconv(dir, "--from-text none.txt"), "none.txt: not found\nstatus=1\n");
  EXPECT_EQ(Zpconv(dir, "--force --from-text lead.zp"), "lead.zp:1: a NUL byte: this is no text\nstatus=1\n");
  EXPECT_EQ(ReadText(dir.File("lead.zp")), ProgramFile(2));
  // A text of nothing but faults shows the first twenty.
  std::string noiseText;
  for (int i = 0; i < 30; ++i) noiseText += "x\n";  // 30 lines and 12 missing groups
  WriteText(dir.File("noise.txt"), noiseText);
  const std::string noise = Zpconv(dir, "--from-text noise.txt");
  // Twenty faults, one line counting the rest and the status line make 22. The 22 in the message
  // below is a separate sum: 30 + 12 faults less the 20 shown.
  EXPECT_EQ(Lines(noise).size(), 22u) << noise;
  EXPECT_NE(noise.find("noise.txt: 22 more faults\nstatus=1\n"), std::string::npos) << noise;

  // Usage errors.
  EXPECT_NE(Zpconv(dir, "--to-text").find("status=2"), std::string::npos);
  EXPECT_NE(Zpconv(dir, "--to-text --from-text a.txt").find("status=2"), std::string::npos);
  EXPECT_NE(Zpconv(dir, "--help").find("--from-text"), std::string::npos);
}

}  // namespace
