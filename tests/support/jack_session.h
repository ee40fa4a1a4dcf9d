#pragma once
// A private JACK server with the dummy driver and a jack_midi_dump client
// that writes every MIDI event it receives to a file, for tests on the wire;
// and sources that feed the editor's MIDI input on the same server.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class RtMidiOut;

namespace zp::testing {

class JackSession {
 public:
  JackSession();
  ~JackSession();
  JackSession(const JackSession&) = delete;
  JackSession& operator=(const JackSession&) = delete;

  // Starts the server and the dump client; false when either did not come up.
  bool Start();
  // Stops the server and starts it again under the same name, as a user
  // restarting JACK does: every client of the old one is gone (the sources
  // and plugged clients with it), and the dump client starts afresh on the
  // new one, Received() counting from nothing.
  bool Restart();
  // The dump client's input port, as the MIDI system lists it.
  static QString MonitorPort() { return QStringLiteral("midi-monitor:input"); }
  // Every message received so far, waiting up to `waitMs` for at least `atLeast`.
  std::vector<std::vector<std::uint8_t>> Received(std::size_t atLeast = 0, int waitMs = 3000) const;
  QString ServerName() const { return serverName_; }

  // More dump clients, each with the input port "CLIENT:input", plugged in
  // and taken away as a device would be: true once the port is listed, or
  // gone. A client started again under a name receives afresh.
  bool Plug(const QString& client);
  bool Unplug(const QString& client);
  static QString PortOf(const QString& client) { return client + QStringLiteral(":input"); }
  // What the client now plugged in under that name received.
  std::vector<std::vector<std::uint8_t>> ReceivedBy(const QString& client, std::size_t atLeast = 0,
                                                    int waitMs = 3000) const;
  // The ports JACK lists now.
  QStringList Ports() const;

  // Sources that play into the editor's MIDI input, as a keyboard would: a
  // JACK client of that name in this process with the output port
  // "CLIENT:output", which the editor's input lists by that name and
  // connects itself to when it is chosen (MIDIInputName=CLIENT:output, or
  // MIDI Setup's input row). PlugSource is true once the port is listed;
  // UnplugSource takes it away as an unplugged device goes. Feed hands each
  // message (complete, status byte first) to JACK in order; they go out
  // together at the start of the next period (5.3 ms here). For a learn and
  // a knob sweep, say:
  //   jack.PlugSource("knobs");  // and the editor's input set to SourcePort("knobs")
  //   jack.Feed("knobs", {{0xB0, 74, 0}, {0xB0, 74, 64}, {0xB0, 74, 127}});
  // Call Feed from any one thread at a time.
  bool PlugSource(const QString& client);
  bool UnplugSource(const QString& client);
  bool Feed(const QString& client, const std::vector<std::vector<std::uint8_t>>& messages);
  static QString SourcePort(const QString& client) { return client + QStringLiteral(":output"); }

 private:
  bool StartDump(QProcess& process, const QString& client, const QString& log);
  bool WaitForPort(const QString& port, bool listed) const;
  std::vector<std::vector<std::uint8_t>> ReadLog(const QString& log, std::size_t atLeast, int waitMs) const;

  bool StartServer();

  QTemporaryDir dir_;
  QString dumpLog_ = QStringLiteral("dump.log");
  QString serverName_;
  QProcess server_;
  QProcess dump_;
  struct Plugged {
    std::unique_ptr<QProcess> process;
    QString log;
  };
  std::map<QString, Plugged> plugged_;
  std::map<QString, std::unique_ptr<RtMidiOut>> sources_;
  int plugs_ = 0;  // names each log afresh
};

}  // namespace zp::testing
