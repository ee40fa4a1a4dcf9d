#include "midi/midi_input_parser.h"

namespace zp {

namespace {

// The data bytes after each status byte. Channel messages by kind: note off,
// note on, key pressure, control change, program change, channel pressure,
// pitch bend.
constexpr std::array<std::uint8_t, 7> kChannelData{2, 2, 2, 2, 1, 1, 2};
// System common messages, F0 to F7: a System Exclusive's run to the next
// status byte; MIDI time code, song position, song select; F4 and F5 are
// undefined and have none, nor have tune request and F7.
constexpr std::array<std::uint8_t, 8> kCommonData{0, 1, 2, 1, 0, 0, 0, 0};

constexpr std::uint8_t kExclusive = 0xF0;
// Real-time bytes (clock, start, stop, active sensing, reset...) may come
// anywhere, even inside another message, and are no part of it.
constexpr std::uint8_t kFirstRealTime = 0xF8;

constexpr bool IsStatus(std::uint8_t byte) { return (byte & 0x80) != 0; }

}  // namespace

void MidiInputParser::Begin(std::uint8_t status) {
  // A status byte ends whatever came before it, whole or not: a message cut
  // short is dropped, a System Exclusive without its F7 is over.
  size_ = 1;
  message_[0] = status;
  if (status < kExclusive) {
    reading_ = Reading::kChannel;
    running_ = status;
    length_ = 1u + kChannelData[(status >> 4) - 8];
    return;
  }
  // System messages end running status (the MIDI rule): data bytes after
  // them have no status to take.
  running_ = 0;
  length_ = 1u + kCommonData[status & 0x07];
  if (status == kExclusive) reading_ = Reading::kExclusive;
  else reading_ = length_ > 1 ? Reading::kCommon : Reading::kNothing;
}

bool MidiInputParser::Take(std::uint8_t byte) {
  if (byte >= kFirstRealTime) return false;
  if (IsStatus(byte)) {
    Begin(byte);
    return false;
  }
  switch (reading_) {
    case Reading::kExclusive: return false;
    case Reading::kNothing:
      if (running_ == 0) return false;  // a stray data byte
      Begin(running_);
      break;
    case Reading::kChannel:
    case Reading::kCommon: break;
  }
  message_[size_++] = byte;
  if (size_ < length_) return false;
  const bool channel = reading_ == Reading::kChannel;
  reading_ = Reading::kNothing;
  return channel;
}

}  // namespace zp
