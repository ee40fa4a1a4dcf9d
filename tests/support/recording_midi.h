#pragma once
// A MIDI backend that keeps every message it is given, for tests.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "midi/midi_backend.h"
#include "midi/midi_port.h"

namespace zp::testing {

class RecordingMidiBackend : public MidiBackend {
 public:
  std::vector<std::string> ports{"Port A", "Port B"};
  bool virtualAvailable = true;
  bool systemFound = true;
  bool failOpen = false;
  int failSendAfter = -1;  // refuse sends once this many have been accepted

  std::vector<std::vector<std::uint8_t>> sent;
  std::function<void(const std::vector<std::uint8_t>&)> onSend;
  std::vector<std::string> events;  // "open 1", "open virtual", "close"

  bool SystemFound() override { return systemFound; }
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
};

// A wire clock that never sleeps: a wait moves its time on to the end of the
// wait and is recorded, relative to the clock's start. Send costs may move it
// on too. Safe to use from the sender thread.
class FakeWireClock : public WireClock {
 public:
  TimePoint Now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void SleepUntil(TimePoint time) override {
    std::lock_guard lock(mutex_);
    waits_.push_back(std::chrono::duration_cast<std::chrono::microseconds>(time - kStart));
    if (time > now_) now_ = time;
  }
  void Advance(std::chrono::microseconds by) {
    std::lock_guard lock(mutex_);
    now_ += by;
  }
  // The time since the start.
  std::chrono::microseconds Elapsed() {
    std::lock_guard lock(mutex_);
    return std::chrono::duration_cast<std::chrono::microseconds>(now_ - kStart);
  }
  // Each wait's end.
  std::vector<std::chrono::microseconds> Waits() {
    std::lock_guard lock(mutex_);
    return waits_;
  }

 private:
  static constexpr TimePoint kStart{std::chrono::hours(1)};
  std::mutex mutex_;
  TimePoint now_ = kStart;
  std::vector<std::chrono::microseconds> waits_;
};

}  // namespace zp::testing
