// One editor per user: a second start raises the first and ends.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/gui/single_instance.h"

namespace {

using zp::platform::SingleInstance;

// Each test gets its own runtime folder, so no real editor is disturbed.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  }
  void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved_); }
  QTemporaryDir runtime;

 private:
  QByteArray saved_;
};

TEST_F(SingleInstanceTest, SecondCopyAsksTheFirstToComeForward) {
  SingleInstance first(QStringLiteral("VXZPTEST"));
  ASSERT_TRUE(first.Acquire());
  QSignalSpy raised(&first, &SingleInstance::activationRequested);
  SingleInstance second(QStringLiteral("VXZPTEST"));
  EXPECT_FALSE(second.Acquire());

  bool answered = false;
  std::thread client([&] { answered = SingleInstance::ActivateRunning(QStringLiteral("VXZPTEST"), true); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return raised.count() == 1; }, 5000));
  client.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(raised.at(0).at(0).toBool(), true);  // asked to stay minimised
}

// The path a second start names reaches the first whole: blanks, a line
// end, letters beyond ASCII.
TEST_F(SingleInstanceTest, SecondCopyHandsOverItsFileWhole) {
  SingleInstance first(QStringLiteral("VXZPTEST"));
  ASSERT_TRUE(first.Acquire());
  QStringList order;
  QObject::connect(&first, &SingleInstance::activationRequested, [&](bool) { order << QStringLiteral("raise"); });
  QObject::connect(&first, &SingleInstance::openRequested, [&](const QString& path) { order << path; });
  const QString path = QStringLiteral("/tmp/My Programs/Bass  d\u00e9j\u00e0 vu\n2.syx");

  bool answered = false;
  std::thread client([&] { answered = SingleInstance::ActivateRunning(QStringLiteral("VXZPTEST"), false, 3000, path); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return order.size() == 2; }, 5000));
  client.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(order, (QStringList{QStringLiteral("raise"), path}));
}

TEST_F(SingleInstanceTest, StaleSocketFileDoesNotBlockANewFirstCopy) {
  {
    QFile stale(SingleInstance::SocketPath(QStringLiteral("VXZPTEST")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }
  SingleInstance first(QStringLiteral("VXZPTEST"));
  EXPECT_TRUE(first.Acquire());
  EXPECT_TRUE(SingleInstance::IsRunning(QStringLiteral("VXZPTEST")));
}

// Only this user may reach the running copy, and a copy that ends leaves
// no socket behind for the next start to find.
TEST_F(SingleInstanceTest, SocketIsTheUsersAloneAndGoesWithTheCopy) {
  const QString path = SingleInstance::SocketPath(QStringLiteral("VXZPTEST"));
  {
    SingleInstance first(QStringLiteral("VXZPTEST"));
    ASSERT_TRUE(first.Acquire());
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & (S_IRWXG | S_IRWXO), 0u);
    EXPECT_EQ(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2)
        << "the lock and the socket, no folder it was made in";
  }
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(SingleInstance::IsRunning(QStringLiteral("VXZPTEST")));
}

// A request that never ends its line, or that is far too long, is dropped
// without an answer; the copy goes on answering the next start.
TEST_F(SingleInstanceTest, BrokenRequestsAreDroppedAndTheNextIsAnswered) {
  SingleInstance first(QStringLiteral("VXZPTEST"));
  ASSERT_TRUE(first.Acquire());
  QSignalSpy raised(&first, &SingleInstance::activationRequested);
  for (const QByteArray& broken : {QByteArray("raise"), QByteArray(100 * 1024, 'a')}) {
    std::thread client([&] {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const QByteArray name = QFile::encodeName(SingleInstance::SocketPath(QStringLiteral("VXZPTEST")));
      std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
      ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      (void)::send(fd, broken.constData(), static_cast<std::size_t>(broken.size()), MSG_NOSIGNAL);
      ::close(fd);
    });
    client.join();
    QTest::qWait(50);
  }
  EXPECT_EQ(raised.count(), 0);
  bool answered = false;
  std::thread client([&] { answered = SingleInstance::ActivateRunning(QStringLiteral("VXZPTEST"), false); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return raised.count() == 1; }, 5000));
  client.join();
  EXPECT_TRUE(answered);
}

// Many files opened at once from a file manager: a start that finds the
// running copy's queue of connections full (it is busy and accepts none)
// tries again until there is room, and its file is opened; it never says
// it was heard when it was not.
TEST_F(SingleInstanceTest, AStartThatFindsTheQueueFullTriesAgainAndIsHeard) {
  SingleInstance first(QStringLiteral("VXZPTEST"));
  ASSERT_TRUE(first.Acquire());
  QStringList opened;
  QObject::connect(&first, &SingleInstance::openRequested, [&](const QString& path) { opened << path; });
  const QByteArray name = QFile::encodeName(SingleInstance::SocketPath(QStringLiteral("VXZPTEST")));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
  // Connections that wait to be accepted, until the queue takes no more.
  std::vector<int> waiting;
  for (;;) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(fd, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ASSERT_EQ(errno, EAGAIN);
      ::close(fd);
      break;
    }
    waiting.push_back(fd);
    ASSERT_LT(waiting.size(), 10000u);
  }
  bool answered = false;
  std::thread client(
      [&] { answered = SingleInstance::ActivateRunning(QStringLiteral("VXZPTEST"), false, 5000, QStringLiteral("/a.zp")); });
  // Busy for a while: its first tries find no room.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (const int fd : waiting) ::close(fd);
  EXPECT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 5000));
  client.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(opened, QStringList{QStringLiteral("/a.zp")});
}

TEST_F(SingleInstanceTest, SecondEditorProcessEndsAtOnceWithZero) {
  QTemporaryDir home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ZP_MIDI_API"), QStringLiteral("jack"));
  env.insert(QStringLiteral("JACK_NO_START_SERVER"), QStringLiteral("1"));

  QProcess first;
  first.setProcessEnvironment(env);
  first.start(QStringLiteral(ZP_VXZP_PATH), {});
  ASSERT_TRUE(first.waitForStarted(5000));
  ASSERT_TRUE(QTest::qWaitFor([] { return SingleInstance::IsRunning(QStringLiteral("VXZP")); }, 10000));

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(QStringLiteral(ZP_VXZP_PATH), {home.filePath(QStringLiteral("missing.zp"))});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  first.terminate();
  if (!first.waitForFinished(5000)) first.kill();
  first.waitForFinished(5000);
}

}  // namespace
