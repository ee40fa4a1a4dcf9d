#pragma once
// The nine parameter dialogs, and the runner the main window's panels use.

#include <memory>

#include "app/ui_services.h"
#include "dialogs/param_dialog.h"
#include "midi/controller_knobs.h"

namespace zp {

// The dialog `dialogId` (601-612) for the panel `panelId` that opened it.
std::unique_ptr<ParamDialog> MakeParameterDialog(int dialogId, int panelId, ParamDialogContext& context,
                                                 QWidget* owner);

// Runs a panel's dialog modally through the editor's modal runner, and
// hands the knobs of a MIDI controller to the one that is open.
class EditorPanelDialogs : public PanelDialogs, public KnobDialogs {
 public:
  EditorPanelDialogs(ParamDialogContext context, ModalRunner& modal) : context_(std::move(context)), modal_(modal) {}
  void Run(int dialogId, int panelId, QWidget* owner) override;

  // KnobDialogs
  int OpenPanel() const override { return open_ ? openPanel_ : 0; }
  bool MoveControl(const ParamDescriptor& d, int value) override { return open_ && open_->MoveControl(d, value); }

 private:
  ParamDialogContext context_;
  ModalRunner& modal_;
  ParamDialog* open_ = nullptr;
  int openPanel_ = 0;
};

}  // namespace zp
