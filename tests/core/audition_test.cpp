// The computer-keyboard audition, the Keyboard dialog's piano rules and the
// MIDI settings written after MIDI Setup.

#include <gtest/gtest.h>

#include "midi/audition.h"
#include "midi/midi_settings.h"
#include "midi/piano_player.h"
#include "support/recording_midi.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the exact MIDI bytes that typed keys, piano drags and effect levels produce. They go
// through a real MidiOutput into a recording backend, and the tests read its list of sent messages
// from the front or the back. The fixture's KeyboardState carries velocity and effect levels from
// one call to the next. The hit tests and note arithmetic need no MIDI at all, and the settings
// test works on a scratch ini file. The user interface class only counts warnings, so that a test
// can show that none appeared.
class QuietUi : public zp::MidiOutputUi {
 public:
  void ShowMidiWarning(std::string_view) override { ++warnings; }
  void SetAllNotesOffEnabled(bool) override {}
  int warnings = 0;
};

struct Audition : ::testing::Test {
  void SetUp() override { out.SetPortSetting(1); }
  zp::testing::RecordingMidiBackend backend;
  QuietUi ui;
  // Members are built in declaration order, so backend and ui have to stand above the output that
  // is handed them.
  zp::MidiOutput out{backend, ui};
  zp::KeyboardState state;
};

TEST_F(Audition, NoteKeysPlayAtTheOctavePosition) {
  EXPECT_TRUE(zp::AuditionKeyDown('Q', out, state));
  EXPECT_TRUE(zp::AuditionKeyUp('Q', out, state));
  EXPECT_EQ(backend.sent, (std::vector<Bytes>{{0x90, 48, 64}, {0x80, 48, 64}}));
  struct Case {
    int key, octave, note;
  };
  // The Q row starts at 12 + 12 * octave and the Z row an octave higher: Q at 0 is 12, Z at 3 is
  // 60, and M at 6 is 96 + 11 = 107.
  for (const Case c : {Case{'M', 6, 107}, Case{'Q', 0, 12}, Case{'2', 3, 49}, Case{'Z', 3, 60}, Case{'J', 3, 70}}) {
    EXPECT_EQ(zp::KeyToNote(c.key, c.octave), c.note) << char(c.key);
  }
  // 0 is the answer for a key that plays no note.
  EXPECT_EQ(zp::KeyToNote('A', 3), 0);
  // The channel counts from 0 here, so 4 turns the note-on status 0x90 into 0x94.
  out.SetMidiChannel(4);
  backend.sent.clear();
  state.velocity = 100;
  zp::AuditionKeyDown('W', out, state);
  EXPECT_EQ(backend.sent.front(), (Bytes{0x94, 50, 100}));
}

TEST_F(Audition, SweepKeys) {
  EXPECT_FALSE(zp::AuditionKeyDown(zp::vk::kComma, out, state));
  // The last byte falls from 64 to 2; in steps of 2 that is (64 - 2) / 2 + 1 = 32 messages. The
  // key answers false all the same, so the return value does not tell whether anything was sent.
  ASSERT_EQ(backend.sent.size(), 32u);
  EXPECT_EQ(backend.sent.front(), (Bytes{0xE0, 0, 64}));
  EXPECT_EQ(backend.sent.back(), (Bytes{0xE0, 0, 2}));
  EXPECT_FALSE(zp::AuditionKeyUp(zp::vk::kComma, out, state));
  EXPECT_EQ(backend.sent.back(), (Bytes{0xE0, 0, 64}));

  backend.sent.clear();
  EXPECT_FALSE(zp::AuditionKeyDown(zp::vk::kPeriod, out, state));
  ASSERT_EQ(backend.sent.size(), 32u);
  EXPECT_EQ(backend.sent.back(), (Bytes{0xE0, 0, 126}));

  backend.sent.clear();
  EXPECT_FALSE(zp::AuditionKeyDown('O', out, state));
  // From 1 to 125 in steps of 2: 124 / 2 + 1 = 63 messages.
  ASSERT_EQ(backend.sent.size(), 63u);
  EXPECT_EQ(backend.sent.front(), (Bytes{0xB0, 2, 1}));
  EXPECT_EQ(backend.sent.back(), (Bytes{0xB0, 2, 125}));
  EXPECT_FALSE(zp::AuditionKeyUp('P', out, state));
  EXPECT_EQ(backend.sent.back(), (Bytes{0xB0, 1, 0}));

  backend.sent.clear();
  EXPECT_TRUE(zp::AuditionKeyDown(zp::vk::kNumpad0, out, state));
  ASSERT_EQ(backend.sent.size(), 63u);
  EXPECT_EQ(backend.sent.back(), (Bytes{0xD0, 125}));
  EXPECT_TRUE(zp::AuditionKeyUp('0', out, state));
  EXPECT_EQ(backend.sent.back(), (Bytes{0xD0, 0}));
  EXPECT_FALSE(zp::AuditionKeyDown('A', out, state));
}

TEST_F(Audition, NoneSendsNothingButNoteKeysAreStillTaken) {
  out.SetPortSetting(0);
  EXPECT_TRUE(zp::AuditionKeyDown('Q', out, state));
  EXPECT_TRUE(zp::AuditionKeyUp('Q', out, state));
  EXPECT_TRUE(backend.sent.empty());
  EXPECT_EQ(ui.warnings, 0);
}

TEST_F(Audition, EffectLevelsGoToSixteenChannels) {
  zp::SendEffectLevels(out, state, 41, 0);
  ASSERT_EQ(backend.sent.size(), 16u);
  for (int n = 0; n < 16; ++n) EXPECT_EQ(backend.sent[n], (Bytes{static_cast<std::uint8_t>(0xB0 + n), 0x5B, 41}));
  EXPECT_EQ(state.levels.reverbLevel, 41);
  zp::SendEffectLevels(out, state, 9, 1);
  EXPECT_EQ(state.levels.chorusLevel, 9);
  EXPECT_EQ(backend.sent.back(), (Bytes{0xBF, 93, 9}));
}

TEST(PianoKeys, HitTestNotesAndMarks) {
  EXPECT_EQ(zp::HitTestPiano(3, 10, 3), (zp::KeyHit{0, 0}));   // C, upper part
  EXPECT_EQ(zp::HitTestPiano(3, 30, 3), (zp::KeyHit{0, 1}));   // C, lower part
  EXPECT_EQ(zp::HitTestPiano(8, 10, 3), (zp::KeyHit{0, 2}));   // C#
  EXPECT_EQ(zp::HitTestPiano(56 + 3, 10, 3), (zp::KeyHit{1, 0}));
  EXPECT_EQ(zp::NoteOfKey({0, 2}, 3), 37);
  EXPECT_EQ(zp::NoteOfKey({4, 18}, 3), 12 * 7 + 11);
  EXPECT_FALSE(zp::HitTestPiano(300, 10, 3).has_value());
  // At the top position the fifth octave ends at G: no G# beside it.
  EXPECT_EQ(zp::HitTestPiano(4 * 56 + 38, 10, 6), (zp::KeyHit{4, 11}));
  // 12 * (6 + 4) + 7 = 127 is the highest MIDI note; a G# here would need 128.
  EXPECT_EQ(zp::NoteOfKey({4, 11}, 6), 127);
  EXPECT_FALSE(zp::HitTestPiano(4 * 56 + 45, 10, 6).has_value());
  const auto marks = zp::MarkRects({1, 3}, 3);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].left, 56 + 12);
  EXPECT_EQ(marks[1].left, 56 + 10);
  EXPECT_EQ(zp::MarkRects({0, 2}, 3).size(), 1u);
  EXPECT_EQ(zp::MarkRects({4, 11}, 6)[0].right, 4 * 56 + 39);  // KBDT 1001's wider G
}

TEST_F(Audition, PianoDragRules) {
  zp::PianoPlayer piano(out, state);
  piano.Press(3, 10, 36);  // C 3, upper part
  EXPECT_EQ(backend.sent, (std::vector<Bytes>{{0x90, 36, 64}}));
  piano.Move(3, 30, 281, 36);  // the lower part of the same key: nothing
  EXPECT_EQ(backend.sent.size(), 1u);
  piano.Move(12, 30, 281, 36);  // D: the C goes off first
  // The piano ends a note with a note-on of velocity 0, where the typed keys send 0x80.
  EXPECT_EQ(backend.sent, (std::vector<Bytes>{{0x90, 36, 64}, {0x90, 36, 0}, {0x90, 38, 64}}));
  EXPECT_EQ(piano.NoteText(), "D 2");
  piano.Move(12, 35, 281, 36);  // left the usable area: released, drag over
  EXPECT_EQ(backend.sent.back(), (Bytes{0x90, 38, 0}));
  EXPECT_FALSE(piano.Dragging());
  // The pointer is over the keys again, but a drag that has ended starts anew only with Press.
  piano.Move(20, 10, 281, 36);
  EXPECT_EQ(backend.sent.size(), 4u);
  piano.Press(3, 34, 36);  // the 2-pixel strip below plays nothing
  EXPECT_EQ(backend.sent.size(), 4u);
  EXPECT_FALSE(piano.Dragging());
  piano.Press(3, 10, 36);
  piano.Release();
  EXPECT_EQ(backend.sent.back(), (Bytes{0x90, 36, 0}));
  EXPECT_TRUE(piano.NoteText().empty());
}

TEST(WriteMidiSettings, ChannelWrittenOnlyWhenItChanges) {
  TempDir dir;
  const zp::platform::ProfileFile ini(dir.File("vxzp.ini"));
  // 17 differs from the channel 1 passed below, so the first call has to write the key.
  int stored = 17;  // read as 17, used as channel 1
  zp::WriteMidiSettings(ini, 2, 1, stored);
  EXPECT_EQ(ini.GetString("ZP-40 Voxandel", "MIDIChannel", ""), "1");
  EXPECT_EQ(ini.GetString("ZP-40 Voxandel", "MIDIPort", ""), "2");
  zp::WriteMidiSettings(ini, 2, 5, stored);
  EXPECT_EQ(ini.GetString("ZP-40 Voxandel", "MIDIChannel", ""), "5");
  zp::WriteMidiSettings(ini, 0, 1, stored);
  EXPECT_EQ(ini.GetString("ZP-40 Voxandel", "MIDIChannel", ""), "1");
  EXPECT_EQ(ini.GetString("ZP-40 Voxandel", "MIDIPort", ""), "0");
  // The file now lacks MIDIPort. The call below adds it although the port is 0 as in the call
  // before, so writing the port does not depend on a change.
  WriteText(ini.Path(), "[ZP-40 Voxandel]\nMIDIChannel=1\n");
  zp::WriteMidiSettings(ini, 0, 1, stored);  // unchanged: not rewritten
  EXPECT_EQ(ReadText(ini.Path()), "[ZP-40 Voxandel]\nMIDIChannel=1\nMIDIPort=0\n");
}

}  // namespace
