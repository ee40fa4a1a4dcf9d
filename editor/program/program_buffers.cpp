/*
 * Fills both program blocks from the built-in default program.
 */
#include "program/program_buffers.h"

#include "resources/pref_tables.h"

namespace zp {

ProgramData DefaultProgram() { return ProgramData{res::kPref300DefaultProgram}; }

bool ProgramBuffers::ResetToDefault() {
  workingProgram_ = WorkingProgram{};
  committedProgram_ = ProgramData{};
  workingProgram_.program = DefaultProgram();
  // Commit copies from the working block, so the default must be there first.
  Commit();
  present_ = true;
  return true;
}

}  // namespace zp
