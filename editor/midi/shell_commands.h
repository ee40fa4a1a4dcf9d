#pragma once
// The MIDI output from a shell, with no window: `vxzp --list-ports` and
// `vxzp --send FILE [--port NAME] [--channel N]`.

#include <optional>
#include <ostream>
#include <string>

#include "midi/midi_backend.h"
#include "midi/midi_port.h"
#include "platform/profile_file.h"

namespace zp {

// The output ports as MIDI Setup lists them, one a line, without "None" and
// "MIDI Mapper". Exit code 0.
int ListPortsCommand(MidiBackend& backend, std::ostream& out, std::ostream& err);

struct SendRequest {
  std::string file;
  // By name: whole, or without ALSA's numbers when one port alone has it
  // (PortsNamed). The stored port, found as the editor finds it, when not given.
  std::optional<std::string> port;
  int channel = 0;  // 1-16; 0 for the stored channel
};

// Sends the file's program as the editor sends it: bank select 62/0,
// program change 96, the dump, on the channel; returns once its bytes have
// had their time on the wire. `settings` gives the stored port and channel.
// Exit code 0 sent, 1 for a file or port problem (said on `err`).
int SendCommand(const SendRequest& request, const platform::ProfileFile& settings, MidiBackend& backend,
                WireClock& clock, std::ostream& err);

}  // namespace zp
