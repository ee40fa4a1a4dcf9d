// Which virtual key a key of the computer keyboard is, and which presses and
// releases reach the audition.

#include <gtest/gtest.h>

#include "midi/audition.h"
#include "platform/held_keys.h"

namespace {

using zp::platform::HeldKeys;
using Steps = HeldKeys::Steps;

// The rows settle whether symbol or place decides. A symbol that is a key in its own right wins: a
// comma at place 58 is still the comma key. One that is not gives way to the place: '@' at place
// 11 is '2'. With no place to go by, '@' gives 0.
TEST(VirtualKeyFor, ShiftDoesNotChangeAKeysCode) {
  struct Case {
    const char* name;
    int symbol;
    // Tells two keys with one symbol apart: '2' is kNumpad0 + 2 with this set and '2' without it.
    bool keypad;
    int keycode;
    int virtualKey;
  };
  const Case cases[] = {
      {"Q", 'Q', false, 24, 'Q'},
      {"Shift+Q", 'Q', false, 24, 'Q'},
      {"2", '2', false, 11, '2'},
      {"Shift+2 types @", '@', false, 11, '2'},
      {"Shift+0 types )", ')', false, 19, '0'},
      {"Shift+7 on a German keyboard types /", '/', false, 16, '7'},
      {"the 2 key of a French keyboard types e-acute", 0, false, 11, '2'},
      {"comma", ',', false, 59, zp::vk::kComma},
      {"Shift+comma types <", '<', false, 59, zp::vk::kComma},
      {"Shift+full stop types >", '>', false, 60, zp::vk::kPeriod},
      {"comma where a French keyboard has it", ',', false, 58, zp::vk::kComma},
      {"keypad 0", '0', true, 90, zp::vk::kNumpad0},
      {"keypad 2 is no note key", '2', true, 88, zp::vk::kNumpad0 + 2},
      {"keypad decimal point is no bend key", '.', true, 91, zp::vk::kDecimal},
      {"a key typed by the program itself, without a place", '@', false, 0, 0},
      {"A", 'A', false, 38, 'A'},
      {"semicolon", ';', false, 47, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(zp::VirtualKeyFor(c.symbol, c.keypad, c.keycode), c.virtualKey) << c.name;
}

// One key event for HeldKeys, and the steps due at the end of the sequence
// when no press follows the last release.
struct Event {
  bool press;
  int place;
  // May be 0 on a release whose press had a code, as when Shift went down in between; the step
  // expected still carries the press's code.
  int virtualKey;
  std::uint32_t time;
};

// Feeds the events to a fresh HeldKeys and joins the steps of all calls into one list. A release
// is held back at first, so its up step turns up with a later call; the list shows the order of
// steps but not which call gave them.
Steps Play(const std::vector<Event>& events) {
  HeldKeys keys;
  Steps steps;
  for (const Event& e : events) {
    const Steps now = e.press ? keys.Press(e.place, e.virtualKey, e.time) : keys.Release(e.place, e.virtualKey, e.time);
    steps.insert(steps.end(), now.begin(), now.end());
  }
  // Stands for the wait running out: a release at the end of the sequence has no press after it,
  // so its up step comes out here.
  const Steps last = keys.EndWait();
  steps.insert(steps.end(), last.begin(), last.end());
  EXPECT_FALSE(keys.ReleaseWaiting());
  return steps;
}

// A press at the time of the same key's release, or 1 later (793 and 794), is a repeat and adds no
// step; one 40 later (200 and 240) is a new press. Across the wrap, 0xFFFFFFFF to 0 is also a
// distance of 1 in unsigned arithmetic, so it has to count as a repeat too.
TEST(HeldKeys, RepeatsAreKnownFromTheKeysOwnState) {
  constexpr bool P = true, R = false;
  constexpr int kTwo = 11, kQ = 24, kShift = 50, kComma = 59;
  const HeldKeys::Step down2{true, '2'}, up2{false, '2'}, downQ{true, 'Q'}, upQ{false, 'Q'};
  struct Case {
    const char* name;
    std::vector<Event> events;
    Steps steps;
  };
  const Case cases[] = {
      {"a press and its release", {{P, kTwo, '2', 100}, {R, kTwo, '2', 200}}, {down2, up2}},
      {"repeats as a release and a press at one time",
       {{P, kTwo, '2', 100}, {R, kTwo, '2', 760}, {P, kTwo, '2', 760}, {R, kTwo, '2', 793}, {P, kTwo, '2', 794},
        {R, kTwo, '2', 900}},
       {down2, up2}},
      {"repeats as presses alone", {{P, kTwo, '2', 100}, {P, kTwo, '2', 760}, {P, kTwo, '2', 793}, {R, kTwo, '2', 900}},
       {down2, up2}},
      {"pressed again", {{P, kTwo, '2', 100}, {R, kTwo, '2', 200}, {P, kTwo, '2', 240}, {R, kTwo, '2', 300}},
       {down2, up2, down2, up2}},
      {"the release ends what the press started",
       {{P, kTwo, '2', 100}, {P, kShift, 0, 150}, {R, kTwo, 0, 200}, {R, kShift, 0, 250}},
       {down2, {true, 0}, up2, {false, 0}}},
      {"the sweep key released with Shift down",
       {{P, kComma, zp::vk::kComma, 100}, {P, kShift, 0, 150}, {R, kComma, 0, 200}},
       {{true, zp::vk::kComma}, {true, 0}, {false, zp::vk::kComma}}},
      {"another key at the time of a release does not make it a repeat",
       {{P, kTwo, '2', 100}, {R, kTwo, '2', 200}, {P, kQ, 'Q', 200}, {R, kQ, 'Q', 300}}, {down2, up2, downQ, upQ}},
      {"a held key's repeat after another key's release",
       {{P, kTwo, '2', 100}, {P, kQ, 'Q', 150}, {R, kQ, 'Q', 200}, {R, kTwo, '2', 760}, {P, kTwo, '2', 760},
        {R, kTwo, '2', 900}},
       {down2, downQ, upQ, up2}},
      {"a key held before the window had the keyboard plays nothing until its release",
       {{R, kTwo, '2', 760}, {P, kTwo, '2', 760}, {R, kTwo, '2', 793}, {P, kTwo, '2', 793}, {R, kTwo, '2', 900}},
       {up2}},
      {"the clock wraps between a repeat's release and press",
       {{P, kTwo, '2', 0xFFFFFF00u}, {R, kTwo, '2', 0xFFFFFFFFu}, {P, kTwo, '2', 0}, {R, kTwo, '2', 50}},
       {down2, up2}},
  };
  for (const Case& c : cases) EXPECT_EQ(Play(c.events), c.steps) << c.name;
}

TEST(HeldKeys, APressAShortcutTookStartsNothingForItsReleaseToEnd) {
  constexpr int kZ = 52;
  HeldKeys keys;
  // Offered to the shortcuts, taken by one: the press never comes.
  keys.Offered(kZ);
  EXPECT_TRUE(keys.Release(kZ, 'Z', 200).empty());
  // The offer left the key down with code 0, so the release ends 0 and not the 'Z' it came with.
  EXPECT_EQ(keys.EndWait(), (Steps{{false, 0}}));
  // Held, the shortcut repeats: each repeat's press is taken too.
  keys.Offered(kZ);
  keys.Release(kZ, 'Z', 700);
  keys.Offered(kZ);
  keys.Release(kZ, 'Z', 733);
  EXPECT_EQ(keys.EndWait(), (Steps{{false, 0}}));
  // Held on once the shortcut's modifier is let go, it stays a key that plays nothing.
  keys.Offered(kZ);
  keys.Release(kZ, 'Z', 800);
  // Same time as the release before it, so this is a repeat of a key that is down with code 0, and
  // gives no down step.
  EXPECT_TRUE(keys.Press(kZ, 'Z', 800).empty());
  EXPECT_EQ(keys.Release(kZ, 'Z', 900), Steps{});
  EXPECT_EQ(keys.EndWait(), (Steps{{false, 0}}));
  // Offered and then pressed: the key plays.
  keys.Offered(kZ);
  EXPECT_EQ(keys.Press(kZ, 'Z', 1000), (Steps{{true, 'Z'}}));
  keys.Release(kZ, 'Z', 1100);
  EXPECT_EQ(keys.EndWait(), (Steps{{false, 'Z'}}));
  // The window lost the keyboard: what was offered is forgotten.
  keys.Offered(kZ);
  keys.Clear();
  keys.Release(kZ, 'Z', 1200);
  // With the offer forgotten there is no press on record, so the release goes by its own code; a
  // remembered offer would have given 0.
  EXPECT_EQ(keys.EndWait(), (Steps{{false, 'Z'}}));
}

TEST(HeldKeys, AReleaseWaitsForItsRepeatAndClearForgetsEveryKey) {
  HeldKeys keys;
  EXPECT_EQ(keys.Press(11, '2', 100), (Steps{{true, '2'}}));
  EXPECT_TRUE(keys.Release(11, '2', 200).empty());
  EXPECT_TRUE(keys.ReleaseWaiting());
  EXPECT_EQ(keys.EndWait(), (Steps{{false, '2'}}));
  EXPECT_TRUE(keys.EndWait().empty());

  keys.Press(11, '2', 300);
  keys.Clear();  // the key went up in another window
  // Without Clear this would be a second press of a key still down, which counts as a repeat and
  // gives no step.
  EXPECT_EQ(keys.Press(11, '2', 900), (Steps{{true, '2'}}));
}

}  // namespace
