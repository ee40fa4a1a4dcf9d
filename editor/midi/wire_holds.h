#pragma once
// What the messages that went out left held on the module: notes sounding,
// a sustain pedal down, modulation or pitch bend away from rest. When the
// port goes (a cable unplugged), the note offs and the pedal's release sent
// meanwhile reach nobody, so the module would hold them for ever; once the
// port is back, what is still held is let go of.
//
// The MIDI systems take messages for a port that went without a complaint
// until its going is seen, so what was let go of shortly before the loss
// was seen may have gone nowhere either: it counts as held again. A note off
// too many does no harm.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace zp {

class WireHolds {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Message = std::array<std::uint8_t, 3>;
  // How long before a loss was seen a release may have gone nowhere: the
  // port watch looks once a second.
  static constexpr std::chrono::milliseconds kUnseenLoss{2500};

  // A message the MIDI system took at `at`.
  void Sent(std::span<const std::uint8_t> message, TimePoint at);
  // The port was found gone at `at`.
  void Lost(TimePoint at);
  // The messages that let go of everything held (note offs, then the pedal,
  // the wheel and the bend back at rest), and all of it forgotten.
  std::vector<Message> TakeReleases();

 private:
  // A note (0-127) or, from 128 on, a controller or the bend on a channel.
  using Key = std::pair<int, int>;  // channel, what
  static constexpr int kBendKey = 256;

  void Hold(Key key) { held_[key] = TimePoint{}; }
  void Let(Key key, TimePoint at);

  // Held now (time point unused), and let go of (when it was).
  std::map<Key, TimePoint> held_;
  std::map<Key, TimePoint> let_;
};

}  // namespace zp
