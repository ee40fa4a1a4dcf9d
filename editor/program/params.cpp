/*
 * Converts single parameters between stored bytes and signed values, and formats notes and
 * multisounds as text. At the two multisound offsets, reading and writing go through a pair of
 * tables, so callers handle selector positions while the program holds numbers.
 */
#include "program/params.h"

#include <array>
#include <cstdio>

#include "resources/gnrl_tables.h"

namespace zp {

NameTable MultiSoundNames() {
  return {std::string_view(res::kGnrl1000MultiSoundNames, sizeof(res::kGnrl1000MultiSoundNames) - 1), 118};
}

NameTable DrumKitNames() {
  return {std::string_view(res::kGnrl1001DrumKitNames, sizeof(res::kGnrl1001DrumKitNames) - 1), 8};
}

// The cast wraps the index to 0-255, so position 256 looks up entry 0.
int MultiSoundNumberForPosition(int position) {
  return res::kGnrl2001PositionToNumber[static_cast<std::uint8_t>(position)];
}

int MultiSoundPositionForNumber(std::uint8_t number) { return res::kGnrl2002NumberToPosition[number]; }

namespace {
bool IsMultiSoundOffset(std::size_t offset) {
  return offset == offs::kOsc1MultiSound || offset == offs::kOsc2MultiSound;
}
}  // namespace

std::int16_t GetParam(const ProgramData& program, std::size_t offset) {
  const std::uint8_t byte = program[offset];
  if (IsMultiSoundOffset(offset)) return static_cast<std::int16_t>(MultiSoundPositionForNumber(byte));
  // Sign extension: byte 0xFF reads as -1.
  return static_cast<std::int8_t>(byte);
}

void SetParam(ProgramData& program, std::size_t offset, int value) {
  // The position is mapped before the mask below cuts the value to one byte.
  if (IsMultiSoundOffset(offset)) value = MultiSoundNumberForPosition(value);
  program[offset] = static_cast<std::uint8_t>(value & 0xFF);
}

std::string FormatNoteName(unsigned note) {
  static constexpr std::array<const char*, 12> kNames{"C ", "C#", "D ", "D#", "E ", "F ",
                                                      "F#", "G ", "G#", "A ", "A#", "B "};
  char text[24];
  // Note 60 gives "C 4". The cast precedes the subtraction so that notes 0-11 give octave -1
  // instead of an unsigned wrap.
  std::snprintf(text, sizeof text, "%s%d", kNames[note % 12], static_cast<int>(note / 12) - 1);
  return text;
}

std::string FormatMultiSound(int position, NameTable names) {
  const int number = MultiSoundNumberForPosition(position);
  // A file can pair Drums mode with a multisound number past the eight kit
  // names; show blanks rather than read past the table.
  std::string_view name = "          ";
  // Names lie back to back, so number 3 starts at character 30.
  if (number < names.count) name = names.data.substr(static_cast<std::size_t>(number) * res::kNameLength, res::kNameLength);
  char text[16];
  std::snprintf(text, sizeof text, "%03d:", position);
  return std::string(text).append(name);
}

}  // namespace zp
