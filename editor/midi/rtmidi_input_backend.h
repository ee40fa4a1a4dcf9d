#pragma once
// The MIDI input on the MIDI system the output found: the ALSA sequencer
// through RtMidi, whose sequencer events come decoded to their bytes, and
// the JACK server through JackInputBackend, for RtMidi's JACK input cannot
// hand on an event's bytes as they came. Nothing is made until the input is
// first asked for, so an editor without an input costs the MIDI system
// nothing.

#include <memory>
#include <mutex>
#include <vector>

#include "midi/alsa_subscription_check.h"
#include "midi/midi_input.h"

class RtMidiIn;

namespace zp {

class JackInputBackend;
class RtMidiBackend;

class RtMidiInBackend : public MidiInputBackend {
 public:
  explicit RtMidiInBackend(RtMidiBackend& output);
  ~RtMidiInBackend() override;

  std::vector<std::string> InputPortNames() override;
  bool OpenPort(unsigned index, Receive receive) override;
  void Close() override;
  bool PortConnected() override;

 private:
  // The RtMidiIn or the JACK input, made on first use; false without a MIDI system.
  bool Made();
  static void Delivered(double, std::vector<unsigned char>* message, void* self);

  RtMidiBackend& output_;
  std::mutex mutex_;
  bool tried_ = false;
  std::unique_ptr<RtMidiIn> in_;          // on ALSA
  std::unique_ptr<JackInputBackend> jack_;  // on JACK
  AlsaSubscriptionCheck alsaCheck_;          // on ALSA: whether the source still reaches our port
  std::mutex receiveMutex_;  // around receive_, which the MIDI system's thread calls
  Receive receive_;
  std::vector<unsigned> indexes_;  // RtMidi's number of each port listed, the editor's own left out
};

}  // namespace zp
