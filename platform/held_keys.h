#pragma once
// The keys of the computer keyboard that are down, told apart from the
// window system's auto-repeat: a held key plays one note in the audition,
// and a scroll bar merges the repeats it could not keep up with.
//
// Each key is known by its place on the keyboard (its scan code), and its
// release ends what its press started, whatever Shift did in between. A
// press of a key that is already down is a repeat. An X server repeats a
// held key as a release and a press with one time stamp, and a busy editor
// can get that release before the press has arrived, so a release waits a
// moment: when the press of the same key at the same time follows, the two
// are one repeat and the key stays down.

#include <cstdint>
#include <optional>
#include <vector>

namespace zp::platform {

class HeldKeys {
 public:
  // What the audition is given: a virtual key going down or coming up.
  struct Step {
    bool down;
    int virtualKey;
    bool operator==(const Step&) const = default;
  };
  using Steps = std::vector<Step>;

  // How long a release waits for the press that would make it a repeat.
  // The two are sent together; on a loaded machine the press has been seen
  // to trail by up to 20 ms.
  static constexpr int kReleaseWaitMs = 50;

  // A press or release of the key at `place` (its scan code) that reads as
  // `virtualKey`, at `time` (milliseconds of the window system's clock).
  // The steps for the audition that are due now, in order.
  Steps Press(int place, int virtualKey, std::uint32_t time);
  Steps Release(int place, int virtualKey, std::uint32_t time);

  // The window system offered the press of the key at `place` to the
  // shortcuts before handing it on. When the press itself never comes, a
  // shortcut took it: the key started nothing, and its release ends nothing.
  void Offered(int place);

  // A release is waiting for its press.
  bool ReleaseWaiting() const { return waiting_.has_value(); }
  // No press came at once: the waiting release is a real one.
  Steps EndWait();
  // The window lost the keyboard: no key counts as down any more.
  void Clear();

 private:
  struct Key {
    int place;
    int virtualKey;  // as the key read at its press
  };
  struct Waiting {
    Key key;
    std::uint32_t time;
  };
  std::vector<Key> down_;
  std::vector<int> offered_;  // the places offered whose press has not come
  std::optional<Waiting> waiting_;
};

}  // namespace zp::platform
