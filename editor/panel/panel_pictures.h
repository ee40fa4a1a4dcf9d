#pragma once
// The panels' background pictures, drawn as vector art at their exact pixel
// sizes: title band, labels on the value lines, frames, envelope boxes and
// sign boxes. Crisp at any device pixel ratio.

#include <QPoint>
#include <string>
#include <vector>

class QPainter;

namespace zp {

void DrawPicture(QPainter& painter, int id, QPoint at);

// A picture's words, for what a panel tells a screen reader: the title, and
// each label with the top of the value line it names and its column.
struct PictureLabel {
  std::string text;
  int y;
  bool right;
  bool heading;
};
std::string PictureTitle(int id);
std::vector<PictureLabel> PictureLabels(int id);
// Cell `cell` (0-4) of the waveform strip, 20 x 12 pixels.
void DrawWaveIcon(QPainter& painter, int cell, QPoint at);

}  // namespace zp
