#pragma once
// The open port and the rules of sending through it: opening on demand,
// giving up on a port that refuses, and the time a dump keeps the cable busy.
// One thread at a time keeps it: the user-interface thread, or the sender
// thread while "send newest only" is on.

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "midi/midi_backend.h"
#include "program/program_dump.h"

namespace zp {

inline constexpr std::string_view kCannotOpenText = "Cannot open MIDI output device.";
inline constexpr std::string_view kCannotSendText = "Cannot send to MIDI output device.";

// The time the output keeps for the wire. The editor waits on the steady
// clock; a test puts in a clock that only records.
class WireClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~WireClock() = default;
  virtual TimePoint Now() = 0;
  virtual void SleepUntil(TimePoint time) = 0;
};
WireClock& SteadyWireClock();

// A MIDI cable runs at 31,250 baud: ten bits a byte.
inline constexpr std::chrono::microseconds kCableTimePerByte{320};
// Two bank selects, the program change and the dump: 146 bytes, 46.72 ms.
inline constexpr std::size_t kDumpWireBytes = 3 + 3 + 2 + kProgramDumpSize;
inline constexpr std::chrono::microseconds kDumpWireTime = kCableTimePerByte * kDumpWireBytes;

// A channel message as it goes out: two or three bytes.
struct ShortMessage {
  std::array<std::uint8_t, 3> bytes{};
  std::size_t size = 3;
  std::span<const std::uint8_t> View() const { return std::span(bytes).first(size); }
};
ShortMessage MakeShortMessage(int status, int data1, int data2);

// The program select and the dump, built when the dump was asked for.
struct DumpMessages {
  std::array<ShortMessage, 3> select;
  ProgramDump dump{};
};

class MidiPort {
 public:
  // Called when the port cannot be opened or refuses a message, with the
  // generation of the port setting that failed.
  using Failed = std::function<void(std::string_view text, unsigned generation)>;

  MidiPort(MidiBackend& backend, WireClock& clock, Failed failed)
      : backend_(backend), clock_(&clock), failed_(std::move(failed)) {}

  void SetClock(WireClock& clock) { clock_ = &clock; }
  void SetPortSetting(int setting, unsigned generation) {
    setting_ = setting;
    generation_ = generation;
  }
  void Reset() { open_ = false; }
  bool Open();
  void Close();
  bool IsOpen() const { return open_; }

  // Opens the port on demand; dropped silently when it stays closed.
  void SendShort(const ShortMessage& message);
  // Never opens the port. After it, TakeWireDeadline tells until when the
  // dump's bytes are on the cable.
  void SendDump(const DumpMessages& messages);
  std::optional<WireClock::TimePoint> TakeWireDeadline() { return std::exchange(wireDeadline_, std::nullopt); }

  MidiBackend& Backend() { return backend_; }

 private:
  bool SendOrFail(std::span<const std::uint8_t> message);

  MidiBackend& backend_;
  WireClock* clock_;
  Failed failed_;
  int setting_ = 0;
  unsigned generation_ = 0;
  std::atomic<bool> open_ = false;  // also read by the user-interface thread
  std::optional<WireClock::TimePoint> wireDeadline_;
};

}  // namespace zp
