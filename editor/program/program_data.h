#pragma once
// One program (one sound) of the ZP-40: a 116-byte record, one parameter per
// byte or bit field, plus the 124-byte working block the dump packer reads.

#include <array>
#include <cstddef>
#include <cstdint>

namespace zp {

inline constexpr std::size_t kProgramSize = 116;
inline constexpr std::size_t kWorkingBlockSize = 124;

struct ProgramData {
  std::array<std::uint8_t, kProgramSize> bytes{};

  std::uint8_t& operator[](std::size_t i) { return bytes[i]; }
  std::uint8_t operator[](std::size_t i) const { return bytes[i]; }
  friend bool operator==(const ProgramData&, const ProgramData&) = default;
};

// The program under edit. Bytes 116-123 follow the program and are always 0;
// the packer reads up to byte 118 for the last leading byte, so it takes this
// type and never a bare ProgramData. Nothing can write the tail.
class WorkingProgram {
 public:
  ProgramData program{};

  // Byte i of the whole 124-byte block (i < 124).
  std::uint8_t At(std::size_t i) const { return i < kProgramSize ? program[i] : tail_[i - kProgramSize]; }
  const std::array<std::uint8_t, kWorkingBlockSize - kProgramSize>& Tail() const { return tail_; }

  friend bool operator==(const WorkingProgram&, const WorkingProgram&) = default;

 private:
  std::array<std::uint8_t, kWorkingBlockSize - kProgramSize> tail_{};
};

// Absolute offsets of the common area (bytes 0-25).
namespace offs {
inline constexpr std::size_t kModeFlags = 0;
inline constexpr std::size_t kOsc1MultiSound = 1;
inline constexpr std::size_t kOsc1Octave = 2;
inline constexpr std::size_t kOsc2MultiSound = 3;
inline constexpr std::size_t kOsc2Octave = 4;
inline constexpr std::size_t kInterval = 5;
inline constexpr std::size_t kDetune = 6;
inline constexpr std::size_t kDelayStart = 7;
inline constexpr std::size_t kPitchEgStartLevel = 8;
inline constexpr std::size_t kPitchEgAttackTime = 9;
inline constexpr std::size_t kPitchEgAttackLevel = 10;
inline constexpr std::size_t kPitchEgDecayTime = 11;
inline constexpr std::size_t kPitchEgReleaseTime = 12;
inline constexpr std::size_t kPitchEgReleaseLevel = 13;
inline constexpr std::size_t kPitchEgVelEgTime = 14;
inline constexpr std::size_t kPitchEgVelLevel = 15;
inline constexpr std::size_t kVdfModWave = 16;
inline constexpr std::size_t kVdfMgFrequency = 17;
inline constexpr std::size_t kVdfMgDelay = 18;
inline constexpr std::size_t kVdfMgIntensity = 19;
inline constexpr std::size_t kAtPitchBendRange = 20;
inline constexpr std::size_t kAtVdfCutoff = 21;
inline constexpr std::size_t kAtVdfMg = 22;
inline constexpr std::size_t kAtVdaAmplitude = 23;
inline constexpr std::size_t kModVdfBendSweep = 24;
inline constexpr std::size_t kModVdfMod2Mg = 25;
inline constexpr std::size_t kOscBlock0 = 26;
inline constexpr std::size_t kOscBlockSize = 45;
}  // namespace offs

// Offsets inside one OscParams block; OscOffset turns them into absolute ones.
namespace osc {
inline constexpr std::size_t kPitchEgIntensity = 0;
inline constexpr std::size_t kPitchModWave = 1;
inline constexpr std::size_t kPitchMgFrequency = 2;
inline constexpr std::size_t kPitchMgDelay = 3;
inline constexpr std::size_t kPitchMgFadeIn = 4;
inline constexpr std::size_t kPitchMgIntensity = 5;
inline constexpr std::size_t kPitchKbdTrack = 6;
inline constexpr std::size_t kPitchIntAfterTouch = 7;
inline constexpr std::size_t kPitchIntMod1 = 8;
inline constexpr std::size_t kPitchFreqAftMod1 = 9;
inline constexpr std::size_t kVdfCutoff = 10;
inline constexpr std::size_t kVdfCenterKey = 11;
inline constexpr std::size_t kVdfKbdIntensity = 12;
inline constexpr std::size_t kVdfEgIntensity = 13;
inline constexpr std::size_t kVdfKbdEgTime = 14;
inline constexpr std::size_t kVdfVelEgTime = 15;
inline constexpr std::size_t kVdfVelIntensity = 16;
inline constexpr std::size_t kVdfAttackTime = 17;
inline constexpr std::size_t kVdfAttackLevel = 18;
inline constexpr std::size_t kVdfDecayTime = 19;
inline constexpr std::size_t kVdfBreakPoint = 20;
inline constexpr std::size_t kVdfSlopeTime = 21;
inline constexpr std::size_t kVdfSustainLevel = 22;
inline constexpr std::size_t kVdfReleaseTime = 23;
inline constexpr std::size_t kVdfReleaseLevel = 24;
inline constexpr std::size_t kLevel = 25;
inline constexpr std::size_t kVdaCenterKey = 26;
inline constexpr std::size_t kVdaKbdAmplitude = 27;
inline constexpr std::size_t kVdaVelAmplitude = 28;
inline constexpr std::size_t kVdaKbdEgTime = 29;
inline constexpr std::size_t kVdaVelEgTime = 30;
inline constexpr std::size_t kVdaAttackTime = 31;
inline constexpr std::size_t kVdaAttackLevel = 32;
inline constexpr std::size_t kVdaDecayTime = 33;
inline constexpr std::size_t kVdaBreakPoint = 34;
inline constexpr std::size_t kVdaSlopeTime = 35;
inline constexpr std::size_t kVdaSustainLevel = 36;
inline constexpr std::size_t kVdaReleaseTime = 37;
inline constexpr std::size_t kVdfKbdEgTimeSigns = 38;
inline constexpr std::size_t kVdfVelEgTimeSigns = 39;
inline constexpr std::size_t kVdaKbdEgTimeSigns = 40;
inline constexpr std::size_t kVdaVelEgTimeSigns = 41;
inline constexpr std::size_t kColorIntensity = 42;
inline constexpr std::size_t kColorVelSens = 43;
inline constexpr std::size_t kKbdTrackModes = 44;
}  // namespace osc

// Absolute offset of byte `rel` of oscillator block `oscIndex` (0 = OSC1, 1 = OSC2).
constexpr std::size_t OscOffset(int oscIndex, std::size_t rel) {
  return offs::kOscBlock0 + static_cast<std::size_t>(oscIndex) * offs::kOscBlockSize + rel;
}

}  // namespace zp
