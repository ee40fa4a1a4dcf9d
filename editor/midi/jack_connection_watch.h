#pragma once
// When RtMidi's JACK client connects its new port to a destination, the
// connection is only made in the server's next graph, a period or more
// later; what the port writes before that goes nowhere. A JACK client of our
// own (without ports, never activated) watches the destination's
// connections so that an open port takes its first message only once they
// carry it.

#include <atomic>
#include <chrono>
#include <set>
#include <string>

typedef struct _jack_client jack_client_t;

namespace zp {

class JackConnectionWatch {
 public:
  JackConnectionWatch() = default;
  ~JackConnectionWatch();
  JackConnectionWatch(const JackConnectionWatch&) = delete;
  JackConnectionWatch& operator=(const JackConnectionWatch&) = delete;

  // Opens the watching client now: from then on ServerGone tells when the
  // JACK server went. False when no server answered.
  bool Start(const std::string& clientName);
  // Whether the server our clients were made on has gone (stopped or
  // restarted): every client made on it is dead, and new ones must be made.
  bool ServerGone() const { return serverGone_.load(std::memory_order_acquire); }
  // Whether our port, once seen connected, still is connected to the
  // destination; true when there is nothing to tell by.
  bool StillConnected();

  // Just before our port `ourPort` (as RtMidi names it within its client)
  // is opened to `destination`: waits until a port of ours closed just
  // before is gone from the graph, and notes which ports are connected to
  // the destination already.
  void BeforeOpen(const std::string& clientName, const std::string& ourPort, const std::string& destination);

  enum class Result {
    Live,       // our port is connected in the graph, and has had a period
    TimedOut,   // nothing seen within the limit (or no client to look with)
    Gone,       // the destination is no longer there
  };
  // Right after the open: waits, at most `limit`, for the connection.
  Result AwaitConnection(std::chrono::milliseconds limit);

 private:
  bool Ready();
  bool Ours(const std::string& port) const;

  jack_client_t* client_ = nullptr;
  bool tried_ = false;
  std::atomic<bool> serverGone_ = false;  // set from libjack's thread
  std::string clientName_, portName_;
  std::string destination_;
  std::string ours_;                // our port's full name, once seen
  std::set<std::string> before_;    // connected to the destination before the open
};

}  // namespace zp
