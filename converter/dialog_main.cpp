// zpconv-dialog: the converter's dialog (zpconv without arguments starts it).

#include <QApplication>
#include <QDir>
#include <iostream>

#include "converter/core/messages.h"
#include "converter/gui/converter_dialog.h"
#include "converter/gui/converter_icon.h"
#include "platform/gui/single_instance.h"

// The application object comes first because icons and windows need it. A second start that cannot
// acquire the instance asks the running one to come forward and ends with 0.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setWindowIcon(zp::conv::ConverterIcon());
  // The desktop entry the window belongs to, for task bars and docks.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.voxandel.zpconv"));
  const QString name = QString::fromUtf8(zp::conv::kAppClassName.data());
  zp::platform::SingleInstance instance(name);
  if (!instance.Acquire()) {
    zp::platform::SingleInstance::ActivateRunning(name, false);
    return 0;
  }
  // The dialog's services refer to these two objects, so they are declared before it and outlive
  // it.
  zp::platform::QtMessageBoxes boxes;
  zp::conv::DesktopLauncher launcher;
  zp::conv::ConverterDialog dialog({boxes, launcher, [] { QApplication::beep(); },
                                    [](QDialog& d) { return d.exec(); }},
                                   QDir::currentPath());
  // A later start arrives here as a signal; showNormal brings back a minimized window before it is
  // raised and activated.
  QObject::connect(&instance, &zp::platform::SingleInstance::activationRequested, &dialog, [&dialog] {
    dialog.showNormal();
    dialog.raise();
    dialog.activateWindow();
  });
  dialog.exec();
  return 0;
}
