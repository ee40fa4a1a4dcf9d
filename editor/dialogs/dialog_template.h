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
