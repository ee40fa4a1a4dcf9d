#pragma once
// Reading and writing one parameter byte, and the two display forms shared by
// the panels and the dialogs.

#include <cstdint>
#include <string>
#include <string_view>

#include "program/program_data.h"

namespace zp {

// Number of positions the multisound selector offers.
inline constexpr int kMultiSoundListSize = 115;
// Positions offered for drum kits in Drums mode.
inline constexpr int kDrumKitListSize = 4;

// A name table: `count` names of 10 characters, back to back.
struct NameTable {
  std::string_view data;
  int count;
};
NameTable MultiSoundNames();  // GNRL 1000
NameTable DrumKitNames();     // GNRL 1001

int MultiSoundNumberForPosition(int position);  // GNRL 2001, low 8 bits of position
int MultiSoundPositionForNumber(std::uint8_t number);  // GNRL 2002

// The byte at `offset` sign-extended; for offsets 1 and 3 the selector
// position of the stored multisound number instead.
std::int16_t GetParam(const ProgramData& program, std::size_t offset);
// Stores the low 8 bits of `value`; for offsets 1 and 3 `value` is a
// selector position and the number it maps to is stored.
void SetParam(ProgramData& program, std::size_t offset, int value);

// "C -1", "C#4", "G 9": the note letter padded to two characters, then the octave.
std::string FormatNoteName(unsigned note);
// "000:A.Piano 1 ": the position, a colon and the 10-character name of the
// number at that position, trailing blanks kept.
std::string FormatMultiSound(int position, NameTable names);

}  // namespace zp
