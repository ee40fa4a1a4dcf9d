#pragma once
// The twelve summary panels of the main window: their control ids, places
// in dialog units, and the dialog each opens. Listed in the template's order.

#include <array>

#include "program/panel_ids.h"
#include "resources/menu_commands.h"

namespace zp::res {

struct PanelPlace {
  int id;
  int x, y, width, height;
  int dialogId;
};

// clang-format off
inline constexpr std::array<PanelPlace, 12> kPanels{{
    {kPanelOscBasic,        3,   2, 49, 103, kDialogOscBasic},
    {kPanelModulation,      3, 106, 49,  27, kDialogModulation},
    {kPanelAfterTouch,      3, 134, 49,  40, kDialogAfterTouch},
    {kPanelPitchEg,        53,   2, 48,  66, kDialogPitchEg},
    {kPanelVdfModulation,  53,  69, 48,  46, kDialogVdfModulation},
    {kPanelColor,          53, 116, 48,  40, kDialogColor},
    {kPanelVdf1,          102,   2, 89,  71, kDialogVdf},
    {kPanelVda1,          102,  74, 89,  58, kDialogVda},
    {kPanelPitchMod1,     102, 133, 89,  46, kDialogPitchModulation},
    {kPanelVdf2,          192,   2, 89,  71, kDialogVdf},
    {kPanelVda2,          192,  74, 89,  58, kDialogVda},
    {kPanelPitchMod2,     192, 133, 89,  46, kDialogPitchModulation},
}};
// clang-format on

// The main window's client area and its "Keyboard" button.
inline constexpr int kMainWidth = 284;
inline constexpr int kMainHeight = 182;
struct ButtonPlace {
  int id;
  int x, y, width, height;
  const char* text;
};
inline constexpr ButtonPlace kKeyboardButton{kCmdKeyboard, 58, 161, 38, 13, "Keyboard"};

}  // namespace zp::res
