// The MIDI system is looked for while the editor starts: nothing the user
// sees at start waits for the search, and its one notice on standard error
// comes when the search has ended.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "app/editor_app.h"
#include "app/main_window.h"
#include "midi/midi_backend.h"
#include "support/recording_midi.h"
#include "support/scripted_ui.h"

namespace zp::testing {
namespace {

// A MIDI system still being looked for until Finish(): asking whether one
// was found before then would have waited for the search.
class SearchingMidiBackend : public RecordingMidiBackend {
 public:
  bool SystemFound() override {
    if (!finished) askedWhileSearching = true;
    return RecordingMidiBackend::SystemFound();
  }
  void WhenSystemKnown(std::function<void()> known) override {
    if (finished) {
      if (known) known();
    } else {
      whenKnown = std::move(known);
    }
  }
  void Finish() {
    finished = true;
    if (whenKnown) std::exchange(whenKnown, nullptr)();
  }

  bool finished = false;
  bool askedWhileSearching = false;
  std::function<void()> whenKnown;
};

TEST(StartWhileMidiIsLookedFor, TheWindowsComeFirstAndTheNoticeOnceWhenTheSearchEnds) {
  QTemporaryDir dir;
  SearchingMidiBackend midi;
  midi.systemFound = false;
  midi.ports.clear();
  ScriptedBoxes boxes;
  ScriptedModal modal;
  ScriptedFileDialogs files;
  bool aboutShown = false;
  modal.onRun = [&](QDialog& dialog) {
    // The About box's turn of the event loop, as exec() would give it.
    QApplication::processEvents();
    aboutShown = dialog.windowTitle() == QStringLiteral("About Voxandel");
  };
  ::testing::internal::CaptureStderr();
  {
    EditorApp app(midi, UiServices{boxes, modal, files});
    StartOptions options;
    options.programPath = QStringLiteral("/usr/bin/vxzp");
    options.settingsPath = dir.filePath(QStringLiteral("vxzp.ini"));
    app.Start(options);
    for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
    EXPECT_TRUE(aboutShown);
    EXPECT_TRUE(app.Window()->isVisible());
    EXPECT_FALSE(midi.askedWhileSearching) << "a window waited for the MIDI search";

    midi.Finish();
    for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
    app.Window()->hide();
    app.Shutdown();
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string notice = std::string(kNoMidiSystemText) + "\n";
  std::size_t count = 0;
  for (std::size_t at = err.find(notice); at != std::string::npos; at = err.find(notice, at + 1)) ++count;
  EXPECT_EQ(count, 1u) << err;
}

// An editor that ends before the search does leaves nothing to be called.
TEST(StartWhileMidiIsLookedFor, AnEditorThatEndsFirstIsNotCalledLater) {
  QTemporaryDir dir;
  SearchingMidiBackend midi;
  midi.systemFound = false;
  ScriptedBoxes boxes;
  ScriptedModal modal;
  ScriptedFileDialogs files;
  {
    EditorApp app(midi, UiServices{boxes, modal, files});
    StartOptions options;
    options.programPath = QStringLiteral("/usr/bin/vxzp");
    options.settingsPath = dir.filePath(QStringLiteral("vxzp.ini"));
    app.Start(options);
    EXPECT_TRUE(static_cast<bool>(midi.whenKnown));
    app.Window()->hide();
    app.Shutdown();
  }
  EXPECT_FALSE(static_cast<bool>(midi.whenKnown));
}

}  // namespace
}  // namespace zp::testing
