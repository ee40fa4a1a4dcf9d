#pragma once
// Dialog templates as data: each dialog is a caption, a size and a table of
// controls in dialog units; one builder turns a table into Qt widgets.

#include <string_view>
#include <vector>

namespace zp {

enum class Ctl {
  Group,        // group box with its title
  Label,        // left-aligned static text
  HScroll,      // horizontal scroll bar
  VScroll,      // vertical scroll bar (the multisound selectors)
  Value,        // centred static text showing a scroll bar's value
  FramedValue,  // left-aligned value text in a black frame (multisound names)
  Radio,
  Check,
  PMBox,
  Envelope,
  Icon,         // a waveform picture: text names the wave
  Button,
  DefButton,
};

// The controls every parameter dialog has, by the ids the framework knows them by.
enum ControlId : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdEnvelope = 99,  // the EnvelopeBox of VDF, VDA and Pitch EG
  kIdKeyboard = 255,
};

// OSC Basic's controls that its rules refer to: the mode radio buttons, Hold,
// and for each oscillator its multisound selector with the name beside it,
// its level and its octave radio buttons; then the three bars between the
// oscillators. The OSC2 controls run from kOsc2MultiSound to kOsc2Last.
namespace osc_basic {
enum : int {
  kModeSingle = 3,  // Double and Drums follow
  kHold = 6,
  kOsc1MultiSound = 7,
  kOsc1Name = 8,
  kOsc1Level = 9,
  kOsc1Octave = 11,  // four buttons, 32' first
  kOsc2MultiSound = 15,
  kOsc2Name = 16,
  kOsc2Level = 17,
  kOsc2Octave = 19,
  kInterval = 23,
  kDetune = 25,
  kDelayStart = 27,
  kOsc2Last = 28,
};
}  // namespace osc_basic

struct ControlDef {
  int id;  // -1 for controls nothing refers to
  Ctl kind;
  std::string_view text;
  int x, y, width, height;
};

// The parameter dialogs' templates give a size but no position, nor do they
// ask to be centred: they open where Qt puts a dialog, centred over its
// owner.
struct DialogTemplate {
  int id;
  std::string_view caption;
  int width, height;
  std::vector<ControlDef> controls;
};

// Dialog templates 601-612.
const DialogTemplate& ParameterDialogTemplate(int dialogId);

}  // namespace zp
