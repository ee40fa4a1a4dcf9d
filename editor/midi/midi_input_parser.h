#pragma once
// The MIDI input's bytes made into whole channel messages. The MIDI system
// hands on what the device sent as it came, an event at a time, and a
// device or a patchbay may send anything: running status, a System
// Exclusive cut short, clock bytes in the middle of a note, stray bytes.
// Only complete, well-formed channel messages come out, status byte first;
// every system message (exclusive, common, real-time) is taken in and
// dropped, for the input has none to pass on.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zp {

class MidiInputParser {
 public:
  // Reads `bytes`, the next of the stream (one event's, or part of one), and
  // calls `complete` with each channel message they complete, in order, as a
  // span of its two or three bytes. Where the events begin and end makes no
  // difference: a message may run on into the next event, and data bytes
  // without a status byte of their own take the last channel message's
  // (running status).
  template <typename Complete>
  void Feed(std::span<const std::uint8_t> bytes, Complete&& complete) {
    for (const std::uint8_t byte : bytes) {
      if (Take(byte)) complete(std::span<const std::uint8_t>(message_.data(), size_));
    }
  }
  // Forgets what the stream had begun, as for a port just opened.
  void Reset() { *this = MidiInputParser(); }

 private:
  enum class Reading : std::uint8_t { kNothing, kChannel, kCommon, kExclusive };
  // True when `byte` completes a channel message, which message_ then holds.
  bool Take(std::uint8_t byte);
  void Begin(std::uint8_t status);

  // A System Exclusive's bytes are never kept, so one of any length, ended
  // or not, costs nothing: it lasts until the next status byte.
  Reading reading_ = Reading::kNothing;
  std::uint8_t running_ = 0;  // the status that data bytes without one take; 0 for none
  std::size_t length_ = 0;    // the whole message's bytes, status byte included
  std::size_t size_ = 0;      // those read so far
  std::array<std::uint8_t, 3> message_{};
};

}  // namespace zp
