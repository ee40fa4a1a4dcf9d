#pragma once
// Where our dialogs open and who owns them, as the dialog manager of the
// platform the layouts were drawn for did it: a dialog opens at its
// template's position, counted in dialog units from the top-left corner of
// its owner's client area, and an owned window stays above its owner.
// Positions are those of the window's frame, as the window system shows it.

#include <QPoint>

class QWidget;

namespace zp::platform {

// Puts a top-level window that is about to be shown with its frame's
// top-left corner (x, y) dialog units from the top-left corner of `owner`'s
// client area (below a main window's menu bar), moved as little as needed to
// keep it on the owner's screen.
void PlaceAtTemplatePosition(QWidget* dialog, const QWidget* owner, int x, int y);

// The top-left corner of a top-level window's frame in its normal state, so
// also while it is minimised.
QPoint RestoredFrameTopLeft(const QWidget* window);

// Shows `window` owned by `owner`: the window system keeps it above the owner
// (on X, its WM_TRANSIENT_FOR names the owner), while Qt keeps it out of the
// owner's family, so that a dialog modal to the owner leaves it working.
void ShowOwned(QWidget* window, QWidget* owner);

}  // namespace zp::platform
