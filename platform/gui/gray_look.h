#pragma once
// The optional grey look of dialogs: the dialog, its static texts, buttons
// and message boxes on light grey RGB(192,192,192) with the window-text
// colour; edit fields, lists and scroll bars keep the system colours.

#include <QColor>

class QWidget;

namespace zp::platform {

inline const QColor kLightGray{192, 192, 192};

// Also without the grey look: radio buttons and check boxes that show on
// a dark face (MakeIndicatorsReadable).
void ApplyGrayLook(QWidget* dialog, bool grayMode);
// Radio buttons and check boxes of a dialog with a dark face get a ring
// that shows them.
void MakeIndicatorsReadable(QWidget* dialog);

}  // namespace zp::platform
