#pragma once
// The twelve summary panels of the main window: their control ids, places
// in dialog units, and the dialog each opens. Listed in the template's order.

#include <array>

namespace zp::res {

struct PanelPlace {
  int id;
  int x, y, width, height;
  int dialogId;
};

// clang-format off
inline constexpr std::array<PanelPlace, 12> kPanels{{
    {101,   3,   2, 49, 103, 601},  // OSC Basic
    {104,   3, 106, 49,  27, 609},  // Modulation
    {105,   3, 134, 49,  40, 607},  // After Touch
    {103,  53,   2, 48,  66, 612},  // Pitch EG
    {102,  53,  69, 48,  46, 603},  // VDF modulation
    {106,  53, 116, 48,  40, 602},  // Color
    {107, 102,   2, 89,  71, 604},  // VDF, oscillator 1
    {108, 102,  74, 89,  58, 606},  // VDA, oscillator 1
    {109, 102, 133, 89,  46, 611},  // Pitch MG, oscillator 1
    {110, 192,   2, 89,  71, 604},  // VDF, oscillator 2
    {111, 192,  74, 89,  58, 606},  // VDA, oscillator 2
    {112, 192, 133, 89,  46, 611},  // Pitch MG, oscillator 2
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
inline constexpr ButtonPlace kKeyboardButton{255, 58, 161, 38, 13, "Keyboard"};

}  // namespace zp::res
