#pragma once
// Playing the module from the computer keyboard: two rows of keys laid out
// like two octaves of a piano, and keys that sweep the channel pressure, the
// modulation controllers and the pitch bend.

#include <cstdint>

#include "midi/midi_output.h"

namespace zp {

// The keyboard state shared with the Keyboard dialog, for the whole run.
struct KeyboardState {
  int octavePosition = 3;  // 0-6: the piano starts at note 12 x octavePosition
  int velocity = 64;
  EffectLevels levels;     // reverb 40, chorus 0
};

// Windows virtual-key codes of the keys the audition knows. Letters and
// digits are their own characters ('Q', '2').
namespace vk {
inline constexpr int kNumpad0 = 0x60;  // the keypad's digits follow it
inline constexpr int kDecimal = 0x6E;  // the keypad's decimal point
inline constexpr int kComma = 0xBC;
inline constexpr int kPeriod = 0xBE;
}  // namespace vk

// The virtual-key code of a key, which Shift does not change: from the
// character it types (`symbol`: a capital letter, a digit, comma or full
// stop; `keypad` for the numeric keypad's), or, when that is none of these
// (Shift+2 types '@'), from its place on the keyboard (`keycode`, the XKB
// key number of X11 and Wayland; 0 when unknown). 0 for other keys.
int VirtualKeyFor(int symbol, bool keypad, int keycode);

// The note a key plays at this octave position, or 0 for no note key.
int KeyToNote(int virtualKey, int octavePosition);
// True when the key was taken (it does not go on to default handling).
bool AuditionKeyDown(int virtualKey, MidiOutput& out, const KeyboardState& state);
bool AuditionKeyUp(int virtualKey, MidiOutput& out, const KeyboardState& state);

}  // namespace zp

namespace zp {

// Reverb (which 0) or chorus (which 1) to `value` on all sixteen channels.
void SendEffectLevels(MidiOutput& out, KeyboardState& state, int value, int which);

}  // namespace zp
