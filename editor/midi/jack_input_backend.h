#pragma once
// The MIDI input on the JACK server, through libjack itself: each event's
// bytes go to the input just as JACK holds them, from JACK's process thread.
// (RtMidi's JACK input takes an event that opens a System Exclusive without
// its F7 to run on through every event after it, and hands on none of them;
// MidiInput reads the bytes by the MIDI rules instead.)
//
// The ports are listed as RtMidi's JACK input listed them, so that a stored
// port name still finds its port: every JACK MIDI output port by its full
// name ("client:port"), in the server's order, the editor's own left out.
// The client (kInputClientName) is made when the ports are first asked for
// and has its port "in" while a source is open. When the server goes away
// the next question makes a new client, on the server running then.

#include <jack/types.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "midi/midi_input.h"

namespace zp {

class JackInputBackend : public MidiInputBackend {
 public:
  JackInputBackend() = default;
  ~JackInputBackend() override;
  JackInputBackend(const JackInputBackend&) = delete;
  JackInputBackend& operator=(const JackInputBackend&) = delete;

  std::vector<std::string> InputPortNames() override;
  bool OpenPort(unsigned index, Receive receive) override;
  void Close() override;
  bool PortConnected() override;

 private:
  // With mutex_ held. The client, made when there is none or its server
  // went away; false without a server.
  bool Client();
  void ClosePort();
  void CloseClient();
  static int Process(jack_nframes_t frames, void* self);
  static void ServerGone(void* gone);

  std::mutex mutex_;
  jack_client_t* client_ = nullptr;
  bool active_ = false;
  // Set before the client is activated and cleared once it is not, so the
  // process thread reads them without a lock.
  jack_port_t* port_ = nullptr;
  Receive receive_;
  // Set by JACK, from a thread of its own, as client_'s server shuts down:
  // one flag a client, left behind with a client whose server went, for
  // JACK may still be telling it.
  std::atomic<bool>* serverGone_ = nullptr;
  std::vector<std::string> sources_;  // the full names of the ports last listed
};

}  // namespace zp
