#pragma once
// The twelve summary panels of the main window, by their control ids. The
// program model names them when it asks for redraws; the panels, their
// layout and the dialogs they open go by the same names.

#include <array>

namespace zp {

enum PanelId : int {
  kPanelOscBasic = 101,
  kPanelVdfModulation = 102,
  kPanelPitchEg = 103,
  kPanelModulation = 104,
  kPanelAfterTouch = 105,
  kPanelColor = 106,
  kPanelVdf1 = 107,
  kPanelVda1 = 108,
  kPanelPitchMod1 = 109,
  kPanelVdf2 = 110,
  kPanelVda2 = 111,
  kPanelPitchMod2 = 112,
};

// The oscillator-2 panels, which take part only in Double mode.
constexpr bool IsOsc2Panel(int panelId) { return panelId >= kPanelVdf2 && panelId <= kPanelPitchMod2; }

}  // namespace zp
