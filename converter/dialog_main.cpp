// zpconv-dialog: the converter's dialog (zpconv without arguments starts it).

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <iostream>

#include "converter/core/messages.h"
#include "converter/core/options.h"
#include "converter/gui/converter_dialog.h"
#include "converter/gui/converter_icon.h"
#include "platform/gui/single_instance.h"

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
  zp::platform::QtMessageBoxes boxes;
  zp::conv::DesktopLauncher launcher;
  const QString start = QDir::currentPath();
  const QString ini = QString::fromStdString(zp::conv::SysConfigFilePath(start.toStdString()));
  QDir().mkpath(QFileInfo(ini).absolutePath());  // ~/.config may not be there yet
  // The converter's own folders: the dialog's, and the one of zpconv and
  // the editor when installed.
  const QString own = QCoreApplication::applicationDirPath();
  const QStringList ownFolders{own, QDir::cleanPath(own + QStringLiteral("/" ZP_BIN_FROM_DIALOG))};
  zp::conv::ConverterDialog dialog({boxes, launcher, [] { QApplication::beep(); },
                                    [](QDialog& d) { return d.exec(); }},
                                   {start, ini, ownFolders});
  QObject::connect(&instance, &zp::platform::SingleInstance::activationRequested, &dialog, [&dialog] {
    dialog.showNormal();
    dialog.raise();
    dialog.activateWindow();
  });
  dialog.exec();
  return 0;
}
