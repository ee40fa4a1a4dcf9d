#pragma once
// Custom resources KBDT 1000 and 1001: one octave of the Keyboard dialog's
// piano, each record a part of a key (its hit rectangle, the rectangle
// inverted while it sounds, its semitone and the other part of the same
// white key). 1001 is the top octave of the MIDI range, which ends at G.

#include <array>

namespace zp::res {

struct KeyRect {
  int left, top, right, bottom;  // right and bottom exclusive
};
struct KeyRecord {
  KeyRect hit;
  KeyRect mark;
  int semitone;
  int partner;  // -1 for a black key
};

// clang-format off
inline constexpr std::array<KeyRecord, 19> kKbdt1000{{
    {{0, 0, 6, 22}, {2, 2, 5, 23}, 0, 1},
    {{0, 22, 8, 34}, {2, 23, 7, 33}, 0, 0},
    {{6, 0, 11, 22}, {7, 2, 10, 21}, 1, -1},
    {{11, 0, 14, 22}, {12, 2, 13, 23}, 2, 4},
    {{8, 22, 16, 34}, {10, 23, 15, 33}, 2, 3},
    {{14, 0, 19, 22}, {15, 2, 18, 21}, 3, -1},
    {{19, 0, 24, 22}, {20, 2, 23, 23}, 4, 7},
    {{16, 22, 24, 34}, {18, 23, 23, 33}, 4, 6},
    {{24, 0, 30, 22}, {26, 2, 29, 23}, 5, 9},
    {{24, 22, 32, 34}, {26, 23, 31, 33}, 5, 8},
    {{30, 0, 35, 22}, {31, 2, 34, 21}, 6, -1},
    {{35, 1, 38, 22}, {36, 2, 37, 23}, 7, 12},
    {{32, 21, 40, 34}, {34, 23, 39, 33}, 7, 11},
    {{38, 0, 43, 22}, {39, 2, 42, 21}, 8, -1},
    {{43, 1, 46, 22}, {44, 2, 45, 23}, 9, 15},
    {{40, 22, 48, 34}, {42, 23, 47, 33}, 9, 14},
    {{46, 0, 51, 22}, {47, 2, 50, 21}, 10, -1},
    {{51, 1, 56, 22}, {52, 2, 55, 23}, 11, 18},
    {{48, 22, 56, 34}, {50, 23, 55, 33}, 11, 17},
}};

// clang-format on

// KBDT 1001: records 0-12 (C to G) of the same octave, except that the upper
// part of G has no G# beside it and reaches to the key's right edge.
inline constexpr std::array<KeyRecord, 13> kKbdt1001 = [] {
  std::array<KeyRecord, 13> top{};
  for (std::size_t k = 0; k < top.size(); ++k) top[k] = kKbdt1000[k];
  top[11].hit = {35, 1, 40, 22};
  top[11].mark = {36, 2, 39, 23};
  return top;
}();

inline constexpr int kOctaveWidth = 56;

}  // namespace zp::res
