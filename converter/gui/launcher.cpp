#include "converter/gui/launcher.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "converter/core/messages.h"
#include "platform/gui/single_instance.h"

namespace zp::conv {

namespace {
QString EditorClass() { return QString::fromUtf8(kEditorClass.data(), static_cast<qsizetype>(kEditorClass.size())); }
}  // namespace

bool DesktopLauncher::EditorRunning() { return platform::SingleInstance::IsRunning(EditorClass()); }

void DesktopLauncher::ActivateEditor() { platform::SingleInstance::ActivateRunning(EditorClass(), false, 1000); }

bool DesktopLauncher::StartProgram(const QString& path) { return QProcess::startDetached(path, {}); }

bool DesktopLauncher::WaitForEditor(int ms) {
  QElapsedTimer timer;
  timer.start();
  do {
    if (EditorRunning()) return true;
    QThread::msleep(100);
  } while (timer.elapsed() < ms);
  return false;
}

int DesktopLauncher::StartPatchbay() {
  // This platform has no MIDI Mapper: the first of the well-known patchbays
  // that is installed takes its place.
  for (const char* program : {"qjackctl", "qpwgraph", "patchage", "helvum", "carla"}) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
    if (!path.isEmpty() && QProcess::startDetached(path, {})) return 0;
  }
  return 2;  // the code for a program that was not found
}

}  // namespace zp::conv
