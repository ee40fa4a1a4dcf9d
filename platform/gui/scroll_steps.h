#pragma once
// Scroll bars whose owner takes each step itself, as the dialogs here move
// their scroll bars by rules of their own (page steps that stop at the
// limit, thumb tracking that sends at every move).

#include <QScrollBar>
#include <functional>

namespace zp::platform {

enum class ScrollStep { LineLess, LineMore, PageLess, PageMore, Thumb, ToMinimum, ToMaximum };

// Calls `onStep` for every action on the bar, with the position the thumb
// was dragged to; Qt's own move is undone first, so the bar still shows the
// position before the step.
void ConnectScrollSteps(QScrollBar* bar, std::function<void(ScrollStep step, int thumb)> onStep);

}  // namespace zp::platform
