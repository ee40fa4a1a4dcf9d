#pragma once
// The panels' background pictures, drawn as vector art at their exact pixel
// sizes: title band, labels on the value lines, frames, envelope boxes and
// sign boxes. Crisp at any device pixel ratio.

#include <QPoint>

class QPainter;

namespace zp {

void DrawPicture(QPainter& painter, int id, QPoint at);
// Cell `cell` (0-4) of the waveform strip, 20 x 12 pixels.
void DrawWaveIcon(QPainter& painter, int cell, QPoint at);

}  // namespace zp
