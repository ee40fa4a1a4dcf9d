#pragma once
// An editor started as a user would start it, with a temporary settings
// file, a recording MIDI port and scripted dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTemporaryDir>
#include <memory>

#include "app/editor_app.h"
#include "app/main_window.h"
#include "program/enumerations.h"
#include "resources/menu_commands.h"
#include "support/recording_midi.h"
#include "support/scripted_ui.h"

namespace zp::testing {

class EditorFixture : public ::testing::Test {
 protected:
  void WriteSettings(const QByteArray& text) {
    QFile f(SettingsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // What the editor wrote to the settings file.
  QString SettingsText() const {
    QFile f(SettingsPath());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
  }
  QString SettingsPath() const { return dir.filePath(QStringLiteral("vxzp.ini")); }
  QString Path(const QString& name) const { return dir.filePath(name); }

  void StartEditor(const QString& commandLineFile = {}, bool minimized = false) {
    const UiServices ui{messageBoxes ? *messageBoxes : boxes, modal, files};
    app = midiInput ? std::make_unique<EditorApp>(midi, *midiInput, ui) : std::make_unique<EditorApp>(midi, ui);
    app->Midi().SetClock(wireClock);
    StartOptions options;
    options.commandLineFile = commandLineFile;
    options.minimized = minimized;
    options.programPath = QStringLiteral("/usr/bin/vxzp");
    options.settingsPath = SettingsPath();
    options.dataHome = dataHome;
    app->Start(options);
    // Accelerators act on the active window, as they would for the user.
    app->Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->Window()));
  }

  // The program in Double mode with a swap taken back: the oscillator
  // commands, Undo and Redo are all offered, as the Edit menu's letters
  // are tested at their busiest.
  void OfferUndoAndRedoInDoubleMode() {
    ProgramData doubleMode = app->Model().Committed();
    doubleMode[0] = static_cast<std::uint8_t>(OscMode::Double);
    doubleMode[36] = 12;  // OSC1's VDF cutoff, so that a swap changes the program
    ASSERT_TRUE(app->Model().ApplyProgram(doubleMode, "Double"));
    app->OnCommand(res::kCmdSwapOscParameters);
    app->OnCommand(res::kCmdUndo);
    ASSERT_TRUE(app->CommandAction(res::kCmdUndo)->isEnabled());
    ASSERT_TRUE(app->CommandAction(res::kCmdRedo)->isEnabled());
  }

  void TearDown() override {
    if (app) {
      app->Window()->hide();
      app->Shutdown();
    }
    app.reset();
    QApplication::processEvents();
  }

  QTemporaryDir dir;
  QString dataHome;  // empty: no desktop file association
  RecordingMidiBackend midi;
  MidiInputBackend* midiInput = nullptr;  // none: the editor offers no input
  FakeWireClock wireClock;  // no test waits for the wire
  ScriptedBoxes boxes;
  platform::MessageBoxes* messageBoxes = nullptr;  // none: the scripted boxes
  ScriptedModal modal;
  ScriptedFileDialogs files;
  std::unique_ptr<EditorApp> app;
};

}  // namespace zp::testing
