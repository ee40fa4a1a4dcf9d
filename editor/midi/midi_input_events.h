#pragma once
// What the MIDI input hands on besides the notes it passes through: the
// controller messages, for the knobs mapped to parameters and for Learn.

#include <cstdint>

namespace zp {

// A control change as it arrived at the input: channel 0-15, controller and
// value 0-127.
struct ControllerEvent {
  int channel = 0;
  int controller = 0;
  int value = 0;
};

// Takes the input's controller messages on the user-interface thread, in the
// order they arrived. Messages that arrive together (a knob turned fast) come
// one call each and then one ArrivalsEnded, so that a burst is applied once,
// with its last values, and not one send per message.
class ControllerSink {
 public:
  virtual ~ControllerSink() = default;
  // True when the message was taken (Learn waits for it, or its controller
  // and channel are mapped to a parameter): it is then not passed through.
  virtual bool ControllerArrived(const ControllerEvent& event) = 0;
  // After the last message of what arrived together.
  virtual void ArrivalsEnded() = 0;
};

}  // namespace zp
