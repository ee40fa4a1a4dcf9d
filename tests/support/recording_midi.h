#pragma once
// A MIDI backend that keeps every message it is given, for tests.

#include <functional>
#include <string>
#include <vector>

#include "midi/midi_backend.h"

namespace zp::testing {

class RecordingMidiBackend : public MidiBackend {
 public:
  std::vector<std::string> ports{"Port A", "Port B"};
  bool virtualAvailable = true;
  bool failOpen = false;
  int failSendAfter = -1;  // refuse sends once this many have been accepted

  std::vector<std::vector<std::uint8_t>> sent;
  std::function<void(const std::vector<std::uint8_t>&)> onSend;
  std::vector<std::string> events;  // "open 1", "open virtual", "close"

  std::vector<std::string> OutputPortNames() override { return ports; }
  bool VirtualPortAvailable() override { return virtualAvailable; }
  bool OpenPort(unsigned index) override {
    events.push_back("open " + std::to_string(index));
    return !failOpen && index < ports.size();
  }
  bool OpenVirtualPort() override {
    events.push_back("open virtual");
    return !failOpen && virtualAvailable;
  }
  void Close() override { events.push_back("close"); }
  bool Send(std::span<const std::uint8_t> message) override {
    if (failSendAfter >= 0 && static_cast<int>(sent.size()) >= failSendAfter) return false;
    sent.emplace_back(message.begin(), message.end());
    if (onSend) onSend(sent.back());
    return true;
  }
  std::chrono::microseconds WireTimePerByte() const override { return std::chrono::microseconds(0); }
};

}  // namespace zp::testing
