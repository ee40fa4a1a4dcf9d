// The audition from the main window's keys, the Keyboard dialog and MIDI Setup.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include "editor_fixture.h"
#include "files/program_browser.h"
#include "midi/keyboard_dialog.h"
#include "midi/midi_setup_dialog.h"
#include "dialogs/param_dialog.h"
#include "resources/menu_table.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Settings go to the file before StartEditor(), since the editor takes its port from them at
// start. The fixture's midi.sent then records the outgoing messages, which the tests compare byte
// for byte.
class Keyboard : public EditorFixture {
 protected:
  // The start sends MIDI of its own, so the record is cleared last and a test sees just the
  // messages it caused.
  void StartWithPort() {
    WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
    StartEditor();
    midi.sent.clear();
  }
  // The cast is not checked, so the id must belong to a QLabel of the dialog; another control's id
  // would dereference null.
  QString LabelText(KeyboardDialog* d, int id) { return qobject_cast<QLabel*>(d->Control(id))->text(); }
};

// Auto-repeat arrives as release and press pairs flagged as repeats. Three such pairs between the
// real press and the real release must add no message, or a held key would retrigger its note.
TEST_F(Keyboard, HeldKeyPlaysOneNote) {
  StartWithPort();
  QWidget* w = app->Window();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
  QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"), true);
  QKeyEvent repeatPress(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"), true);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
  QApplication::sendEvent(w, &press);
  for (int i = 0; i < 3; ++i) {
    QApplication::sendEvent(w, &repeatRelease);
    QApplication::sendEvent(w, &repeatPress);
  }
  QApplication::sendEvent(w, &release);
  // A release is not settled at once, because a repeat press may follow it. The note off can
  // therefore come from the event loop, and the comparison has to wait until nothing is pending.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !app->Window()->KeyReleaseWaiting(); }));
  // 0x90 is note on and 0x80 note off, both on the first channel; Q is note 48 at the default
  // octave, with velocity 64.
  EXPECT_EQ(midi.sent, (std::vector<Bytes>{{0x90, 48, 64}, {0x80, 48, 64}}));
}

// The notes that went out, on or off, in order.
std::vector<Bytes> Notes(const std::vector<Bytes>& sent) {
  std::vector<Bytes> notes;
  for (const Bytes& m : sent) {
    // The mask drops the channel and the bit that tells on from off: 0x80 to 0x9F give 0x80, while
    // a controller such as 0xB0 gives 0xA0 and is left out. The size test comes first, so an empty
    // message is not indexed.
    if (m.size() == 3 && (m[0] & 0xE0) == 0x80) notes.push_back(m);
  }
  return notes;
}

// Each letter is tried twice, with Ctrl and then alone. The second half shows that a swallowed
// shortcut leaves no state behind that would mute the plain key.
TEST_F(Keyboard, AShortcutsLetterPlaysNothingAndTheLetterAloneStillPlays) {
  struct Case {
    const char* name;
    Qt::Key key;
    std::uint8_t note;  // what the letter alone plays
  };
  const Case cases[] = {
      {"Ctrl+Z", Qt::Key_Z, 60}, {"Ctrl+Y", Qt::Key_Y, 57}, {"Ctrl+S", Qt::Key_S, 61},
      {"Ctrl+U", Qt::Key_U, 59}, {"Ctrl+B", Qt::Key_B, 67},
  };
  StartWithPort();
  // Keys go where Qt sends them: the panel that holds the focus, and from it
  // up to the main window.
  const auto keyWidget = [&] {
    // Looked up afresh for each event, because a command may move the focus between press and
    // release. When the focus is nowhere or in another window, the main window takes the key.
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == app->Window() ? focus : static_cast<QWidget*>(app->Window());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    midi.sent.clear();
    QTest::keyPress(keyWidget(), c.key, Qt::ControlModifier);
    QTest::keyRelease(keyWidget(), c.key, Qt::ControlModifier);
    // The release must be settled before the check, or a late note off would be missed here and
    // land in the record of the plain letter below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->Window()->KeyReleaseWaiting(); }));
    // Filtered through Notes(), so other MIDI traffic that a command causes does not fail the
    // case.
    EXPECT_EQ(Notes(midi.sent), std::vector<Bytes>{});

    // Back from whatever window the command opened.
    if (ProgramBrowser* browser = app->Browser()) browser->close();
    // The command may have left another window active. Waiting for the main window to be active
    // again lets the plain key start from the same state in each case.
    app->Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->Window()));
    midi.sent.clear();
    QTest::keyPress(keyWidget(), c.key);
    QTest::keyRelease(keyWidget(), c.key);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->Window()->KeyReleaseWaiting(); }));
    EXPECT_EQ(Notes(midi.sent), (std::vector<Bytes>{{0x90, c.note, 64}, {0x80, c.note, 64}}));
  }
}

// A key event as Qt makes it from the X server's: the key is the symbol it
// types with the modifiers held, the scan code its place on the keyboard.
struct XKeyEvent {
  QEvent::Type type;
  int key;
  Qt::KeyboardModifiers modifiers;
  // Ties a release to its press when the symbol has changed in between, as when 2 goes down and @
  // comes up.
  quint32 scanCode;
  // Becomes the event's timestamp in milliseconds. A release and a press with the same time are
  // one auto-repeat step.
  ulong time;
  bool flaggedRepeat = false;  // Qt's guess
};

// Notes and bends must be matched by the key's place, not its symbol, and repeats must be
// recognised even where Qt's flag is missing.
TEST_F(Keyboard, KeysAsTheXServerDeliversThem) {
  constexpr auto P = QEvent::KeyPress, R = QEvent::KeyRelease;
  constexpr auto kNone = Qt::NoModifier, kShift = Qt::ShiftModifier;
  constexpr quint32 kShiftPlace = 50, kTwoPlace = 11, kCommaPlace = 59;
  const Bytes on49{0x90, 49, 64}, off49{0x80, 49, 64};
  std::vector<Bytes> bendDown;
  // A pitch bend message is 0xE0, low byte, high byte. Holding the comma steps the high byte from
  // 64 down to 2 in twos, which is 32 messages; the centre sent at the release makes 33.
  for (int v = 64; v >= 2; v -= 2) bendDown.push_back({0xE0, 0, static_cast<std::uint8_t>(v)});
  bendDown.push_back({0xE0, 0, 64});  // the centre at the release
  struct Case {
    const char* name;
    std::vector<XKeyEvent> events;
    std::vector<Bytes> sent;
  };
  // Times decide the repeat cases. In the unrecognised repeat, release and press both carry 800,
  // so the note holds until the release at 850, which no press follows. In "pressed twice" the
  // release at 200 and the press at 300 differ, so two notes are due. Where only presses repeat,
  // the second and third must be ignored because the place is already down.
  const Case cases[] = {
      {"Shift+2 types @ and plays the note of 2",
       {{P, Qt::Key_Shift, kShift, kShiftPlace, 10}, {P, Qt::Key_At, kShift, kTwoPlace, 20},
        {R, Qt::Key_Shift, kNone, kShiftPlace, 30}, {R, Qt::Key_2, kNone, kTwoPlace, 40}},
       {on49, off49}},
      {"2 released as @ with Shift down",
       {{P, Qt::Key_2, kNone, kTwoPlace, 10}, {P, Qt::Key_Shift, kShift, kShiftPlace, 20},
        {R, Qt::Key_At, kShift, kTwoPlace, 30}, {R, Qt::Key_Shift, kNone, kShiftPlace, 40}},
       {on49, off49}},
      {"comma released as < with Shift down",
       {{P, Qt::Key_Comma, kNone, kCommaPlace, 10}, {P, Qt::Key_Shift, kShift, kShiftPlace, 20},
        {R, Qt::Key_Less, kShift, kCommaPlace, 30}, {R, Qt::Key_Shift, kNone, kShiftPlace, 40}},
       bendDown},
      {"a repeat Qt did not recognise",
       {{P, Qt::Key_2, kNone, kTwoPlace, 100}, {R, Qt::Key_2, kNone, kTwoPlace, 800},
        {P, Qt::Key_2, kNone, kTwoPlace, 800}, {R, Qt::Key_2, kNone, kTwoPlace, 833, true},
        {P, Qt::Key_2, kNone, kTwoPlace, 833, true}, {R, Qt::Key_2, kNone, kTwoPlace, 850}},
       {on49, off49}},
      {"repeats as presses alone",
       {{P, Qt::Key_2, kNone, kTwoPlace, 100}, {P, Qt::Key_2, kNone, kTwoPlace, 800},
        {P, Qt::Key_2, kNone, kTwoPlace, 833}, {R, Qt::Key_2, kNone, kTwoPlace, 850}},
       {on49, off49}},
      {"pressed twice",
       {{P, Qt::Key_2, kNone, kTwoPlace, 100}, {R, Qt::Key_2, kNone, kTwoPlace, 200},
        {P, Qt::Key_2, kNone, kTwoPlace, 300}, {R, Qt::Key_2, kNone, kTwoPlace, 400}},
       {on49, off49, on49, off49}},
  };
  StartWithPort();
  for (const Case& c : cases) {
    midi.sent.clear();
    for (const XKeyEvent& x : c.events) {
      // Printable keys get their character as text, so Key_2 (0x32) gives "2". Key_Shift lies far
      // above 0x7F and gets none.
      const QString text = x.key < 0x7F ? QString(QChar(x.key)).toLower() : QString();
      // This longer constructor is the one that takes a native scan code; the virtual key and the
      // native modifiers stay 0.
      QKeyEvent event(x.type, x.key, x.modifiers, x.scanCode, 0, 0, text, x.flaggedRepeat);
      // The constructor has no parameter for the time, so it is set before the event is sent.
      event.setTimestamp(x.time);
      // sendEvent() delivers at once and no event loop turn comes between the events of a case. A
      // pending release is thus judged by what the next event carries, not by how much real time
      // has passed.
      QApplication::sendEvent(app->Window(), &event);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->Window()->KeyReleaseWaiting(); })) << c.name;
    EXPECT_EQ(midi.sent, c.sent) << c.name;
  }
}

// The main window's button and the menu command must lead to the same single dialog.
TEST_F(Keyboard, ButtonOpensOneDialogWithAllNotesOffAroundIt) {
  StartWithPort();
  QTest::mouseClick(qobject_cast<QWidget*>(FindControl(app->Window(), 255)), Qt::LeftButton);
  ASSERT_NE(app->Keyboard(), nullptr);
  // The same count as the All Notes Off command sends, so notes held from before do not hang when
  // the dialog opens.
  EXPECT_EQ(midi.sent.size(), 32u);
  KeyboardDialog* first = app->Keyboard();
  app->OnCommand(res::kCmdKeyboard);
  EXPECT_EQ(app->Keyboard(), first);
  EXPECT_EQ(midi.sent.size(), 32u);  // a second open only activates it
  // The default range is five octaves, from C 2 (note 36) to B 6 (note 95), counting C -1 as note
  // 0.
  EXPECT_EQ(LabelText(first, 5), "C 2");
  EXPECT_EQ(LabelText(first, 6), "B 6");
}

// The command belongs to the main window, but its shortcut has to work from the dialog too.
TEST_F(Keyboard, AcceleratorsWorkWhileTheDialogIsActive) {
  StartWithPort();
  app->OpenKeyboardDialog();
  KeyboardDialog* d = app->Keyboard();
  d->activateWindow();
  // Shortcuts are matched against the active window, so the key must not be sent before the dialog
  // is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(d));
  midi.sent.clear();
  QTest::keyClick(d, Qt::Key_A, Qt::ControlModifier);  // All Notes Off
  EXPECT_EQ(midi.sent.size(), 32u);
}

// Control 4 moves the octave, 7 the velocity and 11 the reverb; the labels next to them must
// follow each step.
TEST_F(Keyboard, OctaveLabelsAndReverbStep) {
  StartWithPort();
  app->OpenKeyboardDialog();
  KeyboardDialog* d = app->Keyboard();
  // Position 0 puts the lowest key at note 0, so five octaves end at note 59, B 3. Each position
  // adds 12.
  d->Scroll(4, KeyboardDialog::Step::Thumb, 0);
  EXPECT_EQ(LabelText(d, 5), "C -1");
  EXPECT_EQ(LabelText(d, 6), "B 3");
  // Position 6 starts at note 72. Five full octaves would end at 131, beyond the MIDI limit of
  // 127, so the label stops at G 9, which is note 127.
  d->Scroll(4, KeyboardDialog::Step::Thumb, 6);
  EXPECT_EQ(LabelText(d, 5), "C 5");
  EXPECT_EQ(LabelText(d, 6), "G 9");
  EXPECT_EQ(app->KeyboardSettings().octavePosition, 6);
  // The computer keyboard follows the dialog's octave.
  midi.sent.clear();
  // M lies 11 semitones above Z, which is note 60 at the default position 3. Position 6 is three
  // octaves higher: 60 + 11 + 36 = 107.
  QTest::keyClick(app->Window(), Qt::Key_M);
  EXPECT_EQ(midi.sent.front(), (Bytes{0x90, 107, 64}));

  midi.sent.clear();
  d->Scroll(11, KeyboardDialog::Step::LineRight);
  // Reverb goes out once for each of the 16 channels. The count is asserted first because the loop
  // below indexes the record.
  ASSERT_EQ(midi.sent.size(), 16u);
  // 0xB0 + n is a control change on channel n, and controller 0x5B is the reverb send level.
  for (int n = 0; n < 16; ++n) EXPECT_EQ(midi.sent[n], (Bytes{static_cast<std::uint8_t>(0xB0 + n), 0x5B, 41}));
  EXPECT_EQ(LabelText(d, 12), "41");
  // A page is 10 steps, which takes the velocity from 64 to 54.
  d->Scroll(7, KeyboardDialog::Step::PageLeft);
  EXPECT_EQ(app->KeyboardSettings().velocity, 54);
  EXPECT_EQ(LabelText(d, 8), "54");
}

TEST_F(Keyboard, PianoUnderTheMouse) {
  StartWithPort();
  app->OpenKeyboardDialog();
  KeyboardDialog* d = app->Keyboard();
  // Mouse positions are turned into keys by the piano's geometry, so the dialog has to be on
  // screen first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  QWidget* piano = d->Piano();
  midi.sent.clear();
  // The point (3, 10) lies on the lowest key, C 2, which is note 36.
  QTest::mousePress(piano, Qt::LeftButton, {}, QPoint(3, 10));
  EXPECT_EQ(LabelText(d, 10), "C 2");
  EXPECT_EQ(piano->cursor().shape(), Qt::PointingHandCursor);
  // Dragging with the button held slides to D, note 38: the old note ends before the new one
  // begins.
  QTest::mouseMove(piano, QPoint(12, 30));
  QTest::mouseRelease(piano, Qt::LeftButton, {}, QPoint(12, 30));
  // The piano ends a note with a note on of velocity 0, unlike the computer keys, which send 0x80.
  // MIDI receivers treat both as note off.
  EXPECT_EQ(midi.sent, (std::vector<Bytes>{{0x90, 36, 64}, {0x90, 36, 0}, {0x90, 38, 64}, {0x90, 38, 0}}));
  EXPECT_TRUE(LabelText(d, 10).isEmpty());
}

TEST_F(Keyboard, ParameterDialogKeyboardButtonOpensIt) {
  StartWithPort();
  // The hook runs while the parameter dialog is open, so it must be set before OpenPanelDialog().
  // 255 is also the id of the main window's keyboard button.
  modal.onRun = [&](QDialog& dialog) {
    static_cast<ParamDialog&>(dialog).Command(255);
    EXPECT_NE(app->Keyboard(), nullptr);
    static_cast<ParamDialog&>(dialog).Command(2);
  };
  app->OpenPanelDialog(104);
  // The Keyboard dialog has to outlive the parameter dialog it was opened from.
  EXPECT_NE(app->Keyboard(), nullptr);
}

// Records whether the window system blocked a window for a modal dialog.
class BlockWatch : public QObject {
 public:
  bool blocked = false;
  // Keeps the latest state, as Qt reports the start and the end of a block separately. Returning
  // false lets the events go on to the watched window.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::WindowBlocked) blocked = true;
    if (e->type() == QEvent::WindowUnblocked) blocked = false;
    return false;
  }
};

// The parameter dialog must block the main window yet leave the Keyboard dialog usable, so that a
// sound can be tried while it is edited.
TEST_F(Keyboard, PlayableWhileAParameterDialogIsOpen) {
  StartWithPort();
  app->OpenKeyboardDialog();
  KeyboardDialog* keyboard = app->Keyboard();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(keyboard));
  BlockWatch keyboardWatch, mainWatch;
  // Both filters go in before the parameter dialog is shown, because the block is reported at that
  // moment and could not be seen afterwards.
  keyboard->installEventFilter(&keyboardWatch);
  app->Window()->installEventFilter(&mainWatch);
  modal.onRun = [&](QDialog& dialog) {
    dialog.show();  // with the modality the editor runs it with
    // An ASSERT inside this lambda leaves the lambda alone; the test body carries on after
    // OpenPanelDialog() returns.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(mainWatch.blocked);
    EXPECT_FALSE(keyboardWatch.blocked);
    midi.sent.clear();
    QTest::mousePress(keyboard->Piano(), Qt::LeftButton, {}, QPoint(3, 10));
    QTest::mouseRelease(keyboard->Piano(), Qt::LeftButton, {}, QPoint(3, 10));
    EXPECT_EQ(midi.sent, (std::vector<Bytes>{{0x90, 36, 64}, {0x90, 36, 0}}));
    static_cast<ParamDialog&>(dialog).Command(2);
  };
  app->OpenPanelDialog(104);
}

TEST_F(Keyboard, ClosedDialogKeepsItsPlace) {
  StartWithPort();
  app->OpenKeyboardDialog();
  app->Keyboard()->move(200, 150);
  // Read back rather than taken as (200, 150), since a window manager may place the window
  // elsewhere.
  const QPoint at = app->Keyboard()->pos();
  QTest::mouseClick(app->Keyboard()->Control(1), Qt::LeftButton);
  QTest::qWait(20);  // an event loop turn deletes the closed dialog
  EXPECT_EQ(app->Keyboard(), nullptr);
  app->OpenKeyboardDialog();
  EXPECT_EQ(app->Keyboard()->pos(), at);
}

// These tests act on the setup dialog from modal.onRun, which is set before the command that opens
// it, and check the settings file and the MIDI state once the command returns.
class MidiSetup : public EditorFixture {};

TEST_F(MidiSetup, ShowsPortsAndChannelAndWritesOnOk) {
  // 17 is outside the channels 1 to 16, so the dialog has to fall back to showing channel 1.
  WriteSettings("[ZP-40 Voxandel]\nMIDIChannel=17\n");
  StartEditor();
  modal.onRun = [&](QDialog& dialog) {
    auto& d = static_cast<MidiSetupDialog&>(dialog);
    auto* ports = qobject_cast<QComboBox*>(d.Control(7));
    // The entries are None, the two ports and MIDI Mapper. An entry's index is also its port
    // setting, with 0 for None.
    ASSERT_EQ(ports->count(), 4);
    EXPECT_EQ(ports->itemText(0), "None");
    EXPECT_EQ(ports->itemText(1), "Port A");
    EXPECT_EQ(ports->itemText(3), "MIDI Mapper");
    EXPECT_EQ(ports->currentIndex(), 0);
    EXPECT_EQ(qobject_cast<QLabel*>(d.Control(4))->text(), "1");
    // The channel row is inside the dialog, where the user can see it.
    EXPECT_LE(d.Control(3)->geometry().bottom(), d.height());
    // Entry 2 is Port B, which is expected as MIDIPort=2 in the file and as port setting 2 in use.
    ports->setCurrentIndex(2);
    d.accept();
  };
  QTest::keyClick(app->Window(), Qt::Key_M, Qt::ControlModifier);
  ASSERT_EQ(modal.titles.back(), "MIDI Setup");
  EXPECT_TRUE(SettingsText().contains("MIDIPort=2"));
  EXPECT_TRUE(SettingsText().contains("MIDIChannel=1"));  // differs from the 17 held
  EXPECT_EQ(app->Midi().GetPortSetting(), 2);
  EXPECT_TRUE(app->Midi().IsOpen());
  // The program goes out after the dialog, and last: the M's release ends nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !app->Window()->KeyReleaseWaiting(); }));
  ASSERT_GE(midi.sent.size(), 1u);
  // The program message is 138 bytes long; being last, it reaches the newly opened port after
  // everything else.
  EXPECT_EQ(midi.sent.back().size(), 138u);

  modal.onRun = [&](QDialog& dialog) {
    auto& d = static_cast<MidiSetupDialog&>(dialog);
    d.ScrollChannel(MidiSetupDialog::Step::PageRight);
    d.ScrollChannel(MidiSetupDialog::Step::LineRight);
    EXPECT_EQ(qobject_cast<QLabel*>(d.Control(4))->text(), "5");
    d.accept();
  };
  app->OnCommand(res::kCmdMidiSetup);
  EXPECT_TRUE(SettingsText().contains("MIDIChannel=5"));
  // The file and the label count channels from 1, the MIDI object from 0.
  EXPECT_EQ(app->Midi().GetMidiChannel(), 4);
  EXPECT_EQ(app->Registry().Count(), 0u);
}

// The port is closed while the dialog is up, so Cancel also has to open it again and resend the
// program, without taking over the edits made.
TEST_F(MidiSetup, CancelChangesNothingButReopensAndSends) {
  WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\nMIDIChannel=3\n");
  StartEditor();
  const QString before = SettingsText();
  midi.events.clear();
  midi.sent.clear();
  modal.onRun = [&](QDialog& dialog) {
    auto& d = static_cast<MidiSetupDialog&>(dialog);
    qobject_cast<QComboBox*>(d.Control(7))->setCurrentIndex(0);
    d.ScrollChannel(MidiSetupDialog::Step::LineRight);
    d.reject();
  };
  app->OnCommand(res::kCmdMidiSetup);
  EXPECT_EQ(SettingsText(), before);
  EXPECT_EQ(app->Midi().GetMidiChannel(), 2);
  // Devices are opened by an index from 0, so port setting 1 becomes "open 0".
  EXPECT_EQ(midi.events, (std::vector<std::string>{"close", "open 0"}));
  EXPECT_EQ(midi.sent.back().size(), 138u);
}

// A port that will not open now (a JACK server restarting, say) is None for
// this run, but the choice is kept for the next start.
TEST_F(MidiSetup, ChosenPortThatFailsToOpenIsStoredAsChosenAndTheMenuStaysEnabled) {
  StartEditor();
  // Set after the start, so that the failure belongs to the port chosen in the dialog.
  midi.failOpen = true;
  modal.onRun = [&](QDialog& dialog) {
    qobject_cast<QComboBox*>(static_cast<MidiSetupDialog&>(dialog).Control(7))->setCurrentIndex(1);
    dialog.accept();
  };
  app->OnCommand(res::kCmdMidiSetup);
  // The line end in the search text keeps a number such as 12 from passing as 1.
  EXPECT_TRUE(SettingsText().contains("MIDIPort=1\n")) << SettingsText().toStdString();
  EXPECT_TRUE(SettingsText().contains("MIDIPortName=Port A\n")) << SettingsText().toStdString();
  // The setting in use falls back to None while the file keeps the choice, so the two differ on
  // purpose.
  EXPECT_EQ(app->Midi().GetPortSetting(), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);  // the reopen after the dialog is silent
  EXPECT_EQ(boxes.shown[0].text, "Cannot open MIDI output device.");
  EXPECT_TRUE(app->CommandAction(res::kCmdAllNotesOff)->isEnabled());
}

// The fallback to None applies to this run only: the stored number must survive a failed start.
TEST_F(MidiSetup, PortThatFailsToOpenAtStartLeavesTheMenuEnabledAndTheFileAlone) {
  WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
  midi.failOpen = true;
  StartEditor();
  EXPECT_EQ(app->Midi().GetPortSetting(), 0);
  EXPECT_TRUE(app->CommandAction(res::kCmdAllNotesOff)->isEnabled());
  EXPECT_TRUE(SettingsText().contains("MIDIPort=1"));
}

TEST_F(MidiSetup, SendNewestOnlyIsOffUntilCheckedAndKeptInTheSettingsFile) {
  WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
  StartEditor();
  EXPECT_FALSE(app->Midi().SendNewestOnly());
  const auto run = [&](bool shown, bool chosen) {
    // The two flags are copied because the hook stays stored in modal after run() has returned and
    // its parameters are gone.
    modal.onRun = [&, shown, chosen](QDialog& dialog) {
      auto& d = static_cast<MidiSetupDialog&>(dialog);
      auto* box = qobject_cast<QCheckBox*>(d.Control(8));
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text(), "&Send newest only");
      EXPECT_EQ(box->isChecked(), shown);
      // Below the channel row, inside the dialog.
      EXPECT_GT(box->geometry().top(), d.Control(3)->geometry().bottom());
      EXPECT_LE(box->geometry().bottom(), d.height());
      box->setChecked(chosen);
      d.accept();
    };
    app->OnCommand(res::kCmdMidiSetup);
  };
  run(false, false);
  // The key is written on a change only, so pressing OK with the box still off adds nothing to the
  // file.
  EXPECT_FALSE(SettingsText().contains("SendNewestOnly"));  // left alone while it stays off
  run(false, true);
  EXPECT_TRUE(SettingsText().contains("SendNewestOnly=1"));
  EXPECT_TRUE(app->Midi().SendNewestOnly());

  // The old editor is shut down and destroyed before the next one starts, so the setting can come
  // back from the file alone.
  app->Window()->hide();
  app->Shutdown();
  app.reset();
  modal.onRun = nullptr;  // the About box at start is not this dialog
  StartEditor();
  EXPECT_TRUE(app->Midi().SendNewestOnly());
  run(true, false);
  EXPECT_TRUE(SettingsText().contains("SendNewestOnly=0"));
  EXPECT_FALSE(app->Midi().SendNewestOnly());
}

// In this mode a sender opens ports apart from the dialog's call, so a failure becomes known
// later. It must still give one message and leave the chosen port in the file.
TEST_F(MidiSetup, WithSendNewestOnlyAPortThatFailsToOpenIsToldOnceAndStoredAsChosen) {
  WriteSettings("[ZP-40 Voxandel]\nSendNewestOnly=1\n");
  StartEditor();
  ASSERT_TRUE(app->Midi().SendNewestOnly());
  // Drains what the start queued, so that the failure set next cannot hit earlier work.
  app->Midi().Flush();
  midi.failOpen = true;  // the sender is idle
  modal.onRun = [&](QDialog& dialog) {
    qobject_cast<QComboBox*>(static_cast<MidiSetupDialog&>(dialog).Control(7))->setCurrentIndex(1);
    dialog.accept();
  };
  app->OnCommand(res::kCmdMidiSetup);
  // The sender's news comes through the event loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return SettingsText().contains("MIDIPort="); }));
  EXPECT_TRUE(SettingsText().contains("MIDIPort=1\nMIDIPortName=Port A\n")) << SettingsText().toStdString();
  EXPECT_EQ(app->Midi().GetPortSetting(), 0);
  // Gives a second message box time to appear before the boxes are counted.
  QTest::qWait(50);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Cannot open MIDI output device.");
}

// A number without a name that matches no port has no entry to show, so the list has no selection.
// OK in that state must not replace the stored 9 with None.
TEST_F(MidiSetup, StoredPortThatIsGoneSelectsNothingAndOkKeepsIt) {
  WriteSettings("[ZP-40 Voxandel]\nMIDIPort=9\n");
  StartEditor();
  modal.onRun = [&](QDialog& dialog) {
    auto& d = static_cast<MidiSetupDialog&>(dialog);
    EXPECT_EQ(qobject_cast<QComboBox*>(d.Control(7))->currentIndex(), -1);
    d.accept();
  };
  app->OnCommand(res::kCmdMidiSetup);
  EXPECT_TRUE(SettingsText().contains("MIDIPort=9"));
}

// Ports remembered by name.

TEST_F(MidiSetup, AStoredNameIsSelectedWhereverItStandsAndOkWritesTheNameBesideTheNumber) {
  midi.ports = {"Port C", "Port A", "Port B"};  // Port B was the second when it was chosen
  WriteSettings("[ZP-40 Voxandel]\nMIDIPort=2\nMIDIPortName=Port B\n");
  StartEditor();
  // The name wins over the number. Port B now stands third, so device index 2 is opened and the
  // port setting is 3, although the file's 2 would point at Port A.
  EXPECT_EQ(midi.events, std::vector<std::string>{"open 2"});
  EXPECT_EQ(app->Midi().GetPortSetting(), 3);
  struct Case {
    int entry;
    const char* port;
    const char* name;
  };
  // The list has five entries here: None, Port C, Port A, Port B and MIDI Mapper. The cases cover
  // a port, the mapper and None, and each must rewrite number and name together.
  for (const Case c : {Case{2, "2", "Port A"}, Case{4, "4", "MIDI Mapper"}, Case{0, "0", ""}}) {
    modal.onRun = [&](QDialog& dialog) {
      auto* ports = qobject_cast<QComboBox*>(static_cast<MidiSetupDialog&>(dialog).Control(7));
      ports->setCurrentIndex(c.entry);
      dialog.accept();
    };
    app->OnCommand(res::kCmdMidiSetup);
    EXPECT_TRUE(SettingsText().contains(QStringLiteral("MIDIPort=%1\n").arg(c.port))) << SettingsText().toStdString();
    EXPECT_TRUE(SettingsText().contains(QStringLiteral("MIDIPortName=%1\n").arg(c.name))) << SettingsText().toStdString();
  }
  // Opened once more to see that None stays selected and the earlier port name does not bring its
  // port back.
  modal.onRun = [&](QDialog& dialog) {
    auto* ports = qobject_cast<QComboBox*>(static_cast<MidiSetupDialog&>(dialog).Control(7));
    EXPECT_EQ(ports->currentIndex(), 0);
    dialog.reject();
  };
  app->OnCommand(res::kCmdMidiSetup);
}

TEST_F(MidiSetup, AStoredNameNoPortHasIsOfferedAsNotConnectedAndOkKeepsBothKeys) {
  WriteSettings("[ZP-40 Voxandel]\nMIDIPort=2\nMIDIPortName=gamma\nMIDIChannel=3\n");
  StartEditor();
  // The number 2 would fit Port B, but a stored name that matches no port must not fall back to
  // the number, or the MIDI would go to the wrong device.
  EXPECT_TRUE(midi.events.empty()) << "another port was opened in its place";
  EXPECT_TRUE(midi.sent.empty());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Cannot open MIDI output device.");
  const QString before = SettingsText();
  modal.onRun = [&](QDialog& dialog) {
    auto& d = static_cast<MidiSetupDialog&>(dialog);
    auto* ports = qobject_cast<QComboBox*>(d.Control(7));
    ASSERT_EQ(ports->count(), 5);
    EXPECT_EQ(ports->itemText(2), "Port B");
    EXPECT_EQ(ports->itemText(3), "MIDI Mapper");
    // The missing port is added after the regular entries and selected, so OK without touching the
    // list keeps it.
    EXPECT_EQ(ports->itemText(4), "gamma (not connected)");
    EXPECT_EQ(ports->currentIndex(), 4);
    // Moves the channel from 3 to 4, so that OK has something to save besides the port.
    d.ScrollChannel(MidiSetupDialog::Step::LineRight);
    d.accept();
  };
  app->OnCommand(res::kCmdMidiSetup);
  // Comparing the whole text proves that the channel is the only thing changed and both port keys
  // stay as they were.
  EXPECT_EQ(SettingsText(), QString(before).replace(QStringLiteral("MIDIChannel=3"), QStringLiteral("MIDIChannel=4")));
  EXPECT_TRUE(midi.events.empty());
  EXPECT_TRUE(midi.sent.empty());
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(app->Midi().PortMissing());
}

TEST_F(MidiSetup, TheListFollowsPortsThatComeAndGoKeepingTheSelectedName) {
  WriteSettings("[ZP-40 Voxandel]\nMIDIPort=2\nMIDIPortName=Port B\n");
  StartEditor();
  modal.onRun = [&](QDialog& dialog) {
    auto* ports = qobject_cast<QComboBox*>(static_cast<MidiSetupDialog&>(dialog).Control(7));
    ASSERT_EQ(ports->currentText(), "Port B");
    ports->setCurrentIndex(1);  // Port A
    // The ports change while the dialog is open. qWaitFor() runs the event loop, which gives the
    // dialog the chance to notice and rebuild its list.
    midi.ports = {"Port D", "Port B", "Port A"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return ports->count() == 5; }, 3000));
    EXPECT_EQ(ports->itemText(1), "Port D");
    // Port A moved from entry 1 to entry 3; the selection has to follow the name, not the index.
    EXPECT_EQ(ports->currentText(), "Port A");
    midi.ports = {"Port D", "Port B"};
    // findText() matches the whole text by default, so the entry "Port A (not connected)" does not
    // count as "Port A".
    EXPECT_TRUE(QTest::qWaitFor([&] { return ports->findText("Port A") < 0; }, 3000));
    EXPECT_EQ(ports->currentText(), "Port A (not connected)");
    EXPECT_EQ(ports->itemText(ports->count() - 2), "MIDI Mapper");
    ports->setCurrentIndex(2);  // Port B
    midi.ports = {"Port B"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return ports->findText("Port D") < 0; }, 3000));
    EXPECT_EQ(ports->currentText(), "Port B");
    dialog.accept();
  };
  app->OnCommand(res::kCmdMidiSetup);
  // With Port B the only port left, its number drops from 2 to 1, and OK stores the new number
  // beside the name.
  EXPECT_TRUE(SettingsText().contains("MIDIPort=1\n")) << SettingsText().toStdString();
  EXPECT_TRUE(SettingsText().contains("MIDIPortName=Port B\n"));
}

TEST_F(MidiSetup, NoMidiSystemIsSaidInTheDialogAndOnceOnStandardError) {
  midi.systemFound = false;
  midi.ports.clear();
  ::testing::internal::CaptureStderr();
  StartEditor();
  // Lets anything the start has posted run before the dialog is opened.
  QApplication::processEvents();
  // Two openings must both show the line in the dialog, while standard error gets it just once for
  // the run.
  for (int run = 0; run < 2; ++run) {
    modal.onRun = [&](QDialog& dialog) {
      auto* line = qobject_cast<QLabel*>(static_cast<MidiSetupDialog&>(dialog).Control(9));
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->text(), "No MIDI system found: start the JACK server or load the ALSA sequencer.");
      EXPECT_LE(line->geometry().bottom(), dialog.height());
      dialog.reject();
    };
    app->OnCommand(res::kCmdMidiSetup);
  }
  // Ends the capture as well as reading it, so later output goes to the real standard error again.
  const QString err = QString::fromStdString(::testing::internal::GetCapturedStderr());
  EXPECT_EQ(err.count("No MIDI system found: start the JACK server or load the ALSA sequencer.\n"), 1)
      << err.toStdString();

  // A JACK server started meanwhile: the line goes.
  midi.systemFound = true;
  modal.onRun = [&](QDialog& dialog) {
    // Control 9 exists only while no MIDI system is found, so here the lookup gives null.
    EXPECT_EQ(static_cast<MidiSetupDialog&>(dialog).Control(9), nullptr);
    dialog.reject();
  };
  app->OnCommand(res::kCmdMidiSetup);
}

}  // namespace
}  // namespace zp::testing
