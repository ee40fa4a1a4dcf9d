/*
 * Runs a private jackd with its dummy driver as a child process and works MIDI clients on it:
 * jack_midi_dump children that write what they receive to log files, and RtMidi outputs inside
 * this process. Children and outputs find the server through environment variables, so the
 * constructor sets these before anything starts. Start brings up the server, then the main dump
 * client, and every change of a port is confirmed by polling jack_lsp. Messages travel from an
 * output through JACK to a dump's log, which ReadLog parses back into bytes.
 */
#include "support/jack_session.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <rtmidi/RtMidi.h>

#include <csignal>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace zp::testing {

// One fixed name: JACK keeps a registry of a few servers, and a name that
// is used again takes over its own stale entry instead of filling a slot.
// ZP_JACK_SERVER names another, for runs side by side on one machine.
JackSession::JackSession()
    : serverName_(qEnvironmentVariableIsEmpty("ZP_JACK_SERVER") ? QStringLiteral("zp-wire-test-%1").arg(::getuid())
                                                                : qEnvironmentVariable("ZP_JACK_SERVER")) {
  // Every JACK client of this process and its children talks to this server.
  qputenv("JACK_DEFAULT_SERVER", serverName_.toLocal8Bit());
  qputenv("JACK_NO_AUDIO_RESERVATION", "1");
  // Without this a client that finds no server could launch one itself, and the polls in
  // StartServer would no longer tell whether this jackd is up.
  qputenv("JACK_NO_START_SERVER", "1");
}

namespace {

// The server and its clients end with the test program, also when it dies.
void EndWithParent(QProcess& p) {
  // Runs in the child between fork and exec, so it has to be set before start(); the setting
  // survives the exec.
  p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Asks with SIGTERM, then kills after 3 s, so it blocks for about 6 s at worst. Afterwards the
// same QProcess can be started again, as Restart does.
void Stop(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return;
  p.terminate();
  if (!p.waitForFinished(3000)) {
    p.kill();
    p.waitForFinished(3000);
  }
}

}  // namespace

// Clients go before the server they are connected to. The log directory outlives them all, since
// members are destroyed after this body.
JackSession::~JackSession() {
  sources_.clear();
  for (auto& [client, plugged] : plugged_) Stop(*plugged.process);
  Stop(dump_);
  Stop(server_);
}

QStringList JackSession::Ports() const {
  QProcess lsp;
  lsp.start(QStringLiteral("jack_lsp"), {});
  // A timeout, a crash or a nonzero exit gives an empty list, the same as no ports.
  if (!lsp.waitForFinished(3000) || lsp.exitStatus() != QProcess::NormalExit || lsp.exitCode() != 0) return {};
  return QString::fromUtf8(lsp.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Polls until the port's presence equals `listed`. The 10 s limit is checked between polls, so a
// slow jack_lsp can stretch it.
bool JackSession::WaitForPort(const QString& port, bool listed) const {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 10000) {
    if (Ports().contains(port) == listed) return true;
    QThread::msleep(50);
  }
  return false;
}

// True means only that the process started; callers wait for its port themselves. An empty client
// passes no argument, leaving the tool its default name, which MonitorPort expects.
bool JackSession::StartDump(QProcess& process, const QString& client, const QString& log) {
  EndWithParent(process);
  process.setStandardOutputFile(dir_.filePath(log));
  process.setStandardErrorFile(dir_.filePath(log + QStringLiteral(".err")));
  process.start(QStringLiteral("jack_midi_dump"), client.isEmpty() ? QStringList{} : QStringList{client});
  return process.waitForStarted(5000);
}

bool JackSession::Plug(const QString& client) {
  Plugged& plugged = plugged_[client];
  // The old holder of the name ends first, so two clients never compete for one port name.
  if (plugged.process) Stop(*plugged.process);
  plugged.process = std::make_unique<QProcess>();
  // A new number for each plug keeps old messages out: plug-1.log, then plug-2.log for the same
  // client.
  plugged.log = QStringLiteral("plug-%1.log").arg(++plugs_);
  return StartDump(*plugged.process, client, plugged.log) && WaitForPort(PortOf(client), true);
}

bool JackSession::Unplug(const QString& client) {
  const auto it = plugged_.find(client);
  if (it == plugged_.end() || !it->second.process) return false;
  // The entry stays in the map, so ReceivedBy can still read the log after the unplug.
  Stop(*it->second.process);
  return WaitForPort(PortOf(client), false);
}

bool JackSession::PlugSource(const QString& client) {
  sources_.erase(client);
  try {
    auto source = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, client.toStdString());
    source->openVirtualPort("output");
    // Stored only once the port is open, so a throw leaves no source under this name.
    sources_[client] = std::move(source);
  } catch (const RtMidiError&) {
    return false;
  }
  return WaitForPort(SourcePort(client), true);
}

bool JackSession::UnplugSource(const QString& client) {
  if (sources_.erase(client) == 0) return false;
  return WaitForPort(SourcePort(client), false);
}

bool JackSession::Feed(const QString& client, const std::vector<std::vector<std::uint8_t>>& messages) {
  const auto it = sources_.find(client);
  if (it == sources_.end()) return false;
  try {
    // An error ends the loop at that message; those before it have already been handed over.
    for (const auto& message : messages) it->second->sendMessage(message.data(), message.size());
  } catch (const RtMidiError&) {
    return false;
  }
  return true;
}

std::vector<std::vector<std::uint8_t>> JackSession::ReceivedBy(const QString& client, std::size_t atLeast,
                                                               int waitMs) const {
  const auto it = plugged_.find(client);
  if (it == plugged_.end()) return {};
  return ReadLog(it->second.log, atLeast, waitMs);
}

bool JackSession::Start() { return StartServer() && StartDump(dump_, {}, dumpLog_) && WaitForPort(MonitorPort(), true); }

bool JackSession::Restart() {
  sources_.clear();
  for (auto& [client, plugged] : plugged_) Stop(*plugged.process);
  Stop(dump_);
  Stop(server_);
  // Shares the counter with Plug: after two plugs this is dump-3.log, and Received no longer sees
  // the earlier log.
  dumpLog_ = QStringLiteral("dump-%1.log").arg(++plugs_);
  return Start();
}

bool JackSession::StartServer() {
  EndWithParent(server_);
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
    // A started process is not enough: jack_lsp must succeed and list a "system:" port, which
    // comes from the driver.
    up = lsp.waitForFinished(3000) && lsp.exitStatus() == QProcess::NormalExit && lsp.exitCode() == 0 &&
         lsp.readAllStandardOutput().contains("system:");
    if (!up) QThread::msleep(100);
  }
  return up;
}

namespace {

// "   256: b0 00 3e control change ..." -> the bytes.
std::vector<std::uint8_t> ParseDumpLine(const QByteArray& line) {
  std::vector<std::uint8_t> bytes;
  const int colon = line.indexOf(':');
  if (colon < 0) return bytes;
  for (const QByteArray& word : line.mid(colon + 1).simplified().split(' ')) {
    bool ok = false;
    // Only two-character hex words count, and the first other word ends the message: "b0 00 3e
    // control" gives three bytes and stops at "control".
    const int value = word.size() == 2 ? word.toInt(&ok, 16) : -1;
    if (!ok) break;
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

}  // namespace

std::vector<std::vector<std::uint8_t>> JackSession::Received(std::size_t atLeast, int waitMs) const {
  return ReadLog(dumpLog_, atLeast, waitMs);
}

std::vector<std::vector<std::uint8_t>> JackSession::ReadLog(const QString& log, std::size_t atLeast,
                                                            int waitMs) const {
  std::vector<std::vector<std::uint8_t>> messages;
  QElapsedTimer timer;
  timer.start();
  // Reads at least once, even with waitMs 0. Each pass parses the whole log again, so atLeast
  // counts from the log's start, and a timeout returns whatever is there.
  do {
    messages.clear();
    QFile file(dir_.filePath(log));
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
