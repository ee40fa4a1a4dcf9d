// zpconv: .zp program files to .syx and .mid, with a dialog or from a shell.

#include <QApplication>
#include <QDir>
#include <iostream>

#include "converter/core/cli.h"
#include "converter/core/messages.h"
#include "converter/gui/converter_dialog.h"
#include "platform/gui/single_instance.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (zp::conv::WantsCommandLine(args)) return zp::conv::RunCommandLine(args, std::cout, std::cerr);

  QApplication app(argc, argv);
  const QString name = QString::fromUtf8(zp::conv::kAppClassName.data());
  zp::platform::SingleInstance instance(name);
  if (!instance.Acquire()) {
    zp::platform::SingleInstance::ActivateRunning(name, false);
    return 0;
  }
  zp::platform::QtMessageBoxes boxes;
  zp::conv::DesktopLauncher launcher;
  zp::conv::ConverterDialog dialog({boxes, launcher, [] { QApplication::beep(); },
                                    [](QDialog& d) { return d.exec(); }},
                                   QDir::currentPath());
  QObject::connect(&instance, &zp::platform::SingleInstance::activationRequested, &dialog, [&dialog] {
    dialog.showNormal();
    dialog.raise();
    dialog.activateWindow();
  });
  dialog.exec();
  return 0;
}
