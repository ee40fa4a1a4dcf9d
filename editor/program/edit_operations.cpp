#include "program/edit_operations.h"

#include <algorithm>
#include <array>
#include <utility>

#include "program/enumerations.h"
#include "program/panel_ids.h"

namespace zp {

using namespace res;

namespace {

struct EgCopy {
  int command;
  std::size_t from;
  std::size_t to;
  std::size_t count;
};

// The 8 VDF or 7 VDA envelope bytes, attack time onwards; the sign bytes and
// the velocity and keyboard settings stay where they are.
constexpr std::array<EgCopy, 4> kEgCopies{{
    {kCmdCopyVdfEg1To2, OscOffset(0, osc::kVdfAttackTime), OscOffset(1, osc::kVdfAttackTime), 8},
    {kCmdCopyVdfEg2To1, OscOffset(1, osc::kVdfAttackTime), OscOffset(0, osc::kVdfAttackTime), 8},
    {kCmdCopyVdaEg1To2, OscOffset(0, osc::kVdaAttackTime), OscOffset(1, osc::kVdaAttackTime), 7},
    {kCmdCopyVdaEg2To1, OscOffset(1, osc::kVdaAttackTime), OscOffset(0, osc::kVdaAttackTime), 7},
}};

// The target oscillator's panel for Copy EG; for Copy OSC the basic, pitch
// EG and colour panels and the target's three; for Swap every panel that
// shows an oscillator byte.
constexpr std::array<int, 1> kVdf2{kPanelVdf2};
constexpr std::array<int, 1> kVdf1{kPanelVdf1};
constexpr std::array<int, 1> kVda2{kPanelVda2};
constexpr std::array<int, 1> kVda1{kPanelVda1};
constexpr std::array<int, 6> kCopyOsc1To2{kPanelOscBasic, kPanelPitchEg, kPanelColor,
                                          kPanelVdf2,     kPanelVda2,    kPanelPitchMod2};
constexpr std::array<int, 6> kCopyOsc2To1{kPanelOscBasic, kPanelPitchEg, kPanelColor,
                                          kPanelVdf1,     kPanelVda1,    kPanelPitchMod1};
constexpr std::array<int, 10> kSwap{kPanelOscBasic, kPanelColor,     kPanelPitchEg, kPanelVdfModulation,
                                    kPanelPitchMod1, kPanelPitchMod2, kPanelVdf1,    kPanelVdf2,
                                    kPanelVda1,      kPanelVda2};

void CopyBytes(ProgramData& p, std::size_t from, std::size_t to, std::size_t count) {
  std::copy_n(p.bytes.begin() + static_cast<std::ptrdiff_t>(from), count, p.bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

std::uint8_t Negate(std::uint8_t b) { return static_cast<std::uint8_t>(256 - b); }

}  // namespace

EditOperation EditOperationOf(int command) {
  switch (command) {
    case kCmdCopyVdfEg1To2:
    case kCmdCopyVdfEg2To1:
    case kCmdCopyVdaEg1To2:
    case kCmdCopyVdaEg2To1: return EditOperation::CopyEg;
    case kCmdCopyOsc1To2:
    case kCmdCopyOsc2To1: return EditOperation::CopyOscParameters;
    case kCmdSwapOscParameters: return EditOperation::SwapOscParameters;
    default: return EditOperation::None;
  }
}

void CopyEg(int command, ProgramData& p) {
  const auto it = std::find_if(kEgCopies.begin(), kEgCopies.end(), [&](const EgCopy& c) { return c.command == command; });
  if (it != kEgCopies.end()) CopyBytes(p, it->from, it->to, it->count);
}

void CopyOscParameters(int command, ProgramData& p) {
  const bool oneToTwo = command == kCmdCopyOsc1To2;
  if (!oneToTwo && command != kCmdCopyOsc2To1) return;
  const int from = oneToTwo ? 0 : 1;
  const int to = 1 - from;
  CopyBytes(p, OscOffset(from, 0), OscOffset(to, 0), offs::kOscBlockSize);
  // The multisound and octave of the source oscillator go along.
  const std::size_t msFrom = oneToTwo ? offs::kOsc1MultiSound : offs::kOsc2MultiSound;
  const std::size_t msTo = oneToTwo ? offs::kOsc2MultiSound : offs::kOsc1MultiSound;
  p[msTo] = p[msFrom];
  p[msTo + 1] = p[msFrom + 1];
}

void SwapOscParameters(ProgramData& p) {
  for (std::size_t k = 0; k < offs::kOscBlockSize; ++k) std::swap(p[OscOffset(0, k)], p[OscOffset(1, k)]);
  std::swap(p[offs::kOsc1MultiSound], p[offs::kOsc2MultiSound]);
  std::swap(p[offs::kOsc1Octave], p[offs::kOsc2Octave]);

  // The VDF modulation follows its oscillator: OSC1 and OSC2 trade places,
  // Off and Both stay. The unused bits 3, 4 and 7 are cleared.
  int select = VdfMgOscSelectBits(p[offs::kVdfModWave]);
  if (select == 1 || select == 2) select = 3 - select;
  p[offs::kVdfModWave] = MakeVdfModWave(VdfMgWaveformBits(p[offs::kVdfModWave]), select);

  // Interval and detune are measured from OSC1 to OSC2, so they change sign.
  p[offs::kInterval] = Negate(p[offs::kInterval]);
  p[offs::kDetune] = Negate(p[offs::kDetune]);
}

std::span<const int> EditCommandPanels(int command) {
  switch (command) {
    case kCmdCopyVdfEg1To2: return kVdf2;
    case kCmdCopyVdfEg2To1: return kVdf1;
    case kCmdCopyVdaEg1To2: return kVda2;
    case kCmdCopyVdaEg2To1: return kVda1;
    case kCmdCopyOsc1To2: return kCopyOsc1To2;
    case kCmdCopyOsc2To1: return kCopyOsc2To1;
    case kCmdSwapOscParameters: return kSwap;
    default: return {};
  }
}

std::string_view EditCommandName(int command) {
  switch (command) {
    case kCmdCopyVdfEg1To2: return "Copy VDF EG OSC1 to OSC2";
    case kCmdCopyVdfEg2To1: return "Copy VDF EG OSC2 to OSC1";
    case kCmdCopyVdaEg1To2: return "Copy VDA EG OSC1 to OSC2";
    case kCmdCopyVdaEg2To1: return "Copy VDA EG OSC2 to OSC1";
    case kCmdCopyOsc1To2: return "Copy OSC1 to OSC2";
    case kCmdCopyOsc2To1: return "Copy OSC2 to OSC1";
    case kCmdSwapOscParameters: return "Swap OSC Parameters";
    default: return {};
  }
}

}  // namespace zp
