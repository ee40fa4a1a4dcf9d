#pragma once
// The editor with its panels' dialogs recorded instead of run, and the
// panels' pixels to compare: what the tests of the panels under the mouse and
// the keyboard look at.

#include <QApplication>
#include <QImage>
#include <functional>
#include <utility>
#include <vector>

#include "editor_fixture.h"
#include "panel/prog_user.h"

namespace zp::testing {

// A panel dialog that records how it was opened, and can edit the program
// as a dialog would.
class RecordingPanelDialogs : public PanelDialogs {
 public:
  std::function<void(int dialogId, int panelId)> body;
  std::vector<std::pair<int, int>> runs;
  void Run(int dialogId, int panelId, QWidget*) override {
    runs.emplace_back(dialogId, panelId);
    if (body) body(dialogId, panelId);
  }
};

// Pixel contents only: grabs may differ in metadata such as the colour space.
inline bool SamePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) return false;
    }
  }
  return true;
}

class PanelFixture : public EditorFixture {
 protected:
  // The editor on port 1, its dialogs recorded, nothing sent yet.
  void StartWithPort() {
    WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
    StartEditor();
    app->SetPanelDialogs(&dialogs);
    midi.sent.clear();
  }
  ProgUser* Panel(int id) { return app->Window()->Panel(id); }
  QImage Grab(int id) {
    QApplication::processEvents();
    return Panel(id)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  RecordingPanelDialogs dialogs;
};

}  // namespace zp::testing
