#pragma once
// What the window manager and the X server say of top-level windows, and the
// steps every test of the real programs takes with them: finding a window by
// its title, giving it the keys, waiting until it stays put, answering the
// editor's About box.

#include <QList>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWindow>
#include <optional>

class QWidget;

namespace zp::testing {

// The numbers after "=" or "#" of an xprop line, in order.
QList<qulonglong> PropertyNumbers(const QString& line);
// The client windows bottom to top, as the window manager stacks them.
QList<qulonglong> Stacking();

// A window's client area on the screen; none once xwininfo cannot see it.
std::optional<QRect> Geometry(WId window);
inline bool Gone(WId window) { return !Geometry(window).has_value(); }
// The client area once the window manager has placed the window and it
// stays put, so that a click lands where it is aimed.
QRect Settled(WId window);
// Where the window manager put the frame of a top-level client window: the
// client's corner less the frame's left and top extents; none until framed.
std::optional<QPoint> FrameTopLeft(WId client);
// The frame's place once it has stopped moving.
QPoint SettledFrameTopLeft(WId client);

// The visible top-level windows whose title matches, oldest first.
QList<WId> Windows(const QString& titlePattern);
// The newest visible window with that title other than `except`, once there is one.
WId FindWindow(const QString& titlePattern, WId except = 0, int timeoutMs = 15000);

// Keys to a window once the X focus is there: a key goes where the focus is
// when it is pressed, which may be some way behind the window manager.
void KeysTo(WId window, const QStringList& keys);
// Shows a window of this process and makes it the one the X server gives the keys to.
bool Activate(QWidget& window);

// The environment of a program started with its settings in `home`.
QProcessEnvironment PrivateHome(const QTemporaryDir& home);
// Answers the About box a freshly started editor shows with Return; the
// editor's main window after it, or 0 (with a test failure) when either
// did not come.
WId AnswerAboutBox();

}  // namespace zp::testing
