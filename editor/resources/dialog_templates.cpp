// The nine parameter dialogs' templates, in dialog units. Captions and ids
// are the dialogs' own; positions keep the groups and order each dialog has.

#include <map>
#include <tuple>

#include "dialogs/dialog_template.h"
#include "program/enumerations.h"
#include "program/panel_ids.h"

namespace zp {

namespace {

using C = std::vector<ControlDef>;

// A label, a horizontal scroll bar `id` and its value text `id + 1` on one line.
void Row(C& c, std::string_view label, int id, int x, int y, int labelWidth = 44, int barWidth = 40) {
  // The order label, bar, value matters: Vdf() and Vda() take the value out again by counting back
  // from the end of the list. With the default widths the bar starts at x + 46, the value at x +
  // 88, and the row ends at x + 106.
  c.push_back({-1, Ctl::Label, label, x, y + 1, labelWidth, 8});
  c.push_back({id, Ctl::HScroll, "", x + labelWidth + 2, y, barWidth, 9});
  // The value claims id + 1, so callers step their row ids by two: rows 3, 5 and 7 use up ids 3 to
  // 8.
  c.push_back({id + 1, Ctl::Value, "0", x + labelWidth + barWidth + 4, y + 1, 18, 8});
}

// "&Keyboard", "&Cancel", "&OK" left to right.
void ButtonRow(C& c, int x, int y, int width = 36) {
  // With gaps of 2 units the row spans 3 * width + 8: x = 4 and width = 32 give 4 to 40, 42 to 74
  // and 76 to 108, which is the right edge of the groups in Color().
  c.push_back({kIdKeyboard, Ctl::Button, "&Keyboard", x, y, width + 4, 13});
  c.push_back({kIdCancel, Ctl::Button, "&Cancel", x + width + 6, y, width, 13});
  c.push_back({kIdOk, Ctl::DefButton, "&OK", x + 2 * width + 8, y, width, 13});
}

// Four sign boxes "AT" "DT" "ST" "RT" from `firstId`.
void SignRow(C& c, int firstId, int x, int y) {
  const std::string_view captions[] = {"AT", "DT", "ST", "RT"};
  // Claims four ids in a row, so the next free one is firstId + 4: Vdf() goes from 33 to 37 to 41.
  for (int k = 0; k < 4; ++k) c.push_back({firstId + k, Ctl::PMBox, captions[k], x + 26 * k, y, 18, 8});
}

// Five waveform radio buttons from `firstId`, each with its picture.
void WaveformGroup(C& c, int firstId, int x, int y, int height) {
  c.push_back({-1, Ctl::Group, " Waveform ", x, y, 70, height});
  const auto& captions = kMgWaveformCaptions;
  const std::string_view icons[] = {"Triangle", "SawUp", "SawDown", "Rectangle", "Random"};
  // One index picks the picture, the caption and the id, so the icons must keep the order of
  // kMgWaveformCaptions. Lines are 13 apart and the fifth ends at y + 73, which the height passed
  // in has to clear.
  for (int k = 0; k < 5; ++k) {
    c.push_back({-1, Ctl::Icon, icons[k], x + 4, y + 10 + 13 * k, 16, 11});
    c.push_back({firstId + k, Ctl::Radio, captions[k], x + 22, y + 10 + 13 * k, 46, 11});
  }
}

// "&Mode" and its four radio buttons, each as wide as its caption needs
// beside the round indicator: "&High" takes the most.
void KbdModeRow(C& c, int firstId, int x, int y) {
  c.push_back({-1, Ctl::Label, "&Mode", x, y + 1, 18, 8});
  constexpr int kWidths[] = {22, 24, 25, 20};
  int left = x + 18;
  // Each button starts where the last one ends: x = 8 gives lefts of 26, 48, 72 and 97 and an end
  // at 117, inside the group's edge at 122. Widening one button moves those after it, so check the
  // end again.
  for (int k = 0; k < 4; ++k) {
    c.push_back({firstId + k, Ctl::Radio, kKbdTrackModeCaptions[k], left, y, kWidths[k], 10});
    left += kWidths[k];
  }
}

DialogTemplate OscBasic() {
  C c;
  c.push_back({-1, Ctl::Group, " OSC ", 3, 2, 46, 60});
  c.push_back({-1, Ctl::Label, "OSC Mode", 7, 11, 40, 8});
  using namespace osc_basic;
  // The ids must be consecutive from kModeSingle and in the order of the captions, as both come
  // from k.
  for (int k = 0; k < 3; ++k) c.push_back({kModeSingle + k, Ctl::Radio, kOscModeCaptions[k], 11, 20 + 10 * k, 36, 10});
  c.push_back({kHold, Ctl::Check, "&Hold", 7, 50, 38, 10});
  c.push_back({kIdKeyboard, Ctl::Button, "&Keyboard", 7, 66, 38, 14});
  c.push_back({kIdCancel, Ctl::Button, "&Cancel", 7, 83, 38, 14});
  c.push_back({kIdOk, Ctl::DefButton, "&OK", 7, 100, 38, 14});
  // Each selector is a 66 x 18 frame holding the name with its 8 x 18
  // scroll bar right beside it.
  for (const auto& [title, x, sel, level, octave] :
       {std::tuple{" OSC1 ", 51, +kOsc1MultiSound, +kOsc1Level, +kOsc1Octave},
        std::tuple{" OSC2 ", 136, +kOsc2MultiSound, +kOsc2Level, +kOsc2Octave}}) {
    // One pass builds each oscillator's block, so a change here reaches both. The selector and
    // level ids each claim the id after them for their text.
    c.push_back({-1, Ctl::Group, title, x, 2, 83, 86});
    c.push_back({-1, Ctl::Label, "Multi Sound", x + 4, 11, 60, 8});
    c.push_back({sel + 1, Ctl::FramedValue, "", x + 4, 20, 66, 18});
    c.push_back({sel, Ctl::VScroll, "", x + 70, 20, 8, 18});
    c.push_back({-1, Ctl::Label, "Level", x + 4, 41, 24, 8});
    c.push_back({level, Ctl::HScroll, "", x + 4, 50, 56, 9});
    c.push_back({level + 1, Ctl::Value, "0", x + 62, 51, 16, 8});
    c.push_back({-1, Ctl::Label, "Octave", x + 4, 61, 30, 8});
    const std::string_view feet[] = {"32'", "16'", "8'", "4'"};
    // k % 2 picks the column and k / 2 the line, so 8' (k = 2) lands at x + 4, 78, right under
    // 32'. The four ids run on from the octave id passed in.
    for (int k = 0; k < 4; ++k) c.push_back({octave + k, Ctl::Radio, feet[k], x + 4 + 37 * (k % 2), 69 + 9 * (k / 2), 36, 9});
  }
  c.push_back({-1, Ctl::Group, " Between OSC1 and OSC2 ", 51, 89, 168, 27});
  const std::tuple<std::string_view, int, int> between[] = {
      {"Interval", kInterval, 56}, {"Detune", kDetune, 111}, {"Delay Start", kDelayStart, 166}};
  // The labels stand above the bars because the columns are only 55 units apart, while a default
  // Row() takes 106.
  for (const auto& [label, id, x] : between) {
    c.push_back({-1, Ctl::Label, label, x, 97, 46, 8});
    c.push_back({id, Ctl::HScroll, "", x, 105, 30, 9});
    c.push_back({id + 1, Ctl::Value, "0", x + 31, 106, 15, 8});
  }
  return {kDialogOscBasic, "OSC Basic Parameters", 222, 117, c};
}

DialogTemplate Color() {
  C c;
  c.push_back({-1, Ctl::Group, " OSC1 ", 4, 2, 104, 36});
  Row(c, "Intensity", 3, 8, 12, 36, 44);
  Row(c, "Vel.Sens", 5, 8, 24, 36, 44);
  c.push_back({-1, Ctl::Group, " OSC2 ", 4, 40, 104, 36});
  Row(c, "Intensity", 7, 8, 50, 36, 44);
  Row(c, "Vel.Sens", 9, 8, 62, 36, 44);
  ButtonRow(c, 4, 78, 32);
  return {kDialogColor, "Color Parameters", 112, 92, c};
}

DialogTemplate VdfModulation() {
  C c;
  WaveformGroup(c, 9, 4, 2, 80);
  c.push_back({-1, Ctl::Group, " MG ", 78, 2, 110, 46});
  Row(c, "Fre&quency", 3, 82, 12);
  // Ids do not follow the screen here: Intensity is 7 and stands above Delay, which is 5.
  Row(c, "&Intensity", 7, 82, 24);
  Row(c, "De&lay", 5, 82, 36);
  c.push_back({-1, Ctl::Group, " OSC Select ", 78, 50, 110, 26});
  // "OSC&1" and "OSC&2" need more room than "O&ff" and "&Both".
  constexpr int kSelectWidths[] = {21, 28, 28, 25};
  // The comma works left to right, so left grows by the width of the button just placed before k
  // moves on: 82, 103, 131, 159. Swapping the two steps would add the next button's width and, at
  // the end, read past the array.
  for (int k = 0, left = 82; k < 4; left += kSelectWidths[k], ++k) {
    c.push_back({14 + k, Ctl::Radio, kOscSelectCaptions[k], left, 61, kSelectWidths[k], 10});
  }
  ButtonRow(c, 78, 86, 32);
  return {kDialogVdfModulation, "VDF Modulation Parameters", 192, 104, c};
}

// Ids run without a gap from 3 to 44: rows and their values up to 32, sign boxes 33 to 40, mode
// buttons 41 to 44. A new control therefore needs ids from 45 on, unless the later ones are
// renumbered.
DialogTemplate Vdf() {
  C c;
  c.push_back({-1, Ctl::Group, " VDF ", 4, 2, 118, 34});
  Row(c, "C&utoff", 3, 8, 12);
  Row(c, "EG &Intensity", 5, 8, 24);
  c.push_back({-1, Ctl::Group, " Velocity Sense ", 4, 38, 118, 46});
  Row(c, "Int&ensity", 7, 8, 48);
  Row(c, "EG &Time", 9, 8, 60);
  SignRow(c, 33, 10, 72);
  c.push_back({-1, Ctl::Group, " Keyboard Tracking ", 4, 86, 118, 60});
  Row(c, "Cente&r Key", 11, 8, 96);
  c.push_back({12, Ctl::Value, "B#-1", 96, 97, 24, 8});
  // Row() has just added a value with id 12 and the wider one came after it, so end() - 2 is
  // Row()'s. The erase must follow at once: with another control added in between it would remove
  // the wide value instead.
  c.erase(c.end() - 2);  // the key's text is wider than a number's
  KbdModeRow(c, 41, 8, 106);
  Row(c, "Inten&sity", 13, 8, 116);
  Row(c, "E&G Time", 15, 8, 126);
  SignRow(c, 37, 10, 136);
  c.push_back({-1, Ctl::Group, " &EG ", 126, 1, 112, 91});
  const std::string_view eg[] = {"Attack Time", "Attack Level", "Decay Time", "Break Point",
                                 "Slope Time", "Sustain Level", "Release Time", "Release Level"};
  // The position of a name decides its ids: Sustain Level, k = 5, gets bar 27 and text 28 at y =
  // 60.
  for (int k = 0; k < 8; ++k) Row(c, eg[k], 17 + 2 * k, 130, 10 + 10 * k, 46, 40);
  // Clear of the dialog's bottom edge, as the VDA graph is.
  c.push_back({kIdEnvelope, Ctl::Envelope, "", 122, 94, 117, 64});
  ButtonRow(c, 4, 147, 36);
  return {kDialogVdf, "VDF Parameters", 242, 161, c};
}

DialogTemplate Vda() {
  C c;
  c.push_back({-1, Ctl::Group, " Velocity Sense ", 4, 2, 118, 46});
  Row(c, "&Amplitude", 3, 8, 12);
  Row(c, "EG &Time", 5, 8, 24);
  SignRow(c, 27, 10, 36);
  c.push_back({-1, Ctl::Group, " Keyboard Tracking ", 4, 50, 118, 60});
  Row(c, "Cente&r Key", 7, 8, 60);
  c.push_back({8, Ctl::Value, "B#-1", 96, 61, 24, 8});
  // The same exchange as in Vdf(), for id 8: the 18 unit value goes and the 24 unit one stays in
  // its place.
  c.erase(c.end() - 2);
  KbdModeRow(c, 35, 8, 70);
  Row(c, "Am&plitude", 9, 8, 80);
  Row(c, "E&G Time", 11, 8, 90);
  SignRow(c, 31, 10, 100);
  c.push_back({-1, Ctl::Group, " &EG ", 126, 1, 110, 84});
  const std::string_view eg[] = {"Attack Time", "Attack Level", "Decay Time", "Break Point",
                                 "Slope Time", "Sustain Level", "Release Time"};
  // One stage fewer than in Vdf(), as there is no Release Level: the ids end at 26 and the sign
  // boxes take over at 27.
  for (int k = 0; k < 7; ++k) Row(c, eg[k], 13 + 2 * k, 130, 10 + 10 * k, 46, 40);
  c.push_back({kIdEnvelope, Ctl::Envelope, "", 124, 88, 113, 36});
  ButtonRow(c, 4, 112, 36);
  return {kDialogVda, "VDA Parameters", 240, 127, c};
}

DialogTemplate AfterTouch() {
  C c;
  c.push_back({-1, Ctl::Group, " Pitch ", 4, 2, 110, 22});
  Row(c, "&Bend Range", 3, 8, 12);
  c.push_back({-1, Ctl::Group, " VDF ", 4, 26, 110, 34});
  Row(c, "C&utoff", 5, 8, 36);
  Row(c, "&MG", 7, 8, 48);
  c.push_back({-1, Ctl::Group, " VDA ", 4, 62, 110, 22});
  Row(c, "&Amplitude", 9, 8, 72);
  ButtonRow(c, 4, 88, 34);
  return {kDialogAfterTouch, "After Touch Parameters", 118, 107, c};
}

DialogTemplate Modulation() {
  C c;
  c.push_back({-1, Ctl::Group, " VDF ", 4, 2, 111, 36});
  Row(c, "&Bend Sweep", 3, 8, 12);
  Row(c, "&Mod2 MG", 5, 8, 24);
  ButtonRow(c, 4, 42, 34);
  return {kDialogModulation, "Modulation Parameters", 119, 59, c};
}

DialogTemplate PitchModulation() {
  C c;
  WaveformGroup(c, 3, 4, 2, 78);
  // Placed by hand to fit the 70 units of the waveform group above: Keyboard fills them, Cancel
  // and OK share them as 34 + 2 + 34.
  c.push_back({kIdKeyboard, Ctl::Button, "&Keyboard", 4, 84, 70, 13});
  c.push_back({kIdCancel, Ctl::Button, "&Cancel", 4, 122, 34, 13});
  c.push_back({kIdOk, Ctl::DefButton, "&OK", 40, 122, 34, 13});
  c.push_back({-1, Ctl::Group, " MG ", 78, 2, 113, 68});
  Row(c, "Fre&quency", 8, 82, 12);
  Row(c, "&Intensity", 10, 82, 24);
  Row(c, "De&lay", 12, 82, 36);
  Row(c, "Fad&e In", 14, 82, 48);
  c.push_back({-1, Ctl::Label, "Key &Sync", 82, 59, 40, 8});
  // The id is 24 plus the caption's index, whatever the place on screen.
  c.push_back({25, Ctl::Radio, kKeySyncCaptions[1], 128, 58, 26, 10});  // "On" stands left of "Off"
  c.push_back({24, Ctl::Radio, kKeySyncCaptions[0], 156, 58, 28, 10});
  c.push_back({-1, Ctl::Group, " Frequency Mod ", 78, 72, 113, 32});
  Row(c, "K&BD Track", 16, 82, 82);
  Row(c, "AFT + &Mod1", 18, 82, 93);
  c.push_back({-1, Ctl::Group, " Intensity Mod ", 78, 106, 113, 30});
  Row(c, "After Touc&h", 20, 82, 115);
  Row(c, "Mod&1", 22, 82, 125);
  return {kDialogPitchModulation, "Pitch Modulation Parameters", 195, 139, c};
}

DialogTemplate PitchEg() {
  C c;
  c.push_back({kIdEnvelope, Ctl::Envelope, "", 4, 2, 114, 64});
  c.push_back({-1, Ctl::Group, " &Intensity ", 4, 68, 114, 36});
  Row(c, "OSC1 EG", 15, 8, 78);
  Row(c, "OSC2 EG", 17, 8, 90);
  ButtonRow(c, 4, 110, 34);
  c.push_back({-1, Ctl::Group, " &EG ", 122, 2, 119, 76});
  const std::string_view eg[] = {"Start Level", "Attack Time", "Attack Level", "Decay Time", "Release Time",
                                 "Release Level"};
  // These rows take ids 3 to 14, though the intensity rows added before them hold 15 to 18.
  for (int k = 0; k < 6; ++k) Row(c, eg[k], 3 + 2 * k, 126, 12 + 10 * k, 48, 44);
  c.push_back({-1, Ctl::Group, " &Velocity Sense ", 122, 80, 119, 34});
  Row(c, "Level", 19, 126, 90, 48, 44);
  Row(c, "EG Time", 21, 126, 102, 48, 44);
  return {kDialogPitchEg, "Pitch EG Parameters", 245, 127, c};
}

}  // namespace

const DialogTemplate& ParameterDialogTemplate(int dialogId) {
  // Built once, on the first call, and kept for the rest of the run, so the references handed out
  // stay valid.
  static const std::map<int, DialogTemplate> kTemplates = [] {
    std::map<int, DialogTemplate> m;
    for (DialogTemplate t : {OscBasic(), Color(), VdfModulation(), Vdf(), Vda(), AfterTouch(), Modulation(),
                             PitchModulation(), PitchEg()}) {
      // emplace keeps the first entry for an id, so a second template with the same id would be
      // dropped without a word.
      m.emplace(t.id, std::move(t));
    }
    return m;
  }();
  // An id with no template makes at() throw std::out_of_range.
  return kTemplates.at(dialogId);
}

}  // namespace zp
