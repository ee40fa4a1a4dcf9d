#pragma once
// The key-down messages of a control that takes one step for each, with the
// auto-repeats it could not keep up with merged into one, as the keyboard
// queue of the platform our dialogs were designed on merged them: it counted
// the repeats of a key-down message that was still waiting instead of
// queueing more, and a scroll bar took one line step for the message. Qt
// hands over every repeat on its own, so a control that is busy at each
// step (a parameter dialog sends the whole program, 47 ms on the cable)
// runs ever further behind a held key and goes on after its release.
//
// A press that is not a repeat is a step at once: it is never merged or
// dropped. A repeat (told from the keys' own up and down state, as HeldKeys
// tells it) waits until the input that had come by then has been handled,
// which is when the owner calls Settle: a newer repeat of the key takes its
// place, and the key's release drops it. So of the repeats that piled up
// while the control was busy the newest is one step, and none that was
// still waiting when the key came up: the last step is the one that was
// shown when the key was released.
//
// A release may be the first half of a repeat, whose press an X server
// sends with the same time stamp but a busy machine can deliver later. It
// waits for that press until HeldKeys::kReleaseWaitMs after it was made,
// and no longer: when it was made is told from its time stamp (the window
// system's clock, in milliseconds) and the smallest delay seen between a
// stamp and our own clock, so a release that waited behind a send does not
// wait once more.
//
// Keys are known by their place (the scan code); a place of 0 or below is a
// key the program typed itself, which nothing repeats: its release is final.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/held_keys.h"

namespace zp::platform {

class RepeatMerger {
 public:
  // A key-down message, which is one step, or the key's coming up.
  struct Message {
    bool down;
    int key;
    bool operator==(const Message&) const = default;
  };
  using Messages = std::vector<Message>;

  // A press or release of the key at `place` that reads as `key`, stamped
  // `stamp` by the window system and handled at `now` (milliseconds of a
  // steady clock). The messages due at once, in order.
  Messages Press(int place, int key, std::uint32_t stamp, std::int64_t now);
  Messages Release(int place, int key, std::uint32_t stamp, std::int64_t now);
  // The input that had come has been handled: the messages due now. The
  // owner calls it no earlier than SettleDue().
  Messages Settle(std::int64_t now);
  // When Settle is due, or nothing while nothing waits.
  std::optional<std::int64_t> SettleDue() const;
  // The control lost the keyboard: a waiting release is a real one, a
  // waiting repeat is dropped and no key counts as down any more.
  Messages Leave();

 private:
  void Take(const HeldKeys::Steps& steps, Messages& out);
  void TakeRepeat(Messages& out);
  void Observe(std::uint32_t stamp, std::int64_t now);
  // How long before `now` an event stamped `stamp` was made, as far as the
  // two clocks tell.
  std::int64_t Lateness(std::uint32_t stamp, std::int64_t now) const;

  HeldKeys keys_;
  std::optional<int> repeat_;  // the key of the repeat that waits
  std::int64_t repeatSince_ = 0;
  std::int64_t releaseDue_ = 0;
  // The smallest delay seen, our clock less the stamp (modulo 2^32), and
  // when it was seen.
  std::optional<std::uint32_t> leastDelay_;
  std::int64_t leastDelayAt_ = 0;
};

}  // namespace zp::platform
