// The editor without a mouse: Tab over the active panels, Return, Enter and
// F2 into their dialogs, the audition keys as they were; and what a screen
// reader is told of the panels and controls.

#include <QAccessible>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "controls/envelope_box.h"
#include "controls/pm_box.h"
#include "dialogs/param_dialog.h"
#include "dialogs/parameter_dialogs.h"
#include "panel_fixture.h"
#include "midi/keyboard_dialog.h"
#include "panel/prog_user.h"
#include "program/params.h"
#include "program/program_dump.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Drives the editor by key events and checks what follows: the panel that shows the focus, the
// dialogs opened, the MIDI sent, and the names, values and states that accessibility clients read.
// The fixture sends each key to the widget with the focus, or to the window when there is none,
// and returns only when the window holds no release back, so the MIDI record can be read at once.
// Results are mostly judged against a reference taken earlier in the same test, such as a double
// click, a pass without focus or a picture of the panel, so the reference has to come first.
class KeyboardAccess : public PanelFixture {
 protected:
  // Sets the byte in the working program, then loads that program onto itself, so the mode comes
  // in by way of a whole program load and not only as one edited byte.
  void SetMode(std::uint8_t mode) {
    app->Model().SetByte(offs::kModeFlags, mode);
    app->Model().Load(app->Model().Working().program);
  }
  // Where the X server would send a key: the focus widget, else the window.
  QWidget* KeyTarget() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : app->Window();
  }
  // The panel that shows the focus mark.
  int FocusedPanel() {
    // The cast gives null for no focus and for any other kind of widget, so both count as 0, as
    // does a panel that has the focus but does not show it.
    auto* panel = qobject_cast<ProgUser*>(QApplication::focusWidget());
    return panel && panel->FocusShown() ? panel->Id() : 0;
  }
  // A key pressed and released, each with its own time, as the X server sends them.
  void Click(int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    for (auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, key, modifiers, text);
      // The clock runs on through the test, so no release shares its time with the next press. The
      // window takes a release and a press at one time for a key repeat, and two clicks would then
      // play as one held note.
      event.setTimestamp(time_ += 100);
      QApplication::sendEvent(KeyTarget(), &event);
    }
    // The window may hold a release back for a while to see whether a repeat follows; without the
    // wait the note off could be missing from the MIDI record. A failure here leaves Click only,
    // not the test that called it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->Window()->KeyReleaseWaiting(); }));
  }
  void TabTo(int id) {
    // Thirteen Tabs are one more than the twelve panels of Double mode, so a panel that cannot be
    // reached ends the loop and fails the check below. No Tab is sent if the panel already shows
    // the focus.
    for (int i = 0; i < 13 && FocusedPanel() != id; ++i) Click(Qt::Key_Tab, QStringLiteral("\t"));
    ASSERT_EQ(FocusedPanel(), id);
  }
  ulong time_ = 1000;
};

TEST_F(KeyboardAccess, TabAndShiftTabVisitTheActivePanelsOnlyInTheTemplatesOrder) {
  const std::vector<int> nine{101, 104, 105, 103, 102, 106, 107, 108, 109};
  std::vector<int> twelve = nine;
  // Double mode keeps the order of the first nine and puts the second oscillator's three panels
  // after them.
  twelve.insert(twelve.end(), {110, 111, 112});
  struct Case {
    const char* mode;
    std::uint8_t flags;
    std::vector<int> order;
  };
  StartWithPort();
  for (const Case& c : {Case{"Single", 0x00, nine}, Case{"Double", 0x01, twelve}, Case{"Drums", 0x02, nine}}) {
    SCOPED_TRACE(c.mode);
    SetMode(c.flags);
    // With the focus cleared, KeyTarget falls back to the window and the next Tab starts at 101.
    // Otherwise a case would go on from the last panel, where the Shift+Tabs of the case before
    // ended.
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();  // each case from the start
    std::vector<int> forward, backward;
    // One Tab more than there are panels, 10 for nine and 13 for twelve, so that the step from the
    // last panel round to the first is seen too.
    for (std::size_t i = 0; i <= c.order.size(); ++i) {
      Click(Qt::Key_Tab, QStringLiteral("\t"));
      forward.push_back(FocusedPanel());
    }
    for (std::size_t i = 0; i <= c.order.size(); ++i) {
      // Qt reports Shift+Tab as a key of its own, Key_Backtab, and not as Key_Tab with a modifier.
      Click(Qt::Key_Backtab, {}, Qt::ShiftModifier);
      backward.push_back(FocusedPanel());
    }
    std::vector<int> expectForward = c.order;
    expectForward.push_back(c.order.front());  // round to the first again
    // The forward pass ended on 101, so the first Shift+Tab goes to the last panel: in Single mode
    // 109, 108 and so on down to 101, then 109 once more.
    std::vector<int> expectBackward(c.order.rbegin(), c.order.rend());  // from the first, round to the last
    expectBackward.push_back(c.order.back());
    EXPECT_EQ(forward, expectForward);
    EXPECT_EQ(backward, expectBackward);
  }
  EXPECT_TRUE(midi.sent.empty()) << "Tab played something";
}

TEST_F(KeyboardAccess, TheFocusedPanelShowsAMarkThatGoesWithTheFocus) {
  StartWithPort();
  // Taken before any Tab, as the reference for both the focused look and the look after the focus
  // has gone.
  const QImage plain = Grab(101);
  Click(Qt::Key_Tab, QStringLiteral("\t"));
  ASSERT_EQ(FocusedPanel(), 101);
  const QImage focused = Grab(101);
  EXPECT_FALSE(SamePixels(focused, plain)) << "the focused panel looks as before";
  // Pressed while focused: the press mark is drawn over the focus mark.
  QTest::mousePress(Panel(101), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(SamePixels(Grab(101), focused));
  QTest::mouseRelease(Panel(101), Qt::LeftButton, {}, QPoint(20, 20));
  // The release must take away the press mark alone and leave the focus mark, so the picture has
  // to equal the focused one and not the plain one.
  EXPECT_TRUE(SamePixels(Grab(101), focused));
  Click(Qt::Key_Tab, QStringLiteral("\t"));
  EXPECT_EQ(FocusedPanel(), 104);
  EXPECT_TRUE(SamePixels(Grab(101), plain)) << "the mark stayed behind";
}

TEST_F(KeyboardAccess, ReturnEnterAndF2OpenWhatADoubleClickOpensWithTheSameMidi) {
  StartWithPort();
  // What one way of opening a dialog leaves behind: the dialog and panel numbers, the panel marked
  // while the dialog ran, and the MIDI sent up to the dialog's start and up to its end.
  struct Opened {
    std::vector<std::pair<int, int>> runs;
    int markedInDialog = 0;
    std::vector<Bytes> sentBeforeDialog, sent;
  };
  // Empties both records, runs the given action and returns what it caused. The hook set here
  // refers to the local result, so a dialog may be opened later only through another call, which
  // sets a new hook first.
  const auto record = [&](const std::function<void()>& open) {
    Opened o;
    dialogs.runs.clear();
    midi.sent.clear();
    dialogs.body = [&](int, int) {
      o.markedInDialog = app->HighlightPanelId();
      o.sentBeforeDialog = midi.sent;
    };
    open();
    o.runs = dialogs.runs;
    o.sent = midi.sent;
    return o;
  };
  // The double click comes first because its result is the measure for each of the three keys.
  const Opened byMouse = record([&] { QTest::mouseDClick(Panel(107), Qt::LeftButton, {}, QPoint(30, 30)); });
  ASSERT_EQ(byMouse.runs, (std::vector<std::pair<int, int>>{{604, 107}}));
  ASSERT_EQ(byMouse.sentBeforeDialog.size(), 16u);  // all notes off

  struct Key {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  // Enter carries the keypad modifier, as the numeric keypad's key does in Qt, so this modifier
  // must not block the key in the way Ctrl does at the end of the test.
  for (const Key k : {Key{"Return", Qt::Key_Return, Qt::NoModifier}, Key{"Enter", Qt::Key_Enter, Qt::KeypadModifier},
                      Key{"F2", Qt::Key_F2, Qt::NoModifier}}) {
    SCOPED_TRACE(k.name);
    TabTo(107);
    // The same check inside TabTo only leaves TabTo when it fails; this one stops the test before
    // the key goes to the wrong widget.
    ASSERT_EQ(FocusedPanel(), 107);
    const Opened byKey = record([&] { Click(k.key, {}, k.modifiers); });
    EXPECT_EQ(byKey.runs, byMouse.runs);
    EXPECT_EQ(byKey.markedInDialog, 107);
    EXPECT_EQ(byKey.sentBeforeDialog, byMouse.sentBeforeDialog);
    EXPECT_EQ(byKey.sent, byMouse.sent);
    // The mark belongs to the time the dialog is open: 107 was seen inside it, and afterwards no
    // panel may stay marked.
    EXPECT_EQ(app->HighlightPanelId(), 0);
  }
  // Ctrl+Return is no way in.
  const Opened withCtrl = record([&] { Click(Qt::Key_Return, {}, Qt::ControlModifier); });
  EXPECT_TRUE(withCtrl.runs.empty());
}

TEST_F(KeyboardAccess, ReturnOpensNothingBeforeTabShowedAPanelNorOnAnInactivePanel) {
  StartWithPort();
  ASSERT_EQ(FocusedPanel(), 0) << "a panel shows the focus before any Tab";
  // No panel has the focus yet, so these keys go to the main window, which must not open a dialog
  // for them either.
  for (int key : {int(Qt::Key_Return), int(Qt::Key_F2)}) Click(key, {});
  // A panel focused in Double mode, then a program without it.
  SetMode(0x01);
  // 110 is in the Tab order in Double mode only, so the mode has to be set before this call and
  // taken back after it.
  TabTo(110);
  // The mode changes under the focused panel, with no Tab to move the focus away, so the next keys
  // arrive while 110 is no longer in use.
  SetMode(0x00);
  for (int key : {int(Qt::Key_Return), int(Qt::Key_F2)}) Click(key, {});
  EXPECT_TRUE(dialogs.runs.empty());
  EXPECT_TRUE(midi.sent.empty());
}

// The computer-keyboard piano plays the same with a panel focused as with
// none: the panels pass every key but their own on to the main window.
TEST_F(KeyboardAccess, AuditionKeysPlayTheSameWithAPanelFocused) {
  // A null text means that the key's own character in lower case is sent as the text, which serves
  // the two note rows.
  struct Key {
    int key;
    const char* text;
    Bytes first, last;  // the start of the first message, and the last one
  };
  std::vector<Key> keys;
  // The place in the string is the number of semitones above the row's base note: Q is 48, 2 is 49
  // and W is 50, up to U at 59; the lower row goes on from Z at 60 to M at 71.
  const char* upper = "Q2W3ER5T6Y7U";
  const char* lower = "ZSXDCVGBHNJM";
  for (int i = 0; i < 12; ++i) {
    for (const auto& [row, base] : {std::pair{upper, 48}, std::pair{lower, 60}}) {
      const auto note = static_cast<std::uint8_t>(base + i);
      // A capital letter or digit has the same code as its Qt key, so the character can stand as
      // the key number. For a note the whole first message is given, for the sweeps below only its
      // start.
      keys.push_back({row[i], nullptr, {0x90, note, 64}, {0x80, note, 64}});
    }
  }
  // The sweeps: their kind first, back to rest at the release.
  keys.push_back({Qt::Key_0, "0", {0xD0}, {0xD0, 0}});
  keys.push_back({Qt::Key_O, "o", {0xB0, 2}, {0xB0, 2, 0}});
  keys.push_back({Qt::Key_P, "p", {0xB0, 1}, {0xB0, 1, 0}});
  keys.push_back({Qt::Key_Comma, ",", {0xE0}, {0xE0, 0, 64}});
  keys.push_back({Qt::Key_Period, ".", {0xE0}, {0xE0, 0, 64}});
  StartWithPort();
  const auto play = [&](const Key& k) {
    midi.sent.clear();
    const QString text = k.text ? QString::fromLatin1(k.text) : QString(QChar(k.key)).toLower();
    Click(k.key, text);
    return midi.sent;
  };
  std::vector<std::vector<Bytes>> unfocused;
  // This pass has to run before the first Tab, since its messages are what the focused pass is
  // compared with.
  for (const Key& k : keys) unfocused.push_back(play(k));
  // Two Tabs lead to 104, the second panel in the order, after 101.
  Click(Qt::Key_Tab, QStringLiteral("\t"));
  Click(Qt::Key_Tab, QStringLiteral("\t"));
  ASSERT_EQ(FocusedPanel(), 104);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Key& k = keys[i];
    SCOPED_TRACE(QString(QChar(k.key)).toStdString());
    const std::vector<Bytes> focused = play(k);
    // Stops here if nothing was played, since front() and back() below may not be called on an
    // empty list.
    ASSERT_FALSE(focused.empty());
    EXPECT_EQ(focused, unfocused[i]);
    // Only as many bytes are compared as the case gives: all three for a note, but one or two for
    // a sweep, whose first value is left open.
    EXPECT_EQ(Bytes(focused.front().begin(), focused.front().begin() + static_cast<long>(k.first.size())), k.first);
    EXPECT_EQ(focused.back(), k.last);
  }
  EXPECT_EQ(FocusedPanel(), 104) << "an audition key moved the focus";
  EXPECT_TRUE(dialogs.runs.empty());
}

TEST_F(KeyboardAccess, KeyboardDialogBarsTakeTheFocusAndStepByKey) {
  StartWithPort();
  app->OpenKeyboardDialog();
  KeyboardDialog* keyboard = app->Keyboard();
  ASSERT_NE(keyboard, nullptr);
  keyboard->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(keyboard));
  std::vector<QString> reached;
  // Five Tabs for four bars leave room for one stop on another control, which is not recorded. The
  // list still fixes the order of the bars and shows that none is left out.
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : keyboard, Qt::Key_Tab);
    if (auto* bar = qobject_cast<QScrollBar*>(QApplication::focusWidget())) reached.push_back(bar->accessibleName());
  }
  EXPECT_EQ(reached, (std::vector<QString>{"Octave", "Velocity", "Reverb", "Chorus"}));
  auto* velocity = qobject_cast<QScrollBar*>(keyboard->Control(7));
  velocity->setFocus(Qt::TabFocusReason);
  const int before = velocity->value();
  QTest::keyClick(velocity, Qt::Key_Right);
  // The value is waited for and not read at once; only then is the stored velocity, which has to
  // follow the bar, compared.
  ASSERT_TRUE(QTest::qWaitFor([&] { return velocity->value() == before + 1; }));
  EXPECT_EQ(app->KeyboardSettings().velocity, before + 1);
}

// A focused scroll bar looks otherwise than an unfocused one.
TEST_F(KeyboardAccess, AFocusedScrollBarShowsTheFocus) {
  StartWithPort();
  app->OpenKeyboardDialog();
  KeyboardDialog* keyboard = app->Keyboard();
  keyboard->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(keyboard));
  auto* bar = qobject_cast<QScrollBar*>(keyboard->Control(11));
  // The focus is put on another control first, so that the reference picture surely shows the bar
  // without it.
  keyboard->Control(1)->setFocus();
  QApplication::processEvents();
  const QImage plain = bar->grab().toImage();
  bar->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_FALSE(SamePixels(bar->grab().toImage(), plain));
}

// What a screen reader is told.
QString Name(QObject* o) { return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name); }
// Like Name above it, asks the accessibility interface Qt gives out for the object and not the
// widget itself. The result is used unchecked, so the object must have such an interface.
QString Description(QObject* o) { return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Description); }

TEST_F(KeyboardAccess, PanelsAreNamedByTheirTitlesAndDescribedByTheirValues) {
  StartWithPort();
  SetMode(0x01);  // Double: every panel in use
  struct Case {
    int panel;
    const char* title;
    std::size_t byte;
    std::uint8_t value;
    const char* shown;  // a part of the description
  };
  // The rows are applied in turn to one program, so each byte stays set for the rows below; the
  // mode row writes Double again for that reason. Signed values are stored as two's complement:
  // 0xFB is 251 - 256 = -5. Key 61 is C#4, since 61 = 5 * 12 + 1 and key 60 is C 4.
  const Case cases[] = {
      {101, "OSC Basic", OscOffset(0, osc::kLevel), 77, "OSC 1 Level 77"},
      {101, "OSC Basic", OscOffset(1, osc::kLevel), 66, "OSC 2 Level 66"},
      {101, "OSC Basic", offs::kModeFlags, 0x01, "Mode Double"},
      {104, "Modulation", offs::kModVdfBendSweep, 0xFB, "VDF Sweep -5"},
      {105, "After Touch", offs::kAtPitchBendRange, 7, "Bend Range +7"},
      {103, "Pitch EG", offs::kPitchEgVelLevel, 12, "Level VS +12"},
      {102, "VDF MG", offs::kVdfMgFrequency, 33, "Frequency 33"},
      {102, "VDF MG", offs::kVdfModWave, 0x01, "Waveform Saw Up"},
      {106, "Color", OscOffset(1, osc::kColorIntensity), 21, "OSC2 Int 21"},
      {107, "VDF 1", OscOffset(0, osc::kVdfCutoff), 40, "Cutoff 40"},
      {107, "VDF 1", OscOffset(0, osc::kVdfCenterKey), 61, "KBD Tracking Key C#4"},
      {107, "VDF 1", OscOffset(0, osc::kVdfVelIntensity), 0xFD, "Velocity Sense Intensity -3"},
      {107, "VDF 1", OscOffset(0, osc::kVdfKbdEgTimeSigns), 0x23, "KBD Tracking EG Time signs AT + DT -"},
      {108, "VDA 1", OscOffset(0, osc::kVdaVelEgTime), 9, "Velocity Sense EG Time 9"},
      {109, "Pitch MG 1", OscOffset(0, osc::kPitchIntMod1), 14, "Int Mod1 14"},
      {110, "VDF 2", OscOffset(1, osc::kVdfCutoff), 45, "Cutoff 45"},
      {111, "VDA 2", OscOffset(1, osc::kVdaKbdAmplitude), 8, "KBD Tracking Amplitude +8"},
      {112, "Pitch MG 2", OscOffset(1, osc::kPitchMgDelay), 19, "Delay 19"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    app->Model().SetByte(c.byte, c.value);
    app->Model().Load(app->Model().Working().program);
    EXPECT_EQ(Name(Panel(c.panel)).toStdString(), c.title);
    const QString described = Description(Panel(c.panel));
    // The description is split at its commas and a whole entry must match, so that a text such as
    // "Cutoff 40" is not found within "Cutoff 401" or behind other words.
    EXPECT_TRUE(described.split(QStringLiteral(", ")).contains(QString::fromLatin1(c.shown))) << described.toStdString();
  }
  // Out of Double mode the oscillator-2 panels say so and are unavailable.
  SetMode(0x00);
  for (int id : {110, 111, 112}) {
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(Panel(id));
    EXPECT_TRUE(panel->state().disabled) << id;
    EXPECT_FALSE(panel->text(QAccessible::Description).contains(QLatin1String("Cutoff"))) << id;
  }
  // 107 belongs to the first oscillator, so it has to stay available when the three panels above
  // go out of use.
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(Panel(107))->state().disabled);
}

TEST_F(KeyboardAccess, SignBoxesAndTheEnvelopeGraphTellTheirNamesAndValues) {
  StartWithPort();
  ParamDialogContext context{app->Model(), app->Registry(), {}, app->GrayMode()};
  // The same dialog and panel numbers that a double click on 107 gives, but built directly and
  // shown without a modal run, so the test can go on working with it.
  auto dialog = MakeParameterDialog(604, 107, context, app->Window());
  dialog->show();
  const QList<PMBox*> boxes = dialog->findChildren<PMBox*>();
  ASSERT_EQ(boxes.size(), 8);
  for (PMBox* box : boxes) {
    // The title carries the & that marks a shortcut letter, which must not be part of the name
    // that is read out.
    EXPECT_EQ(Name(box), QString(box->windowTitle()).remove('&'));
    for (const auto& [value, shown] : {std::pair{1, "+"}, std::pair{-1, "-"}, std::pair{0, "0"}}) {
      box->SetCheck(value);
      EXPECT_EQ(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Value).toStdString(), shown);
    }
  }
  QStringList names;
  for (PMBox* box : boxes) names << Name(box);
  // The eight boxes form two runs of the same four names, checked in the order in which
  // findChildren returns them.
  EXPECT_EQ(names.join(' ').toStdString(), "AT DT ST RT AT DT ST RT");

  auto* graph = dialog->findChild<EnvelopeBox*>();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(Name(graph).toStdString(), "VDF envelope");
  // Points are counted from 0 here but from 1 in the spoken text, so index 1 is "point 2".
  const EnvelopePoint& attack = graph->Points()[1];
  // A point need not have both bars, so the pointers are checked before their values go into the
  // expected text.
  ASSERT_TRUE(attack.timeBar && attack.levelBar);
  EXPECT_TRUE(Description(graph).contains(
      QStringLiteral("point 2 time %1 level %2").arg(attack.timeBar->value()).arg(attack.levelBar->value())))
      << Description(graph).toStdString();
}

TEST_F(KeyboardAccess, PianoKeysAreNamedByTheirNotes) {
  StartWithPort();
  app->OpenKeyboardDialog();
  KeyboardDialog* keyboard = app->Keyboard();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(keyboard));
  QAccessibleInterface* piano = QAccessible::queryAccessibleInterface(keyboard->Piano());
  // Five octaves from the octave position's C: 36 to 95 at position 3.
  ASSERT_EQ(piano->childCount(), 60);
  // Child i stands for note 36 + i, so the last, 59, is note 95. Parent and index are checked as
  // well, so that a client can go from the piano to a key and back.
  for (int i = 0; i < 60; ++i) {
    QAccessibleInterface* key = piano->child(i);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->text(QAccessible::Name).toStdString(), FormatNoteName(static_cast<unsigned>(36 + i)));
    EXPECT_EQ(key->parent(), piano);
    EXPECT_EQ(piano->indexOfChild(key), i);
  }
  // The key under a point, and its state while the mouse holds it.
  const QPoint blackKey = keyboard->Piano()->mapToGlobal(QPoint(8, 10));  // C#
  // childAt takes screen coordinates, which is why the point was mapped from the piano first.
  QAccessibleInterface* under = piano->childAt(blackKey.x(), blackKey.y());
  ASSERT_NE(under, nullptr);
  EXPECT_EQ(under->text(QAccessible::Name).toStdString(), "C#2");
  EXPECT_FALSE(under->state().pressed);
  QTest::mousePress(keyboard->Piano(), Qt::LeftButton, {}, QPoint(8, 10));
  // The interface fetched before the press is asked again, so the state has to be worked out at
  // each call and not kept from the time the interface was made.
  EXPECT_TRUE(under->state().pressed);
  QTest::mouseRelease(keyboard->Piano(), Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_FALSE(under->state().pressed);
  // Another octave: other notes under the same keys.
  keyboard->Scroll(4, KeyboardDialog::Step::LineRight);
  EXPECT_EQ(piano->child(0)->text(QAccessible::Name).toStdString(), "C 3");
}

// Under a dark colour scheme, as a dark desktop theme sets it.
class DarkScheme : public KeyboardAccess {
 protected:
  void SetUp() override {
    // The palette belongs to the whole application and not to this test, so the old one is kept to
    // be put back.
    saved_ = QApplication::palette();
    QPalette dark = saved_;
    for (auto role : {QPalette::Window, QPalette::Button}) dark.setColor(role, QColor(53, 53, 53));
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    // Text at 230 on a face of 53 is 177 apart in lightness, well above the 100 that the test asks
    // for.
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) dark.setColor(role, QColor(230, 230, 230));
    QApplication::setPalette(dark);
  }
  void TearDown() override {
    KeyboardAccess::TearDown();
    // Without this the tests that run later in the same process would be dark too.
    QApplication::setPalette(saved_);
  }
  QPalette saved_;
};

// How far apart in lightness the indicator's pixels and the face around it come.
int IndicatorContrast(QRadioButton* radio) {
  const QImage image = radio->grab().toImage();
  QStyleOptionButton option;
  option.initFrom(radio);
  // The style is asked where it draws the indicator, so the measure holds for whatever style is in
  // use and leaves the button's text out.
  const QRect indicator = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
  const int face = radio->palette().color(QPalette::Window).lightness();
  int most = 0;
  // QRect's bottom and right are the last row and column inside the rectangle, hence the <= in
  // both loops.
  for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
    for (int x = indicator.left(); x <= indicator.right(); ++x) {
      // Keeps the greatest distance found: on a face of 53, a ring pixel of 120 gives 67. Pixels
      // outside the picture are passed over, so an indicator lying wholly outside gives 0.
      if (image.rect().contains(x, y)) most = std::max(most, std::abs(QColor(image.pixel(x, y)).lightness() - face));
    }
  }
  return most;
}

TEST_F(DarkScheme, RadioButtonsShowAndTheGreyLookKeepsDarkText) {
  StartWithPort();
  // The dark palette stays set for both rounds, so the grey look must bring its own matching text
  // colour and not pick up the light text of the scheme.
  for (const bool gray : {false, true}) {
    SCOPED_TRACE(gray ? "grey look" : "system colours");
    ParamDialogContext context{app->Model(), app->Registry(), {}, gray};
    auto dialog = MakeParameterDialog(601, 101, context, app->Window());
    dialog->show();
    QApplication::processEvents();
    QRadioButton* unset = nullptr;
    for (QRadioButton* radio : dialog->findChildren<QRadioButton*>()) {
      // An unset button has no dot, so its outline alone must stand out from the face. If there
      // are several, the last one found is used.
      if (!radio->isChecked()) unset = radio;
    }
    ASSERT_NE(unset, nullptr);
    EXPECT_GE(IndicatorContrast(unset), 40) << "an unset radio button hardly shows";
    // Every text stands out from its face.
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      const int text = label->palette().color(QPalette::WindowText).lightness();
      const int face = label->palette().color(QPalette::Window).lightness();
      // Compares the palette's colours and not drawn pixels. Light text of 230 left on a grey face
      // of 200, for example, would be only 30 apart and fail.
      EXPECT_GE(std::abs(text - face), 100) << label->text().toStdString();
    }
    const int text = unset->palette().color(QPalette::WindowText).lightness();
    EXPECT_GE(std::abs(text - unset->palette().color(QPalette::Window).lightness()), 100);
  }
}

}  // namespace
}  // namespace zp::testing
