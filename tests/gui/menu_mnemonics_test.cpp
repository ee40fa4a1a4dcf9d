// A letter shared by two items of the Edit menu chooses the one of them that
// is enabled: "&Randomize..." while "&Redo" is greyed, "M&orph..." while
// "Copy &OSC Parameters" is (as it is in Single mode).

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <algorithm>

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
  bool Enabled(int command) const { return app->CommandAction(command)->isEnabled(); }
};

TEST_F(EditMenuLetters, RChoosesRandomizeWhileRedoIsGreyed) {
  ASSERT_FALSE(Enabled(res::kCmdRedo));
  Type(Qt::Key_R);
  ASSERT_EQ(boxes.shown.size(), 1u);  // its question, answered No
  EXPECT_TRUE(boxes.shown[0].text.contains("Randomize")) << boxes.shown[0].text.toStdString();
}

TEST_F(EditMenuLetters, OChoosesMorphWhileCopyOscParametersIsGreyed) {
  const QList<QAction*> items = app->EditMenu()->actions();
  const auto copyOsc = std::find_if(items.begin(), items.end(),
                                    [](QAction* a) { return a->text() == QStringLiteral("Copy &OSC Parameters"); });
  ASSERT_NE(copyOsc, items.end());
  ASSERT_FALSE((*copyOsc)->isEnabled());
  Type(Qt::Key_O);
  ASSERT_TRUE(app->Variations()->Morph());
  EXPECT_TRUE(app->Variations()->Morph()->isVisible());
}

// While both items are enabled (Double mode), each O only moves the
// highlight to the next of them, as Up and Down would: the submenu of Copy
// OSC Parameters stays shut, so a second O reaches Morph... and Return opens
// it. Before, the first O opened the submenu, which took the keys that
// followed, and Return ran its first copy.
TEST_F(EditMenuLetters, OMovesBetweenCopyOscParametersAndMorphWhileBothAreEnabled) {
  ProgramData doubleMode = app->Model().Committed();
  doubleMode[0] = static_cast<std::uint8_t>(OscMode::Double);
  doubleMode[36] = 12;  // OSC1's VDF cutoff, so that a copy between the oscillators would show
  ASSERT_TRUE(app->Model().ApplyProgram(doubleMode, "Double"));
  QMenu* menu = app->EditMenu();
  menu->popup(app->Window()->mapToGlobal(QPoint(0, 0)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  // Keys go where X sends them: to the topmost open menu.
  const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::activePopupWidget(), key); };
  const QStringList expected = {"Copy &OSC Parameters", "M&orph...", "Copy &OSC Parameters", "M&orph..."};
  for (const QString& item : expected) {
    press(Qt::Key_O);
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activePopupWidget(), menu);
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_EQ(menu->activeAction()->text(), item) << item.toStdString();
  }
  press(Qt::Key_Return);
  EXPECT_EQ(app->Model().Committed(), doubleMode);
  ASSERT_TRUE(app->Variations()->Morph());
  EXPECT_TRUE(app->Variations()->Morph()->isVisible());
}

}  // namespace
}  // namespace zp::testing
