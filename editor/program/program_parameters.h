#pragma once
// One descriptor per parameter of the program: where it is stored (byte and
// bits), the values the dialogs offer, how it is shown, and the words the
// dialogs use for it, grouped as the summary panels group them. Every bit of
// the 116 bytes belongs to exactly one descriptor; the bits no dialog shows
// have descriptors of their own (ParamForm::UnusedBits). The text form of a
// program is made from this table alone, and so can anything else that
// walks the parameters (a log of changes, random or blended programs).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "program/program_data.h"

namespace zp {

// The twelve panels of the main window, in the order of their ids 101-112.
enum class ParamGroup : std::uint8_t {
  OscBasic,
  VdfMg,
  PitchEg,
  Modulation,
  AfterTouch,
  Color,
  Vdf1,
  Vda1,
  PitchMg1,
  Vdf2,
  Vda2,
  PitchMg2,
};
inline constexpr int kParamGroupCount = 12;

constexpr int PanelIdOf(ParamGroup group) { return 101 + static_cast<int>(group); }
// "OSC Basic", "VDF MG", ..., "VDF 1", "Pitch MG 2": the panel's title.
std::string_view GroupTitle(ParamGroup group);

enum class ParamForm : std::uint8_t {
  Number,        // "%d"
  SignedNumber,  // "+5", "-5", "+0", as the panels show signed values
  Word,          // words[value - min]: "Single", "8'", "Saw Up", "On"
  NoteName,      // "C 4", "C#4" (FormatNoteName)
  MultiSound,    // "004:Harpsicord": list position and name; a drum kit for OSC1 in Drums mode
  EgTimeSign,    // one segment of an EgTimeSigns byte: words[value + 1] of -1 minus, 0 off, +1 plus
  UnusedBits,    // bits that carry no parameter, shown in place as "0x00"
};

// What lies between two values, for the changes that step, draw or blend
// parameters rather than set them.
enum class ParamKind : std::uint8_t {
  Number,         // a scroll bar's number: a value between two others lies between them
  OrderedChoice,  // an octave, a place in the multisound list (kept by family): near is alike, yet
                  // nothing lies between two of them
  Choice,         // radio buttons, a check box, a sign box: the values have no order
};

struct ParamDescriptor {
  ParamGroup group;
  std::string_view name;  // the dialog's words without mnemonics, unique within the group
  int dialogId;           // the dialog that edits it (601-612); 0 for unused bits
  std::uint8_t offset;    // byte of ProgramData
  std::uint8_t mask;      // its bits in that byte (two bits k and k+4 for a sign)
  bool isSigned;          // two's complement: the value is the field sign-extended
  int min;                // the values the dialog offers (list positions for a multisound;
  int max;                // 0 to 3 instead for OSC1 in Drums mode, see ValueRange)
  ParamForm form;
  std::span<const std::string_view> words;  // Word and EgTimeSign: the text of each value
  ParamKind kind;
};

// Every parameter, group by group in panel order, and within a group in the
// order its dialog shows them. Byte 0 (the OSC mode) comes before the
// multisounds, whose kind it decides.
std::span<const ParamDescriptor> ProgramParameters();

// The stored bits of the field, shifted down so that the lowest bit of its
// mask is bit 0 (a sign segment k gives 0x00, 0x01, 0x10 or 0x11).
unsigned FieldBits(const ProgramData& program, const ParamDescriptor& d);
// Whether `bits` (as FieldBits gives them) lie inside the field.
bool FieldBitsFit(const ParamDescriptor& d, unsigned bits);
// Stores `bits` (which must fit) and leaves every other bit of the byte.
void SetFieldBits(ProgramData& program, const ParamDescriptor& d, unsigned bits);

// The value as a dialog reads it: sign-extended where signed, the list
// position for a multisound (GetParam), -1, 0 or +1 for a sign segment
// (bit k+4 alone reads as off).
int FieldValue(const ProgramData& program, const ParamDescriptor& d);
// The bits a dialog stores for `value` (SetParam for a multisound).
unsigned BitsForValue(const ParamDescriptor& d, int value);
inline void SetFieldValue(ProgramData& program, const ParamDescriptor& d, int value) {
  SetFieldBits(program, d, BitsForValue(d, value));
}

struct ValueRange {
  int min;
  int max;
};
// The values offered in this program: OSC1's multisound offers the four
// drum kits in Drums mode.
ValueRange ValuesOffered(const ProgramData& program, const ParamDescriptor& d);
// Whether the dialogs edit it only in Double mode: OSC2's block and bytes 3
// to 7 (OSC2's multisound and octave, Interval, Detune, Delay Start). It
// stays stored in the other modes, locked in the dialogs.
bool EditedOnlyInDouble(const ParamDescriptor& d);
// Whether the program's OSC mode is Drums.
bool IsDrums(const ProgramData& program);
// Whether the drum kit names name this multisound.
bool NamesDrumKits(const ProgramData& program, const ParamDescriptor& d);

// Whether the stored bits are ones a dialog can make: a value in range that
// writes back to the same bits. A file may hold others (a multisound number
// the list leaves out, an octave code of 5, bit k+4 of a sign alone).
bool HoldsOfferedValue(const ProgramData& program, const ParamDescriptor& d);

}  // namespace zp
