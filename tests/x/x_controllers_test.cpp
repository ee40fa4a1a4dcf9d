// The Controllers window under a real window manager: opened from the menu
// by its keys and owned by the main window; the keys choose a parameter,
// Return learns and Escape stops the wait before it closes the window; and
// it learns while a parameter dialog is modal to the main window, whose
// scroll bar then follows the knob.

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include "dialogs/controllers_dialog.h"
#include "dialogs/param_dialog.h"
#include "gui/editor_fixture.h"
#include "midi/controller_knobs.h"
#include "program/panel_ids.h"
#include "support/params_by_name.h"
#include "support/x_display.h"
#include "support/x_windows.h"

namespace zp::testing {
namespace {

class ControllersOnScreen : public EditorFixture {
 protected:
  void SetUp() override {
    WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
    StartEditor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
  }
  ControllersDialog* Shown() {
    ControllersDialog* dialog = app->ControllersView();
    if (!dialog || !QTest::qWaitForWindowExposed(dialog)) return nullptr;
    return dialog;
  }
  void Arrive(std::initializer_list<ControllerEvent> events) {
    for (const ControllerEvent& e : events) app->Knobs().ControllerArrived(e);
    app->Knobs().ArrivalsEnded();
  }
};

TEST_F(ControllersOnScreen, TheKeysOpenItChooseLearnAndStopTheWaitThenCloseIt) {
  ASSERT_TRUE(Activate(*app->Window()));
  XKeys({QStringLiteral("alt+m"), QStringLiteral("c")});
  ASSERT_TRUE(WaitUntil([&] { return app->ControllersView() && app->ControllersView()->isVisible(); }));
  ControllersDialog* dialog = Shown();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(XProperty(ClientWindow(dialog), QStringLiteral("_NET_WM_NAME")),
            QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"Controllers\""));
  EXPECT_EQ(PropertyNumbers(XProperty(ClientWindow(dialog), QStringLiteral("WM_TRANSIENT_FOR"))),
            QList<qulonglong>{ClientWindow(app->Window())});
  ASSERT_TRUE(WaitUntil([&] { return dialog->isActiveWindow() && dialog->Tree()->hasFocus(); }));

  // Typing a name goes to its first row; Down to the next.
  Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Cutoff")});
  XKeys({QStringLiteral("Down"), QStringLiteral("Return")});
  const std::size_t intensity = Param("VDF 1", "EG Intensity");
  ASSERT_TRUE(WaitUntil([&] { return app->Knobs().Learning() == intensity; }));
  EXPECT_EQ(dialog->Tree()->currentItem()->text(1), "waiting...");
  XKeys({QStringLiteral("Escape")});
  ASSERT_TRUE(WaitUntil([&] { return !app->Knobs().Learning(); }));
  Pump(200);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->Tree()->currentItem()->text(1), "none");
  XKeys({QStringLiteral("Escape")});
  EXPECT_TRUE(WaitUntil([&] { return !dialog->isVisible(); }));
}

TEST_F(ControllersOnScreen, ItLearnsWhileADialogIsModalAndTheDialogsScrollBarFollowsTheKnob) {
  app->OpenControllers();
  ControllersDialog* controllers = Shown();
  ASSERT_NE(controllers, nullptr);
  controllers->SelectParameter(Param("VDF 1", "Cutoff"));
  bool learnt = false;
  int shown = -1;
  QString text;
  modal.onRun = [&](QDialog& d) {
    d.show();  // with the modality the editor runs it with
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto& dialog = static_cast<ParamDialog&>(d);
    // A real click on Learn in the window beside the modal dialog.
    QPushButton* learn = controllers->LearnButton();
    XClick(controllers->windowHandle(), learn->mapTo(controllers, learn->rect().center()));
    learnt = WaitUntil([&] { return app->Knobs().Learning().has_value(); });
    Arrive({{0, 74, 64}});
    for (int v = 0; v <= 127; v += 16) Arrive({{0, 74, v}});
    Arrive({{0, 74, 20}});
    Pump(100);
    shown = dialog.Bar(3)->value();
    text = qobject_cast<QLabel*>(dialog.Control(4))->text();
    dialog.Command(1);
  };
  app->OpenPanelDialog(kPanelVdf1);
  EXPECT_TRUE(learnt) << "Learn could not be clicked while the VDF dialog was open";
  EXPECT_EQ(shown, 16);  // 20 of 127
  EXPECT_EQ(text, "16");
  EXPECT_EQ(app->Model().Committed()[36], 16);
}

}  // namespace
}  // namespace zp::testing
