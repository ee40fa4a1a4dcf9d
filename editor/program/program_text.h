#pragma once
// A program as text, for reading, diffing and keeping in version control:
// one "Name = value" line per parameter of ProgramParameters(), under a
// "[Group]" line per panel, values as the panels and dialogs show them
// ("Cutoff = 72", "Keyboard Tracking Center Key = C 4", "OSC Mode = Double").
// A stored value that no dialog offers is written "raw 0x.." (the field's
// bits), so every one of the 116 bytes comes back exactly as it was.
//
// Reading: lines that begin with "#" and blank lines are ignored; names and
// words are matched without regard to case; every parameter must be given
// exactly once, so a mistyped name is never a silent zero.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/program_data.h"
#include "program/program_parameters.h"

namespace zp {

std::string ProgramToText(const ProgramData& program);

struct ProgramTextFault {
  int line;  // 1-based; a missing parameter is reported on its group's line, or the last line
  std::string message;
  friend bool operator==(const ProgramTextFault&, const ProgramTextFault&) = default;
};

struct ProgramTextReading {
  std::optional<ProgramData> program;   // only when there is no fault
  std::vector<ProgramTextFault> faults;  // in line order
};
ProgramTextReading ProgramFromText(std::string_view text);

// One value in the text's form: the display form, or "raw 0x.." when the
// stored bits are none a dialog makes; unused bits as "0x00" in place.
std::string FormatParamText(const ProgramData& program, const ParamDescriptor& d);
// The field's bits for a value written in that form (display or raw), read
// against `program` for the OSC mode, which decides whether OSC1's multisound
// is a drum kit. Nothing, and `fault` says why, when the text is no such value.
std::optional<unsigned> ParseParamText(const ProgramData& program, const ParamDescriptor& d, std::string_view text,
                                       std::string& fault);

}  // namespace zp
