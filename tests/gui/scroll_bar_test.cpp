// Scroll bars as the user works them, in the parameter dialogs, MIDI Setup
// and the Keyboard dialog: keys on a focused bar, the wheel, the right
// button, and which releases end a scroll.

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "dialogs/param_dialog.h"
#include "editor_fixture.h"
#include "midi/keyboard_dialog.h"
#include "midi/midi_setup_dialog.h"
#include "platform/gui/scroll_bar.h"
#include "program/program_dump.h"
#include "resources/menu_table.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Presses and releases a key where the focus is at each moment, as the
// window system delivers them (a Tab's release reaches the next control).
void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  if (QWidget* w = QApplication::focusWidget()) QTest::keyPress(w, key, modifiers);
  if (QWidget* w = QApplication::focusWidget()) QTest::keyRelease(w, key, modifiers);
}

// One turn of the wheel over a widget: 120 is one notch away from the user.
void Wheel(QWidget* w, int angle) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QApplication::sendEvent(w, &e);
}

// A right click through the window, as the window system delivers it;
// whether a menu came up (it is closed again at once).
bool RightClickShowsMenu(QWidget* w) {
  bool shown = false;
  QTimer close;  // fires inside a menu's own event loop, if one opens
  close.setSingleShot(true);
  QObject::connect(&close, &QTimer::timeout, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      shown = true;
      popup->close();
    }
  });
  close.start(0);
  const QPoint at = w->mapTo(w->window(), w->rect().center());
  QTest::mouseClick(w->window()->windowHandle(), Qt::RightButton, {}, at);
  QCoreApplication::processEvents();
  return shown;
}

// The rules of the bar itself: what each key and each turn of the wheel
// tells its owner, through the bar's real key and wheel handling.
struct InputCase {
  const char* name;
  Qt::Orientation orientation;
  Qt::Key key;  // pressed and released; Qt::Key_unknown for a wheel turn
  Qt::KeyboardModifiers modifiers;
  std::vector<int> wheel;  // turns, in eighths of a degree, away from the user positive
  std::vector<platform::ScrollCode> codes;
};

class ScrollBarInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(ScrollBarInput, GivesTheOwnerTheCodes) {
  const InputCase& c = GetParam();
  QWidget window;
  auto* bar = new platform::ScrollBar(c.orientation, &window);
  bar->setRange(0, 99);
  bar->setValue(50);
  std::vector<platform::ScrollCode> codes;
  QObject::connect(bar, &platform::ScrollBar::scrolled, [&](platform::ScrollCode code, int) { codes.push_back(code); });
  if (c.key != Qt::Key_unknown) {
    QTest::keyClick(bar, c.key, c.modifiers);
  } else {
    for (int turn : c.wheel) Wheel(bar, turn);
  }
  EXPECT_EQ(codes, c.codes);
  EXPECT_EQ(bar->value(), 50);  // the owner moves the bar
  EXPECT_EQ(bar->contextMenuPolicy(), Qt::NoContextMenu);
}

using enum platform::ScrollCode;
constexpr auto kH = Qt::Horizontal;
constexpr auto kV = Qt::Vertical;
constexpr auto kNoKey = Qt::Key_unknown;

INSTANTIATE_TEST_SUITE_P(
    Rules, ScrollBarInput,
    ::testing::Values(
        InputCase{"Left", kH, Qt::Key_Left, {}, {}, {LineUp, EndScroll}},
        InputCase{"Right", kH, Qt::Key_Right, {}, {}, {LineDown, EndScroll}},
        InputCase{"Up", kH, Qt::Key_Up, {}, {}, {LineUp, EndScroll}},
        InputCase{"Down", kH, Qt::Key_Down, {}, {}, {LineDown, EndScroll}},
        InputCase{"PageUp", kH, Qt::Key_PageUp, {}, {}, {PageUp, EndScroll}},
        InputCase{"PageDown", kH, Qt::Key_PageDown, {}, {}, {PageDown, EndScroll}},
        InputCase{"Home", kH, Qt::Key_Home, {}, {}, {Top, EndScroll}},
        InputCase{"End", kH, Qt::Key_End, {}, {}, {Bottom, EndScroll}},
        InputCase{"VerticalUp", kV, Qt::Key_Up, {}, {}, {LineUp, EndScroll}},
        InputCase{"VerticalDown", kV, Qt::Key_Down, {}, {}, {LineDown, EndScroll}},
        InputCase{"VerticalLeft", kV, Qt::Key_Left, {}, {}, {LineUp, EndScroll}},
        InputCase{"KeypadRight", kH, Qt::Key_Right, Qt::KeypadModifier, {}, {LineDown, EndScroll}},
        InputCase{"ShiftRight", kH, Qt::Key_Right, Qt::ShiftModifier, {}, {LineDown, EndScroll}},
        InputCase{"AltRight", kH, Qt::Key_Right, Qt::AltModifier, {}, {}},
        InputCase{"Shift", kH, Qt::Key_Shift, {}, {}, {}},
        InputCase{"Control", kH, Qt::Key_Control, {}, {}, {}},
        InputCase{"Letter", kH, Qt::Key_A, {}, {}, {}},
        InputCase{"Return", kH, Qt::Key_Return, {}, {}, {}},
        InputCase{"WheelAway", kH, kNoKey, {}, {120}, {LineDown}},
        InputCase{"WheelToward", kH, kNoKey, {}, {-120}, {LineUp}},
        InputCase{"WheelTwoNotches", kH, kNoKey, {}, {240}, {LineDown, LineDown}},
        InputCase{"WheelHalves", kH, kNoKey, {}, {60, 60, 60}, {LineDown}},
        InputCase{"WheelHalfBack", kH, kNoKey, {}, {60, -60, -60}, {LineUp}},
        InputCase{"VerticalWheelAway", kV, kNoKey, {}, {120}, {LineUp}},
        InputCase{"VerticalWheelToward", kV, kNoKey, {}, {-120}, {LineDown}}),
    [](const auto& info) { return std::string(info.param.name); });

// Shows a dialog and waits until it is the active window (a window modal
// to the main window counts as active already while the main window is).
bool Activate(QWidget& dialog) {
  dialog.show();
  dialog.activateWindow();
  return QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; });
}

class ScrollBars : public EditorFixture {
 protected:
  void SetUp() override {
    WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
    StartEditor();
  }
  // Runs the dialog of `panelId` shown and active, with `work` done inside it.
  void InPanelDialog(int panelId, const std::function<void(ParamDialog&)>& work) {
    modal.onRun = [&](QDialog& dialog) {
      dialog.show();
      ASSERT_TRUE(Activate(dialog));
      midi.sent.clear();
      work(static_cast<ParamDialog&>(dialog));
      dialog.reject();
    };
    app->OpenPanelDialog(panelId);
  }
  const ProgramData& P() const { return app->Model().Working().program; }
  int Dumps() const {
    return static_cast<int>(std::count_if(midi.sent.begin(), midi.sent.end(), [](const Bytes& m) { return m.size() == 138; }));
  }
  static QString Text(QDialog& d, int id) { return qobject_cast<QLabel*>(platform::FindControl(&d, id))->text(); }
};

TEST_F(ScrollBars, KeysAndWheelStepAParameterBarTheWayTheyPoint) {
  app->Model().SetByte(68, 10);  // Color, OSC1 Intensity
  InPanelDialog(106, [&](ParamDialog& d) {
    QScrollBar* bar = d.Bar(3);
    bar->setFocus(Qt::TabFocusReason);
    Type(Qt::Key_Right);
    EXPECT_EQ(P()[68], 11);
    EXPECT_EQ(Text(d, 4), "11");
    EXPECT_EQ(Dumps(), 2);  // the step, then the end of the scroll
    Type(Qt::Key_Left);
    EXPECT_EQ(P()[68], 10);
    Type(Qt::Key_Down);
    EXPECT_EQ(P()[68], 11);
    Type(Qt::Key_Up);
    EXPECT_EQ(P()[68], 10);
    Type(Qt::Key_PageDown);
    EXPECT_EQ(P()[68], 13);
    Type(Qt::Key_PageUp);
    EXPECT_EQ(P()[68], 10);
    midi.sent.clear();
    Type(Qt::Key_End);  // top and bottom move nothing, but store and send
    Type(Qt::Key_Home);
    EXPECT_EQ(P()[68], 10);
    EXPECT_EQ(Dumps(), 4);
    midi.sent.clear();
    Wheel(bar, 120);  // one notch away from the user: one line down
    EXPECT_EQ(P()[68], 11);
    EXPECT_EQ(Text(d, 4), "11");
    EXPECT_EQ(Dumps(), 1);
    Wheel(bar, 60);  // half a notch moves nothing yet
    EXPECT_EQ(P()[68], 11);
    Wheel(bar, 60);
    EXPECT_EQ(P()[68], 12);
    Wheel(bar, -240);
    EXPECT_EQ(P()[68], 10);
  });
}

TEST_F(ScrollBars, TheMultisoundSelectorsArrowsGoBackAndOnInTheList) {
  InPanelDialog(101, [&](ParamDialog& d) {
    QScrollBar* bar = d.Bar(7);
    bar->setValue(20);
    bar->setFocus(Qt::TabFocusReason);
    Type(Qt::Key_Down);
    EXPECT_EQ(bar->value(), 21);
    Type(Qt::Key_Up);
    Type(Qt::Key_Up);
    EXPECT_EQ(bar->value(), 19);
    EXPECT_EQ(Text(d, 8), QString::fromStdString(FormatMultiSound(19, MultiSoundNames())));
    Wheel(bar, 120);  // the thumb follows the wheel: up the list
    EXPECT_EQ(bar->value(), 18);
  });
}

TEST_F(ScrollBars, ReleasesThatEndNoScrollSendNothing) {
  app->Model().SetByte(68, 120);  // out of the bar's range, as a file may hold it
  InPanelDialog(106, [&](ParamDialog& d) {
    d.Bar(3)->setFocus(Qt::TabFocusReason);
    Type(Qt::Key_Shift);
    Type(Qt::Key_Control);
    Type(Qt::Key_A);
    Type(Qt::Key_Tab);  // onto the next bar
    EXPECT_EQ(QApplication::focusWidget(), d.Bar(5));
    Type(Qt::Key_Shift);
    QTest::mouseClick(d.Bar(3), Qt::RightButton);
    QTest::mouseClick(d.Bar(5), Qt::MiddleButton);
    EXPECT_EQ(Dumps(), 0);
    EXPECT_EQ(P()[68], 120);
  });
}

TEST_F(ScrollBars, NoBarOffersAContextMenu) {
  for (int panel : {101, 102, 103, 104, 105, 106, 107, 108, 109}) {
    InPanelDialog(panel, [&](ParamDialog& d) {
      const ProgramData before = P();
      for (QScrollBar* bar : d.findChildren<QScrollBar*>()) {
        if (!bar->isEnabled()) continue;
        const int value = bar->value();
        EXPECT_FALSE(RightClickShowsMenu(bar)) << d.windowTitle().toStdString() << " bar "
                                               << bar->property("controlId").toInt();
        EXPECT_EQ(bar->value(), value);
      }
      EXPECT_EQ(P(), before);
      EXPECT_EQ(Dumps(), 0);
    });
  }
}

TEST_F(ScrollBars, MidiSetupChannelTakesKeysAndWheelAsLineSteps) {
  modal.onRun = [&](QDialog& dialog) {
    auto& d = static_cast<MidiSetupDialog&>(dialog);
    dialog.show();
    ASSERT_TRUE(Activate(dialog));
    QWidget* bar = d.Control(3);
    bar->setFocus(Qt::TabFocusReason);
    Type(Qt::Key_Right);
    EXPECT_EQ(Text(d, 4), "2");
    Type(Qt::Key_PageDown);
    EXPECT_EQ(Text(d, 4), "5");
    Type(Qt::Key_Left);
    Type(Qt::Key_End);  // changes nothing
    EXPECT_EQ(Text(d, 4), "4");
    Wheel(bar, 120);
    EXPECT_EQ(Text(d, 4), "5");
    EXPECT_FALSE(RightClickShowsMenu(bar));
    EXPECT_EQ(Text(d, 4), "5");
    d.accept();
  };
  app->OnCommand(res::kCmdMidiSetup);
  EXPECT_EQ(app->Midi().GetMidiChannel(), 4);
}

TEST_F(ScrollBars, KeyboardDialogBarsFollowTheWheelAndOfferNoMenu) {
  app->OpenKeyboardDialog();
  KeyboardDialog* d = app->Keyboard();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
  midi.sent.clear();
  Wheel(d->Control(7), 120);
  EXPECT_EQ(app->KeyboardSettings().velocity, 65);
  EXPECT_EQ(Text(*d, 8), "65");
  Wheel(d->Control(11), 120);
  ASSERT_EQ(midi.sent.size(), 16u);
  for (int n = 0; n < 16; ++n) EXPECT_EQ(midi.sent[n], (Bytes{static_cast<std::uint8_t>(0xB0 + n), 0x5B, 41}));
  Wheel(d->Control(4), -120);
  EXPECT_EQ(app->KeyboardSettings().octavePosition, 2);
  for (int id : {4, 7, 11, 14}) EXPECT_FALSE(RightClickShowsMenu(d->Control(id))) << "bar " << id;
  EXPECT_EQ(app->KeyboardSettings().octavePosition, 2);
  EXPECT_EQ(app->KeyboardSettings().velocity, 65);
}

// A scroll key as the X server delivers it: with its place (the X keycode)
// and the server's time stamp, and a held key's repeats as a release and a
// press with one stamp, which Qt flags as repeats when it sees the two
// together and not when it does not.
struct XKey {
  QEvent::Type type;
  std::uint32_t time;
  bool flagged = false;
};
constexpr auto kPress = QEvent::KeyPress;
constexpr auto kRelease = QEvent::KeyRelease;
constexpr quint32 kRightKeycode = 114;

// The key events of one batch, as they wait for the user interface while a
// send waits for the cable, handed to the bar together.
void Deliver(QWidget* bar, const std::vector<XKey>& batch) {
  for (const XKey& k : batch) {
    auto* e = new QKeyEvent(k.type, Qt::Key_Right, Qt::NoModifier, kRightKeycode, 0, 0, QString(), k.flagged);
    e->setTimestamp(1000000 + k.time);
    QCoreApplication::postEvent(bar, e);
  }
}

TEST_F(ScrollBars, RepeatsThatPiledUpWhileASendWaitedAreOneStep) {
  struct Case {
    const char* name;
    std::vector<std::vector<XKey>> batches;
    int steps;
    int dumps;  // a step each, and the end of the scroll
  };
  // The server repeats a held key from 500 ms every 30 ms.
  const auto heldAndRepeated = [](bool flagged) {
    return std::vector<std::vector<XKey>>{
        {{kPress, 0}},
        {{kRelease, 500, flagged},
         {kPress, 500, flagged},
         {kRelease, 530, flagged},
         {kPress, 530, flagged},
         {kRelease, 560, flagged},
         {kPress, 560, flagged}},
        {{kRelease, 600}}};
  };
  const Case cases[] = {
      {"repeats Qt flagged", heldAndRepeated(true), 2, 3},
      {"repeats Qt did not flag", heldAndRepeated(false), 2, 3},
      {"repeats still waiting when the key came up",
       {{{kPress, 0}}, {{kRelease, 500}, {kPress, 500}, {kRelease, 530}, {kPress, 530}, {kRelease, 545}}},
       1,
       2},
      {"repeats handled as they came",
       {{{kPress, 0}}, {{kRelease, 500}, {kPress, 500}}, {{kRelease, 530}, {kPress, 530}}, {{kRelease, 600}}},
       3,
       4},
      {"three quick taps that waited together",
       {{{kPress, 0}, {kRelease, 40}, {kPress, 80}, {kRelease, 120}, {kPress, 160}, {kRelease, 200}}},
       3,
       6},
  };
  for (const Case& c : cases) {
    app->Model().SetByte(36, 10);  // VDF 1 Cutoff, 0 to 99
    InPanelDialog(107, [&](ParamDialog& d) {
      auto* bar = static_cast<platform::ScrollBar*>(d.Bar(3));
      bar->setFocus(Qt::TabFocusReason);
      for (const auto& batch : c.batches) {
        Deliver(bar, batch);
        QCoreApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->KeysWaiting(); })) << c.name;
      }
      EXPECT_EQ(static_cast<int>(P()[36]), 10 + c.steps) << c.name;
      EXPECT_EQ(Text(d, 4), QString::number(10 + c.steps)) << c.name;
      EXPECT_EQ(Dumps(), c.dumps) << c.name;
      ASSERT_FALSE(midi.sent.empty());
      const ProgramDump last = BuildProgramDump(app->Model().Working());
      EXPECT_EQ(midi.sent.back(), Bytes(last.begin(), last.end())) << c.name;
    });
  }
}

TEST_F(ScrollBars, TheKeyboardDialogAndMidiSetupMergeRepeatsToo) {
  // A press, three repeats that piled up, and the release: two steps.
  const std::vector<std::vector<XKey>> batches = {
      {{kPress, 0}},
      {{kRelease, 500, true}, {kPress, 500, true}, {kRelease, 530}, {kPress, 530}, {kRelease, 560}, {kPress, 560}},
      {{kRelease, 600}}};
  const auto hold = [&](QWidget* w) {
    auto* bar = static_cast<platform::ScrollBar*>(w);
    bar->setFocus(Qt::TabFocusReason);
    for (const auto& batch : batches) {
      Deliver(bar, batch);
      QCoreApplication::processEvents();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->KeysWaiting(); }));
    }
  };
  app->OpenKeyboardDialog();
  KeyboardDialog* keyboard = app->Keyboard();
  ASSERT_TRUE(Activate(*keyboard));
  midi.sent.clear();
  hold(keyboard->Control(11));
  EXPECT_EQ(app->KeyboardSettings().levels.reverbLevel, 42);
  EXPECT_EQ(Text(*keyboard, 12), "42");
  EXPECT_EQ(midi.sent.size(), 2u * 16);  // a controller on each channel per step

  modal.onRun = [&](QDialog& dialog) {
    ASSERT_TRUE(Activate(dialog));
    hold(static_cast<MidiSetupDialog&>(dialog).Control(3));
    EXPECT_EQ(Text(dialog, 4), "3");
    dialog.accept();
  };
  app->OnCommand(res::kCmdMidiSetup);
  EXPECT_EQ(app->Midi().GetMidiChannel(), 2);
}

}  // namespace
}  // namespace zp::testing
