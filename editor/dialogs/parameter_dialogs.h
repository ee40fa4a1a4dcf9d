#pragma once
// The nine parameter dialogs, and the runner the main window's panels use.

#include <memory>

#include "app/ui_services.h"
#include "dialogs/param_dialog.h"

namespace zp {

// The dialog `dialogId` (601-612) for the panel `panelId` that opened it.
std::unique_ptr<ParamDialog> MakeParameterDialog(int dialogId, int panelId, ParamDialogContext& context,
                                                 QWidget* owner);

// Runs a panel's dialog modally through the editor's modal runner.
class EditorPanelDialogs : public PanelDialogs {
 public:
  EditorPanelDialogs(ParamDialogContext context, ModalRunner& modal) : context_(std::move(context)), modal_(modal) {}
  void Run(int dialogId, int panelId, QWidget* owner) override;

 private:
  ParamDialogContext context_;
  ModalRunner& modal_;
};

}  // namespace zp
