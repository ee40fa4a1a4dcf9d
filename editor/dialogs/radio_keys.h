#pragma once
// The dialog framework's radio buttons are not auto-exclusive (their check
// marks are the framework's), so Qt's arrow keys only move the focus along
// the dialog and Tab stops at every button. A group watched by
// ChooseByKeyboard behaves as the dialog manager's radio groups do: Tab
// enters it at its chosen button (at the first while none is chosen), the
// arrow keys move the focus round the group, and a button that gets the
// focus from the keyboard while it is not chosen is clicked, so the dialog
// stores and sends as for a click.

#include <vector>

class QAbstractButton;

namespace zp {

void ChooseByKeyboard(const std::vector<QAbstractButton*>& group);

}  // namespace zp
