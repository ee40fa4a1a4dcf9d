#pragma once
// The MIDI messages the editor sends, by name: the status bytes of the
// channel messages (the channel is added to them) and the controller
// numbers.

namespace zp::midi {

inline constexpr int kChannels = 16;

// Status bytes for channel 0.
inline constexpr int kNoteOff = 0x80;
inline constexpr int kNoteOn = 0x90;
inline constexpr int kControlChange = 0xB0;
inline constexpr int kProgramChange = 0xC0;
inline constexpr int kChannelPressure = 0xD0;
inline constexpr int kPitchBend = 0xE0;
// The kind of a status byte, without its channel.
constexpr int StatusKind(int status) { return status & 0xF0; }

// Controller numbers.
inline constexpr int kBankSelectMsb = 0;
inline constexpr int kModulation = 1;
inline constexpr int kBreath = 2;
inline constexpr int kBankSelectLsb = 32;
inline constexpr int kSustain = 64;
inline constexpr int kReverbLevel = 91;
inline constexpr int kChorusLevel = 93;
// What the editor's All Notes Off command sends. It silences every voice at
// once, release tails and notes the sustain pedal holds too, which All Notes
// Off proper (controller 123) would let sound on.
inline constexpr int kAllSoundOff = 120;

// The module's program that the editor's dumps are for: bank 62/0, program 96.
inline constexpr int kProgramBankMsb = 62;
inline constexpr int kProgramBankLsb = 0;
inline constexpr int kProgramNumber = 96;

}  // namespace zp::midi
