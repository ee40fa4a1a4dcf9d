// Every item of a menu has a letter of its own, so that typing it into the
// open menu chooses that item at once; the letters the module's own menus
// gave their items stay as they were.

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <map>

#include "app/variation_commands.h"
#include "dialogs/morph_dialog.h"
#include "editor_fixture.h"
#include "program/enumerations.h"
#include "resources/menu_commands.h"

namespace zp::testing {
namespace {

class EditMenuLetters : public EditorFixture {
 protected:
  void SetUp() override { StartEditor(); }
  // The Edit menu open, and the letter typed into it.
  void Type(Qt::Key letter) {
    QMenu* menu = app->EditMenu();
    menu->popup(app->Window()->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::keyClick(menu, letter);
    EXPECT_FALSE(menu->isVisible());
  }
};

// Each menu and submenu of the bar, with every item offered (Double mode, a
// step to undo and one to redo): no letter chooses two items.
TEST_F(EditMenuLetters, NoTwoItemsOfAMenuShareALetter) {
  OfferUndoAndRedoInDoubleMode();
  std::vector<QMenu*> menus;
  for (QAction* top : app->Window()->menuBar()->actions())
    if (top->menu()) menus.push_back(top->menu());
  for (std::size_t i = 0; i < menus.size(); ++i)
    for (QAction* action : menus[i]->actions())
      if (action->menu()) menus.push_back(action->menu());
  ASSERT_GE(menus.size(), 5u);
  for (QMenu* menu : menus) {
    std::map<int, QString> letters;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
      if (mnemonic.isEmpty()) continue;
      const int letter = mnemonic[0].key() & ~Qt::AltModifier;
      const auto [at, added] = letters.emplace(letter, action->text());
      EXPECT_TRUE(added) << menu->title().toStdString() << ": \"" << at->second.toStdString() << "\" and \""
                         << action->text().toStdString() << "\"";
    }
  }
}

TEST_F(EditMenuLetters, TheModulesItemsKeepTheirLetters) {
  struct Case {
    int command;
    const char* text;
  };
  for (const Case& c : {Case{res::kCmdNew, "&New\tCtrl+N"}, Case{res::kCmdOpen, "&Open...\tCtrl+O"},
                        Case{res::kCmdSave, "&Save\tCtrl+S"}, Case{res::kCmdSaveAs, "Save &As..."},
                        Case{res::kCmdExit, "E&xit\tAlt+X"}, Case{res::kCmdAbout, "A&bout..."},
                        Case{res::kCmdSwapOscParameters, "&Swap OSC Parameters"},
                        Case{res::kCmdMidiSetup, "&MIDI Set Up...\tCtrl+M"},
                        Case{res::kCmdAllNotesOff, "&All Notes Off\tCtrl+A"}}) {
    EXPECT_EQ(app->CommandAction(c.command)->text().toStdString(), c.text);
  }
  const QStringList submenus = {"Copy &EG", "Copy &OSC Parameters"};
  QStringList found;
  for (QAction* action : app->EditMenu()->actions())
    if (action->menu()) found.push_back(action->text());
  EXPECT_EQ(found, submenus);
}

// R is Randomize's, whether Redo is offered or not.
TEST_F(EditMenuLetters, RChoosesRandomize) {
  for (const bool redoOffered : {false, true}) {
    if (redoOffered) OfferUndoAndRedoInDoubleMode();
    ASSERT_EQ(app->CommandAction(res::kCmdRedo)->isEnabled(), redoOffered);
    boxes.shown.clear();
    Type(Qt::Key_R);
    ASSERT_EQ(boxes.shown.size(), 1u) << redoOffered;  // its question, answered No
    EXPECT_TRUE(boxes.shown[0].text.contains("Randomize")) << boxes.shown[0].text.toStdString();
  }
}

}  // namespace
}  // namespace zp::testing
