#pragma once
// The Edit menu's copy and swap operations between the two oscillators: what
// each does to the program's bytes and which panels show the change. The
// program model runs them in their fixed order of transmission, redraws,
// modified flag and commit.

#include <span>
#include <string_view>

#include "program/program_data.h"
#include "resources/menu_commands.h"

namespace zp {

enum class EditOperation { None, CopyEg, CopyOscParameters, SwapOscParameters };

// The operation a menu command runs; None for every other command.
EditOperation EditOperationOf(int command);

// Copy EG (21-24): the 8 VDF or 7 VDA envelope bytes, attack time onwards,
// to the other oscillator.
void CopyEg(int command, ProgramData& program);
// Copy OSC Parameters (25, 26): the whole oscillator block, then its
// multisound and octave.
void CopyOscParameters(int command, ProgramData& program);
// Swap OSC Parameters (14): the two oscillators trade places.
void SwapOscParameters(ProgramData& program);

// The panels the command redraws, in the order it asks for them.
std::span<const int> EditCommandPanels(int command);
// What the command is called where a step is named ("Copy OSC1 to OSC2").
std::string_view EditCommandName(int command);

}  // namespace zp
