#pragma once
// The enumerated parameters, their bit fields, and the texts shown for them.

#include <array>
#include <cstdint>
#include <string_view>

#include "program_data.h"

namespace zp {

enum class OscMode : std::uint8_t { Single = 0, Double = 1, Drums = 2 };
enum class MgWaveform : std::uint8_t { Triangle = 0, SawUp = 1, SawDown = 2, Rectangle = 3, Random = 4 };
enum class OscSelect : std::uint8_t { Off = 0, Osc1 = 1, Osc2 = 2, Both = 3 };
enum class KbdTrackMode : std::uint8_t { Off = 0, Low = 1, High = 2, All = 3 };

// Octave codes as stored (signed), lowest first.
inline constexpr int kOctaveCodeMin = -2;
inline constexpr int kOctaveCodeMax = 1;

// Dialog captions (with mnemonics) and panel texts, indexed by value.
inline constexpr std::array<std::string_view, 3> kOscModeCaptions{"&Single", "&Double", "D&rums"};
inline constexpr std::array<std::string_view, 3> kOscModeTexts{"Single", "Double", "Drums"};
inline constexpr std::array<std::string_view, 5> kMgWaveformCaptions{"&Triangle", "Saw &Up", "Saw &Down", "&Rectangle",
                                                                     "R&andom"};
inline constexpr std::array<std::string_view, 4> kOscSelectCaptions{"O&ff", "OSC&1", "OSC&2", "&Both"};
inline constexpr std::array<std::string_view, 4> kOscSelectTexts{"Off", "OSC1", "OSC2", "Both"};
inline constexpr std::array<std::string_view, 4> kKbdTrackModeCaptions{"O&ff", "Lo&w", "&High", "A&ll"};
inline constexpr std::array<std::string_view, 4> kKbdTrackModeTexts{"Off", "Low", "High", "All"};
inline constexpr std::array<std::string_view, 2> kKeySyncCaptions{"O&ff", "O&n"};
inline constexpr std::array<std::string_view, 2> kKeySyncTexts{"Off", "On"};

// "32'", "16'", "8'", "4'" for the codes -2..1; empty for any other code.
std::string_view OctaveText(int code);

// Byte 0: bits 0-1 the OSC mode (3 is possible in a file), bit 3 Hold.
constexpr int OscModeBits(std::uint8_t modeFlags) { return modeFlags & 0x03; }
constexpr bool HoldBit(std::uint8_t modeFlags) { return (modeFlags & 0x08) != 0; }
constexpr std::uint8_t MakeModeFlags(int oscMode, bool hold) {
  return static_cast<std::uint8_t>((oscMode & 0x03) | (hold ? 0x08 : 0));
}

// Byte 16: bits 0-2 VDF MG waveform, bits 5-6 OSC select.
constexpr int VdfMgWaveformBits(std::uint8_t b) { return b & 0x07; }
constexpr int VdfMgOscSelectBits(std::uint8_t b) { return (b >> 5) & 0x03; }
constexpr std::uint8_t MakeVdfModWave(int waveform, int oscSelect) {
  return static_cast<std::uint8_t>((waveform & 0x07) | ((oscSelect & 0x03) << 5));
}

// OscParams byte 1: bits 0-2 pitch MG waveform, bit 7 key sync.
constexpr int PitchMgWaveformBits(std::uint8_t b) { return b & 0x07; }
constexpr bool PitchMgKeySyncBit(std::uint8_t b) { return (b & 0x80) != 0; }
constexpr std::uint8_t MakePitchModWave(int waveform, bool keySync) {
  return static_cast<std::uint8_t>((waveform & 0x07) | (keySync ? 0x80 : 0));
}

// OscParams byte 44: bits 0-1 VDF keyboard tracking mode, bits 4-5 VDA mode.
constexpr int VdfKbdModeBits(std::uint8_t b) { return b & 0x03; }
constexpr int VdaKbdModeBits(std::uint8_t b) { return (b >> 4) & 0x03; }
constexpr std::uint8_t MakeKbdTrackModes(int vdfMode, int vdaMode) {
  return static_cast<std::uint8_t>((vdfMode & 0x03) | ((vdaMode & 0x03) << 4));
}

// EgTimeSigns: for segment k (0 AT, 1 DT, 2 ST, 3 RT) bit k says the
// sensitivity acts, bit k+4 that it acts negatively. Values: -1 minus, 0 off, +1 plus.
inline constexpr int kEgSegments = 4;
constexpr int ReadEgTimeSign(std::uint8_t signs, int segment) {
  if ((signs & (1u << segment)) == 0) return 0;  // bit k+4 alone reads as off
  return (signs & (0x10u << segment)) != 0 ? -1 : 1;
}
constexpr std::uint8_t WriteEgTimeSigns(const std::array<int, kEgSegments>& signs) {
  unsigned byte = 0;
  for (int k = 0; k < kEgSegments; ++k) {
    if (signs[k] > 0) byte += 1u << k;
    if (signs[k] < 0) byte += 0x11u << k;
  }
  return static_cast<std::uint8_t>(byte);
}

}  // namespace zp
