#pragma once
// Custom resources PGPR 128-140: for each parameter dialog, entry i is the
// program byte that the dialog's binding number i edits. The OSC2 maps are
// the OSC1 maps plus 45 inside the oscillator block.

#include <array>
#include <cstdint>
#include <span>

namespace zp::res {

// clang-format off
inline constexpr std::array<std::uint8_t, 21> kPgpr128VdaOsc1{54, 56, 52, 53, 55, 57, 58, 59, 60, 61, 62, 63, 67, 67, 67, 67, 66, 66, 66, 66, 70};
inline constexpr std::array<std::uint8_t, 21> kPgpr129VdaOsc2{99, 101, 97, 98, 100, 102, 103, 104, 105, 106, 107, 108, 112, 112, 112, 112, 111, 111, 111, 111, 115};
inline constexpr std::array<std::uint8_t, 24> kPgpr130VdfOsc1{36, 39, 42, 41, 37, 38, 40, 43, 44, 45, 46, 47, 48, 49, 50, 65, 65, 65, 65, 64, 64, 64, 64, 70};
inline constexpr std::array<std::uint8_t, 24> kPgpr131VdfOsc2{81, 84, 87, 86, 82, 83, 85, 88, 89, 90, 91, 92, 93, 94, 95, 110, 110, 110, 110, 109, 109, 109, 109, 115};
inline constexpr std::array<std::uint8_t, 4> kPgpr132AfterTouch{20, 21, 22, 23};
inline constexpr std::array<std::uint8_t, 2> kPgpr133Modulation{24, 25};
inline constexpr std::array<std::uint8_t, 5> kPgpr135VdfModulation{16, 17, 19, 18, 16};
inline constexpr std::array<std::uint8_t, 10> kPgpr136PitchModOsc1{28, 31, 29, 30, 32, 35, 33, 34, 27, 27};
inline constexpr std::array<std::uint8_t, 10> kPgpr137PitchModOsc2{73, 76, 74, 75, 77, 80, 78, 79, 72, 72};
inline constexpr std::array<std::uint8_t, 4> kPgpr138Color{68, 69, 113, 114};
inline constexpr std::array<std::uint8_t, 17> kPgpr139OscBasic{1, 51, 0, 3, 96, 0, 5, 6, 7, 0, 0, 0, 0, 0, 0, 2, 4};
inline constexpr std::array<std::uint8_t, 10> kPgpr140PitchEg{8, 9, 10, 11, 12, 13, 26, 71, 15, 14};
// clang-format on

using ParamMap = std::span<const std::uint8_t>;

}  // namespace zp::res
