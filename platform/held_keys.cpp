#include "platform/held_keys.h"

#include <algorithm>

namespace zp::platform {

namespace {

// An auto-repeat's release and press carry one time stamp; the server may
// read its clock between them, so a millisecond apart is the same moment.
// No finger lifts and presses a key again that fast.
constexpr std::uint32_t kSameMoment = 1;

}  // namespace

void HeldKeys::Offered(int place) {
  if (std::find(offered_.begin(), offered_.end(), place) == offered_.end()) offered_.push_back(place);
}

HeldKeys::Steps HeldKeys::Press(int place, int virtualKey, std::uint32_t time) {
  std::erase(offered_, place);
  if (waiting_ && waiting_->key.place == place && time - waiting_->time <= kSameMoment) {
    down_.push_back(waiting_->key);  // the release and this press are one repeat
    waiting_.reset();
    return {};
  }
  Steps steps = EndWait();
  const bool alreadyDown = std::any_of(down_.begin(), down_.end(), [&](const Key& k) { return k.place == place; });
  if (alreadyDown) return steps;  // a repeat, whatever the window system says
  down_.push_back({place, virtualKey});
  steps.push_back({true, virtualKey});
  return steps;
}

HeldKeys::Steps HeldKeys::Release(int place, int virtualKey, std::uint32_t time) {
  Steps steps = EndWait();
  Key released{place, virtualKey};  // a key pressed before this window had the keyboard reads as it is now
  const auto it = std::find_if(down_.begin(), down_.end(), [&](const Key& k) { return k.place == place; });
  if (it != down_.end()) {
    released = *it;
    down_.erase(it);
  } else if (std::erase(offered_, place) > 0) {
    // Its press went to a shortcut: the release, and a repeat's press that
    // follows it, play nothing.
    released.virtualKey = 0;
  }
  waiting_ = Waiting{released, time};
  return steps;
}

HeldKeys::Steps HeldKeys::EndWait() {
  if (!waiting_) return {};
  const int virtualKey = waiting_->key.virtualKey;
  waiting_.reset();
  return {{false, virtualKey}};
}

void HeldKeys::Clear() {
  down_.clear();
  offered_.clear();
  waiting_.reset();
}

}  // namespace zp::platform
