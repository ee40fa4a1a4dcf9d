#pragma once
// A private JACK server with the dummy driver and a jack_midi_dump client
// that writes every MIDI event it receives to a file, for tests on the wire.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

namespace zp::testing {

class JackSession {
 public:
  JackSession();
  ~JackSession();
  JackSession(const JackSession&) = delete;
  JackSession& operator=(const JackSession&) = delete;

  // Starts the server and the dump client; false when either did not come up.
  bool Start();
  // The dump client's input port, as the MIDI system lists it.
  static QString MonitorPort() { return QStringLiteral("midi-monitor:input"); }
  // Every message received so far, waiting up to `waitMs` for at least `atLeast`.
  std::vector<std::vector<std::uint8_t>> Received(std::size_t atLeast = 0, int waitMs = 3000) const;
  QString ServerName() const { return serverName_; }

 private:
  QTemporaryDir dir_;
  QString serverName_;
  QProcess server_;
  QProcess dump_;
};

}  // namespace zp::testing
