// Renders the editor's main window (and optionally its About box) offscreen
// to PNG files, for the README and for looking at what users see.
//   editor_snapshot OUTPUT_DIR [PROGRAM.zp]

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "app/editor_app.h"
#include "app/main_window.h"
#include "support/recording_midi.h"
#include "support/scripted_ui.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  QTemporaryDir settings;

  zp::testing::RecordingMidiBackend midi;
  zp::testing::ScriptedBoxes boxes;
  zp::testing::ScriptedModal modal;
  zp::testing::ScriptedFileDialogs files;
  modal.onRun = [&](QDialog& dialog) {
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(out + QStringLiteral("/about.png"));
    dialog.hide();
  };
  zp::EditorApp editor(midi, {boxes, modal, files});
  zp::StartOptions options;
  options.commandLineFile = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  options.programPath = QStringLiteral("/usr/bin/vxzp");
  options.settingsPath = settings.filePath(QStringLiteral("vxzp.ini"));
  editor.Start(options);
  QApplication::processEvents();
  editor.Window()->grab().save(out + QStringLiteral("/main-window.png"));
  editor.Shutdown();
  return 0;
}
