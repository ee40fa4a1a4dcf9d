/*
 * Follows outgoing channel messages in two maps: what is held now, and what was let go of and
 * when. Sent moves entries from the first to the second, Lost moves recent ones back, and
 * TakeReleases turns the remainder into messages and empties both. Lost has to run before
 * TakeReleases, or the recent releases are forgotten unsent.
 */
#include "midi/wire_holds.h"

#include "midi/midi_messages.h"

namespace zp {

using namespace midi;

namespace {
// Keeps controllers clear of notes 0-127 and below kBendKey, so each channel's notes sort first in
// the map.
constexpr int kControllerKey = 128;  // + the controller number
constexpr int kPitchBendCentre = 0x40;  // the high byte of 8192, with a low byte of 0
constexpr int kReleaseVelocity = 0x40;
}  // namespace

// A repeated release finds nothing held and leaves the first one's time standing.
void WireHolds::Let(Key key, TimePoint at) {
  if (held_.erase(key) != 0) let_[key] = at;
}

void WireHolds::Sent(std::span<const std::uint8_t> message, TimePoint at) {
  if (message.size() < 3 || message[0] < 0x80 || message[0] >= 0xF0) return;
  const int channel = message[0] & 0x0F;
  const int data1 = message[1];
  const int data2 = message[2];
  switch (StatusKind(message[0])) {
    case kNoteOn:
      if (data2 != 0) {
        Hold({channel, data1});
        break;
      }
      [[fallthrough]];
    case kNoteOff: Let({channel, data1}, at); break;
    case kPitchBend:
      if (data1 == 0 && data2 == kPitchBendCentre) Let({channel, kBendKey}, at);
      else Hold({channel, kBendKey});
      break;
    case kControlChange:
      if (data1 == kSustain || data1 == kModulation) {
        if (data2 == 0) Let({channel, kControllerKey + data1}, at);
        else Hold({channel, kControllerKey + data1});
      } else if (data1 == kAllSoundOff) {
        // The module ends every note of the channel.
        for (auto it = held_.lower_bound({channel, 0}); it != held_.end() && it->first.first == channel &&
                                                        it->first.second < kControllerKey;) {
          let_[it->first] = at;
          it = held_.erase(it);
        }
      }
      break;
    default: break;
  }
}

void WireHolds::Lost(TimePoint at) {
  for (auto it = let_.begin(); it != let_.end();) {
    // A release 2500 ms old still counts, one of 2501 ms does not; emplace leaves a key held again
    // since as it is.
    if (at - it->second <= kUnseenLoss) held_.emplace(it->first, TimePoint{});
    it = let_.erase(it);
  }
}

std::vector<WireHolds::Message> WireHolds::TakeReleases() {
  std::vector<Message> releases;
  // Notes first, so that no pedal lifted before them lets them ring on.
  for (const auto& [key, time] : held_) {
    const auto channel = static_cast<std::uint8_t>(key.first);
    if (key.second < kControllerKey) {
      releases.push_back({static_cast<std::uint8_t>(kNoteOff + channel), static_cast<std::uint8_t>(key.second),
                          kReleaseVelocity});
    }
  }
  for (const auto& [key, time] : held_) {
    const auto channel = static_cast<std::uint8_t>(key.first);
    // Tested first, since 256 would also pass the controller test below.
    if (key.second == kBendKey) {
      releases.push_back({static_cast<std::uint8_t>(kPitchBend + channel), 0, kPitchBendCentre});
    } else if (key.second >= kControllerKey) {
      releases.push_back({static_cast<std::uint8_t>(kControlChange + channel),
                          static_cast<std::uint8_t>(key.second - kControllerKey), 0});
    }
  }
  held_.clear();
  let_.clear();
  return releases;
}

}  // namespace zp
