// Where a dialog opens from its template's position: dialog units from the
// owner's client area, kept on the owner's screen.

#include <gtest/gtest.h>

#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <optional>

#include "platform/gui/dialog_units.h"
#include "platform/gui/window_placement.h"

namespace zp::testing {
namespace {

using platform::DialogUnitsToPixelsX;
using platform::DialogUnitsToPixelsY;

// Places a dialog over one owner window at three template positions and compares where it lands
// with a point worked out separately. Each case moves the owner first and only then reads the
// client area's global corner. The expected point is that corner plus the converted dialog units,
// or, where this would leave the screen, a point against its edge.
TEST(WindowPlacement, TemplatePositionCountsFromTheOwnersClientAreaAndStaysOnTheScreen) {
  QMainWindow owner;
  owner.menuBar()->addMenu(QStringLiteral("&File"));
  auto* client = new QWidget(&owner);
  client->setFixedSize(300, 200);
  owner.setCentralWidget(client);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  const QRect screen = owner.screen()->availableGeometry();
  // The dialog's frame, once shown, is like its owner's.
  const QMargins frame = owner.windowHandle()->frameMargins();

  QDialog dialog(&owner);
  dialog.setFixedSize(200, 100);
  struct Case {
    const char* where;
    QPoint ownerAt;
    int x, y;
    std::optional<QPoint> expected;  // none: at the template's position
  };
  // QRect::right() is the last pixel inside, hence the + 1: on a screen 1920 wide from 0, with no
  // frame, the dialog belongs at 1919 + 1 - 200 = 1720.
  const Case cases[] = {
      {"inside the screen", {40, 30}, 70, 34, std::nullopt},
      {"past the right and bottom edges", {screen.right() - 250, screen.bottom() - 150}, 70, 34,
       QPoint(screen.right() + 1 - (200 + frame.left() + frame.right()),
              screen.bottom() + 1 - (100 + frame.top() + frame.bottom()))},
      {"before the left and top edges", {screen.left() + 10, screen.top() + 10}, -40, -30,
       screen.topLeft()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    owner.move(c.ownerAt);
    QTest::qWait(10);
    const QPoint corner = client->mapToGlobal(QPoint(0, 0));
    // Without a menu bar of some height, counting from the client area and from the window would
    // give the same point.
    ASSERT_GT(corner.y(), owner.geometry().top()) << "the client area lies below the menu bar";
    platform::PlaceAtTemplatePosition(&dialog, &owner, c.x, c.y);
    const QPoint expected = c.expected.value_or(corner + QPoint(DialogUnitsToPixelsX(c.x), DialogUnitsToPixelsY(c.y)));
    EXPECT_EQ(dialog.pos(), expected);
  }
}

}  // namespace
}  // namespace zp::testing
