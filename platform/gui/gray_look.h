#pragma once
// The optional grey look of dialogs: the dialog, its static texts, buttons
// and message boxes on light grey RGB(192,192,192) with the window-text
// colour; edit fields, lists and scroll bars keep the system colours.

#include <QColor>

class QWidget;

namespace zp::platform {

inline const QColor kLightGray{192, 192, 192};

void ApplyGrayLook(QWidget* dialog, bool grayMode);

}  // namespace zp::platform
