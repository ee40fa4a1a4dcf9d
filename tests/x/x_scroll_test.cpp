// Scroll bars and dialog keys on a real X server, with real keys, clicks and
// wheel turns: what the parameter dialogs, MIDI Setup and the Keyboard
// dialog store, show and send.

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "dialogs/param_dialog.h"
#include "gui/editor_fixture.h"
#include "midi/keyboard_dialog.h"
#include "midi/midi_setup_dialog.h"
#include "resources/menu_table.h"
#include "support/x_display.h"
#include "support/x_windows.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWheelAway = 4, kWheelToward = 5, kRightButton = 3;

class DialogsOnScreen : public EditorFixture {
 protected:
  void SetUp() override {
    WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
    StartEditor();
    app->Window()->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
  }
  // Runs the dialog of a panel on screen, with `work` done inside it.
  void InPanelDialog(int panelId, const std::function<void(ParamDialog&)>& work) {
    modal.onRun = [&](QDialog& dialog) {
      ASSERT_TRUE(Activate(dialog));
      midi.sent.clear();
      work(static_cast<ParamDialog&>(dialog));
      if (dialog.isVisible()) dialog.reject();
    };
    app->OpenPanelDialog(panelId);
  }
  // Real keys, then time for the window to answer them.
  static void Keys(const QStringList& keys) {
    XKeys(keys);
    Pump(150);
  }
  // A click of `button` (4 and 5 turn the wheel) on the middle of a control.
  static void ClickOn(QWidget* w, int button) {
    XClick(w->window()->windowHandle(), w->mapTo(w->window(), w->rect().center()), button);
    Pump(150);
  }
  // A right click on the middle of a control: whether a menu came up (it
  // is closed again, from inside its own event loop).
  static bool RightClickShowsMenu(QWidget* w) {
    bool shown = false;
    QTimer close;
    QObject::connect(&close, &QTimer::timeout, [&] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        shown = true;
        popup->close();
      }
    });
    close.start(50);
    ClickOn(w, kRightButton);
    return shown;
  }
  const ProgramData& P() const { return app->Model().Working().program; }
  int Dumps() const {
    return static_cast<int>(
        std::count_if(midi.sent.begin(), midi.sent.end(), [](const Bytes& m) { return m.size() == 138; }));
  }
  static QString Text(const QWidget* dialog, int id) {
    return qobject_cast<QLabel*>(platform::FindControl(dialog, id))->text();
  }
};

TEST_F(DialogsOnScreen, ParameterBarStepsTheWayTheKeysAndTheWheelPoint) {
  app->Model().SetByte(68, 10);   // Color, OSC1 Intensity, 0 to 99
  app->Model().SetByte(69, 120);  // OSC1 Vel.Sens, above its range, as a file may hold it
  InPanelDialog(106, [&](ParamDialog& d) {
    QScrollBar* intensity = d.Bar(3);
    intensity->setFocus(Qt::TabFocusReason);
    Keys({QStringLiteral("Right")});
    EXPECT_EQ(P()[68], 11);
    EXPECT_EQ(Text(&d, 4), "11");
    EXPECT_EQ(Dumps(), 2);  // the step, and the end of the scroll

    midi.sent.clear();
    Keys({QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Left"), QStringLiteral("Down"),
          QStringLiteral("Up"), QStringLiteral("Next")});
    EXPECT_EQ(P()[68], 15);
    EXPECT_EQ(Text(&d, 4), "15");
    Keys({QStringLiteral("Prior"), QStringLiteral("Home"), QStringLiteral("End")});
    EXPECT_EQ(P()[68], 12);  // top and bottom move nothing
    EXPECT_EQ(Text(&d, 4), "12");
    EXPECT_EQ(Dumps(), 2 * 9);  // every key stores and sends, and so does its end

    midi.sent.clear();
    ClickOn(intensity, kWheelAway);
    EXPECT_EQ(P()[68], 13);
    EXPECT_EQ(Text(&d, 4), "13");
    ClickOn(intensity, kWheelToward);
    ClickOn(intensity, kWheelToward);
    EXPECT_EQ(P()[68], 11);
    EXPECT_EQ(Dumps(), 3);  // one step a notch, no end

    // Keys that scroll nothing, a Tab onto the next bar and a right click
    // neither store nor send.
    midi.sent.clear();
    Keys({QStringLiteral("shift"), QStringLiteral("ctrl"), QStringLiteral("a"), QStringLiteral("Tab")});
    EXPECT_EQ(QApplication::focusWidget(), d.Bar(5));
    Keys({QStringLiteral("shift")});
    EXPECT_FALSE(RightClickShowsMenu(d.Bar(5)));
    EXPECT_FALSE(RightClickShowsMenu(intensity));
    EXPECT_EQ(Dumps(), 0);
    EXPECT_EQ(P()[69], 120);
    EXPECT_EQ(P()[68], 11);
    EXPECT_EQ(Text(&d, 4), "11");
  });
}

TEST_F(DialogsOnScreen, ReturnPressesTheFocusedButtonAndOtherwiseTheDefault) {
  app->Model().SetByte(36, 50);  // VDF 1 Cutoff
  InPanelDialog(107, [&](ParamDialog& d) {
    d.Bar(3)->setFocus(Qt::TabFocusReason);
    Keys({QStringLiteral("Right")});
    ASSERT_EQ(P()[36], 51);
    d.Control(255)->setFocus(Qt::TabFocusReason);
    Keys({QStringLiteral("Return")});
    ASSERT_NE(app->Keyboard(), nullptr);
    ASSERT_TRUE(d.isVisible());
    ASSERT_TRUE(Activate(d));
    d.Control(2)->setFocus(Qt::TabFocusReason);
    Keys({QStringLiteral("Return")});
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(P()[36], 50);  // cancelled
  EXPECT_FALSE(app->Doc().ProgramModified());

  InPanelDialog(107, [&](ParamDialog& d) {
    d.Bar(3)->setFocus(Qt::TabFocusReason);
    Keys({QStringLiteral("Right"), QStringLiteral("Return")});  // on a bar, Return is OK
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(P()[36], 51);
  EXPECT_TRUE(app->Doc().ProgramModified());
}

TEST_F(DialogsOnScreen, GroupMnemonicsMoveTheFocusIntoTheGroup) {
  app->Model().SetByte(15, 10);  // Pitch EG, Velocity Sense Level
  InPanelDialog(103, [&](ParamDialog& d) {
    d.Control(2)->setFocus(Qt::TabFocusReason);
    Keys({QStringLiteral("alt+i")});
    EXPECT_EQ(QApplication::focusWidget(), d.Bar(15));
    Keys({QStringLiteral("alt+e")});
    EXPECT_EQ(QApplication::focusWidget(), d.Bar(3));
    Keys({QStringLiteral("alt+v"), QStringLiteral("Right")});
    EXPECT_EQ(QApplication::focusWidget(), d.Bar(19));
    EXPECT_EQ(P()[15], 11);
  });
}

TEST_F(DialogsOnScreen, MidiSetupChannelStepsTheWayTheKeysPoint) {
  modal.onRun = [&](QDialog& dialog) {
    ASSERT_TRUE(Activate(dialog));
    QWidget* bar = static_cast<MidiSetupDialog&>(dialog).Control(3);
    Keys({QStringLiteral("alt+m")});  // the label's mnemonic
    ASSERT_EQ(QApplication::focusWidget(), bar);
    Keys({QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Next"), QStringLiteral("Left"),
          QStringLiteral("End")});
    EXPECT_EQ(Text(&dialog, 4), "5");
    ClickOn(bar, kWheelAway);
    EXPECT_EQ(Text(&dialog, 4), "6");
    EXPECT_FALSE(RightClickShowsMenu(bar));
    EXPECT_EQ(Text(&dialog, 4), "6");
    Keys({QStringLiteral("Return")});  // OK, the default button
    EXPECT_FALSE(dialog.isVisible());
  };
  app->OnCommand(res::kCmdMidiSetup);
  EXPECT_EQ(app->Midi().GetMidiChannel(), 5);
}

TEST_F(DialogsOnScreen, KeyboardDialogBarsFollowTheWheel) {
  app->OpenKeyboardDialog();
  KeyboardDialog* d = app->Keyboard();
  ASSERT_TRUE(Activate(*d));
  midi.sent.clear();
  ClickOn(d->Control(7), kWheelAway);
  EXPECT_EQ(app->KeyboardSettings().velocity, 65);
  EXPECT_EQ(Text(d, 8), "65");
  ClickOn(d->Control(11), kWheelAway);
  ASSERT_EQ(midi.sent.size(), 16u);
  for (int n = 0; n < 16; ++n) EXPECT_EQ(midi.sent[n], (Bytes{static_cast<std::uint8_t>(0xB0 + n), 0x5B, 41}));
  EXPECT_EQ(Text(d, 12), "41");
  ClickOn(d->Control(4), kWheelToward);
  EXPECT_EQ(app->KeyboardSettings().octavePosition, 2);
  EXPECT_EQ(Text(d, 5), "C 1");
  EXPECT_FALSE(RightClickShowsMenu(d->Control(7)));
  EXPECT_EQ(app->KeyboardSettings().velocity, 65);
}

}  // namespace
}  // namespace zp::testing
