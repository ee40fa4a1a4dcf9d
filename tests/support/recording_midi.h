#pragma once
// A MIDI backend that keeps every message it is given, for tests.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "midi/midi_backend.h"
#include "midi/midi_input.h"
#include "midi/midi_port.h"

namespace zp::testing {

class RecordingMidiBackend : public MidiBackend {
 public:
  std::vector<std::string> ports{"Port A", "Port B"};
  bool virtualAvailable = true;
  bool systemFound = true;
  bool failOpen = false;
  int failSendAfter = -1;  // refuse sends once this many have been accepted
  bool connected = true;   // what PortConnected answers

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
  bool PortConnected() override { return connected; }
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

// A MIDI input whose messages the test plays: Play hands them over as the
// MIDI system's thread would (call it from any thread, one at a time).
class FakeMidiInput : public MidiInputBackend {
 public:
  std::vector<std::string> InputPortNames() override {
    std::lock_guard lock(mutex_);
    return ports;
  }
  bool OpenPort(unsigned index, Receive receive) override {
    std::lock_guard lock(mutex_);
    events_.push_back("open " + std::to_string(index));
    if (index >= ports.size()) return false;
    receive_ = std::move(receive);
    return true;
  }
  void Close() override {
    std::lock_guard lock(mutex_);
    events_.push_back("close");
    receive_ = nullptr;
  }
  bool PortConnected() override { return connected.load(); }
  std::atomic<bool> connected = true;  // what PortConnected answers
  // False when no port is open.
  bool Play(const std::vector<std::vector<std::uint8_t>>& messages) {
    std::lock_guard lock(mutex_);
    if (!receive_) return false;
    for (const auto& m : messages) receive_(m);
    return true;
  }
  void SetPorts(std::vector<std::string> names) {
    std::lock_guard lock(mutex_);
    ports = std::move(names);
  }
  std::vector<std::string> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

  std::vector<std::string> ports{"Keys A", "Knobs B"};  // set before the editor starts, or through SetPorts

 private:
  std::mutex mutex_;
  std::vector<std::string> events_;  // "open 1", "close"
  Receive receive_;
};

}  // namespace zp::testing
