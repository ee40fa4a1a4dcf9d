#pragma once
// What the editor needs from the MIDI system: the output ports it reports,
// a port of the editor's own that the desktop's patchbay can route (the
// "MIDI Mapper" entry), and sending whole messages.

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zp {

class MidiBackend {
 public:
  virtual ~MidiBackend() = default;

  // Output ports in the MIDI system's order.
  virtual std::vector<std::string> OutputPortNames() = 0;
  // Whether the editor can offer a port of its own.
  virtual bool VirtualPortAvailable() = 0;
  // Opens port `index` of OutputPortNames(), or the editor's own port.
  virtual bool OpenPort(unsigned index) = 0;
  virtual bool OpenVirtualPort() = 0;
  virtual void Close() = 0;
  // One complete message; false when the MIDI system refused it.
  virtual bool Send(std::span<const std::uint8_t> message) = 0;
  // How long one byte takes on the wire behind this port; a dump is not
  // done before its bytes have had that time.
  virtual std::chrono::microseconds WireTimePerByte() const = 0;
};

// A MIDI cable runs at 31,250 baud: ten bits a byte.
inline constexpr std::chrono::microseconds kCableTimePerByte{320};

}  // namespace zp
