#include "support/jack_session.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace zp::testing {

// One fixed name: JACK keeps a registry of a few servers, and a name that
// is used again takes over its own stale entry instead of filling a slot.
JackSession::JackSession() : serverName_(QStringLiteral("zp-wire-test-%1").arg(::getuid())) {
  // Every JACK client of this process and its children talks to this server.
  qputenv("JACK_DEFAULT_SERVER", serverName_.toLocal8Bit());
  qputenv("JACK_NO_AUDIO_RESERVATION", "1");
  qputenv("JACK_NO_START_SERVER", "1");
}

JackSession::~JackSession() {
  for (QProcess* p : {&dump_, &server_}) {
    if (p->state() == QProcess::NotRunning) continue;
    p->terminate();
    if (!p->waitForFinished(3000)) {
      p->kill();
      p->waitForFinished(3000);
    }
  }
}

bool JackSession::Start() {
  server_.setProcessChannelMode(QProcess::MergedChannels);
  server_.setStandardOutputFile(dir_.filePath(QStringLiteral("jackd.log")));
  server_.start(QStringLiteral("jackd"), {QStringLiteral("--no-realtime"), QStringLiteral("-n"), serverName_,
                                          QStringLiteral("-d"), QStringLiteral("dummy"), QStringLiteral("-r"),
                                          QStringLiteral("48000"), QStringLiteral("-p"), QStringLiteral("256")});
  if (!server_.waitForStarted(5000)) return false;
  // The server is up once a client can list its ports.
  QElapsedTimer timer;
  timer.start();
  bool up = false;
  while (!up && timer.elapsed() < 10000) {
    QProcess lsp;
    lsp.start(QStringLiteral("jack_lsp"), {});
    up = lsp.waitForFinished(3000) && lsp.exitStatus() == QProcess::NormalExit && lsp.exitCode() == 0 &&
         lsp.readAllStandardOutput().contains("system:");
    if (!up) QThread::msleep(100);
  }
  if (!up) return false;

  dump_.setStandardOutputFile(dir_.filePath(QStringLiteral("dump.log")));
  dump_.setStandardErrorFile(dir_.filePath(QStringLiteral("dump.err")));
  dump_.start(QStringLiteral("jack_midi_dump"), {});
  if (!dump_.waitForStarted(5000)) return false;
  timer.restart();
  while (timer.elapsed() < 10000) {
    QProcess lsp;
    lsp.start(QStringLiteral("jack_lsp"), {});
    if (lsp.waitForFinished(3000) && lsp.readAllStandardOutput().contains(MonitorPort().toLatin1())) return true;
    QThread::msleep(100);
  }
  return false;
}

namespace {

// "   256: b0 00 3e control change ..." -> the bytes.
std::vector<std::uint8_t> ParseDumpLine(const QByteArray& line) {
  std::vector<std::uint8_t> bytes;
  const int colon = line.indexOf(':');
  if (colon < 0) return bytes;
  for (const QByteArray& word : line.mid(colon + 1).simplified().split(' ')) {
    bool ok = false;
    const int value = word.size() == 2 ? word.toInt(&ok, 16) : -1;
    if (!ok) break;
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

}  // namespace

std::vector<std::vector<std::uint8_t>> JackSession::Received(std::size_t atLeast, int waitMs) const {
  std::vector<std::vector<std::uint8_t>> messages;
  QElapsedTimer timer;
  timer.start();
  do {
    messages.clear();
    QFile file(dir_.filePath(QStringLiteral("dump.log")));
    if (file.open(QIODevice::ReadOnly)) {
      for (const QByteArray& line : file.readAll().split('\n')) {
        auto bytes = ParseDumpLine(line);
        if (!bytes.empty()) messages.push_back(std::move(bytes));
      }
    }
    if (messages.size() >= atLeast) break;
    QThread::msleep(50);
  } while (timer.elapsed() < waitMs);
  return messages;
}

}  // namespace zp::testing
