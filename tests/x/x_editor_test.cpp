// The editor's main window on a real X server: what the screen shows after
// the File commands, and the titles the window manager gets.

#include <QFile>
#include <QProcess>
#include <QScreen>
#include <fstream>

#include "gui/editor_fixture.h"
#include "files/program_file.h"
#include "program/program_buffers.h"
#include "resources/menu_table.h"
#include "support/x_display.h"

namespace zp::testing {
namespace {

// What the X server shows of the main window, pixel for pixel.
QImage Screen(QWidget* window) {
  Pump(300);
  return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

class MainWindowOnScreen : public EditorFixture {
 protected:
  // A program whose panels all differ from the default one.
  QString WriteOtherProgram() {
    WorkingProgram program;
    program.program = DefaultProgram();
    for (int osc = 0; osc < 2; ++osc) {
      for (std::size_t rel : {osc::kVdfCutoff, osc::kVdfAttackTime, osc::kVdaAttackTime, osc::kLevel,
                              osc::kColorIntensity, osc::kVdaSustainLevel}) {
        auto& byte = program.program[OscOffset(osc, rel)];
        byte = static_cast<std::uint8_t>((byte + 40) % 90);
      }
    }
    const QString path = Path(QStringLiteral("other.zp"));
    std::ofstream out(path.toStdString(), std::ios::binary);
    EXPECT_TRUE(WriteProgramFile(out, program));
    return path;
  }
  void Show() {
    app->Window()->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
  }
};

TEST_F(MainWindowOnScreen, OpenAndNewRepaintEveryPanel) {
  const QString file = WriteOtherProgram();

  // The file's program as a freshly shown window draws it.
  StartEditor(file);
  Show();
  const QImage fileOnStart = Screen(app->Window());
  TearDown();

  StartEditor();
  Show();
  const QImage defaultOnStart = Screen(app->Window());
  ASSERT_FALSE(defaultOnStart == fileOnStart);

  files.openAnswers.push_back(file);
  app->OnCommand(res::kCmdOpen);
  EXPECT_TRUE(Screen(app->Window()) == fileOnStart) << "after Open the panels still show the old program";

  app->OnCommand(res::kCmdNew);
  EXPECT_TRUE(Screen(app->Window()) == defaultOnStart) << "after New the panels still show the opened program";
}

// The editor as a user starts it, with its real message boxes and dialogs.
TEST(EditorProcess, TitlesAreExactlyTheCaptions) {
  QTemporaryDir home;
  QProcess editor;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
  editor.setProcessEnvironment(env);
  editor.start(QStringLiteral(ZP_VXZP_PATH), {});
  ASSERT_TRUE(editor.waitForStarted(5000));

  // The About box comes up over the main window at every start.
  QString about;
  ASSERT_TRUE(WaitUntil([&] {
    about = RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                 QStringLiteral("^About")}).trimmed();
    return !about.isEmpty();
  }, 15000));
  EXPECT_EQ(XProperty(about.split('\n').first().toULongLong(), QStringLiteral("_NET_WM_NAME")).toStdString(),
            "_NET_WM_NAME(UTF8_STRING) = \"About Voxandel\"");
  const QString main = RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                            QStringLiteral("^ZP-40 Voxandel")}).trimmed();
  ASSERT_FALSE(main.isEmpty());
  EXPECT_EQ(XProperty(main.split('\n').first().toULongLong(), QStringLiteral("_NET_WM_NAME")).toStdString(),
            "_NET_WM_NAME(UTF8_STRING) = \"ZP-40 Voxandel [Untitled]\"");

  editor.terminate();
  editor.waitForFinished(5000);
}

}  // namespace
}  // namespace zp::testing
