#pragma once
// The editor's one program, held twice: the working block that dialogs, Edit
// commands and file reading change and every dump and file is built from, and
// the committed copy that the panels draw and that Cancel brings back. The
// program model owns the editor's buffers and is the only one to change them.

#include "program/enumerations.h"
#include "program/program_data.h"

namespace zp {

class ProgramBuffers {
 public:
  // Neither block exists until the first reset (start-up runs New first).
  bool Present() const { return present_; }

  const WorkingProgram& Working() const { return workingProgram_; }
  const ProgramData& Committed() const { return committedProgram_; }
  // Puts `program` into bytes 0-115 of the working block.
  void SetWorking(const ProgramData& program) { workingProgram_.program = program; }

  // Copies bytes 0-115 of the working block over the committed copy.
  void Commit() { committedProgram_ = workingProgram_.program; }
  // Copies the committed copy back over bytes 0-115 of the working block.
  void Restore() { workingProgram_.program = committedProgram_; }
  // The program part of New: fresh zero-filled blocks, the default program
  // loaded into the working block, then committed. Never transmits.
  bool ResetToDefault();

  // The mode the panels and the Edit menu follow: byte 0 bits 0-1 of the
  // committed copy (3 is possible in a file).
  int CurrentOscMode() const { return OscModeBits(committedProgram_[offs::kModeFlags]); }
  // The Edit menu is offered only in Double mode.
  bool EditMenuEnabled() const { return CurrentOscMode() == static_cast<int>(OscMode::Double); }

 private:
  WorkingProgram workingProgram_{};
  ProgramData committedProgram_{};
  bool present_ = false;
};

ProgramData DefaultProgram();  // PREF 300

}  // namespace zp
