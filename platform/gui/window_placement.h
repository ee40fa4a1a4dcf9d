#pragma once
// Where our dialogs open and who owns them, as the dialog manager of the
// platform the layouts were drawn for did it: a dialog opens at its
// template's position, counted in dialog units from the top-left corner of
// its owner's client area, and an owned window stays above its owner.
// Positions are those of the window's frame, as the window system shows it.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <initializer_list>

class QWidget;

namespace zp::platform {

// Puts a top-level window that is about to be shown with its frame's
// top-left corner (x, y) dialog units from the top-left corner of `owner`'s
// client area (below a main window's menu bar), moved as little as needed to
// keep it on the owner's screen.
void PlaceAtTemplatePosition(QWidget* dialog, const QWidget* owner, int x, int y);

// The sides of its owner a window may open at.
enum class Side : std::uint8_t { Right, Left, Below, Above };

// Moves a top-level window that is about to be shown (its client area
// `size` big) beside `owner`'s window rather than over it, so that what the
// owner shows stays in sight: `gap` pixels off the first of `sides` that,
// kept on the owner's screen, covers the least of the owner. False, and
// nothing moved, when there is no screen or the window is larger than it.
bool PlaceClearOfOwner(QWidget* window, QSize size, const QWidget* owner, std::initializer_list<Side> sides,
                       int gap);

// Where the frame of a window that opens beside its owner goes: on the side
// of the owner with more room, or else below it, made smaller when neither
// has room for it whole (down to `minFrame`); inside `area` always, and when
// there is no room at all, as small as it goes at the screen's edge, below
// the owner's menu bar (`menuBottom` is the first row under it). `owner` is
// the owner's frame.
QRect RoomBesideOwner(const QRect& area, const QRect& owner, int menuBottom, QSize frame, QSize minFrame, int gap);

// Moves and sizes a top-level window that is about to be shown (its client
// area `size` big) to RoomBesideOwner on the owner's screen.
void PlaceWhereThereIsRoom(QWidget* window, QSize size, const QWidget* owner, int gap);

// The top-left corner of a top-level window's frame in its normal state, so
// also while it is minimised.
QPoint RestoredFrameTopLeft(const QWidget* window);

// Shows `window` owned by `owner`: the window system keeps it above the owner
// (on X, its WM_TRANSIENT_FOR names the owner), while Qt keeps it out of the
// owner's family, so that a dialog modal to the owner leaves it working.
void ShowOwned(QWidget* window, QWidget* owner);

}  // namespace zp::platform
