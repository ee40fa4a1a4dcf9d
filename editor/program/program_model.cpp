#include "program/program_model.h"

#include <algorithm>
#include <array>

#include "program/edit_operations.h"
#include "program/panel_ids.h"
#include "program/params.h"
#include "program/program_parameters.h"

namespace zp {

namespace {

// What a dialog's step is called: its group, as the panel's title shows it.
std::string_view PanelStepName(int panelId) {
  for (int g = 0; g < kParamGroupCount; ++g) {
    const auto group = static_cast<ParamGroup>(g);
    if (PanelIdOf(group) == panelId) return GroupTitle(group);
  }
  return "Parameters";
}

// OSC Basic can change the mode: the oscillator-2 panels and the rows that
// depend on it are drawn again too.
constexpr std::array<int, 5> kModePanels{kPanelPitchMod2, kPanelVdf2, kPanelVda2, kPanelPitchEg, kPanelColor};

}  // namespace

void ProgramModel::SetParam(std::size_t offset, int value) {
  if (comparing_) return;
  ProgramData p = buffers_.Working().program;
  zp::SetParam(p, offset, value);
  buffers_.SetWorking(p);
}

void ProgramModel::SetByte(std::size_t offset, std::uint8_t value) {
  if (comparing_) return;
  ProgramData p = buffers_.Working().program;
  p[offset] = value;
  buffers_.SetWorking(p);
}

void ProgramModel::SetBits(std::size_t offset, std::uint8_t mask, std::uint8_t bits) {
  const std::uint8_t old = buffers_.Working().program[offset];
  SetByte(offset, static_cast<std::uint8_t>((old & ~mask) | (bits & mask)));
}

void ProgramModel::Transmit() {
  if (!Present()) return;
  listener_.Transmit(auditioning_ ? audition_ : comparing_ ? saved_ : buffers_.Working());
}

void ProgramModel::BeginDialog() {
  // The dialog edits the program: the module hears it before the first step.
  EndAudition(true);
  buffers_.Commit();
  dialogStart_ = buffers_.Committed();
  inDialog_ = true;
  turnOpen_ = false;
  // Undo and Redo are not offered while the dialog is open: its Cancel is the undo there.
  listener_.RefreshEditMenu();
}

void ProgramModel::EndDialog(int panelId) {
  if (panelId == kPanelOscBasic) listener_.RedrawPanels(kModePanels);
  const int panel[] = {panelId};
  listener_.RedrawPanels(panel);
  buffers_.Commit();
  if (inDialog_) Record(dialogStart_, PanelStepName(panelId));
  inDialog_ = false;
  listener_.RefreshEditMenu();
  Transmit();
}

bool ProgramModel::RunEditCommand(int command) {
  const EditOperation operation = EditOperationOf(command);
  if (operation == EditOperation::None || comparing_ || inDialog_) return false;
  EndAudition(false);  // the command sends what it made
  const ProgramData before = buffers_.Committed();
  ProgramData p = buffers_.Working().program;
  switch (operation) {
    case EditOperation::CopyEg:
    case EditOperation::CopyOscParameters:
      if (operation == EditOperation::CopyEg) CopyEg(command, p);
      else CopyOscParameters(command, p);
      buffers_.SetWorking(p);
      Transmit();
      listener_.RedrawPanels(EditCommandPanels(command));
      listener_.SetModified();
      break;
    case EditOperation::SwapOscParameters:
      SwapOscParameters(p);
      buffers_.SetWorking(p);
      listener_.RedrawPanels(EditCommandPanels(command));
      Transmit();
      // A swap leaves the document as it was: swapping again gives the same
      // sound back, so New, Open and Exit after a swap alone ask nothing.
      break;
    case EditOperation::None: break;
  }
  buffers_.Commit();
  Record(before, EditCommandName(command));
  listener_.RefreshEditMenu();
  return true;
}

bool ProgramModel::ApplyProgram(const ProgramData& program, std::string_view name) {
  if (comparing_ || inDialog_ || !Present()) return false;
  EndAudition(false);  // what is made here is sent
  const ProgramData before = buffers_.Committed();
  buffers_.SetWorking(program);
  Transmit();
  listener_.RedrawAllPanels();
  listener_.SetModified();
  buffers_.Commit();
  Record(before, name);
  listener_.RefreshEditMenu();
  return true;
}

bool ProgramModel::ApplyControllers(const ProgramData& program, std::span<const int> panelIds, std::string_view name,
                                    bool continuesTurn) {
  if (comparing_ || inDialog_ || !Present()) return false;
  EndAudition(false);  // what the knobs made is sent
  const bool goesOn = continuesTurn && turnOpen_;
  if (!goesOn) turnStart_ = buffers_.Committed();
  buffers_.SetWorking(program);
  Transmit();
  if (std::find(panelIds.begin(), panelIds.end(), kPanelOscBasic) != panelIds.end()) listener_.RedrawPanels(kModePanels);
  listener_.RedrawPanels(panelIds);
  listener_.SetModified();
  buffers_.Commit();
  // The turn's step is made again, from the program before the turn.
  if (goesOn && turnRecorded_) undo_.pop_back();
  turnRecorded_ = Record(turnStart_, name);
  turnOpen_ = true;
  listener_.RefreshEditMenu();
  return true;
}

bool ProgramModel::Record(const ProgramData& before, std::string_view name) {
  turnOpen_ = false;
  if (before == buffers_.Committed()) return false;  // nothing changed: no step
  undo_.push_back({before, std::string(name)});
  if (undo_.size() > kHistoryLimit) undo_.pop_front();
  redo_.clear();
  return true;
}

bool ProgramModel::Undo() { return CanUndo() && TakeStep(undo_, redo_); }

bool ProgramModel::Redo() { return CanRedo() && TakeStep(redo_, undo_); }

bool ProgramModel::TakeStep(std::deque<Step>& from, std::deque<Step>& to) {
  EndAudition(false);
  turnOpen_ = false;
  Step step = std::move(from.back());
  from.pop_back();
  to.push_back({buffers_.Committed(), step.name});
  buffers_.SetWorking(step.program);
  buffers_.Commit();
  listener_.RedrawAllPanels();
  listener_.RefreshEditMenu();
  listener_.SetModified();
  Transmit();
  return true;
}

bool ProgramModel::SetComparing(bool on) {
  if (on == comparing_ || inDialog_ || !Present()) return false;
  EndAudition(false);
  comparing_ = on;
  listener_.RedrawAllPanels();
  listener_.RefreshEditMenu();
  Transmit();
  return true;
}

void ProgramModel::StartDocument() {
  saved_.program = buffers_.Working().program;
  undo_.clear();
  redo_.clear();
  comparing_ = false;
  inDialog_ = false;
  auditioning_ = false;
  turnOpen_ = false;
}

bool ProgramModel::Audition(const ProgramData& program) {
  if (!Present() || inDialog_) return false;
  audition_.program = program;
  auditioning_ = true;
  listener_.RedrawAllPanels();
  Transmit();
  return true;
}

bool ProgramModel::EndAudition(bool send) {
  if (!auditioning_) return false;
  auditioning_ = false;
  listener_.RedrawAllPanels();
  if (send) Transmit();
  return true;
}

bool ProgramModel::ResetToDefault() {
  if (!buffers_.ResetToDefault()) return false;
  StartDocument();
  listener_.RedrawAllPanels();
  return true;
}

void ProgramModel::Load(const ProgramData& program) {
  buffers_.SetWorking(program);
  buffers_.Commit();
  StartDocument();
  listener_.RedrawAllPanels();
}

void ProgramModel::MarkSaved() {
  const bool shownChanges = comparing_ && saved_.program != buffers_.Working().program;
  saved_.program = buffers_.Working().program;
  if (shownChanges) {
    // The saved program on show is the one just written now.
    listener_.RedrawAllPanels();
    Transmit();
  }
}

}  // namespace zp
