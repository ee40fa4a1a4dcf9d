#pragma once
// Paints a panel's drawing items, and the panel font with its fallback.

#include <QFont>
#include <vector>

#include "panel/panel_items.h"

class QPainter;

namespace zp {

struct PanelFont {
  QFont font;
  bool arialFallback = false;
};

// Bold "MS Sans Serif" with a 15-pixel cell; where the system gives a font
// taller than 13 pixels (every scalable substitute), "Arial" instead.
PanelFont MakePanelFont();

void PaintItems(QPainter& painter, const std::vector<DrawItem>& items, const QFont& font);
// The mark of a selected panel: its client rectangle, shrunk by one pixel, inverted.
void InvertMark(QPainter& painter, const QRect& clientRect);
// The keyboard focus: a dotted frame, inverted so that it shows on the title
// band and the light body alike, inside the mark's edge.
void FocusMark(QPainter& painter, const QRect& clientRect);

}  // namespace zp
