// A radio group of a real parameter dialog on a real X server: Tab enters it
// at the chosen button, and the arrow keys choose as a click does, storing
// the value and sending the program.

#include <QAbstractButton>
#include <QApplication>
#include <algorithm>

#include "dialogs/param_dialog.h"
#include "gui/editor_fixture.h"
#include "platform/gui/control_ids.h"
#include "program/program_dump.h"
#include "support/x_display.h"
#include "support/x_windows.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class RadioGroupKeys : public EditorFixture {
 protected:
  void SetUp() override {
    WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
    StartEditor();
    app->Window()->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
  }
  int Waveform() const { return app->Model().Working().program[16] & 7; }
  Bytes LastDump() const {
    for (auto it = midi.sent.rbegin(); it != midi.sent.rend(); ++it)
      if (it->size() == 138) return *it;
    return {};
  }
};

// VDF MG's waveform buttons, ids 9 to 13 for Triangle to Random (values 0 to 4).
TEST_F(RadioGroupKeys, TabEntersAtTheChosenButtonAndTheArrowsChoose) {
  app->Model().SetByte(16, 2);  // Saw Down
  bool ran = false;
  modal.onRun = [&](QDialog& dialog) {
    auto& d = static_cast<ParamDialog&>(dialog);
    ASSERT_TRUE(Activate(d));
    const auto button = [&](int id) { return qobject_cast<QAbstractButton*>(platform::FindControl(&d, id)); };
    const auto idOfFocus = [&] {
      for (int id = 9; id <= 13; ++id)
        if (QApplication::focusWidget() == button(id)) return id;
      return 0;
    };
    ASSERT_TRUE(button(11)->isChecked());
    int entered = 0;
    for (int tabs = 0; tabs < 40 && entered == 0; ++tabs) {
      XKeys({QStringLiteral("Tab")});
      entered = idOfFocus();
    }
    EXPECT_EQ(entered, 11) << "Tab entered the group elsewhere than at its chosen button";
    button(11)->setFocus(Qt::OtherFocusReason);

    struct Step {
      const char* key;
      int focus;  // the button with the focus after the key, and chosen
    };
    for (const Step& s : {Step{"Down", 12}, Step{"Down", 13}, Step{"Down", 9}, Step{"Up", 13}, Step{"Left", 12},
                          Step{"Right", 13}}) {
      midi.sent.clear();
      XKeys({QString::fromUtf8(s.key)});
      ASSERT_TRUE(WaitUntil([&] { return idOfFocus() == s.focus; })) << s.key << " " << s.focus;
      EXPECT_EQ(Waveform(), s.focus - 9) << s.key << " " << s.focus;
      for (int id = 9; id <= 13; ++id) EXPECT_EQ(button(id)->isChecked(), id == s.focus) << s.key << " " << id;
      ASSERT_TRUE(WaitUntil([&] { return !LastDump().empty(); })) << s.key << ": nothing was sent";
      const ProgramDump now = BuildProgramDump(app->Model().Working());
      EXPECT_EQ(LastDump(), Bytes(now.begin(), now.end())) << s.key;
    }
    // Out of the group and back: at the button chosen last.
    XKeys({QStringLiteral("Tab")});
    EXPECT_EQ(idOfFocus(), 0);
    XKeys({QStringLiteral("shift+Tab")});
    EXPECT_EQ(idOfFocus(), 13);
    ran = true;
    d.Command(2);
  };
  app->OpenPanelDialog(102);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace zp::testing
