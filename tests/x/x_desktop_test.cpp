// The editor as the desktop starts it: from a shell with --help, --version
// or a file after --, and from a file manager's double-click, which goes
// through `gio open` or `xdg-open` and the entries the editor wrote for
// itself at its first start.

#include <gtest/gtest.h>

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fstream>

#include "files/program_file.h"
#include "program/program_buffers.h"
#include "support/x_display.h"

namespace zp::testing {
namespace {

// A home of its own for each test, with no desktop session named, so that
// xdg-open takes its generic way.
class EditorFromTheDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "DBUS_SESSION_BUS_ADDRESS", "BROWSER"})
      env_.remove(QString::fromLatin1(name));
    env_.insert(QStringLiteral("HOME"), home_.path());
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
    env_.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
    // The system's MIME database, and no installed entry of the editor.
    env_.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/share"));
    env_.insert(QStringLiteral("ZP_MIDI_API"), QStringLiteral("jack"));
    env_.insert(QStringLiteral("JACK_NO_START_SERVER"), QStringLiteral("1"));
    ASSERT_TRUE(QDir(home_.path()).mkpath(QStringLiteral("files")));
  }
  void TearDown() override {
    for (QProcess* p : {&editor_, &opener_}) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
  }

  QString Files() const { return home_.filePath(QStringLiteral("files")); }
  QString WriteProgram(const QString& name) const {
    WorkingProgram program;
    program.program = DefaultProgram();
    const QString path = Files() + QLatin1Char('/') + name;
    std::ofstream out(path.toStdString(), std::ios::binary);
    EXPECT_TRUE(WriteProgramFile(out, program));
    return path;
  }

  // The first top-level window whose title matches, or 0.
  static WId FindWindow(const QString& titlePattern, int timeoutMs = 15000) {
    QString found;
    WaitUntil([&] {
      found = RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), titlePattern})
                  .trimmed();
      return !found.isEmpty();
    }, timeoutMs);
    return found.isEmpty() ? 0 : found.split('\n').first().toULongLong();
  }
  static QString Title(WId window) { return XProperty(window, QStringLiteral("_NET_WM_NAME")); }

  // Ends the editor that owns `window` (one the desktop started, so no child
  // of ours) and waits until its window is gone.
  static void EndOwner(WId window) {
    const qint64 pid = RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), QString::number(window)})
                           .trimmed()
                           .toLongLong();
    ASSERT_GT(pid, 0);
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    EXPECT_EQ(cmdline.readAll().split('\0').first(), QByteArray(ZP_VXZP_PATH)) << "another program owns the window";
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }, 10000));
  }

  // One start of the editor from a shell in the files folder; its output.
  struct Run {
    int code;
    QString out, err;
  };
  Run RunEditor(const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(Files());
    p.start(QStringLiteral(ZP_VXZP_PATH), args);
    EXPECT_TRUE(p.waitForStarted(5000));
    if (!WaitUntil([&] { return p.state() == QProcess::NotRunning; }, 10000)) {
      p.kill();
      p.waitForFinished(5000);
      return {-1, {}, QStringLiteral("still running")};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
  }

  QTemporaryDir home_;
  QProcessEnvironment env_;
  QProcess editor_;
  QProcess opener_;
};

// --help and --version answer without a display, a window or a settings
// file; an unknown option is a usage error.
TEST_F(EditorFromTheDesktop, HelpVersionAndUnknownOptionsAnswerAtOnce) {
  QProcessEnvironment noDisplay = env_;
  noDisplay.remove(QStringLiteral("DISPLAY"));
  noDisplay.remove(QStringLiteral("WAYLAND_DISPLAY"));
  noDisplay.remove(QStringLiteral("QT_QPA_PLATFORM"));

  const Run help = RunEditor({QStringLiteral("--help")}, noDisplay);
  EXPECT_EQ(help.code, 0) << help.err.toStdString();
  EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: vxzp "))) << help.out.toStdString();
  EXPECT_EQ(help.err.toStdString(), "");

  const Run version = RunEditor({QStringLiteral("--version")}, noDisplay);
  EXPECT_EQ(version.code, 0) << version.err.toStdString();
  EXPECT_EQ(version.out.toStdString(), "vxzp " ZP_VERSION " (ZP-40 Voxandel)\n");

  const Run unknown = RunEditor({QStringLiteral("--frobnicate"), QStringLiteral("a.zp")}, noDisplay);
  EXPECT_EQ(unknown.code, 2);
  EXPECT_EQ(unknown.out.toStdString(), "");
  EXPECT_TRUE(unknown.err.startsWith(QStringLiteral("vxzp: unknown option --frobnicate\nUsage: vxzp ")))
      << unknown.err.toStdString();

  // Nothing was written: no settings, no desktop entries.
  EXPECT_FALSE(QFile::exists(home_.filePath(QStringLiteral("config"))));
  EXPECT_FALSE(QFile::exists(home_.filePath(QStringLiteral("data"))));
}

TEST_F(EditorFromTheDesktop, AFileBeginningWithADashOpensAfterTheDoubleDash) {
  WriteProgram(QStringLiteral("-dash.zp"));
  editor_.setProcessEnvironment(env_);
  editor_.setWorkingDirectory(Files());
  editor_.start(QStringLiteral(ZP_VXZP_PATH), {QStringLiteral("--"), QStringLiteral("-dash.zp")});
  ASSERT_TRUE(editor_.waitForStarted(5000));
  const WId main = FindWindow(QStringLiteral("^ZP-40 Voxandel \\["));
  ASSERT_NE(main, 0u);
  EXPECT_TRUE(WaitUntil([&] { return Title(main).contains(QLatin1String("[-dash.zp]")); }))
      << Title(main).toStdString();
  editor_.terminate();
  editor_.waitForFinished(5000);
}

// After one start of the editor, a file manager's way of opening a .zp file
// (in any case) starts the editor with it.
TEST_F(EditorFromTheDesktop, GioOpenAndXdgOpenStartTheEditorWithTheFile) {
  for (const char* tool : {"dbus-run-session", "gio", "xdg-open", "mimetype"})
    ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) << tool << " is not installed";

  // The first start registers the editor; its About box shows it got that far.
  editor_.setProcessEnvironment(env_);
  editor_.start(QStringLiteral(ZP_VXZP_PATH), {});
  ASSERT_TRUE(editor_.waitForStarted(5000));
  ASSERT_NE(FindWindow(QStringLiteral("^About Voxandel$")), 0u);
  editor_.terminate();
  ASSERT_TRUE(editor_.waitForFinished(5000));

  struct Opening {
    QStringList command;
    const char* file;
  };
  const Opening openings[] = {
      {{QStringLiteral("gio"), QStringLiteral("open")}, "bass.zp"},
      {{QStringLiteral("xdg-open")}, "LEAD.ZP"},
  };
  for (const Opening& o : openings) {
    const QString file = WriteProgram(QString::fromLatin1(o.file));
    opener_.setProcessEnvironment(env_);
    opener_.setWorkingDirectory(Files());
    // A session bus of its own, as a desktop session has one.
    opener_.start(QStringLiteral("dbus-run-session"), QStringList{QStringLiteral("--")} + o.command + QStringList{file});
    ASSERT_TRUE(opener_.waitForStarted(5000));
    const WId main = FindWindow(QStringLiteral("^ZP-40 Voxandel \\[%1\\]$").arg(QString::fromLatin1(o.file)));
    ASSERT_NE(main, 0u) << o.command.join(' ').toStdString() << " did not start the editor with " << o.file
                        << "\n" << opener_.readAllStandardError().toStdString();
    EXPECT_EQ(Title(main).toStdString(),
              "_NET_WM_NAME(UTF8_STRING) = \"ZP-40 Voxandel [" + std::string(o.file) + "]\"");
    EndOwner(main);
    // xdg-open waits for the program it started (and so reports its end by
    // a signal); gio does not wait.
    EXPECT_TRUE(WaitUntil([&] { return opener_.state() == QProcess::NotRunning; }, 10000));
    if (o.command.first() == QLatin1String("gio")) {
      EXPECT_EQ(opener_.exitCode(), 0);
    }
  }
}

}  // namespace
}  // namespace zp::testing
