#pragma once
// Where the main window opens: remembered in the settings on screens taller
// than 480 pixels, centred when nothing (or nothing usable) is remembered,
// and the top-left corner on small screens.

#include "platform/profile_file.h"

namespace zp {

struct Point {
  int x = 0;
  int y = 0;
};

// desktopRight and desktopBottom are the desktop's right and bottom edges;
// windowRight and windowBottom those of the window as created.
Point LoadWindowPosition(const platform::ProfileFile& settings, int desktopRight, int desktopBottom, int windowRight,
                         int windowBottom);
// Writes the window's restored top-left corner; nothing on small screens.
void SaveWindowPosition(const platform::ProfileFile& settings, int desktopBottom, Point restoredTopLeft);

}  // namespace zp
