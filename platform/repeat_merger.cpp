#include "platform/repeat_merger.h"

#include <algorithm>

namespace zp::platform {

namespace {

// The two clocks may drift apart; the smallest delay seen is let grow by
// 1 ms in 10 s (100 parts in a million), so an old one does not make every
// later event look late.
constexpr std::int64_t kDriftMs = 10000;
// A stamp this much later than the clocks tell is from a new clock (the
// window system was restarted, say): the delay is learnt again.
constexpr std::int64_t kNewClockMs = 10000;

}  // namespace

RepeatMerger::Messages RepeatMerger::Press(int place, int key, std::uint32_t stamp, std::int64_t now) {
  if (place > 0) Observe(stamp, now);
  Messages out;
  const HeldKeys::Steps steps = keys_.Press(place, key, stamp);
  const bool repeat = std::none_of(steps.begin(), steps.end(), [](const HeldKeys::Step& s) { return s.down; });
  Take(steps, out);
  if (repeat) {
    if (repeat_ && *repeat_ != key) TakeRepeat(out);
    repeat_ = key;  // in place of the one that waited, if any
    repeatSince_ = now;
  }
  return out;
}

RepeatMerger::Messages RepeatMerger::Release(int place, int key, std::uint32_t stamp, std::int64_t now) {
  if (place > 0) Observe(stamp, now);
  Messages out;
  Take(keys_.Release(place, key, stamp), out);
  if (place <= 0) {
    Take(keys_.EndWait(), out);
  } else {
    releaseDue_ = now + std::max<std::int64_t>(0, HeldKeys::kReleaseWaitMs - Lateness(stamp, now));
  }
  return out;
}

RepeatMerger::Messages RepeatMerger::Settle(std::int64_t now) {
  Messages out;
  if (keys_.ReleaseWaiting()) {
    if (now < releaseDue_) return out;  // a repeat that waits also waits for the release to be known
    Take(keys_.EndWait(), out);
  }
  TakeRepeat(out);
  return out;
}

std::optional<std::int64_t> RepeatMerger::SettleDue() const {
  if (keys_.ReleaseWaiting()) return releaseDue_;
  if (repeat_) return repeatSince_;
  return std::nullopt;
}

RepeatMerger::Messages RepeatMerger::Leave() {
  repeat_.reset();
  Messages out;
  Take(keys_.EndWait(), out);
  keys_.Clear();
  return out;
}

void RepeatMerger::Take(const HeldKeys::Steps& steps, Messages& out) {
  for (const HeldKeys::Step& step : steps) {
    if (!step.down && repeat_ == step.virtualKey) {
      repeat_.reset();  // it waited until its key came up: never shown, never sent
    } else {
      TakeRepeat(out);  // it came before this key's press or release
    }
    out.push_back({step.down, step.virtualKey});
  }
}

void RepeatMerger::TakeRepeat(Messages& out) {
  if (!repeat_) return;
  out.push_back({true, *repeat_});
  repeat_.reset();
}

void RepeatMerger::Observe(std::uint32_t stamp, std::int64_t now) {
  const std::int64_t late = Lateness(stamp, now);
  if (!leastDelay_ || late < 0 || late > kNewClockMs) {
    leastDelay_ = static_cast<std::uint32_t>(now) - stamp;
    leastDelayAt_ = now;
  }
}

std::int64_t RepeatMerger::Lateness(std::uint32_t stamp, std::int64_t now) const {
  if (!leastDelay_) return 0;
  const std::uint32_t delay = static_cast<std::uint32_t>(now) - stamp;
  const std::uint32_t least = *leastDelay_ + static_cast<std::uint32_t>((now - leastDelayAt_) / kDriftMs);
  return static_cast<std::int32_t>(delay - least);
}

}  // namespace zp::platform
