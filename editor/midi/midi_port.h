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
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "midi/midi_backend.h"
#include "midi/wire_holds.h"
#include "program/program_dump.h"

namespace zp {

inline constexpr std::string_view kCannotOpenText = "Cannot open MIDI output device.";
inline constexpr std::string_view kCannotSendText = "Cannot send to MIDI output device.";
// The editor's own port, as MIDI Setup lists it and "MIDIPortName" keeps it.
inline constexpr std::string_view kMapperName = "MIDI Mapper";

// Where the port of a remembered name stands in the MIDI system's list now:
// the entry of that name, or else the first whose name differs only in the
// client and port numbers that ALSA puts at the end ("UM-ONE:UM-ONE MIDI 1
// 20:0" plugged in again as "... 24:0"). Nothing when no port has the name.
std::optional<std::size_t> FindPortName(const std::vector<std::string>& names, std::string_view name);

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

// What became of the port, told to the output on the thread that keeps it.
struct PortNews {
  enum class Kind {
    Opened,      // a port chosen by name, now at `setting`
    Missing,     // no port has the chosen name
    CannotOpen,  // the MIDI system refused to open it
    CannotSend,  // it refused a message and was closed
  };
  Kind kind;
  int setting = 0;
  unsigned generation = 0;  // of the port setting it concerns
  bool quiet = false;       // a failure nobody is to be told of
};

// Told of each message the port has handed to the MIDI system, on the
// thread that keeps the port; for a log. It must be quick.
class MidiSendTap {
 public:
  virtual ~MidiSendTap() = default;
  // `port` is the name of the open port as MIDI Setup lists it.
  virtual void MessageSent(std::string_view port, std::span<const std::uint8_t> message) = 0;
};

class MidiPort {
 public:
  using Notify = std::function<void(const PortNews&)>;

  MidiPort(MidiBackend& backend, WireClock& clock, Notify notify)
      : backend_(backend), clock_(&clock), notify_(std::move(notify)) {}

  void SetClock(WireClock& clock) { clock_ = &clock; }
  // `name` (may be empty) wins over the number when the port is opened.
  void SetPortSetting(int setting, std::string name, unsigned generation) {
    setting_ = setting;
    name_ = std::move(name);
    generation_ = generation;
  }
  void Reset() { open_ = false; }
  // `quiet`: a failure is told as such, for nobody to be shown it. An open
  // after the port was lost first lets go of what the module still holds.
  bool Open(bool quiet = false);
  void Close();
  // The port went (unplugged, or its connection is gone): closed, and what
  // it left held is let go of when it opens again.
  void Lost();
  bool IsOpen() const { return open_; }

  // Opens the port on demand; dropped silently when it stays closed.
  void SendShort(const ShortMessage& message);
  // Never opens the port. After it, TakeWireDeadline tells until when the
  // dump's bytes are on the cable.
  void SendDump(const DumpMessages& messages);
  std::optional<WireClock::TimePoint> TakeWireDeadline() { return std::exchange(wireDeadline_, std::nullopt); }

  MidiBackend& Backend() { return backend_; }
  // Set from any thread; null (the default) costs the send path one load.
  void SetTap(MidiSendTap* tap) { tap_.store(tap, std::memory_order_release); }

 private:
  bool SendOrFail(std::span<const std::uint8_t> message);

  MidiBackend& backend_;
  WireClock* clock_;
  Notify notify_;
  int setting_ = 0;
  std::string name_;
  unsigned generation_ = 0;
  std::atomic<bool> open_ = false;  // also read by the user-interface thread
  std::optional<WireClock::TimePoint> wireDeadline_;
  std::atomic<MidiSendTap*> tap_ = nullptr;
  std::string openName_;  // of the port open now, for the tap
  WireHolds holds_;
  bool lost_ = false;  // since the last open
};

}  // namespace zp
