// The menu bar on a real X server, opened with the mouse and with the keys:
// once a menu has closed, the letters are note keys again.

#include <QApplication>
#include <QMenuBar>

#include "x/audition_window.h"
#include "panel/prog_user.h"
#include "program/enumerations.h"
#include "resources/menu_commands.h"
#include "support/x_windows.h"

namespace zp::testing {
namespace {

// The tests open and close a menu with real input, then type letters and tell from the MIDI
// messages, open popups, message boxes and program bytes whether the letters arrived as notes or
// as menu commands. ClickMenu and ClickPanel map a menu title or a panel id to a point in the main
// window and click there through the X server. The program is copied before the letters are typed,
// so a command that ran shows up as a difference.
class MenuThenNoteKeys : public AuditionInRealWindow {
 protected:
  // Clicks the title of a popup of the menu bar.
  void ClickMenu(const QString& title) {
    QMenuBar* bar = app->Window()->menuBar();
    for (QAction* action : bar->actions()) {
      // Titles are compared with their ampersand: "&File" matches, "File" would not.
      if (action->text() != title) continue;
      XClick(app->Window()->windowHandle(), bar->mapTo(app->Window(), bar->actionGeometry(action).center()));
      // The next key must not go out before the popup is up, or Escape would reach the main window
      // instead.
      ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
      return;
    }
    FAIL() << "no menu " << title.toStdString();
  }
  void ClickPanel(int id) {
    ProgUser* panel = app->Window()->Panel(id);
    XClick(app->Window()->windowHandle(), panel->mapTo(app->Window(), panel->rect().center()));
    Pump(200);
  }
  static long NoteOns(const Messages& sent) {
    // The mask drops the channel, so 0x90 to 0x9F all count, whatever the velocity.
    return std::count_if(sent.begin(), sent.end(), [](const Bytes& m) { return m.size() == 3 && (m[0] & 0xF0) == 0x90; });
  }
};

TEST_F(MenuThenNoteKeys, LettersPlayNotesAfterAMenuClosedWithEscape) {
  struct Case {
    const char* name;
    std::function<void()> openAndClose;
  };
  const auto mouse = [&] {
    ClickMenu(QStringLiteral("&File"));
    XKeys({QStringLiteral("Escape")});
  };
  const Case cases[] = {
      {"clicked open, Escape", mouse},
      {"clicked open, Escape, Escape", [&] { mouse(); XKeys({QStringLiteral("Escape")}); }},
      {"Alt+F, Escape, Escape", [&] { XKeys({QStringLiteral("alt+f"), QStringLiteral("Escape"), QStringLiteral("Escape")}); }},
  };
  for (const Case& c : cases) {
    c.openAndClose();
    ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() == nullptr; })) << c.name;
    ClickPanel(102);
    const ProgramData before = app->Model().Working().program;
    // If the menu bar still held the keys, these letters could open Edit and pick Mutate or
    // Randomize there.
    const Messages sent = Play({QStringLiteral("key"), QStringLiteral("e"), QStringLiteral("m"), QStringLiteral("r")});
    EXPECT_EQ(NoteOns(sent), 3) << c.name;
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << c.name << ": a menu opened";
    // The checks above let the test go on after a failure, so a menu left open is closed here to
    // keep it out of the next case.
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
      XKeys({QStringLiteral("Escape"), QStringLiteral("Escape")});
    }
    EXPECT_TRUE(boxes.shown.empty()) << c.name << ": a question came";
    boxes.shown.clear();
    EXPECT_EQ(app->Model().Working().program, before) << c.name << ": a command ran";
    XKeys({QStringLiteral("Tab")});  // whatever the keys left behind
  }
}

// Alt+E, R asks Randomize's question while Redo is offered too.
TEST_F(MenuThenNoteKeys, AltERAsksRandomizesQuestionWhileRedoIsOffered) {
  OfferUndoAndRedoInDoubleMode();
  const ProgramData before = app->Model().Working().program;
  // Redo's own letter is D, so R belongs to Randomize alone and runs it at once.
  XKeys({QStringLiteral("alt+e"), QStringLiteral("r")});
  ASSERT_TRUE(WaitUntil([&] { return !boxes.shown.empty(); }));  // its question, answered No
  EXPECT_TRUE(boxes.shown[0].text.contains("Randomize")) << boxes.shown[0].text.toStdString();
  EXPECT_EQ(app->Model().Working().program, before) << "Redo ran";
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace
}  // namespace zp::testing
