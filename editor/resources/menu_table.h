#pragma once
// Menu resource 1 and accelerator table 1 of the editor.

#include <array>
#include <string_view>

#include "resources/menu_commands.h"

namespace zp::res {

// One menu item; command 0 is a separator. `submenu` is empty for items
// directly in their popup.
struct MenuItem {
  std::string_view popup;
  std::string_view submenu;
  int command;
  std::string_view text;
};

// clang-format off
inline constexpr std::array<MenuItem, 19> kMenu1{{
    {"&File", "", 1, "&New\tCtrl+N"},
    {"&File", "", 2, "&Open...\tCtrl+O"},
    {"&File", "", 0, ""},
    {"&File", "", 4, "&Save\tCtrl+S"},
    {"&File", "", 5, "Save &As..."},
    {"&File", "", 0, ""},
    {"&File", "", 6, "E&xit\tAlt+X"},
    {"&File", "", 0, ""},
    {"&File", "", 17, "A&bout..."},
    {"&Edit", "Copy &EG", 21, "VDF EG  OSC1 to OSC2"},
    {"&Edit", "Copy &EG", 22, "VDF EG  OSC2 to OSC1"},
    {"&Edit", "Copy &EG", 23, "VDA EG  OSC1 to OSC2"},
    {"&Edit", "Copy &EG", 24, "VDA EG  OSC2 to OSC1"},
    {"&Edit", "Copy &OSC Parameters", 25, "OSC1 to OSC2"},
    {"&Edit", "Copy &OSC Parameters", 26, "OSC2 to OSC1"},
    {"&Edit", "", 14, "&Swap OSC Parameters"},
    {"&MIDI", "", 15, "&MIDI Set Up...\tCtrl+M"},
    {"&MIDI", "", 0, ""},
    {"&MIDI", "", 16, "&All Notes Off\tCtrl+A"},
}};

// Accelerator table 1, on virtual keys. Ctrl+Q is not shown in the menu.
struct Accelerator {
  std::string_view keys;  // as Qt's portable key sequence text
  int command;
};
inline constexpr std::array<Accelerator, 7> kAccelerators1{{
    {"Ctrl+N", 1}, {"Ctrl+O", 2}, {"Ctrl+S", 4}, {"Alt+X", 6}, {"Ctrl+Q", 6}, {"Ctrl+M", 15}, {"Ctrl+A", 16},
}};
// clang-format on

}  // namespace zp::res
