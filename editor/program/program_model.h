#pragma once
// The one owner of every change to the program. It holds the two program
// buffers, and everything that changes them comes here: a parameter stored
// by a dialog or the envelope graph, a dialog's opening and closing, the
// Edit commands, Undo and Redo, New, Open and Save, and the comparison with
// the saved program. Each runs its effects in the order the module and the
// panels rely on, and reports them through one listener.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>

#include "program/program_buffers.h"

namespace zp {

// What the model asks of the rest of the editor.
class ProgramListener {
 public:
  virtual ~ProgramListener() = default;
  // SendProgramDump: bank and program select, then the dump of `program`.
  virtual void Transmit(const WorkingProgram& program) = 0;
  // Have these panels drawn again from Shown(), later; in this order.
  virtual void RedrawPanels(std::span<const int> panelIds) = 0;
  virtual void RedrawAllPanels() = 0;
  // programModified.
  virtual void SetModified() = 0;
  // RefreshEditMenu: the Edit menu follows the mode, the history and Compare.
  virtual void RefreshEditMenu() = 0;
};

class ProgramModel {
 public:
  // Steps of 116 bytes each: the oldest go first beyond this.
  static constexpr std::size_t kHistoryLimit = 10000;

  explicit ProgramModel(ProgramListener& listener) : listener_(listener) {}
  ProgramModel(const ProgramModel&) = delete;
  ProgramModel& operator=(const ProgramModel&) = delete;

  // Neither buffer exists until the first New; nothing is sent before it.
  bool Present() const { return buffers_.Present(); }
  // The program under edit: what dialogs read, dumps and files are built from.
  const WorkingProgram& Working() const { return buffers_.Working(); }
  // The copy outside the edit of a dialog: what Cancel brings back.
  const ProgramData& Committed() const { return buffers_.Committed(); }
  // What the panels draw: the committed program, the saved one while
  // comparing, or the one auditioned.
  const ProgramData& Shown() const {
    return auditioning_ ? audition_.program : comparing_ ? saved_.program : buffers_.Committed();
  }
  // The program as it was last opened or saved; the default one for a new document.
  const ProgramData& Saved() const { return saved_.program; }
  // The OSC mode of the committed program, which the Edit commands follow.
  int CurrentOscMode() const { return buffers_.CurrentOscMode(); }
  // The Edit commands are offered in Double mode, and neither while a
  // dialog is open nor while comparing.
  bool EditCommandsEnabled() const { return buffers_.EditMenuEnabled() && !comparing_ && !inDialog_; }
  bool InDialog() const { return inDialog_; }

  // Inside a parameter dialog, on the working program only.
  // One parameter byte by SetParam's rules (a multisound by its position).
  void SetParam(std::size_t offset, int value);
  void SetByte(std::size_t offset, std::uint8_t value);
  // The bits of `mask` in the byte take those of `bits`; the others stay.
  void SetBits(std::size_t offset, std::uint8_t mask, std::uint8_t bits);
  // SendProgramDump of the program the module should sound: the working
  // program, the saved one while comparing, or the one auditioned.
  void Transmit();

  // The protocol around a panel's dialog. Before it opens: commit, so the
  // committed copy holds the program as it was.
  void BeginDialog();
  // OK was pressed: the document is changed, whether or not a value was.
  void MarkModified() { listener_.SetModified(); }
  // Cancel: the working program comes back from the committed copy.
  void CancelDialog() { buffers_.Restore(); }
  // After the dialog, whichever way it closed: the panel (and after OSC
  // Basic the panels its mode governs) redrawn, commit, RefreshEditMenu,
  // transmit. A dialog that changed the program is one step of the history.
  void EndDialog(int panelId);

  // Copy EG, Copy OSC Parameters and Swap OSC Parameters in their fixed
  // order; false for any other command, or while the command is not offered
  // (a dialog open, comparing). Each that changes the program is one step.
  bool RunEditCommand(int command);
  // A whole program made by a command of its own (a variation, a morph):
  // into both buffers, sent, every panel redrawn, the document changed, and
  // one step named `name` when it differs. Refused like the Edit commands.
  bool ApplyProgram(const ProgramData& program, std::string_view name);
  // Parameters set from outside the dialogs (knobs turned on a MIDI
  // controller): into both buffers, sent once, the panels of `panelIds`
  // redrawn (after OSC Basic those its mode governs first), the document
  // changed. With `continuesTurn` the change goes on with the turn of knobs
  // just before it, so that a whole turn is one step, named `name`; any
  // other step, Undo, Redo, a dialog or a load in between ends the turn.
  // Refused like the Edit commands.
  bool ApplyControllers(const ProgramData& program, std::span<const int> panelIds, std::string_view name,
                        bool continuesTurn);
  // Whether the last change was such a turn and nothing has come after it.
  bool ControllerTurnOpen() const { return turnOpen_; }

  // The history of the committed program. Undo puts the program before the
  // last step into both buffers, redraws every panel, refreshes the Edit
  // menu, marks the document changed and sends the program once; Redo the
  // same forward. Neither while a dialog is open or while comparing.
  bool CanUndo() const { return !undo_.empty() && !comparing_ && !inDialog_; }
  bool CanRedo() const { return !redo_.empty() && !comparing_ && !inDialog_; }
  // What the step Undo or Redo would take back or bring again ("VDF 1").
  std::string_view UndoName() const { return undo_.empty() ? std::string_view() : undo_.back().name; }
  std::string_view RedoName() const { return redo_.empty() ? std::string_view() : redo_.back().name; }
  std::size_t UndoSteps() const { return undo_.size(); }
  std::size_t RedoSteps() const { return redo_.size(); }
  bool Undo();
  bool Redo();

  // Compare with Saved: the panels show and the module sounds the saved
  // program; turned off, the edited one comes back and is sent. Neither
  // program, the history nor the document changes. Not while a dialog is open.
  bool Comparing() const { return comparing_; }
  bool SetComparing(bool on);

  // Audition: the panels show and the module sounds another program (one
  // picked in the program browser), each call redrawing every panel and
  // sending once, while the program, the history and the document stay as
  // they are. Not while a dialog is open. Anything that works on the
  // program ends it first: a dialog's opening (which sends the program
  // again), an Edit command, Undo, Redo, Compare, New and a load.
  bool Auditioning() const { return auditioning_; }
  bool Audition(const ProgramData& program);
  // The program back on the panels and, with `send`, sent once; false when
  // nothing was auditioned.
  bool EndAudition(bool send);

  // The program part of New: fresh buffers with the default program, every
  // panel redrawn, a fresh history, Compare off. It does not transmit.
  bool ResetToDefault();
  // A program read from a file: into both buffers, every panel redrawn, a
  // fresh history, Compare off. It does not transmit.
  void Load(const ProgramData& program);
  // The program was saved: it is what Compare shows from now on.
  void MarkSaved();

 private:
  struct Step {
    ProgramData program;  // the committed program before the change
    std::string name;
  };
  // True when it made a step.
  bool Record(const ProgramData& before, std::string_view name);
  void StartDocument();
  // Undo or Redo: `from` gives the program, `to` keeps the one it replaces.
  bool TakeStep(std::deque<Step>& from, std::deque<Step>& to);

  ProgramListener& listener_;
  ProgramBuffers buffers_;
  WorkingProgram saved_{};
  std::deque<Step> undo_, redo_;
  ProgramData dialogStart_{};
  bool inDialog_ = false;
  bool comparing_ = false;
  WorkingProgram audition_{};
  bool auditioning_ = false;
  // A turn of knobs: the program before it, and whether its step is the last of undo_.
  bool turnOpen_ = false;
  bool turnRecorded_ = false;
  ProgramData turnStart_{};
};

// Whether Mutate, Randomize, Locks and Morph are offered: in every OSC mode,
// but neither while a parameter dialog is open nor while comparing. One rule
// for the Edit menu and the Morph window's own slider and OK.
inline bool VariationCommandsOffered(const ProgramModel& model) {
  return model.Present() && !model.InDialog() && !model.Comparing();
}

}  // namespace zp
