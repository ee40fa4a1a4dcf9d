// A double-click on a program file in the file manager while the editor
// runs: the file manager starts a second editor with the file, which hands
// it to the running one and ends; the running one comes to the front and
// opens the file.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "program/program_buffers.h"
#include "program/program_dump.h"
#include "support/x_display.h"
#include "support/x_windows.h"

#include <gtest/gtest.h>

namespace zp::testing {
namespace {

class SecondStart : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = PrivateHome(home_);
  }
  void TearDown() override {
    for (QProcess* p : {&first_, &second_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->kill();
      p->waitForFinished(5000);
    }
  }
  // The first editor, its About box answered with Return; its main window.
  WId StartFirst() {
    first_.setProcessEnvironment(env_);
    first_.start(QStringLiteral(ZP_VXZP_PATH), {});
    EXPECT_TRUE(first_.waitForStarted(5000));
    return AnswerAboutBox();
  }

  QTemporaryDir home_;
  QProcessEnvironment env_;
  QProcess first_, second_;
};

TEST_F(SecondStart, TheRunningEditorComesForwardAndOpensTheFile) {
  // The converter's .syx of a program, in a folder with a blank in its name.
  ASSERT_TRUE(QDir(home_.path()).mkdir(QStringLiteral("My Programs")));
  WorkingProgram w;
  w.program = DefaultProgram();
  w.program[36] = 77;
  const StoredDump dump = BuildStoredDump(w);
  QFile syx(home_.filePath(QStringLiteral("My Programs/Warm Bass.syx")));
  ASSERT_TRUE(syx.open(QIODevice::WriteOnly));
  syx.write(reinterpret_cast<const char*>(dump.data()), static_cast<qsizetype>(dump.size()));
  syx.close();

  const WId main = StartFirst();
  ASSERT_NE(main, 0u);
  const QString id = QString::number(main);
  Xdo({QStringLiteral("windowminimize"), QStringLiteral("--sync"), id});
  ASSERT_TRUE(WaitUntil([&] {
    return XProperty(main, QStringLiteral("_NET_WM_STATE")).contains(QLatin1String("_NET_WM_STATE_HIDDEN"));
  }));

  // Started in the folder above, with the name relative to it, as one word.
  second_.setProcessEnvironment(env_);
  second_.setWorkingDirectory(home_.path());
  second_.start(QStringLiteral(ZP_VXZP_PATH), {QStringLiteral("My Programs/Warm Bass.syx")});
  ASSERT_TRUE(WaitUntil([&] { return second_.state() == QProcess::NotRunning; }, 15000)) << "the second start stayed";
  EXPECT_EQ(second_.exitCode(), 0);

  EXPECT_TRUE(WaitUntil([&] {
    return XProperty(main, QStringLiteral("_NET_WM_NAME")) ==
           QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"ZP-40 Voxandel [Warm Bass.syx]\"");
  }, 10000)) << XProperty(main, QStringLiteral("_NET_WM_NAME")).toStdString();
  EXPECT_TRUE(WaitUntil([&] {
    return !XProperty(main, QStringLiteral("_NET_WM_STATE")).contains(QLatin1String("_NET_WM_STATE_HIDDEN"));
  })) << "the editor stayed minimised";
  EXPECT_EQ(first_.state(), QProcess::Running);
}

}  // namespace
}  // namespace zp::testing
