#include "program/program_buffers.h"

#include "resources/pref_tables.h"

namespace zp {

ProgramData DefaultProgram() { return ProgramData{res::kPref300DefaultProgram}; }

bool ProgramBuffers::ResetToDefault() {
  workingProgram = WorkingProgram{};
  committedProgram = ProgramData{};
  workingProgram.program = DefaultProgram();
  Commit();
  present_ = true;
  return true;
}

}  // namespace zp
