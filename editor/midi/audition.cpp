/*
 * Turns presses and releases of computer keys into MIDI messages. VirtualKeyFor first gives a key
 * its Windows code; AuditionKeyDown and AuditionKeyUp then try that code as a note, a pressure
 * key, a controller key and a bend key, in that order. A press plays a note or runs a sweep, and
 * the release sends the message that ends it. Octave and velocity come from the KeyboardState
 * passed in, where SendEffectLevels also stores the reverb and chorus levels.
 */
#include "midi/audition.h"

#include <array>
#include <utility>

#include "midi/midi_messages.h"

namespace zp {

namespace {

using namespace midi;

// Virtual-key code and note offset: the upper letter row (with digits as
// black keys) is the lower octave, the lower row the octave above.
//    [2][3]   [5][6][7]           [S][D]   [G][H][J]
//   [Q][W][E][R][T][Y][U]        [Z][X][C][V][B][N][M]
constexpr std::array<std::pair<int, int>, 24> kNoteKeys{{
    {'Q', 12}, {'2', 13}, {'W', 14}, {'3', 15}, {'E', 16}, {'R', 17}, {'5', 18}, {'T', 19},
    {'6', 20}, {'Y', 21}, {'7', 22}, {'U', 23}, {'Z', 24}, {'S', 25}, {'X', 26}, {'D', 27},
    {'C', 28}, {'V', 29}, {'G', 30}, {'B', 31}, {'H', 32}, {'N', 33}, {'J', 34}, {'M', 35},
}};

bool IsPressureKey(int k) { return k == '0' || k == vk::kNumpad0; }
// 0 stands for no controller, so the callers can test the result directly.
int ControllerOf(int k) { return k == 'O' ? kBreath : k == 'P' ? kModulation : 0; }

// The keys whose character changes with Shift, by their place on a PC
// keyboard (XKB key numbers):
//   [1][2][3][4][5][6][7][8][9][0]      10 ... 19
//          ... [M][,][.]                       59, 60
constexpr std::array<std::pair<int, int>, 12> kKeysByPlace{{
    {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'}, {18, '9'}, {19, '0'},
    {59, vk::kComma}, {60, vk::kPeriod},
}};

}  // namespace

// The typed character decides, and the place only when the character is none of the known ones:
// '@' with keycode 11 becomes '2', while '2' from the keypad becomes 0x62.
int VirtualKeyFor(int symbol, bool keypad, int keycode) {
  if (symbol >= 'A' && symbol <= 'Z') return symbol;  // Shift does not change a letter's code
  if (symbol >= '0' && symbol <= '9') return keypad ? vk::kNumpad0 + (symbol - '0') : symbol;
  if (symbol == ',' || symbol == '.') return keypad ? vk::kDecimal : symbol == ',' ? vk::kComma : vk::kPeriod;
  for (const auto& [place, key] : kKeysByPlace) {
    if (place == keycode) return key;
  }
  return 0;
}

// The offsets start at 12, so a note key at position 0 or above cannot yield 0, which is left to
// mean no note. 'Q' at position 3 gives 12 + 36 = 48.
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
    // Channel pressure has one data byte, so the level goes in the place where a note has its
    // number.
    for (int v = 1; v <= 125; v += 2) out.SendShortMessage(kChannelPressure + ch, v, 0);
    return true;
  }
  if (const int controller = ControllerOf(virtualKey)) {
    for (int v = 1; v <= 125; v += 2) out.SendShortMessage(kControlChange + ch, controller, v);
    return false;
  }
  if (virtualKey == vk::kComma) {
    // The fine byte of the bend stays 0; the coarse byte leaves its centre, 64, and AuditionKeyUp
    // sends 64 again.
    for (int v = 64; v >= 2; v -= 2) out.SendShortMessage(kPitchBend + ch, 0, v);
    return false;
  }
  if (virtualKey == vk::kPeriod) {
    for (int v = 64; v <= 126; v += 2) out.SendShortMessage(kPitchBend + ch, 0, v);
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
    out.SendShortMessage(kChannelPressure + ch, 0, 0);
    return true;
  }
  if (const int controller = ControllerOf(virtualKey)) {
    out.SendShortMessage(kControlChange + ch, controller, 0);
    return false;
  }
  if (virtualKey == vk::kComma || virtualKey == vk::kPeriod) {
    out.SendShortMessage(kPitchBend + ch, 0, 64);
    return false;
  }
  return false;
}

}  // namespace zp

namespace zp {

void SendEffectLevels(MidiOutput& out, KeyboardState& state, int value, int which) {
  int& level = which == 0 ? state.levels.reverbLevel : state.levels.chorusLevel;
  level = value;
  for (int n = 0; n < kChannels; ++n) out.SendShortMessage(kControlChange + n, which == 0 ? kReverbLevel : kChorusLevel, value);
}

}  // namespace zp
