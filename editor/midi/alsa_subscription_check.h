#pragma once
// On the ALSA sequencer, whether one of the editor's ports (RtMidi's) still
// has its subscription: the output's to its destination, the input's from
// its source. A USB device unplugged and plugged in again between two looks
// of a port watch comes back under the same name, but the sequencer dropped
// our subscription with the old one: what the editor sends then reaches
// nobody, and nothing it plays reaches the editor, without an error.

#include <sys/types.h>

#include <string>

struct _snd_seq;

namespace zp {

class AlsaSubscriptionCheck {
 public:
  enum class Way {
    Sends,     // our port is subscribed to a destination
    Receives,  // a source is subscribed to our port
  };

  AlsaSubscriptionCheck() = default;
  ~AlsaSubscriptionCheck();
  AlsaSubscriptionCheck(const AlsaSubscriptionCheck&) = delete;
  AlsaSubscriptionCheck& operator=(const AlsaSubscriptionCheck&) = delete;

  // Called on the thread that makes the client, just before: the sequencer
  // knows a client by the thread that opened it (not the process), and
  // clients of other editors may have the same name.
  void ClientMadeHere(std::string clientName, std::string portName, Way way);
  // Whether our port has a subscription. True when there is nothing to tell
  // by (no sequencer to ask, the port not found), so that a failed question
  // never closes a port.
  bool Subscribed();

 private:
  _snd_seq* seq_ = nullptr;
  bool tried_ = false;
  std::string clientName_, portName_;
  Way way_ = Way::Sends;
  pid_t maker_ = 0;
};

}  // namespace zp
