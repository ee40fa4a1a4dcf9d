// Playing the module from the computer keyboard in the real main window:
// keys as the X server delivers them, with Shift and with its auto-repeat.

#include "x/audition_window.h"

namespace zp::testing {
namespace {

TEST_F(AuditionInRealWindow, ShiftDoesNotChangeTheNoteOfAKey) {
  EXPECT_EQ(Play({QStringLiteral("key"), QStringLiteral("2")}), (Messages{kNoteOn49, kNoteOff49}));
  EXPECT_EQ(Play({QStringLiteral("key"), QStringLiteral("shift+2")}), (Messages{kNoteOn49, kNoteOff49}));
}

TEST_F(AuditionInRealWindow, ReleaseEndsWhatThePressStartedWhateverShiftDidInBetween) {
  struct Case {
    const char* name;
    QStringList keys;
  };
  const QString down = QStringLiteral("keydown"), up = QStringLiteral("keyup"), shift = QStringLiteral("Shift_L");
  const QString two = QStringLiteral("2"), comma = QStringLiteral("comma");
  for (const Case& c : {Case{"2, Shift, release 2", {down, two, down, shift, up, two, up, shift}},
                        Case{"Shift, 2, release Shift, release 2", {down, shift, down, two, up, shift, up, two}}}) {
    EXPECT_EQ(Play(c.keys), (Messages{kNoteOn49, kNoteOff49})) << c.name;
  }
  for (const Case& c : {Case{"comma, Shift, release comma", {down, comma, down, shift, up, comma, up, shift}},
                        Case{"Shift, comma, release Shift, release comma", {down, shift, down, comma, up, shift, up, comma}},
                        Case{"Shift, comma, release comma", {down, shift, down, comma, up, comma, up, shift}}}) {
    const Messages sent = Play(c.keys);
    // The sweep down from the centre, then the centre again at the release.
    ASSERT_EQ(sent.size(), 33u) << c.name;
    EXPECT_EQ(sent[31], (Bytes{0xE0, 0, 2})) << c.name;
    EXPECT_EQ(sent.back(), kBendCentre) << c.name;
  }
}

TEST_F(AuditionInRealWindow, AShortcutsLetterEndsNoNoteAndTheLetterAlonePlaysItsNote) {
  const QString down = QStringLiteral("keydown"), up = QStringLiteral("keyup"), ctrl = QStringLiteral("Control_L");
  const QString z = QStringLiteral("z");
  const auto notes = [](const Messages& sent) {
    Messages notes;
    for (const Bytes& m : sent) {
      if (m.size() == 3 && (m[0] & 0xE0) == 0x80) notes.push_back(m);
    }
    return notes;
  };
  // Ctrl+Z is Undo, with nothing to undo.
  EXPECT_EQ(notes(Play({QStringLiteral("key"), QStringLiteral("ctrl+z")})), Messages{});
  // Held until the server repeats it, and Ctrl let go before the letter.
  EXPECT_EQ(notes(Play({down, ctrl, down, z, QStringLiteral("sleep"), QStringLiteral("0.5"), up, ctrl,
                        QStringLiteral("sleep"), QStringLiteral("0.3"), up, z})),
            Messages{});
  EXPECT_EQ(Play({QStringLiteral("key"), z}), (Messages{{0x90, 60, 64}, {0x80, 60, 64}}));
}

}  // namespace
}  // namespace zp::testing
