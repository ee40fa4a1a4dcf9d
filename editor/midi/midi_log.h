#pragma once
// A log of what the editor sends, told in the module's own words: each
// message with its time, port, channel, bytes and meaning ("Note on C 4
// velocity 64", "Bank select 62/0", "Program dump: VDF 1 Cutoff 72 -> 73").
//
// The send path does no formatting: while a log is looking, the port hands
// each message's bytes to a MidiLogQueue, and the log makes the meanings
// later, on its own thread, a batch at a time. While no log is looking the
// port hands over nothing at all.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "midi/midi_messages.h"
#include "midi/midi_port.h"
#include "program/program_data.h"

namespace zp {

// The most entries a log keeps; the oldest go first.
inline constexpr std::size_t kMidiLogCapacity = 10000;

// One message as it went out.
struct SentMessage {
  std::chrono::system_clock::time_point time;
  std::string port;
  std::vector<std::uint8_t> bytes;
};

// Where the port leaves what it sent, for the log to take. The port's
// thread (the sender thread while "send newest only" is on) adds, the log's
// thread takes.
class MidiLogQueue : public MidiSendTap {
 public:
  explicit MidiLogQueue(std::size_t capacity = kMidiLogCapacity) : capacity_(capacity) {}

  void MessageSent(std::string_view port, std::span<const std::uint8_t> message) override;
  // Everything waiting, oldest first; at most the capacity, newest kept.
  std::vector<SentMessage> Take();
  void Discard();
  // Messages handed over since the queue was made.
  std::size_t Received() const;

 private:
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::deque<SentMessage> waiting_;
  std::size_t received_ = 0;
};

// What messages mean, given what went before them: a dump is told by the
// parameters that differ from the previous dump's program, and the bank
// select's second half by the first's.
class MessageMeanings {
 public:
  MessageMeanings() { Forget(); }
  std::string Describe(std::span<const std::uint8_t> message);
  // Nothing earlier is known: the next dump is told as the first.
  void Forget();

 private:
  std::string DescribeDump(std::span<const std::uint8_t> message);

  std::optional<ProgramData> lastDump_;
  std::array<int, midi::kChannels> bankMsb_{};  // -1 while unknown
};

// "B0 00 3E"; a long message shortened to its head and end:
// "F0 42 30 34 40 ... F7 (138 bytes)".
std::string FormatMessageBytes(std::span<const std::uint8_t> message);
// "1" to "16" for a channel message, empty for any other.
std::string FormatMessageChannel(std::span<const std::uint8_t> message);
// Local time of day to the millisecond: "14:03:07.250".
std::string FormatLogTime(std::chrono::system_clock::time_point time);

struct MidiLogEntry {
  std::string time;
  std::string port;
  std::string channel;
  std::string bytes;
  std::string meaning;
};

class MidiLog {
 public:
  explicit MidiLog(std::size_t capacity = kMidiLogCapacity) : capacity_(capacity) {}

  // Makes the message's entry; returns how many of the oldest entries went
  // to make room for it (0 or 1).
  std::size_t Add(const SentMessage& message);
  void Clear() { entries_.clear(); }
  void DropOldest(std::size_t count) {
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(std::min(count, entries_.size())));
  }
  // Messages went out unlogged since the last: the next dump is the first.
  void Forget() { meanings_.Forget(); }

  const std::deque<MidiLogEntry>& Entries() const { return entries_; }
  std::size_t Capacity() const { return capacity_; }
  // Entries made since the log was made (cleared or dropped ones included).
  std::size_t Formatted() const { return formatted_; }

  // The entries as a text file: a heading line, then one line per entry,
  // the columns separated by tabs.
  std::string Text() const;

 private:
  const std::size_t capacity_;
  std::deque<MidiLogEntry> entries_;
  MessageMeanings meanings_;
  std::size_t formatted_ = 0;
};

}  // namespace zp
