/*
 * Constant data that turns a stored multisound byte into a list row and a name, and a row back
 * into a byte. The byte indexes the number-to-position table, the row indexes the
 * position-to-number table, and a number times the name width is the offset of its name. The maps
 * undo each other for rows 0 to 114, but not for every number: 113 goes to row 90, which gives
 * back 91. Past row 114 and number 117 the entries are 0, so any byte is a valid index. Names and
 * both maps must change together.
 */
#pragma once
// Custom resources GNRL 1000 and 1001 (multisound and drum kit names, 10
// characters each, blank padded, back to back in number order) and GNRL 2001
// and 2002 (the maps between selector positions and stored numbers).

#include <array>
#include <cstdint>
#include <string_view>

namespace zp::res {

// The stride of both name texts. No null stands between names, so a name has to be read by length:
// number 12 starts at 12 * 10 = 120 and fills characters 120 to 129, "Marimba" and three blanks.
// The blanks are part of the field, so code that wants the bare name must strip them.
inline constexpr std::size_t kNameLength = 10;

// clang-format off
inline constexpr char kGnrl1000MultiSoundNames[] =
    "A.Piano 1 "  // 0
    "A.Piano 2 "  // 1
    "E.Piano 1 "  // 2
    "Soft EP   "  // 3
    "E.Piano 1 "  // 4
    "Harpsicord"  // 5
    "Clav      "  // 6
    "Clav LP   "  // 7
    "Celesta   "  // 8
    "Glocken   "  // 9
    "Music Box "  // 10
    "MusicBoxLP"  // 11
    "Marimba   "  // 12
    "Xylophone "  // 13
    "Tubular   "  // 14
    "Santur    "  // 15
    "Organ 3   "  // 16
    "PercOrgan2"  // 17
    "RotaryOrg1"  // 18
    "PipeOrgan3"  // 19
    "PipeOrgan1"  // 20
    "Musette   "  // 21
    "Harmonica "  // 22
    "Accordion "  // 23
    "G.Guitar  "  // 24
    "F.Guitar  "  // 25
    "E.Guitar 3"  // 26
    "E.Guitar 1"  // 27
    "MuteGuitar"  // 28
    "Over Drive"  // 29
    "DistGuitar"  // 30
    "Dist GtrLP"  // 31
    "Syn Sine  "  // 32
    "A.Bass 1  "  // 33
    "E.Bass 1  "  // 34
    "Pick Bass1"  // 35
    "Fretless  "  // 36
    "Slap Bass1"  // 37
    "Slap Bass2"  // 38
    "Saw       "  // 39
    "SynthBass1"  // 40
    "Vioin     "  // 41
    "Cello     "  // 42
    "StringEns."  // 43
    "StrEns.V1 "  // 44
    "StrEns.V2 "  // 45
    "StrEns.V3 "  // 46
    "Pizzicato "  // 47
    "Harp      "  // 48
    "Timpani   "  // 49
    "AnaStrings"  // 50
    "Choir     "  // 51
    "Voice     "  // 52
    "Orch Hit  "  // 53
    "Trumpet   "  // 54
    "Trombone 2"  // 55
    "Tuba      "  // 56
    "Mute TP   "  // 57
    "Horn      "  // 58
    "Trombone 1"  // 59
    "Brass 2   "  // 60
    "PWM       "  // 61
    "SopranoSax"  // 62
    "Alto Sax  "  // 63
    "Tenor Sax "  // 64
    "Bari Sax  "  // 65
    "Oboe      "  // 66
    "EnglishHrn"  // 67
    "BasoonOboe"  // 68
    "Clarinet  "  // 69
    "Flute     "  // 70
    "Recorder  "  // 71
    "Pan Flute "  // 72
    "Bottle    "  // 73
    "Shakuhachi"  // 74
    "Sine      "  // 75
    "Ocarina   "  // 76
    "Square    "  // 77
    "Air Vox   "  // 78
    "Koto      "  // 79
    "Mega Pad  "  // 80
    "VS 58     "  // 81
    "White Pad "  // 82
    "Clicker   "  // 83
    "Syn Vox   "  // 84
    "Syn Vox LP"  // 85
    "BrightBell"  // 86
    "B.Bell LP "  // 87
    "Ether Bell"  // 88
    "Belltree  "  // 89
    "BelltreeNT"  // 90
    "Sitar 1   "  // 91
    "Banjoe    "  // 92
    "Shamisen  "  // 93
    "Kalimba   "  // 94
    "Metal Bell"  // 95
    "M.Bell LP "  // 96
    "Agogo     "  // 97
    "Steel Drum"  // 98
    "WoodBlock1"  // 99
    "Taiko     "  // 100
    "Melo Tom  "  // 101
    "Syn Tom 1 "  // 102
    "Stadium   "  // 103
    "Stadium NT"  // 104
    "CrashLP NT"  // 105
    "Gt Scratch"  // 106
    "Tap5      "  // 107
    "Crickets 1"  // 108
    "Crickts1NT"  // 109
    "Tri Roll  "  // 110
    "TriRoll NT"  // 111
    "Gun Shot  "  // 112
    "Sitar 1   "  // 113
    "Sitar 1   "  // 114
    "SynBass 3 "  // 115
    "Doo Voice "  // 116
    "BrushNoise"  // 117
    ;
// The extra 1 is the literal's closing null: 118 * 10 + 1 = 1181. Adjacent literals join with
// nothing between them, so a name one character short would shift all later names, and the build
// stops here instead. Only the total is tested: one name too short and another too long by the
// same amount still pass, so keep each to ten characters.
static_assert(sizeof(kGnrl1000MultiSoundNames) == 118 * kNameLength + 1);

// Kits are numbered on their own from 0: number 3 is "ROM D.Kit4" here but "Soft EP" among the
// multisounds. The maps below do not fit kits, since they skip number 4, which is "ROM D.Kit5"
// here.
inline constexpr char kGnrl1001DrumKitNames[] =
    "ROM D.Kit1"  // 0
    "ROM D.Kit2"  // 1
    "ROM D.Kit3"  // 2
    "ROM D.Kit4"  // 3
    "ROM D.Kit5"  // 4
    "ROM D.Kit6"  // 5
    "ROM D.Kit7"  // 6
    "ROM D.Kit8"  // 7
    ;
// Eight names and the closing null make 81. Number 7 takes characters 70 to 79, so code that
// indexes this text must keep to 0 to 7.
static_assert(sizeof(kGnrl1001DrumKitNames) == 8 * kNameLength + 1);

// Position -> number. The selector leaves out numbers 4, 113 and 114, whose
// names repeat those of numbers 2 and 91.
inline constexpr std::array<std::uint8_t, 256> kGnrl2001PositionToNumber{
      0,   1,   2,   3,   5,   6,   7,   8,   9,  10,  11,  12,  13,  14,  15,  16,  // 0-15
     17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  // 16-31
     33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  // 32-47
     49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  // 48-63
     65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  // 64-79
     81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  // 80-95
     97,  98,  99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,  // 96-111
    115, 116, 117,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 112-127
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 128-143
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 144-159
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 160-175
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 176-191
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 192-207
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 208-223
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 224-239
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 240-255
};

// Number (the stored byte, unsigned) -> position.
inline constexpr std::array<std::uint8_t, 256> kGnrl2002NumberToPosition{
      0,   1,   2,   3,   2,   4,   5,   6,   7,   8,   9,  10,  11,  12,  13,  14,  // 0-15
     15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  // 16-31
     31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  // 32-47
     47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  // 48-63
     63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  // 64-79
     79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  // 80-95
     95,  96,  97,  98,  99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110,  // 96-111
    111,  90,  90, 112, 113, 114,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 112-127
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 128-143
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 144-159
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 160-175
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 176-191
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 192-207
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 208-223
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 224-239
      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  // 240-255
};
// clang-format on

}  // namespace zp::res
