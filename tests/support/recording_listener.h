#pragma once
// A program model's listener that records what the model asked for, in order.

#include <span>
#include <string>
#include <vector>

#include "program/program_model.h"

namespace zp::testing {

class RecordingListener : public ProgramListener {
 public:
  // "transmit", "panel 110", "all panels", "modified", "menu".
  std::vector<std::string> calls;
  std::vector<ProgramData> sent;  // each program transmitted
  // Set when a transmission, a redraw or the modified flag came after the
  // committed copy already held the change.
  bool committedDuringCalls = false;
  const ProgramModel* model = nullptr;

  void Transmit(const WorkingProgram& program) override {
    sent.push_back(program.program);
    Note("transmit", true);
  }
  void RedrawPanels(std::span<const int> ids) override {
    for (int id : ids) Note("panel " + std::to_string(id), true);
  }
  void RedrawAllPanels() override { Note("all panels", false); }
  void SetModified() override { Note("modified", true); }
  void RefreshEditMenu() override { Note("menu", false); }
  void Clear() {
    calls.clear();
    sent.clear();
    committedDuringCalls = false;
  }

 private:
  void Note(std::string call, bool beforeCommit) {
    if (beforeCommit && model && model->Committed() == model->Working().program) committedDuringCalls = true;
    calls.push_back(std::move(call));
  }
};

}  // namespace zp::testing
