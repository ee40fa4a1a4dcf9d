#pragma once
// Qt's menu bar keeps the keyboard after one of its menus closes with Escape,
// even when the mouse opened it, and a click on a panel (which takes no
// focus from the mouse) does not end that: the next letters would open menus
// and run their items instead of playing notes. Watched by
// GiveKeysBackAfterMenus, the bar hands the focus back to the widget that had
// it before the menus as soon as no menu of it is open any more, whichever
// way the menu opened; Alt alone still gives the bar the keys.

class QMenuBar;

namespace zp {

void GiveKeysBackAfterMenus(QMenuBar* bar);

}  // namespace zp
