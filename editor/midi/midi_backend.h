#pragma once
// What the editor needs from the MIDI system: the output ports it reports,
// a port of the editor's own that the desktop's patchbay can route (the
// "MIDI Mapper" entry), and sending whole messages.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zp {

// Why MIDI Setup offers no port, and what to do about it.
inline constexpr std::string_view kNoMidiSystemText =
    "No MIDI system found: start the JACK server or load the ALSA sequencer.";

class MidiBackend {
 public:
  virtual ~MidiBackend() = default;

  // Whether a MIDI system answered at all (an ALSA sequencer or a JACK
  // server); without one there is no port to offer.
  virtual bool SystemFound() { return true; }
  // Calls `known` once SystemFound() answers without a wait: at once, or
  // later from a thread of the backend's. A later call replaces a call still
  // waiting; an empty one cancels it.
  virtual void WhenSystemKnown(std::function<void()> known) {
    if (known) known();
  }
  // Output ports in the MIDI system's order.
  virtual std::vector<std::string> OutputPortNames() = 0;
  // Whether the editor can offer a port of its own.
  virtual bool VirtualPortAvailable() = 0;
  // Opens port `index` of OutputPortNames(), or the editor's own port.
  virtual bool OpenPort(unsigned index) = 0;
  virtual bool OpenVirtualPort() = 0;
  virtual void Close() = 0;
  // Whether the open port still reaches its destination: false once the
  // connection is gone though a port of the same name is listed (a device
  // that went and came back between two looks). True when it cannot tell.
  virtual bool PortConnected() { return true; }
  // One complete message, handed over at once; false when the MIDI system
  // refused it. The time its bytes take on the cable is the output's to keep.
  virtual bool Send(std::span<const std::uint8_t> message) = 0;
};

}  // namespace zp
