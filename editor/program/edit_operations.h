#pragma once
// The Edit menu's copy and swap operations between the two oscillators. Each
// runs its whole fixed sequence: it changes the working block, and calls back
// for the transmission, the panel redraws and the modified flag in the order
// the module and the panels rely on, then commits.

#include "program/program_buffers.h"

namespace zp {

// Menu command numbers.
enum EditCommand : int {
  kCmdSwapOscParameters = 14,
  kCmdCopyVdfEg1To2 = 21,
  kCmdCopyVdfEg2To1 = 22,
  kCmdCopyVdaEg1To2 = 23,
  kCmdCopyVdaEg2To1 = 24,
  kCmdCopyOsc1To2 = 25,
  kCmdCopyOsc2To1 = 26,
};

// What an Edit operation needs from the rest of the editor.
class EditEffects {
 public:
  virtual ~EditEffects() = default;
  virtual void Transmit() = 0;                 // SendProgramDump
  virtual void InvalidatePanel(int panelId) = 0;
  virtual void SetProgramModified() = 0;
};

void CopyEg(int command, ProgramBuffers& buffers, EditEffects& effects);             // 21-24
void CopyOscParameters(int command, ProgramBuffers& buffers, EditEffects& effects);  // 25, 26
void SwapOscParameters(ProgramBuffers& buffers, EditEffects& effects);               // 14

// Runs the operation for a menu command; false when the command is not one of them.
bool RunEditCommand(int command, ProgramBuffers& buffers, EditEffects& effects);

}  // namespace zp
