#include "program/edit_operations.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zp {

namespace {

struct EgCopy {
  int command;
  std::size_t from;
  std::size_t to;
  std::size_t count;
  int targetPanel;
};

// The 8 VDF or 7 VDA envelope bytes, attack time onwards; the sign bytes and
// the velocity and keyboard settings stay where they are.
constexpr std::array<EgCopy, 4> kEgCopies{{
    {kCmdCopyVdfEg1To2, OscOffset(0, osc::kVdfAttackTime), OscOffset(1, osc::kVdfAttackTime), 8, 110},
    {kCmdCopyVdfEg2To1, OscOffset(1, osc::kVdfAttackTime), OscOffset(0, osc::kVdfAttackTime), 8, 107},
    {kCmdCopyVdaEg1To2, OscOffset(0, osc::kVdaAttackTime), OscOffset(1, osc::kVdaAttackTime), 7, 111},
    {kCmdCopyVdaEg2To1, OscOffset(1, osc::kVdaAttackTime), OscOffset(0, osc::kVdaAttackTime), 7, 108},
}};

void CopyBytes(ProgramData& p, std::size_t from, std::size_t to, std::size_t count) {
  std::copy_n(p.bytes.begin() + static_cast<std::ptrdiff_t>(from), count, p.bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

std::uint8_t Negate(std::uint8_t b) { return static_cast<std::uint8_t>(256 - b); }

}  // namespace

void CopyEg(int command, ProgramBuffers& buffers, EditEffects& effects) {
  const auto it = std::find_if(kEgCopies.begin(), kEgCopies.end(), [&](const EgCopy& c) { return c.command == command; });
  if (it == kEgCopies.end()) return;
  CopyBytes(buffers.workingProgram.program, it->from, it->to, it->count);
  effects.Transmit();
  effects.InvalidatePanel(it->targetPanel);
  effects.SetProgramModified();
  buffers.Commit();
}

void CopyOscParameters(int command, ProgramBuffers& buffers, EditEffects& effects) {
  const bool oneToTwo = command == kCmdCopyOsc1To2;
  if (!oneToTwo && command != kCmdCopyOsc2To1) return;
  ProgramData& p = buffers.workingProgram.program;
  const int from = oneToTwo ? 0 : 1;
  const int to = 1 - from;
  CopyBytes(p, OscOffset(from, 0), OscOffset(to, 0), offs::kOscBlockSize);
  // The multisound and octave of the source oscillator go along.
  const std::size_t msFrom = oneToTwo ? offs::kOsc1MultiSound : offs::kOsc2MultiSound;
  const std::size_t msTo = oneToTwo ? offs::kOsc2MultiSound : offs::kOsc1MultiSound;
  p[msTo] = p[msFrom];
  p[msTo + 1] = p[msFrom + 1];
  effects.Transmit();
  for (int panel : {101, 103, 106}) effects.InvalidatePanel(panel);
  for (int panel : oneToTwo ? std::array{110, 111, 112} : std::array{107, 108, 109}) effects.InvalidatePanel(panel);
  effects.SetProgramModified();
  buffers.Commit();
}

void SwapOscParameters(ProgramBuffers& buffers, EditEffects& effects) {
  ProgramData& p = buffers.workingProgram.program;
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

  for (int panel : {101, 106, 103, 102, 109, 112, 107, 110, 108, 111}) effects.InvalidatePanel(panel);
  effects.Transmit();
  // A swap changes the program like the copies do; without this flag a user
  // who swaps and quits would lose the change without being asked.
  effects.SetProgramModified();
  buffers.Commit();
}

bool RunEditCommand(int command, ProgramBuffers& buffers, EditEffects& effects) {
  switch (command) {
    case kCmdCopyVdfEg1To2:
    case kCmdCopyVdfEg2To1:
    case kCmdCopyVdaEg1To2:
    case kCmdCopyVdaEg2To1:
      CopyEg(command, buffers, effects);
      return true;
    case kCmdCopyOsc1To2:
    case kCmdCopyOsc2To1:
      CopyOscParameters(command, buffers, effects);
      return true;
    case kCmdSwapOscParameters:
      SwapOscParameters(buffers, effects);
      return true;
    default:
      return false;
  }
}

}  // namespace zp
