/*
 * Describes the program's editable parameters as one table and converts between the bits stored in
 * the program bytes and the values a user sees. The small builder functions fill in descriptors of
 * offset, mask, range and form, and the table is made once, on first use. The field functions then
 * work from a descriptor alone: raw bits are read or written under its mask, and a second layer
 * turns them into signed numbers, list positions or time signs. Several descriptors can share a
 * byte, so writes must keep the bits outside the mask.
 */
#include "program/program_parameters.h"

#include <array>
#include <bit>
#include <vector>

#include "program/enumerations.h"
#include "program/params.h"

namespace zp {

namespace {

using G = ParamGroup;
using W = std::span<const std::string_view>;

// The dialogs' captions without their mnemonic marks.
constexpr std::array<std::string_view, 5> kWaveformWords{"Triangle", "Saw Up", "Saw Down", "Rectangle", "Random"};
// The first word belongs to kOctaveCodeMin, not to 0; the others follow upwards one by one.
constexpr std::array<std::string_view, 4> kOctaveWords{"32'", "16'", "8'", "4'"};
// The order follows the values -1, 0 and 1, as Signs sets the minimum to -1.
constexpr std::array<std::string_view, 3> kSignWords{"-", "Off", "+"};

constexpr int kOscBasic = 601, kColor = 602, kVdfModulation = 603, kVdf = 604, kVda = 606, kAfterTouch = 607,
              kModulation = 609, kPitchModulation = 611, kPitchEg = 612;

// A field that fills its whole byte. A negative minimum alone makes it signed, which decides both
// how FieldValue reads the byte and which number form it gets.
ParamDescriptor Byte(G g, std::string_view name, int dialog, std::size_t offset, int min, int max) {
  const bool isSigned = min < 0;
  return {g, name, dialog, static_cast<std::uint8_t>(offset), 0xFF, isSigned, min, max,
          isSigned ? ParamForm::SignedNumber : ParamForm::Number, {}, ParamKind::Number};
}

// A field whose values have words. The maximum comes from the number of words, so adding a word
// widens the range: five waveforms from 0 give 0 to 4, although their mask 0x07 could hold 7.
ParamDescriptor Words(G g, std::string_view name, int dialog, std::size_t offset, std::uint8_t mask, W words,
                      int min = 0, ParamKind kind = ParamKind::Choice) {
  return {g, name, dialog, static_cast<std::uint8_t>(offset), mask, min < 0, min,
          min + static_cast<int>(words.size()) - 1, ParamForm::Word, words, kind};
}

// Bits that no dialog edits, hence dialog 0. The maximum is the shifted mask: 0xF4 >> 2 gives 61.
// A mask may have gaps, so not every number up to the maximum fits; with 0xF4 the value 2 would
// land on bit 3, which belongs to Hold, and FieldBitsFit refuses it.
ParamDescriptor Unused(G g, std::string_view name, std::size_t offset, std::uint8_t mask) {
  return {g, name, 0, static_cast<std::uint8_t>(offset), mask, false, 0, mask >> std::countr_zero(mask),
          ParamForm::UnusedBits, {}, ParamKind::Choice};
}

// The four sign boxes "AT" "DT" "ST" "RT" of one EgTimeSigns byte.
void Signs(std::vector<ParamDescriptor>& t, G g, const std::array<std::string_view, 4>& names, int dialog,
           std::size_t offset) {
  for (int k = 0; k < kEgSegments; ++k) {
    // Each segment owns two bits four places apart: 0x11 for the first, 0x22, 0x44, then 0x88.
    // isSigned stays false despite the minimum of -1, because the sign is not two's complement and
    // FieldValue decodes it by its form.
    t.push_back({g, names[static_cast<std::size_t>(k)], dialog, static_cast<std::uint8_t>(offset),
                 static_cast<std::uint8_t>(0x11 << k), false, -1, 1, ParamForm::EgTimeSign, kSignWords,
                 ParamKind::Choice});
  }
}

ParamDescriptor Note(G g, std::string_view name, int dialog, std::size_t offset) {
  return {g, name, dialog, static_cast<std::uint8_t>(offset), 0xFF, false, 0, 127, ParamForm::NoteName, {},
          ParamKind::Number};
}

// The range counts positions in the multisound list, not the numbers stored in the byte.
// FieldValue and BitsForValue translate between the two.
ParamDescriptor MultiSound(std::string_view name, std::size_t offset) {
  return {G::OscBasic, name, kOscBasic, static_cast<std::uint8_t>(offset), 0xFF, false, 0,
          kMultiSoundListSize - 1, ParamForm::MultiSound, {}, ParamKind::OrderedChoice};
}

// Adds the filter parameters of one oscillator, 0 for the first and 1 for the second. The offsets
// in osc:: are relative to an oscillator's part of the program, and OscOffset makes them absolute.
void Vdf(std::vector<ParamDescriptor>& t, int o) {
  const G g = o == 0 ? G::Vdf1 : G::Vdf2;
  const auto at = [o](std::size_t rel) { return OscOffset(o, rel); };
  t.push_back(Byte(g, "Cutoff", kVdf, at(osc::kVdfCutoff), 0, 99));
  t.push_back(Byte(g, "EG Intensity", kVdf, at(osc::kVdfEgIntensity), 0, 99));
  t.push_back(Byte(g, "Velocity Sense Intensity", kVdf, at(osc::kVdfVelIntensity), -99, 99));
  t.push_back(Byte(g, "Velocity Sense EG Time", kVdf, at(osc::kVdfVelEgTime), 0, 99));
  Signs(t, g, {"Velocity Sense AT", "Velocity Sense DT", "Velocity Sense ST", "Velocity Sense RT"}, kVdf,
        at(osc::kVdfVelEgTimeSigns));
  t.push_back(Note(g, "Keyboard Tracking Center Key", kVdf, at(osc::kVdfCenterKey)));
  // Bits 0-1 of the mode byte are the filter's; the VDA has bits 4-5 of the same byte.
  t.push_back(Words(g, "Keyboard Tracking Mode", kVdf, at(osc::kKbdTrackModes), 0x03, kKbdTrackModeTexts));
  t.push_back(Byte(g, "Keyboard Tracking Intensity", kVdf, at(osc::kVdfKbdIntensity), -99, 99));
  t.push_back(Byte(g, "Keyboard Tracking EG Time", kVdf, at(osc::kVdfKbdEgTime), 0, 99));
  Signs(t, g, {"Keyboard Tracking AT", "Keyboard Tracking DT", "Keyboard Tracking ST", "Keyboard Tracking RT"},
        kVdf, at(osc::kVdfKbdEgTimeSigns));
  t.push_back(Byte(g, "Attack Time", kVdf, at(osc::kVdfAttackTime), 0, 99));
  t.push_back(Byte(g, "Attack Level", kVdf, at(osc::kVdfAttackLevel), -99, 99));
  t.push_back(Byte(g, "Decay Time", kVdf, at(osc::kVdfDecayTime), 0, 99));
  t.push_back(Byte(g, "Break Point", kVdf, at(osc::kVdfBreakPoint), -99, 99));
  t.push_back(Byte(g, "Slope Time", kVdf, at(osc::kVdfSlopeTime), 0, 99));
  t.push_back(Byte(g, "Sustain Level", kVdf, at(osc::kVdfSustainLevel), -99, 99));
  t.push_back(Byte(g, "Release Time", kVdf, at(osc::kVdfReleaseTime), 0, 99));
  t.push_back(Byte(g, "Release Level", kVdf, at(osc::kVdfReleaseLevel), -99, 99));
  // The mode byte is shared with the VDA: its low half's spare bits go here.
  t.push_back(Unused(g, o == 0 ? "Unused Bits of Byte 70" : "Unused Bits of Byte 115", at(osc::kKbdTrackModes), 0x0C));
}

// Built like the filter's list, but the envelope levels run from 0 to 99 here and there is no
// release level.
void Vda(std::vector<ParamDescriptor>& t, int o) {
  const G g = o == 0 ? G::Vda1 : G::Vda2;
  const auto at = [o](std::size_t rel) { return OscOffset(o, rel); };
  t.push_back(Byte(g, "Velocity Sense Amplitude", kVda, at(osc::kVdaVelAmplitude), -99, 99));
  t.push_back(Byte(g, "Velocity Sense EG Time", kVda, at(osc::kVdaVelEgTime), 0, 99));
  Signs(t, g, {"Velocity Sense AT", "Velocity Sense DT", "Velocity Sense ST", "Velocity Sense RT"}, kVda,
        at(osc::kVdaVelEgTimeSigns));
  t.push_back(Note(g, "Keyboard Tracking Center Key", kVda, at(osc::kVdaCenterKey)));
  t.push_back(Words(g, "Keyboard Tracking Mode", kVda, at(osc::kKbdTrackModes), 0x30, kKbdTrackModeTexts));
  t.push_back(Byte(g, "Keyboard Tracking Amplitude", kVda, at(osc::kVdaKbdAmplitude), -99, 99));
  t.push_back(Byte(g, "Keyboard Tracking EG Time", kVda, at(osc::kVdaKbdEgTime), 0, 99));
  Signs(t, g, {"Keyboard Tracking AT", "Keyboard Tracking DT", "Keyboard Tracking ST", "Keyboard Tracking RT"},
        kVda, at(osc::kVdaKbdEgTimeSigns));
  t.push_back(Byte(g, "Attack Time", kVda, at(osc::kVdaAttackTime), 0, 99));
  t.push_back(Byte(g, "Attack Level", kVda, at(osc::kVdaAttackLevel), 0, 99));
  t.push_back(Byte(g, "Decay Time", kVda, at(osc::kVdaDecayTime), 0, 99));
  t.push_back(Byte(g, "Break Point", kVda, at(osc::kVdaBreakPoint), 0, 99));
  t.push_back(Byte(g, "Slope Time", kVda, at(osc::kVdaSlopeTime), 0, 99));
  t.push_back(Byte(g, "Sustain Level", kVda, at(osc::kVdaSustainLevel), 0, 99));
  t.push_back(Byte(g, "Release Time", kVda, at(osc::kVdaReleaseTime), 0, 99));
  // With this mask the mode byte is fully shared out: 0x03 and 0x0C in the VDF group, 0x30 and
  // 0xC0 here. A new field in that byte must take its bits from one of the unused masks, or two
  // descriptors would write the same bit.
  t.push_back(Unused(g, o == 0 ? "Unused Bits of Byte 70" : "Unused Bits of Byte 115", at(osc::kKbdTrackModes), 0xC0));
}

void PitchMg(std::vector<ParamDescriptor>& t, int o) {
  const G g = o == 0 ? G::PitchMg1 : G::PitchMg2;
  const auto at = [o](std::size_t rel) { return OscOffset(o, rel); };
  constexpr int d = kPitchModulation;
  // Waveform, Key Sync and the unused bits share this byte through 0x07, 0x80 and 0x78, which
  // together cover it without overlap.
  t.push_back(Words(g, "Waveform", d, at(osc::kPitchModWave), 0x07, kWaveformWords));
  t.push_back(Byte(g, "Frequency", d, at(osc::kPitchMgFrequency), 0, 99));
  t.push_back(Byte(g, "Intensity", d, at(osc::kPitchMgIntensity), 0, 99));
  t.push_back(Byte(g, "Delay", d, at(osc::kPitchMgDelay), 0, 99));
  t.push_back(Byte(g, "Fade In", d, at(osc::kPitchMgFadeIn), 0, 99));
  t.push_back(Words(g, "Key Sync", d, at(osc::kPitchModWave), 0x80, kKeySyncTexts));
  t.push_back(Byte(g, "Frequency Mod KBD Track", d, at(osc::kPitchKbdTrack), -99, 99));
  t.push_back(Byte(g, "Frequency Mod AFT + Mod1", d, at(osc::kPitchFreqAftMod1), 0, 9));
  t.push_back(Byte(g, "Intensity Mod After Touch", d, at(osc::kPitchIntAfterTouch), 0, 99));
  t.push_back(Byte(g, "Intensity Mod Mod1", d, at(osc::kPitchIntMod1), 0, 99));
  t.push_back(Unused(g, o == 0 ? "Unused Bits of Byte 27" : "Unused Bits of Byte 72", at(osc::kPitchModWave), 0x78));
}

// Lists the parameters group by group. The push order is the order in which ProgramParameters
// hands them out, so a new parameter belongs beside the others of its group.
std::vector<ParamDescriptor> BuildTable() {
  std::vector<ParamDescriptor> t;
  const auto osc1 = [](std::size_t rel) { return OscOffset(0, rel); };
  const auto osc2 = [](std::size_t rel) { return OscOffset(1, rel); };

  t.push_back(Words(G::OscBasic, "OSC Mode", kOscBasic, offs::kModeFlags, 0x03, kOscModeTexts));
  // Hold takes its words from the key sync table. Its single bit, 0x08, lies between the bits of
  // the unused mask 0xF4 below.
  t.push_back(Words(G::OscBasic, "Hold", kOscBasic, offs::kModeFlags, 0x08, kKeySyncTexts));
  t.push_back(MultiSound("OSC1 Multi Sound", offs::kOsc1MultiSound));
  t.push_back(Byte(G::OscBasic, "OSC1 Level", kOscBasic, osc1(osc::kLevel), 0, 99));
  // The octave codes start at kOctaveCodeMin, and the four words make the maximum kOctaveCodeMin +
  // 3.
  t.push_back(Words(G::OscBasic, "OSC1 Octave", kOscBasic, offs::kOsc1Octave, 0xFF, kOctaveWords, kOctaveCodeMin,
                    ParamKind::OrderedChoice));
  t.push_back(MultiSound("OSC2 Multi Sound", offs::kOsc2MultiSound));
  t.push_back(Byte(G::OscBasic, "OSC2 Level", kOscBasic, osc2(osc::kLevel), 0, 99));
  t.push_back(Words(G::OscBasic, "OSC2 Octave", kOscBasic, offs::kOsc2Octave, 0xFF, kOctaveWords, kOctaveCodeMin,
                    ParamKind::OrderedChoice));
  t.push_back(Byte(G::OscBasic, "Interval", kOscBasic, offs::kInterval, -12, 12));
  t.push_back(Byte(G::OscBasic, "Detune", kOscBasic, offs::kDetune, -50, 50));
  t.push_back(Byte(G::OscBasic, "Delay Start", kOscBasic, offs::kDelayStart, 0, 99));
  t.push_back(Unused(G::OscBasic, "Unused Bits of Byte 0", offs::kModeFlags, 0xF4));

  t.push_back(Words(G::VdfMg, "Waveform", kVdfModulation, offs::kVdfModWave, 0x07, kWaveformWords));
  t.push_back(Byte(G::VdfMg, "Frequency", kVdfModulation, offs::kVdfMgFrequency, 0, 99));
  t.push_back(Byte(G::VdfMg, "Intensity", kVdfModulation, offs::kVdfMgIntensity, 0, 99));
  t.push_back(Byte(G::VdfMg, "Delay", kVdfModulation, offs::kVdfMgDelay, 0, 99));
  // Bits 5-6 of the waveform's byte. The unused mask 0x98 is what remains after 0x07 and 0x60.
  t.push_back(Words(G::VdfMg, "OSC Select", kVdfModulation, offs::kVdfModWave, 0x60, kOscSelectTexts));
  t.push_back(Unused(G::VdfMg, "Unused Bits of Byte 16", offs::kVdfModWave, 0x98));

  t.push_back(Byte(G::PitchEg, "Start Level", kPitchEg, offs::kPitchEgStartLevel, -99, 99));
  t.push_back(Byte(G::PitchEg, "Attack Time", kPitchEg, offs::kPitchEgAttackTime, 0, 99));
  t.push_back(Byte(G::PitchEg, "Attack Level", kPitchEg, offs::kPitchEgAttackLevel, -99, 99));
  t.push_back(Byte(G::PitchEg, "Decay Time", kPitchEg, offs::kPitchEgDecayTime, 0, 99));
  t.push_back(Byte(G::PitchEg, "Release Time", kPitchEg, offs::kPitchEgReleaseTime, 0, 99));
  t.push_back(Byte(G::PitchEg, "Release Level", kPitchEg, offs::kPitchEgReleaseLevel, -99, 99));
  t.push_back(Byte(G::PitchEg, "OSC1 EG Intensity", kPitchEg, osc1(osc::kPitchEgIntensity), -99, 99));
  t.push_back(Byte(G::PitchEg, "OSC2 EG Intensity", kPitchEg, osc2(osc::kPitchEgIntensity), -99, 99));
  t.push_back(Byte(G::PitchEg, "Velocity Sense Level", kPitchEg, offs::kPitchEgVelLevel, -99, 99));
  // Unlike the VDF and VDA times of the same name, this one carries its sign in the byte itself
  // and so needs no sign boxes.
  t.push_back(Byte(G::PitchEg, "Velocity Sense EG Time", kPitchEg, offs::kPitchEgVelEgTime, -99, 99));

  t.push_back(Byte(G::Modulation, "VDF Bend Sweep", kModulation, offs::kModVdfBendSweep, -99, 99));
  t.push_back(Byte(G::Modulation, "VDF Mod2 MG", kModulation, offs::kModVdfMod2Mg, 0, 99));

  t.push_back(Byte(G::AfterTouch, "Pitch Bend Range", kAfterTouch, offs::kAtPitchBendRange, -12, 12));
  t.push_back(Byte(G::AfterTouch, "VDF Cutoff", kAfterTouch, offs::kAtVdfCutoff, -99, 99));
  t.push_back(Byte(G::AfterTouch, "VDF MG", kAfterTouch, offs::kAtVdfMg, 0, 99));
  t.push_back(Byte(G::AfterTouch, "VDA Amplitude", kAfterTouch, offs::kAtVdaAmplitude, -99, 99));

  t.push_back(Byte(G::Color, "OSC1 Intensity", kColor, osc1(osc::kColorIntensity), 0, 99));
  t.push_back(Byte(G::Color, "OSC1 Vel.Sens", kColor, osc1(osc::kColorVelSens), -99, 99));
  t.push_back(Byte(G::Color, "OSC2 Intensity", kColor, osc2(osc::kColorIntensity), 0, 99));
  t.push_back(Byte(G::Color, "OSC2 Vel.Sens", kColor, osc2(osc::kColorVelSens), -99, 99));

  // All three groups of oscillator 1 come before those of oscillator 2, the same order as the
  // titles in GroupTitle.
  for (int o = 0; o < 2; ++o) {
    Vdf(t, o);
    Vda(t, o);
    PitchMg(t, o);
  }
  return t;
}

// The place of the mask's lowest bit: 0x60 gives 5. The mask must not be 0, since the count would
// then be the full width of unsigned, too far to shift by.
int Shift(const ParamDescriptor& d) { return std::countr_zero(static_cast<unsigned>(d.mask)); }

}  // namespace

bool IsDrums(const ProgramData& program) {
  return OscModeBits(program[offs::kModeFlags]) == static_cast<int>(OscMode::Drums);
}

std::string_view GroupTitle(ParamGroup group) {
  // Indexed by the enum's value, so the titles must stay in the order of ParamGroup.
  static constexpr std::array<std::string_view, kParamGroupCount> kTitles{
      "OSC Basic", "VDF MG", "Pitch EG", "Modulation", "After Touch", "Color",
      "VDF 1",     "VDA 1",  "Pitch MG 1", "VDF 2",    "VDA 2",       "Pitch MG 2"};
  return kTitles[static_cast<std::size_t>(group)];
}

std::span<const ParamDescriptor> ProgramParameters() {
  // Built on the first call and not changed after it, so the span handed out stays valid for later
  // use.
  static const std::vector<ParamDescriptor> kTable = BuildTable();
  return kTable;
}

// The raw field moved down to bit 0, with no sign or list applied: a byte of 0x45 under mask 0x60
// gives 0x40 >> 5 = 2.
unsigned FieldBits(const ProgramData& program, const ParamDescriptor& d) {
  return static_cast<unsigned>(program[d.offset] & d.mask) >> Shift(d);
}

bool FieldBitsFit(const ParamDescriptor& d, unsigned bits) {
  const int shift = Shift(d);
  // This test must come before the shift: very large bits could be pushed out of the unsigned
  // altogether and then seem to fit.
  if (bits > (0xFFu >> shift)) return false;
  // Catches what is small enough for the byte but falls outside the mask. With mask 0x60, 3
  // becomes 0x60 and fits, while 7 becomes 0xE0 and fails on bit 7.
  return ((bits << shift) & ~static_cast<unsigned>(d.mask)) == 0;
}

// Replaces the field and keeps the other bits of the byte: 0x85 with mask 0x60 and bits 2 becomes
// 0xC5. Bits that do not fit are dropped without notice, so a caller that must know asks
// FieldBitsFit first.
void SetFieldBits(ProgramData& program, const ParamDescriptor& d, unsigned bits) {
  const unsigned kept = program[d.offset] & ~static_cast<unsigned>(d.mask);
  program[d.offset] = static_cast<std::uint8_t>(kept | ((bits << Shift(d)) & d.mask));
}

// The value in the descriptor's own terms, to be compared with its min and max. The two forms that
// are not plain numbers are decoded first; the rest are unsigned or two's complement.
int FieldValue(const ProgramData& program, const ParamDescriptor& d) {
  const unsigned bits = FieldBits(program, d);
  switch (d.form) {
    case ParamForm::MultiSound: return MultiSoundPositionForNumber(static_cast<std::uint8_t>(bits));
    // FieldBits has already moved the segment's pair down to bits 0 and 4, so the index is 0
    // whichever segment it is.
    case ParamForm::EgTimeSign: return ReadEgTimeSign(static_cast<std::uint8_t>(bits), 0);
    default: break;
  }
  if (!d.isSigned) return static_cast<int>(bits);
  // The count of mask bits is the field's width only when the mask has no gaps. The signed fields
  // of this table use 0xFF, which meets that.
  const int width = std::popcount(static_cast<unsigned>(d.mask));
  const unsigned signBit = 1u << (width - 1);
  // The sign bit counts negative and the rest positive: 0x9D gives 29 - 128 = -99.
  return static_cast<int>(bits & (signBit - 1)) - static_cast<int>(bits & signBit);
}

// The way back from FieldValue, giving bits already at bit 0 as SetFieldBits expects. It does not
// check the range: 9 under mask 0x07 comes out as 1.
unsigned BitsForValue(const ParamDescriptor& d, int value) {
  switch (d.form) {
    case ParamForm::MultiSound: return static_cast<unsigned>(MultiSoundNumberForPosition(value));
    // Only the direction of the value counts. A minus sets both bits of the pair, a plus the lower
    // one; for the third segment SetFieldBits turns 0x11 into 0x44.
    case ParamForm::EgTimeSign: return value > 0 ? 0x01u : value < 0 ? 0x11u : 0x00u;
    default: break;
  }
  // The conversion to unsigned wraps a negative value into two's complement, and the mask cuts it
  // to the field: -99 becomes 0x9D in a whole byte.
  return static_cast<unsigned>(value) & (static_cast<unsigned>(d.mask) >> Shift(d));
}

// Decides by offset alone: the run from the second multisound to Delay Start, and everything from
// the second oscillator's EG intensity onwards. It depends on the byte layout, so a field placed
// inside either stretch is counted in, unused bits included.
bool EditedOnlyInDouble(const ParamDescriptor& d) {
  return (d.offset >= offs::kOsc2MultiSound && d.offset <= offs::kDelayStart) ||
         d.offset >= OscOffset(1, osc::kPitchEgIntensity);
}

// Holds for the first oscillator's multisound only; the second keeps the multisound list even in
// Drums mode.
bool NamesDrumKits(const ProgramData& program, const ParamDescriptor& d) {
  return d.form == ParamForm::MultiSound && d.offset == offs::kOsc1MultiSound && IsDrums(program);
}

// The descriptor's range is fixed, but the first multisound's depends on the mode in the program.
// Ask here rather than reading min and max directly, and again after the mode changes.
ValueRange ValuesOffered(const ProgramData& program, const ParamDescriptor& d) {
  if (NamesDrumKits(program, d)) return {0, kDrumKitListSize - 1};
  return {d.min, d.max};
}

bool HoldsOfferedValue(const ProgramData& program, const ParamDescriptor& d) {
  const int value = FieldValue(program, d);
  const ValueRange range = ValuesOffered(program, d);
  // The range test alone is not enough, since different bits may decode to the same value.
  // Encoding the value again must give the stored bits: a time sign with only its upper bit set,
  // 0x10, fails because BitsForValue makes just 0x00, 0x01 and 0x11. A waveform of 6 already fails
  // the range 0 to 4.
  return value >= range.min && value <= range.max && BitsForValue(d, value) == FieldBits(program, d);
}

}  // namespace zp
