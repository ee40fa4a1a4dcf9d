// The editor's whole start-up, up to its main window shown on the screen,
// then an immediate exit: timed as a process by tools/bench against
// minimal_window. The About box that follows at every start is answered at
// once, since it waits for the user.

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include "app/editor_app.h"
#include "app/main_window.h"
#include "files/file_dialogs.h"
#include "midi/rtmidi_backend.h"

namespace {
class ImmediateModal : public zp::ModalRunner {
 public:
  int Run(QDialog&) override { return QDialog::Accepted; }
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir settings;
  zp::RtMidiBackend midi;
  zp::platform::QtMessageBoxes boxes;
  ImmediateModal modal;
  zp::QtFileDialogs files;
  zp::EditorApp editor(midi, {boxes, modal, files});
  zp::StartOptions options;
  options.programPath = QApplication::applicationFilePath();
  options.settingsPath = settings.filePath(QStringLiteral("vxzp.ini"));
  editor.Start(options);
  QTimer::singleShot(0, &app, &QApplication::quit);
  app.exec();
  editor.Shutdown();
  return 0;
}
