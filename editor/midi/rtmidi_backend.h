#pragma once
// The MIDI system through RtMidi: the ALSA sequencer where there is one,
// the JACK server otherwise. ZP_MIDI_API=jack (or alsa) chooses.

#include <atomic>
#include <string>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "midi/alsa_subscription_check.h"
#include "midi/jack_connection_watch.h"
#include "midi/midi_backend.h"

class RtMidiOut;

namespace zp {

// The editor's client in the MIDI system (its input's name begins with it).
inline constexpr const char* kClientName = "ZP-40 Voxandel";

// A port as the lists show it: its name, or "(unnamed port N)" for one that
// has none (N counts from 1).
std::string ListedPortName(std::string name, unsigned index);

class RtMidiBackend : public MidiBackend {
 public:
  // Starts looking for the MIDI system on a thread of its own; every call
  // below waits until it is found (or known to be missing).
  RtMidiBackend();
  ~RtMidiBackend() override;

  bool SystemFound() override;
  void WhenSystemKnown(std::function<void()> known) override;
  std::vector<std::string> OutputPortNames() override;
  bool VirtualPortAvailable() override;
  bool OpenPort(unsigned index) override;
  bool OpenVirtualPort() override;
  void Close() override;
  bool Send(std::span<const std::uint8_t> message) override;
  bool PortConnected() override;

  // "ALSA", "JACK", or "" when neither could be reached.
  std::string ApiName() const;

 private:
  void Probe();
  void Search();
  void AwaitProbe() const;
  bool Connected();
  // On JACK: whether the server is there for our client now, making the
  // client anew on a server that restarted.
  bool JackReachable();
  std::unique_ptr<RtMidiOut> out_;
  bool jack_ = false;  // out_ is a JACK client
  // On JACK: tells when the server went, and when our port is connected.
  std::unique_ptr<JackConnectionWatch> jackWatch_ = std::make_unique<JackConnectionWatch>();
  AlsaSubscriptionCheck alsaCheck_;  // on the ALSA sequencer: whether our port still reaches its destination
  bool failed_ = false;  // set by RtMidi's error callback during a call
  bool virtualPort_ = false;
  bool probeFound_ = false;  // whether the probe reached a MIDI system
  std::atomic<bool> probeAnswerTaken_{false};
  std::mutex knownMutex_;
  bool probeDone_ = false;            // under knownMutex_
  std::function<void()> whenKnown_;  // under knownMutex_; called by the probe as it ends
  // Last, so that the probe finds every other member made.
  mutable std::once_flag probed_;
  mutable std::thread probe_;
};

}  // namespace zp
