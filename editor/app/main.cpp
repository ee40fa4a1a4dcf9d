// vxzp: the ZP-40 patch editor.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "app/editor_app.h"
#include "app/file_type_registration.h"
#include "app/main_window.h"
#include "files/file_dialogs.h"
#include "midi/rtmidi_backend.h"
#include "midi/rtmidi_input_backend.h"
#include "midi/shell_commands.h"
#include "platform/config_paths.h"
#include "platform/gui/font_warm_up.h"
#include "platform/gui/image_plugin_warm_up.h"
#include "platform/gui/single_instance.h"
#include "resources/app_icon.h"
#include "resources/strings.h"

int main(int argc, char** argv) {
  // A desktop that starts the editor may close the pipe its output went to
  // (gio's launcher does, once it has started us): a message written there
  // later must fail quietly, not end the editor with the user's program.
  std::signal(SIGPIPE, SIG_IGN);
  // --help, --version and usage errors answer before anything starts: no
  // display is needed, no window opens and no settings are touched.
  const zp::CommandLine line = zp::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const int code = zp::AnswerCommandLine(line, std::cout, std::cerr); code >= 0) return code;
  // --list-ports and --send need the MIDI system alone: no display, no
  // window, and a running editor is left alone.
  if (line.action == zp::CommandLine::Action::ListPorts || line.action == zp::CommandLine::Action::Send) {
    zp::RtMidiBackend midi;
    if (line.action == zp::CommandLine::Action::ListPorts) return zp::ListPortsCommand(midi, std::cout, std::cerr);
    const zp::platform::ProfileFile settings(zp::platform::ConfigHome() + "/vxzp.ini");
    return zp::SendCommand({line.sendFile, line.sendPort, line.sendChannel}, settings, midi, zp::SteadyWireClock(),
                           std::cerr);
  }
  // Read while Qt starts and the window is made; its text waits for it.
  zp::platform::FontConfigWarmUp fonts;
  // The MIDI system is looked for meanwhile too, on a thread of its own,
  // and waited for where the port is first needed. (A second start, which
  // only hands over to the first, leaves it unused.)
  zp::RtMidiBackend midi;
  // Qt sees only its own options, so a file named after -- stays a file.
  std::vector<std::string> qtArgStore{argv[0]};
  qtArgStore.insert(qtArgStore.end(), line.qtArgs.begin(), line.qtArgs.end());
  std::vector<char*> qtArgv;
  for (std::string& arg : qtArgStore) qtArgv.push_back(arg.data());
  qtArgv.push_back(nullptr);
  int qtArgc = static_cast<int>(qtArgStore.size());

  QApplication app(qtArgc, qtArgv.data());
  QApplication::setApplicationName(QStringLiteral("vxzp"));
  // No application display name: Qt would append it to every window title.
  QApplication::setWindowIcon(zp::res::AppIcon());
  // The desktop entry the window belongs to, for task bars and docks.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(zp::kDesktopId));

  QString file = QString::fromLocal8Bit(line.file.c_str());
  const bool minimized = line.minimized;

  const QString className(zp::res::kClassName);
  zp::platform::SingleInstance instance(className);
  if (!instance.Acquire()) {
    // The running editor opens the file, as a file manager's double-click
    // expects; it works in another folder, so a relative name is made
    // whole against this start's.
    if (!file.isEmpty() && !file.startsWith(QLatin1Char('/'))) {
      QString folder = QDir::currentPath();
      if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
      file = folder + file;
    }
    zp::platform::SingleInstance::ActivateRunning(className, minimized, 3000, file);
    return 0;
  }
  // Loaded while the settings are read and the main window is made, before
  // its menu bar needs them.
  const std::jthread imagePlugins(zp::platform::LoadImagePlugins);

  const QString configHome = QString::fromStdString(zp::platform::ConfigHome());
  QDir().mkpath(configHome);
  zp::StartOptions options;
  options.commandLineFile = file;
  options.minimized = minimized;
  options.programPath = QFileInfo(QApplication::applicationFilePath()).absoluteFilePath();
  options.settingsPath = configHome + QStringLiteral("/vxzp.ini");
  options.dataHome = QString::fromStdString(zp::platform::DataHome());
  QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
  if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share:/usr/share");
  options.dataDirs = dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);

  zp::platform::QtMessageBoxes boxes;
  zp::ModalRunner modal;
  zp::QtFileDialogs fileDialogs;
  // Made when an input is first asked for, never on the way to the window.
  zp::RtMidiInBackend midiIn(midi);
  zp::EditorApp editor(midi, midiIn, {boxes, modal, fileDialogs});
  QObject::connect(&instance, &zp::platform::SingleInstance::activationRequested, &editor, &zp::EditorApp::Raise);
  QObject::connect(&instance, &zp::platform::SingleInstance::openRequested, &editor,
                   [&editor](const QString& path) { editor.OpenHandedFile(path); });
  options.beforeFirstText = [&fonts] { fonts.Wait(); };
  editor.Start(options);
  app.exec();
  editor.Shutdown();
  return 0;
}
