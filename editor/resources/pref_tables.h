#pragma once
// Custom resources PREF 300 (the default program) and PREF 400 (the head of
// every .zp file, up to the packed program).

#include <array>
#include <cstdint>

namespace zp::res {

// clang-format off
// PREF 300: a Single program on multisound 0, octave 8'. Per oscillator the
// VDF cutoff, the level and the VDA envelope from attack level to sustain
// level are 99; everything else is 0.
inline constexpr std::array<std::uint8_t, 116> kPref300DefaultProgram{
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,      // 0-15
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                        // 16-25
    // OSC1, bytes 26-70
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 99, 0, 0, 0, 0,        // 26-40
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 99, 0, 0, 0, 0,        // 41-55
    0, 0, 99, 99, 99, 99, 99, 0, 0, 0, 0, 0, 0, 0, 0,    // 56-70
    // OSC2, bytes 71-115
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 99, 0, 0, 0, 0,        // 71-85
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 99, 0, 0, 0, 0,        // 86-100
    0, 0, 99, 99, 99, 99, 99, 0, 0, 0, 0, 0, 0, 0, 0,    // 101-115
};

// PREF 400: "MThd", length 6, format 0, one track, 96 ticks per quarter,
// "MTrk", length 146, delta 0, F0, length 138 as a variable-length quantity,
// then the dump head 42 30 34 40.
inline constexpr std::array<std::uint8_t, 30> kPref400FileHeader{
    0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x60, 0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00,
    0x00, 0x92, 0x00, 0xF0, 0x81, 0x0A, 0x42, 0x30, 0x34, 0x40,
};
// clang-format on

}  // namespace zp::res
