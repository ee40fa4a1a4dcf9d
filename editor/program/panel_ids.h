#pragma once
// The twelve summary panels of the main window by their control ids, and
// the parameter dialogs they open. The program model names the panels when
// it asks for redraws; the panels, their layout and the dialogs go by the
// same names.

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

// The parameter dialogs' template numbers. VDF, VDA and Pitch Modulation
// serve both oscillators; the panel that opened them tells which.
enum DialogId : int {
  kDialogOscBasic = 601,
  kDialogColor = 602,
  kDialogVdfModulation = 603,
  kDialogVdf = 604,
  kDialogVda = 606,
  kDialogAfterTouch = 607,
  kDialogModulation = 609,
  kDialogPitchModulation = 611,
  kDialogPitchEg = 612,
};

// The oscillator-2 panels, which take part only in Double mode.
constexpr bool IsOsc2Panel(int panelId) { return panelId >= kPanelVdf2 && panelId <= kPanelPitchMod2; }

}  // namespace zp
