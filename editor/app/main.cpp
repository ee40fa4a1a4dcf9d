// vxzp: the ZP-40 patch editor.

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "app/editor_app.h"
#include "app/main_window.h"
#include "files/file_dialogs.h"
#include "midi/rtmidi_backend.h"
#include "platform/config_paths.h"
#include "platform/gui/single_instance.h"
#include "resources/app_icon.h"
#include "resources/strings.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vxzp"));
  // No application display name: Qt would append it to every window title.
  QApplication::setWindowIcon(zp::res::AppIcon());

  // The first argument names a program file; --minimized (or -iconic)
  // starts with the window minimised.
  QString file;
  bool minimized = false;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg == QLatin1String("--minimized") || arg == QLatin1String("-iconic")) minimized = true;
    else if (file.isEmpty()) file = arg;
  }

  const QString className(zp::res::kClassName);
  zp::platform::SingleInstance instance(className);
  if (!instance.Acquire()) {
    zp::platform::SingleInstance::ActivateRunning(className, minimized);
    return 0;
  }

  const QString configHome = QString::fromStdString(zp::platform::ConfigHome());
  QDir().mkpath(configHome);
  zp::StartOptions options;
  options.commandLineFile = file;
  options.minimized = minimized;
  options.programPath = QFileInfo(QApplication::applicationFilePath()).absoluteFilePath();
  options.settingsPath = configHome + QStringLiteral("/vxzp.ini");
  options.dataHome = QString::fromStdString(zp::platform::DataHome());

  zp::RtMidiBackend midi;
  zp::platform::QtMessageBoxes boxes;
  zp::ModalRunner modal;
  zp::QtFileDialogs fileDialogs;
  zp::EditorApp editor(midi, {boxes, modal, fileDialogs});
  QObject::connect(&instance, &zp::platform::SingleInstance::activationRequested, &editor, &zp::EditorApp::Raise);
  editor.Start(options);
  app.exec();
  editor.Shutdown();
  return 0;
}
