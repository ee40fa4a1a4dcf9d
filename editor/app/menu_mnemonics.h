#pragma once
// Every item of the editor's menus has a letter of its own. Should two items
// of one menu ever share one, Qt would only move the highlight between them,
// and not at all while one of them is greyed, so the letter would never
// reach the other. Watched by WatchMenuMnemonics, a menu takes such a letter
// for the one item that is enabled; while both are enabled the letter moves
// the highlight to the next of them, opening no submenu, and Return chooses.

class QMenu;

namespace zp {

void WatchMenuMnemonics(QMenu* menu);

}  // namespace zp
