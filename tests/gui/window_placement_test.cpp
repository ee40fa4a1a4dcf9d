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

// A window that opens beside the main window goes to the side with more
// room, or below, smaller when neither has room for it whole; it stays on
// the screen's available area and off the owner's menu bar.
TEST(WindowPlacement, BesideTheOwnerWhereThereIsRoomOnSmallAndLargeScreens) {
  const QRect small(0, 0, 1280, 800), large(0, 0, 1920, 1080);
  const QSize frame(460, 330), least(250, 200);
  struct Case {
    const char* where;
    QRect area, owner;
    QSize frame;
    QRect expected;
  };
  const Case cases[] = {
      {"centred on a large screen: right", large, {560, 260, 800, 560}, frame, {1368, 260, 460, 330}},
      {"at the right of a large screen: left", large, {1100, 100, 800, 560}, frame, {632, 100, 460, 330}},
      {"the small screen's width: below, shorter", small, {0, 0, 1280, 500}, frame, {0, 508, 460, 292}},
      {"beside, narrower", small, {0, 100, 900, 560}, frame, {908, 100, 372, 330}},
      {"low on the screen: the side, up to fit", small, {0, 500, 900, 300}, frame, {908, 470, 372, 330}},
      {"larger than the screen", small, {0, 0, 600, 400}, {2000, 1000}, {608, 0, 672, 800}},
      {"centred on a small screen: no room, clear of the menus", small, {240, 120, 800, 560}, frame,
       {1030, 150, 250, 330}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const int menuBottom = c.owner.top() + 30;
    const QRect at = platform::RoomBesideOwner(c.area, c.owner, menuBottom, c.frame, least, 8);
    EXPECT_EQ(at, c.expected);
    EXPECT_TRUE(c.area.contains(at)) << "off the screen";
    EXPECT_FALSE(at.intersects(QRect(c.owner.left(), c.owner.top(), c.owner.width(), menuBottom - c.owner.top())))
        << "over the menu bar";
  }
}

}  // namespace
}  // namespace zp::testing
