#include "midi/audition.h"

#include <array>
#include <utility>

namespace zp {

namespace {

// Virtual-key code and note offset: the upper letter row (with digits as
// black keys) is the lower octave, the lower row the octave above.
constexpr std::array<std::pair<int, int>, 24> kNoteKeys{{
    {0x51, 12}, {0x32, 13}, {0x57, 14}, {0x33, 15}, {0x45, 16}, {0x52, 17}, {0x35, 18}, {0x54, 19},
    {0x36, 20}, {0x59, 21}, {0x37, 22}, {0x55, 23}, {0x5A, 24}, {0x53, 25}, {0x58, 26}, {0x44, 27},
    {0x43, 28}, {0x56, 29}, {0x47, 30}, {0x42, 31}, {0x48, 32}, {0x4E, 33}, {0x4A, 34}, {0x4D, 35},
}};

constexpr int kNoteOn = 0x90, kNoteOff = 0x80, kPressure = 0xD0, kControl = 0xB0, kBend = 0xE0;

bool IsPressureKey(int k) { return k == 0x30 || k == vk::kNumpad0; }
int ControllerOf(int k) { return k == 0x4F ? 2 : k == 0x50 ? 1 : 0; }  // O, P

// The keys whose character changes with Shift, by their place on a PC
// keyboard (XKB key numbers):
//   [1][2][3][4][5][6][7][8][9][0]      10 ... 19
//          ... [M][,][.]                       59, 60
constexpr std::array<std::pair<int, int>, 12> kKeysByPlace{{
    {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'}, {18, '9'}, {19, '0'},
    {59, vk::kComma}, {60, vk::kPeriod},
}};

}  // namespace

int VirtualKeyFor(int symbol, bool keypad, int keycode) {
  if (symbol >= 'A' && symbol <= 'Z') return symbol;  // Shift does not change a letter's code
  if (symbol >= '0' && symbol <= '9') return keypad ? vk::kNumpad0 + (symbol - '0') : symbol;
  if (symbol == ',' || symbol == '.') return keypad ? vk::kDecimal : symbol == ',' ? vk::kComma : vk::kPeriod;
  for (const auto& [place, key] : kKeysByPlace) {
    if (place == keycode) return key;
  }
  return 0;
}

int KeyToNote(int virtualKey, int octavePosition) {
  for (const auto& [key, offset] : kNoteKeys) {
    if (key == (virtualKey & 0xFF)) return (offset + 12 * octavePosition) & 0xFF;
  }
  return 0;
}

bool AuditionKeyDown(int virtualKey, MidiOutput& out, const KeyboardState& state) {
  const int ch = out.GetMidiChannel();
  if (const int n = KeyToNote(virtualKey, state.octavePosition)) {
    out.SendShortMessage(kNoteOn + ch, n, state.velocity);
    return true;
  }
  if (IsPressureKey(virtualKey)) {
    for (int v = 1; v <= 125; v += 2) out.SendShortMessage(kPressure + ch, v, 0);
    return true;
  }
  if (const int controller = ControllerOf(virtualKey)) {
    for (int v = 1; v <= 125; v += 2) out.SendShortMessage(kControl + ch, controller, v);
    return false;
  }
  if (virtualKey == vk::kComma) {
    for (int v = 64; v >= 2; v -= 2) out.SendShortMessage(kBend + ch, 0, v);
    return false;
  }
  if (virtualKey == vk::kPeriod) {
    for (int v = 64; v <= 126; v += 2) out.SendShortMessage(kBend + ch, 0, v);
    return false;
  }
  return false;
}

bool AuditionKeyUp(int virtualKey, MidiOutput& out, const KeyboardState& state) {
  const int ch = out.GetMidiChannel();
  if (const int n = KeyToNote(virtualKey, state.octavePosition)) {
    out.SendShortMessage(kNoteOff + ch, n, 64);
    return true;
  }
  if (IsPressureKey(virtualKey)) {
    out.SendShortMessage(kPressure + ch, 0, 0);
    return true;
  }
  if (const int controller = ControllerOf(virtualKey)) {
    out.SendShortMessage(kControl + ch, controller, 0);
    return false;
  }
  if (virtualKey == vk::kComma || virtualKey == vk::kPeriod) {
    out.SendShortMessage(kBend + ch, 0, 64);
    return false;
  }
  return false;
}

}  // namespace zp

namespace zp {

void SendEffectLevels(MidiOutput& out, KeyboardState& state, int value, int which) {
  if (which == 2) {
    out.SendEffectLevels(state.levels);
    return;
  }
  int& level = which == 0 ? state.levels.reverbLevel : state.levels.chorusLevel;
  level = value;
  for (int n = 0; n < 16; ++n) out.SendShortMessage(0xB0 + n, which == 0 ? 91 : 93, value);
}

}  // namespace zp
