#pragma once
// On the ALSA sequencer, whether the editor's open output port is still
// subscribed to its destination. A USB device unplugged and plugged in
// again between two looks of the port watch comes back under the same name,
// but the sequencer dropped our subscription with the old one: what the
// editor sends then reaches nobody, without an error.

#include <string>

typedef struct _snd_seq snd_seq_t;

namespace zp {

class AlsaSubscriptionCheck {
 public:
  AlsaSubscriptionCheck() = default;
  ~AlsaSubscriptionCheck();
  AlsaSubscriptionCheck(const AlsaSubscriptionCheck&) = delete;
  AlsaSubscriptionCheck& operator=(const AlsaSubscriptionCheck&) = delete;

  // Whether the port `portName` of this process's client `clientName` has a
  // subscriber. True when there is nothing to tell by (no sequencer to ask,
  // the port not found), so that a failed question never closes a port.
  bool Subscribed(const std::string& clientName, const std::string& portName);

 private:
  snd_seq_t* seq_ = nullptr;
  bool tried_ = false;
};

}  // namespace zp
