/*
 * Builds the parameter dialogs and runs them for the panels. Each constructor gives its bars their
 * ranges, then attaches bars, choices and sign boxes under the numbers of the dialog's parameter
 * map, reading the current settings from the working program. A command then goes to OnCommand,
 * which merges buttons that share a packed byte and transmits, while StoreChoices does the merging
 * on OK. Edits go through the program model, so the classes keep only control state, such as byte
 * offsets and remembered thumb positions. The factory picks the class by dialog id, and the runner
 * keeps the open dialog reachable for the knobs.
 */
#include "dialogs/parameter_dialogs.h"

#include <QLabel>
#include <QScrollBar>

#include "program/enumerations.h"
#include "program/panel_ids.h"

namespace zp {

namespace {

using res::ParamMap;

// Blanks a text control. The cast yields null for a null pointer or a widget that is not a QLabel,
// and the call then does nothing.
void ClearText(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) label->clear();
}

// Scroll bars only: Color, After Touch, Modulation.
class ScrollDialog : public ParamDialog {
 public:
  // The control id of a scroll bar and its lowest and highest value, both ends included.
  struct Bar {
    int id, min, max;
  };
  // The list order sets the binding numbers, counted from 0, so it must follow the parameter map.
  // In the Color dialog, for example, bar 7 is third in the list and gets binding 2.
  ScrollDialog(int dialogId, ParamMap map, std::initializer_list<Bar> bars, ParamDialogContext& c, QWidget* owner)
      : ParamDialog(dialogId, map, c, owner) {
    int binding = 0;
    // Ranges come first because a QScrollBar clamps its value to its range: a bar still at Qt's
    // default 0 to 99 could not take a value such as -20.
    for (const Bar& b : bars) SetRange(b.id, b.min, b.max);
    for (const Bar& b : bars) BindScroll(b.id, binding++);
  }

 protected:
  // There are no choices or sign boxes to merge here, so a command only has to send.
  void OnCommand(int, bool) override { Transmit(); }
};

class ColorDialog : public ScrollDialog {
 public:
  ColorDialog(ParamDialogContext& c, QWidget* owner)
      : ScrollDialog(kDialogColor, res::kPgpr138Color, {{3, 0, 99}, {5, -99, 99}, {7, 0, 99}, {9, -99, 99}}, c, owner) {
    // Controls 7 to 10, which include the last two bars, can be used only when the program is in
    // Double mode as the dialog opens.
    SetEnabled(7, 10, OscModeBits(Program()[offs::kModeFlags]) == static_cast<int>(OscMode::Double));
  }
};

using namespace osc_basic;

// Changing the mode also changes what the first selector chooses from: drum kits (0 to 3) in Drums
// mode, multisounds (0 to 114) otherwise. The dialog remembers one thumb position for each
// meaning, so that switching to Drums and back returns to the earlier multisound.
class OscBasicDialog : public ParamDialog {
 public:
  OscBasicDialog(ParamDialogContext& c, QWidget* owner) : ParamDialog(kDialogOscBasic, res::kPgpr139OscBasic, c, owner) {
    for (int id : {kOsc1Level, kOsc2Level, kDelayStart}) SetRange(id, 0, 99);
    SetRange(kInterval, -12, 12);
    SetRange(kDetune, -50, 50);
    const std::uint8_t flags = Program()[offs::kModeFlags];
    const int mode = OscModeBits(flags);
    SetNameTable(mode == kDrums ? DrumKitNames() : MultiSoundNames());
    BindChoice(kModeSingle, 0, 2, mode, 9);
    BindCheck(kHold, HoldBit(flags) ? 1 : 0, 14);
    // The octave is a signed value in an unsigned byte: 0xFE must be read as -2 to match the first
    // button, not as 254.
    BindChoice(kOsc1Octave, -2, 1, static_cast<std::int8_t>(Program()[offs::kOsc1Octave]), 15);
    BindChoice(kOsc2Octave, -2, 1, static_cast<std::int8_t>(Program()[offs::kOsc2Octave]), 16);
    SetRange(kOsc1MultiSound, 0, mode == kDrums ? 3 : 114);
    SetRange(kOsc2MultiSound, 0, 114);
    SetKind(kOsc1MultiSound, ValueKind::MultiSound);
    SetKind(kOsc2MultiSound, ValueKind::MultiSound);
    // The unary plus turns each id into a plain int value, so that the pairs in the list share one
    // type. The second number is the parameter map's binding, which skips 2 and 5 here.
    for (const auto& [id, binding] : {std::pair{+kOsc1MultiSound, 0}, {+kOsc1Level, 1}, {+kOsc2MultiSound, 3},
                                      {+kOsc2Level, 4}, {+kInterval, 6}, {+kDetune, 7}, {+kDelayStart, 8}}) {
      BindScroll(id, binding);
    }
    // Only the position that fits the opening mode is known; the other stays 0, so the first
    // switch to the other kind of sound starts at its entry 0.
    if (mode == kDrums) kitPosition_ = Bar(kOsc1MultiSound)->value();
    else multiSoundPosition_ = Bar(kOsc1MultiSound)->value();
    current_ = previous_ = ReadChoice(kModeSingle);
    if (current_ != kDouble) ClearText(Control(kOsc2Name));
    SetEnabled(kOsc2MultiSound, kOsc2Last, current_ == kDouble);
  }

 protected:
  // The second selector lists multisounds even while the shared name table holds the drum kits.
  NameTable NamesFor(int barId) const override {
    return barId == kOsc2MultiSound ? MultiSoundNames() : ParamDialog::NamesFor(barId);
  }

  void OnCommand(int, bool) override {
    previous_ = current_;
    current_ = ReadChoice(kModeSingle);
    StoreChoices();
    // ApplyModeChange must run only on a real change. With kit 2 showing in Drums mode, an octave
    // click would otherwise save 2 as the multisound position and lose the remembered one.
    if (current_ != previous_) ApplyModeChange();
    Transmit();
  }

  void StoreChoices() override {
    Model().SetByte(offs::kModeFlags, MakeModeFlags(ReadChoice(kModeSingle), ReadChoice(kHold) == 1));
    // The cast keeps the two's complement form, so -1 is stored as 0xFF and the constructor's
    // signed cast reads it back as -1.
    Model().SetByte(offs::kOsc1Octave, static_cast<std::uint8_t>(ReadChoice(kOsc1Octave)));
    Model().SetByte(offs::kOsc2Octave, static_cast<std::uint8_t>(ReadChoice(kOsc2Octave)));
  }

 private:
  static constexpr int kDouble = static_cast<int>(OscMode::Double);
  static constexpr int kDrums = static_cast<int>(OscMode::Drums);

  // Expects current_ and previous_ to be up to date already. Moving between Single and Double
  // leaves the first selector's position alone; only entering or leaving Drums swaps it.
  void ApplyModeChange() {
    SetEnabled(kOsc2MultiSound, kOsc2Last, current_ == kDouble);
    QScrollBar* osc1 = Bar(kOsc1MultiSound);
    if (current_ == 0 || current_ == kDouble) {
      SetRange(kOsc1MultiSound, 0, 114);
      SetNameTable(MultiSoundNames());
      if (previous_ == kDrums) {
        // The range has just been widened to 0 to 114, which cannot clamp a kit number, so the
        // thumb still holds the kit to remember.
        kitPosition_ = osc1->value();
        osc1->setValue(multiSoundPosition_);
        StoreValueOf(kOsc1MultiSound);
        ShowValueOf(kOsc1MultiSound);
      }
      if (current_ == 0) {
        ClearText(Control(kOsc2Name));
      } else {
        SetRange(kOsc2MultiSound, 0, 114);
        ShowValueOf(kOsc1MultiSound);
        ShowValueOf(kOsc2MultiSound);
      }
    } else if (current_ == kDrums) {
      SetNameTable(DrumKitNames());
      // Must be read before the range shrinks: with multisound 40 selected, SetRange to 0 to 3
      // would clamp the thumb to 3 and the position would be lost.
      multiSoundPosition_ = osc1->value();
      SetRange(kOsc1MultiSound, 0, 3);
      osc1->setValue(kitPosition_);
      StoreValueOf(kOsc1MultiSound);
      ShowValueOf(kOsc1MultiSound);
      ClearText(Control(kOsc2Name));
    }
  }

  int current_ = 0, previous_ = 0;
  int multiSoundPosition_ = 0, kitPosition_ = 0;
};

class PitchEgDialog : public ParamDialog {
 public:
  PitchEgDialog(ParamDialogContext& c, QWidget* owner) : ParamDialog(kDialogPitchEg, res::kPgpr140PitchEg, c, owner) {
    for (int id : {3, 7, 13, 15, 17, 19, 21}) SetRange(id, -99, 99);
    for (int id : {5, 9, 11}) SetRange(id, 0, 99);
    for (int id = 3; id <= 13; id += 2) SetKind(id, ValueKind::EnvelopePoint);
    // Control ids are odd from 3 to 21, with the even ids between them left to other controls;
    // binding 4, for instance, belongs to bar 11.
    for (int n = 0; n <= 9; ++n) BindScroll(2 * n + 3, n);
    if (OscModeBits(Program()[offs::kModeFlags]) != static_cast<int>(OscMode::Double)) SetEnabled(17, 18, false);
    Envelope()->BindPitchEg(3, this, this);
  }

 protected:
  void OnCommand(int, bool) override { Transmit(); }
};

class PitchModulationDialog : public ParamDialog {
 public:
  // Serves both oscillators: a panel other than kPanelPitchMod1 selects the second one, for the
  // map, the title and the waveform byte alike.
  PitchModulationDialog(int panelId, ParamDialogContext& c, QWidget* owner)
      : ParamDialog(kDialogPitchModulation, panelId == kPanelPitchMod1 ? ParamMap(res::kPgpr136PitchModOsc1) : ParamMap(res::kPgpr137PitchModOsc2),
                    c, owner),
        waveByte_(OscOffset(panelId == kPanelPitchMod1 ? 0 : 1, osc::kPitchModWave)) {
    setWindowTitle(panelId == kPanelPitchMod1 ? QStringLiteral("Pitch Modulation 1  Parameters")
                                  : QStringLiteral("Pitch Modulation 2  Parameters"));
    for (int id : {8, 10, 12, 14, 20, 22}) SetRange(id, 0, 99);
    SetRange(16, -99, 99);
    SetRange(18, 0, 9);
    for (int n = 0; n <= 7; ++n) BindScroll(8 + 2 * n, n);
    const std::uint8_t wave = Program()[waveByte_];
    BindChoice(3, 0, 4, PitchMgWaveformBits(wave), 8);
    BindChoice(24, 0, 1, PitchMgKeySyncBit(wave) ? 1 : 0, 9);
  }

 protected:
  void OnCommand(int, bool handled) override {
    // A command the framework did not take leaves the byte untouched and sends nothing.
    if (!handled) return;
    Model().SetByte(waveByte_, MakePitchModWave(ReadChoice(3), ReadChoice(24) == 1));
    Transmit();
  }
  void StoreChoices() override {
    // Bits 3-6 belong to no field and stay.
    Model().SetBits(waveByte_, static_cast<std::uint8_t>(~0x78), MakePitchModWave(ReadChoice(3), ReadChoice(24) == 1));
  }

 private:
  std::size_t waveByte_;
};

class VdfDialog : public ParamDialog {
 public:
  VdfDialog(int panelId, ParamDialogContext& c, QWidget* owner)
      : ParamDialog(kDialogVdf, panelId == kPanelVdf1 ? ParamMap(res::kPgpr130VdfOsc1) : ParamMap(res::kPgpr131VdfOsc2), c, owner),
        modeByte_(OscOffset(panelId == kPanelVdf1 ? 0 : 1, osc::kKbdTrackModes)) {
    setWindowTitle(panelId == kPanelVdf1 ? QStringLiteral("VDF 1  Parameters") : QStringLiteral("VDF 2  Parameters"));
    for (int id : {3, 5, 9, 15, 17, 21, 25, 29}) SetRange(id, 0, 99);
    for (int id : {7, 13, 19, 23, 27, 31}) SetRange(id, -99, 99);
    SetRange(11, 0, 127);
    SetKind(11, ValueKind::NoteName);
    for (int id = 17; id <= 31; id += 2) SetKind(id, ValueKind::EnvelopePoint);
    for (int n = 0; n <= 14; ++n) BindScroll(2 * n + 3, n);
    // Each row of sign boxes takes four binding numbers, 15 to 18 and 19 to 22, which leaves 23
    // for the keyboard tracking choice.
    BindSignBoxes(33, 15);
    BindSignBoxes(37, 19);
    BindChoice(41, 0, 3, VdfKbdModeBits(Program()[modeByte_]), 23);
    Envelope()->BindVdfEg(17, this, this);
  }

 protected:
  void OnCommand(int, bool) override {
    // The VDA's mode shares the byte: bits 4-5 stay, the others follow the choice.
    Model().SetBits(modeByte_, static_cast<std::uint8_t>(~0x30), static_cast<std::uint8_t>(ReadChoice(41) & 0x03));
    CollectSignBoxes(33);
    CollectSignBoxes(37);
    Transmit();
  }
  void StoreChoices() override {
    // The mask confines the store to bits 0-1, so the VDA's mode in bits 4-5 survives OK in this
    // dialog.
    Model().SetBits(modeByte_, 0x03, static_cast<std::uint8_t>(ReadChoice(41)));
  }

 private:
  std::size_t modeByte_;
};

class VdaDialog : public ParamDialog {
 public:
  VdaDialog(int panelId, ParamDialogContext& c, QWidget* owner)
      : ParamDialog(kDialogVda, panelId == kPanelVda1 ? ParamMap(res::kPgpr128VdaOsc1) : ParamMap(res::kPgpr129VdaOsc2), c, owner),
        modeByte_(OscOffset(panelId == kPanelVda1 ? 0 : 1, osc::kKbdTrackModes)) {
    setWindowTitle(panelId == kPanelVda1 ? QStringLiteral("VDA 1  Parameters") : QStringLiteral("VDA 2  Parameters"));
    for (int id : {3, 9}) SetRange(id, -99, 99);
    for (int id : {5, 11}) SetRange(id, 0, 99);
    for (int id = 13; id <= 25; id += 2) SetRange(id, 0, 99);
    SetRange(7, 0, 127);
    SetKind(7, ValueKind::NoteName);
    for (int id = 13; id <= 25; id += 2) SetKind(id, ValueKind::EnvelopePoint);
    // Bindings 0 to 11 fall on bars 3 to 25; the sign boxes continue at 12 and 16, and the choice
    // closes the sequence at 20.
    for (int n = 0; n <= 11; ++n) BindScroll(2 * n + 3, n);
    BindSignBoxes(27, 12);
    BindSignBoxes(31, 16);
    BindChoice(35, 0, 3, VdaKbdModeBits(Program()[modeByte_]), 20);
    Envelope()->BindVdaEg(13, this, this);
  }

 protected:
  void OnCommand(int, bool) override {
    // The VDF's mode shares the byte: bits 0-1 stay, the others follow the choice.
    Model().SetBits(modeByte_, static_cast<std::uint8_t>(~0x03), static_cast<std::uint8_t>((ReadChoice(35) & 0x03) << 4));
    CollectSignBoxes(27);
    CollectSignBoxes(31);
    Transmit();
  }
  void StoreChoices() override {
    // The choice moves up four bits to its field: choice 2 becomes 0x20, and the mask 0x30 leaves
    // the VDF's bits 0-1 alone.
    Model().SetBits(modeByte_, 0x30, static_cast<std::uint8_t>((ReadChoice(35) & 0x03) << 4));
  }

 private:
  std::size_t modeByte_;
};

class VdfModulationDialog : public ParamDialog {
 public:
  VdfModulationDialog(ParamDialogContext& c, QWidget* owner) : ParamDialog(kDialogVdfModulation, res::kPgpr135VdfModulation, c, owner) {
    for (int id : {3, 5, 7}) SetRange(id, 0, 99);
    const std::uint8_t b = Program()[offs::kVdfModWave];
    BindChoice(9, 0, 4, VdfMgWaveformBits(b), 0);
    // Binding numbers follow the parameter map rather than the control ids: the waveform choice
    // comes first with 0, and bar 7 is bound before bar 5.
    BindScroll(3, 1);
    BindScroll(7, 2);
    BindScroll(5, 3);
    BindChoice(14, 0, 3, VdfMgOscSelectBits(b), 4);
  }

 protected:
  void OnCommand(int, bool) override {
    Model().SetByte(offs::kVdfModWave, MakeVdfModWave(ReadChoice(9), ReadChoice(14)));
    Transmit();
  }
  void StoreChoices() override {
    // Bits 3, 4 and 7 belong to no field and stay.
    Model().SetBits(offs::kVdfModWave, static_cast<std::uint8_t>(~0x98), MakeVdfModWave(ReadChoice(9), ReadChoice(14)));
  }
};

}  // namespace

// Returns null for an unknown dialog id, which the caller must check. The panel matters only to
// the dialogs that exist once per oscillator: VDF, VDA and Pitch Modulation. The dialog keeps
// using the context, so the context must outlive it.
std::unique_ptr<ParamDialog> MakeParameterDialog(int dialogId, int panelId, ParamDialogContext& c, QWidget* owner) {
  switch (dialogId) {
    case kDialogOscBasic: return std::make_unique<OscBasicDialog>(c, owner);
    case kDialogColor: return std::make_unique<ColorDialog>(c, owner);
    case kDialogVdfModulation: return std::make_unique<VdfModulationDialog>(c, owner);
    case kDialogVdf: return std::make_unique<VdfDialog>(panelId, c, owner);
    case kDialogVda: return std::make_unique<VdaDialog>(panelId, c, owner);
    case kDialogAfterTouch:
      // The list type is spelled out because make_unique cannot deduce a type from a bare braced
      // list.
      return std::make_unique<ScrollDialog>(kDialogAfterTouch, res::kPgpr132AfterTouch,
                                            std::initializer_list<ScrollDialog::Bar>{
                                                {3, -12, 12}, {5, -99, 99}, {7, 0, 99}, {9, -99, 99}},
                                            c, owner);
    case kDialogModulation:
      return std::make_unique<ScrollDialog>(kDialogModulation, res::kPgpr133Modulation,
                                            std::initializer_list<ScrollDialog::Bar>{{3, -99, 99}, {5, 0, 99}}, c,
                                            owner);
    case kDialogPitchModulation: return std::make_unique<PitchModulationDialog>(panelId, c, owner);
    case kDialogPitchEg: return std::make_unique<PitchEgDialog>(c, owner);
    default: return nullptr;
  }
}

void EditorPanelDialogs::Run(int dialogId, int panelId, QWidget* owner) {
  std::unique_ptr<ParamDialog> dialog = MakeParameterDialog(dialogId, panelId, context_, owner);
  if (!dialog) return;
  // Set before the modal run so that OpenPanel and MoveControl reach this dialog while it is up.
  open_ = dialog.get();
  openPanel_ = panelId;
  modal_.Run(*dialog);
  // Cleared before the unique_ptr destroys the dialog on return, so a later knob movement finds no
  // dialog instead of a dangling pointer. openPanel_ may keep its old value, since OpenPanel tests
  // open_ first.
  open_ = nullptr;
}

}  // namespace zp
