// Renders the converter's dialog offscreen to PNG, in a folder with a few
// program files: converter_snapshot OUTPUT_DIR

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdlib>

#include "converter/core/conversions.h"
#include "converter/gui/converter_dialog.h"
#include "files/program_file.h"
#include "program/program_buffers.h"
#include "support/scripted_ui.h"

namespace {
// Stands in for the launcher so that drawing the dialog starts no process: it reports the editor
// as running, and each request to start or wait for something returns a fixed result at once.
class NoLauncher : public zp::conv::Launcher {
 public:
  bool EditorRunning() override { return true; }
  void ActivateEditor() override {}
  bool StartProgram(const QString&) override { return false; }
  bool WaitForEditor(int) override { return false; }
  int StartPatchbay() override { return 2; }
};
}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform plugin when it is constructed. A value
  // already in the environment is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  // Made absolute before setCurrent below moves into the temporary folder. A relative OUTPUT_DIR
  // would otherwise resolve inside that folder, and the picture would be deleted with it on exit.
  const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  QDir().mkpath(out);
  QTemporaryDir dir;
  QDir::setCurrent(dir.path());
  QDir().mkdir(QStringLiteral("Factory"));
  zp::WorkingProgram w;
  w.program = zp::DefaultProgram();
  const auto image = zp::BuildProgramFileImage(w);
  for (const char* name : {"Bass.zp", "Brass Pad.zp", "E-Piano.zp", "Strings.zp"}) {
    QFile f(QString::fromLatin1(name));
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(image.data()), static_cast<qint64>(image.size()));
    f.close();
  }
  zp::conv::ZpFileToSyxFile(dir.filePath(QStringLiteral("Bass.zp")).toStdString(), nullptr);
  zp::testing::ScriptedBoxes boxes;
  NoLauncher launcher;
  zp::conv::ConverterDialog dialog({boxes, launcher, [] {}, [](QDialog&) { return 0; }},
                                   {dir.path(), dir.filePath(QStringLiteral("ZPCONV.INI")), {}});
  dialog.List(113)->item(1)->setSelected(true);
  dialog.List(113)->item(2)->setSelected(true);
  dialog.List(103)->setCurrentRow(0);
  dialog.show();
  // Lets the events queued by show() be handled before the window is grabbed.
  QApplication::processEvents();
  dialog.grab().save(out + QStringLiteral("/converter.png"));
  return 0;
}
