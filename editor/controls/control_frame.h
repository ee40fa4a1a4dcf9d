#pragma once
// The frame both custom controls draw around themselves: a sunken two-pixel
// frame with the grey look, a one-pixel line otherwise.

#include <QRect>

class QPainter;

namespace zp {

void DrawControlFrame(QPainter& painter, const QRect& rect, bool strong, bool grayMode);

}  // namespace zp
