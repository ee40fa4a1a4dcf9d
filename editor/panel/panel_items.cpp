/*
 * Turns a program's bytes into the drawing list of one summary panel. PanelItems first asks
 * PanelActive: an inactive panel yields only its grey picture, otherwise a function for the panel
 * fills a PanelBuilder and Take hands the list over. List order is paint order, so each of these
 * functions adds its background picture before anything that lies on it. Text positions depend on
 * the latest Origin call, whereas pictures, icons, marks and envelopes use fixed panel
 * coordinates. Offsets and coordinates have to agree with the definitions in panel_pictures.cpp.
 */
#include "panel/panel_items.h"

#include <algorithm>
#include <array>

#include "program/enumerations.h"
#include "program/panel_ids.h"
#include "program/params.h"

namespace zp {

namespace {

// Fewer digits move the text further right in its column: plain 100 gives 3, 42 gives 8 and 7
// gives 15. A signed number starts 7 further left, so +5 gives 8, and a minus adds 3, so -5 gives
// 11.
int Shift(int v, bool plain) {
  const int magnitude = v < 0 ? -v : v;
  int shift = -4;
  if (magnitude < 100) shift += 5;
  if (magnitude < 10) shift += 7;
  if (v < 0) shift += 3;
  if (plain) shift += 7;
  return shift;
}

// Words with their shifts, indexed by value.
struct Word {
  const char* text;
  int shift;
  // Lets a table entry go straight to Text; the std::string is made only then, so the tables can
  // be constexpr.
  operator PlacedText() const { return {text, shift}; }
};
// Indexed without a range check, so every value the mode bits can take needs an entry; 2 and 3
// read the same.
constexpr std::array<Word, 4> kModeWords{{{"Single", -13}, {"Double", -18}, {"Drums", -13}, {"Drums", -13}}};
constexpr std::array<Word, 2> kOnOffWords{{{"Off", 4}, {"On", 6}}};
constexpr std::array<Word, 4> kTrackModeWords{{{"Off", 4}, {"Low", -2}, {"High", -5}, {"All", 7}}};
constexpr std::array<Word, 4> kOscSelectWords{{{"Off", 4}, {"OSC1", -10}, {"OSC2", -10}, {"Both", -4}}};

PlacedText OctaveWord(int code) {
  static constexpr std::array<Word, 4> kWords{{{"32'", 5}, {"16'", 5}, {"8'", 12}, {"4'", 12}}};
  // Returning early also keeps a code below the minimum from wrapping to a huge index.
  if (code < kOctaveCodeMin || code > kOctaveCodeMax) return {"", 0};  // not made by the editor
  return kWords[static_cast<std::size_t>(code - kOctaveCodeMin)];
}

// Scales a time of 0 to 99 to 0 to 18 pixels, rounding down: 50 gives 900 / 99 = 9.
int T(int v) { return static_cast<std::int16_t>(v * 18) / 99; }
// Scales a level of -99 to 99 to 20 pixels either way, truncating toward zero: 50 gives 10, -50
// gives -10. Callers subtract the result because y grows downwards.
int L(int v) { return static_cast<std::int16_t>(v * 20) / 99; }

// Collects the items of one panel around its line origins.
class PanelBuilder {
 public:
  // Only a reference to the program is kept, so the program must outlive the builder.
  PanelBuilder(const ProgramData& p, bool arial) : p_(p), arial_(arial) {}

  // Stays in force for later text lines until the next call; a larger y offset opens the gap
  // before a new group of lines.
  void Origin(int xOffset, int yOffset) {
    xOffset_ = xOffset;
    yOffset_ = yOffset;
  }
  void Picture(int id, int x = 0, int y = 0) { items_.push_back({DrawItem::Kind::Picture, id, {x, y}, {}, {}}); }
  void Icon(int waveform, int x, int y) {
    // Waveform values above 4 share cell 4, the random shape.
    items_.push_back({DrawItem::Kind::WaveIcon, std::min(waveform, 4), {x, y}, {}, {}});
  }
  void Text(int line, bool col2, const PlacedText& t, int dx = 0, int dy = 0) {
    const PixelPoint o = LineOrigin(line, col2);
    items_.push_back({DrawItem::Kind::Text, 0, {o.x + t.shift + dx, o.y + dy}, t.text, {}});
  }
  void Plain(int line, bool col2, int v) { Text(line, col2, PlainNumber(v)); }
  void Signed(int line, bool col2, int v) { Text(line, col2, SignedNumber(v)); }
  void Multisound(int line, std::size_t offset) {
    const bool drums = OscModeBits(p_[offs::kModeFlags]) == static_cast<int>(OscMode::Drums);
    Text(line, false, {FormatMultiSound(GetParam(p_, offset), drums ? DrumKitNames() : MultiSoundNames()), 0}, -74,
         -1);
  }
  // Bits 0 to 3 say whether each of the four segments has a mark, bits 4 to 7 whether it is a
  // minus. For 0x23 the first segment gets a plus, the second a minus and the others nothing.
  void Marks(std::uint8_t m, int x0, int y0) {
    for (int i = 0; i < 4; ++i) {
      if ((m & (1 << i)) == 0) continue;
      Stroke({x0 + 2 + 21 * i, y0 + 2}, {x0 + 6 + 21 * i, y0 + 2});
      // The upright turns the minus into a plus. Its x of x0 + 4 and the step of 21 match the sign
      // boxes in the picture.
      if ((m & (0x10 << i)) == 0) Stroke({x0 + 4 + 21 * i, y0}, {x0 + 4 + 21 * i, y0 + 4});
    }
  }
  void Polyline(std::vector<PixelPoint> points) {
    items_.push_back({DrawItem::Kind::Polyline, 0, {}, {}, std::move(points)});
  }

  int U(std::size_t offset) const { return p_[offset]; }
  // The same byte reads differently through the two: 0xFF is 255 from U and -1 from S, so a
  // parameter that can be negative needs S.
  int S(std::size_t offset) const { return static_cast<std::int8_t>(p_[offset]); }
  // Moves the list out, so it has to be the last call on the builder.
  std::vector<DrawItem> Take() { return std::move(items_); }

 private:
  PixelPoint LineOrigin(int line, bool col2) const {
    return {75 + xOffset_ + (col2 ? 95 : 0), 13 * line + yOffset_ - (arial_ ? 1 : 0)};
  }
  void Stroke(PixelPoint a, PixelPoint b) { items_.push_back({DrawItem::Kind::Stroke, 0, {}, {}, {a, b}}); }

  const ProgramData& p_;
  bool arial_;
  int xOffset_ = 0;
  int yOffset_ = 0;
  std::vector<DrawItem> items_;
};

bool IsDouble(const ProgramData& p) { return OscModeBits(p[offs::kModeFlags]) == static_cast<int>(OscMode::Double); }

// The y offsets 8, 12, 15 and 18 are those of the picture's label groups, so each value shares a
// row with its label.
void OscBasic(PanelBuilder& b, const ProgramData& p) {
  b.Picture(135);
  const auto mode = static_cast<std::size_t>(OscModeBits(p[offs::kModeFlags]));
  b.Origin(6, 8);
  b.Text(1, false, kModeWords[mode]);
  b.Text(2, false, kOnOffWords[HoldBit(p[offs::kModeFlags]) ? 1 : 0]);
  b.Origin(6, 12);
  b.Multisound(4, offs::kOsc1MultiSound);
  b.Plain(5, false, b.U(OscOffset(0, osc::kLevel)));
  b.Text(6, false, OctaveWord(b.S(offs::kOsc1Octave)));
  // Outside Double mode the second oscillator, interval, detune and delay rows keep their labels
  // but show no values.
  if (!IsDouble(p)) return;
  b.Origin(6, 15);
  b.Multisound(8, offs::kOsc2MultiSound);
  b.Plain(9, false, b.U(OscOffset(1, osc::kLevel)));
  b.Text(10, false, OctaveWord(b.S(offs::kOsc2Octave)));
  b.Origin(6, 18);
  b.Signed(11, false, b.S(offs::kInterval));
  b.Signed(12, false, b.S(offs::kDetune));
  b.Plain(13, false, b.S(offs::kDelayStart));
}

void VdfMg(PanelBuilder& b, const ProgramData& p) {
  b.Picture(136);
  b.Icon(VdfMgWaveformBits(p[offs::kVdfModWave]), 81, 22);
  b.Origin(4, 8);
  b.Text(5, false, kOscSelectWords[static_cast<std::size_t>(VdfMgOscSelectBits(p[offs::kVdfModWave]))]);
  b.Plain(2, false, b.U(offs::kVdfMgFrequency));
  b.Plain(3, false, b.U(offs::kVdfMgIntensity));
  b.Plain(4, false, b.U(offs::kVdfMgDelay));
}

void PitchEg(PanelBuilder& b, const ProgramData& p) {
  b.Picture(137);
  const int s = b.S(offs::kPitchEgStartLevel), at = b.S(offs::kPitchEgAttackTime);
  const int al = b.S(offs::kPitchEgAttackLevel), dt = b.S(offs::kPitchEgDecayTime);
  const int rt = b.S(offs::kPitchEgReleaseTime), rl = b.S(offs::kPitchEgReleaseLevel);
  // The curve returns to the axis at y 46 after the decay and runs level to a fixed release point
  // at x 65. Two full times reach only 11 + 18 + 18 = 47, so the points stay in order.
  b.Polyline({{11, 46 - L(s)}, {11 + T(at), 46 - L(al)}, {11 + T(at) + T(dt), 46}, {65, 46}, {65 + T(rt), 46 - L(rl)}});
  b.Origin(4, 9);
  b.Signed(5, false, b.S(offs::kPitchEgVelLevel));
  b.Signed(6, false, b.S(offs::kPitchEgVelEgTime));
  b.Signed(7, false, b.S(OscOffset(0, osc::kPitchEgIntensity)));
  if (IsDouble(p)) b.Signed(8, false, b.S(OscOffset(1, osc::kPitchEgIntensity)));
}

// Needs no program argument because it reads everything through the builder's U and S.
void Modulation(PanelBuilder& b) {
  b.Picture(139);
  b.Origin(6, 8);
  b.Signed(1, false, b.S(offs::kModVdfBendSweep));
  b.Plain(2, false, b.S(offs::kModVdfMod2Mg));
}

void AfterTouch(PanelBuilder& b) {
  b.Picture(140);
  b.Origin(6, 8);
  b.Signed(1, false, b.S(offs::kAtPitchBendRange));
  b.Signed(2, false, b.S(offs::kAtVdfCutoff));
  b.Plain(3, false, b.S(offs::kAtVdfMg));
  b.Signed(4, false, b.S(offs::kAtVdaAmplitude));
}

void Color(PanelBuilder& b, const ProgramData& p) {
  b.Picture(141);
  b.Origin(4, 8);
  b.Plain(1, false, b.S(OscOffset(0, osc::kColorIntensity)));
  b.Signed(2, false, b.S(OscOffset(0, osc::kColorVelSens)));
  if (!IsDouble(p)) return;
  b.Plain(3, false, b.S(OscOffset(1, osc::kColorIntensity)));
  b.Signed(4, false, b.S(OscOffset(1, osc::kColorVelSens)));
}

// Serves both oscillators: o is 0 or 1, and the lambda turns a relative offset into that
// oscillator's place in the program.
void Vdf(PanelBuilder& b, const ProgramData& p, int o) {
  const auto at = [o](std::size_t rel) { return OscOffset(o, rel); };
  b.Picture(143);
  // The digit follows the title in the band, so it must come after the background picture.
  b.Picture(o == 0 ? kPictureDigit1 : kPictureDigit2, 35, 6);
  b.Origin(0, 8);
  b.Plain(1, false, b.U(at(osc::kVdfCutoff)));
  b.Plain(2, false, b.U(at(osc::kVdfEgIntensity)));
  b.Origin(0, 12);
  b.Text(4, false, NoteName(static_cast<unsigned>(b.U(at(osc::kVdfCenterKey)))));
  // This byte holds the tracking modes of both VDF and VDA; Vda takes its own bits from it.
  b.Text(5, false, kTrackModeWords[static_cast<std::size_t>(VdfKbdModeBits(p[at(osc::kKbdTrackModes)]))]);
  b.Signed(6, false, b.S(at(osc::kVdfKbdIntensity)));
  b.Plain(7, false, b.S(at(osc::kVdfKbdEgTime)));
  b.Plain(7, true, b.S(at(osc::kVdfVelEgTime)));
  b.Signed(6, true, b.S(at(osc::kVdfVelIntensity)));
  b.Marks(p[at(osc::kVdfVelEgTimeSigns)], 113, 128);
  b.Marks(p[at(osc::kVdfKbdEgTimeSigns)], 17, 128);
  const int aT = b.S(at(osc::kVdfAttackTime)), aL = b.S(at(osc::kVdfAttackLevel));
  const int dT = b.S(at(osc::kVdfDecayTime)), bp = b.S(at(osc::kVdfBreakPoint));
  const int sT = b.S(at(osc::kVdfSlopeTime)), sL = b.S(at(osc::kVdfSustainLevel));
  const int rT = b.S(at(osc::kVdfReleaseTime)), rL = b.S(at(osc::kVdfReleaseLevel));
  // Each time adds to the x of the point before. Three full times end at 107 + 54 = 161, short of
  // the fixed release start at 165, which leaves a level sustain stretch between them.
  b.Polyline({{107, 46},
              {107 + T(aT), 46 - L(aL)},
              {107 + T(aT) + T(dT), 46 - L(bp)},
              {107 + T(aT) + T(dT) + T(sT), 46 - L(sL)},
              {165, 46 - L(sL)},
              {165 + T(rT), 46 - L(rL)}});
}

void Vda(PanelBuilder& b, const ProgramData& p, int o) {
  const auto at = [o](std::size_t rel) { return OscOffset(o, rel); };
  b.Picture(145);
  b.Picture(o == 0 ? kPictureDigit1 : kPictureDigit2, 36, 6);
  b.Origin(0, 12);
  b.Signed(4, true, b.S(at(osc::kVdaVelAmplitude)));
  b.Plain(5, true, b.U(at(osc::kVdaVelEgTime)));
  b.Text(2, false, NoteName(static_cast<unsigned>(b.U(at(osc::kVdaCenterKey)))));
  b.Signed(4, false, b.S(at(osc::kVdaKbdAmplitude)));
  b.Plain(5, false, b.U(at(osc::kVdaKbdEgTime)));
  b.Text(3, false, kTrackModeWords[static_cast<std::size_t>(VdaKbdModeBits(p[at(osc::kKbdTrackModes)]))]);
  b.Marks(p[at(osc::kVdaVelEgTimeSigns)], 113, 102);
  b.Marks(p[at(osc::kVdaKbdEgTimeSigns)], 17, 102);
  const int aT = b.S(at(osc::kVdaAttackTime)), aL = b.S(at(osc::kVdaAttackLevel));
  const int dT = b.S(at(osc::kVdaDecayTime)), bp = b.S(at(osc::kVdaBreakPoint));
  const int sT = b.S(at(osc::kVdaSlopeTime)), sL = b.S(at(osc::kVdaSustainLevel));
  const int rT = b.S(at(osc::kVdaReleaseTime));
  // Works like the VDF curve, but on an axis at y 44 and with no release level: the last point
  // falls back to the axis.
  b.Polyline({{107, 44},
              {107 + T(aT), 44 - L(aL)},
              {107 + T(aT) + T(dT), 44 - L(bp)},
              {107 + T(aT) + T(dT) + T(sT), 44 - L(sL)},
              {165, 44 - L(sL)},
              {165 + T(rT), 44}});
}

void PitchMg(PanelBuilder& b, const ProgramData& p, int o) {
  const auto at = [o](std::size_t rel) { return OscOffset(o, rel); };
  b.Picture(147);
  b.Picture(o == 0 ? kPictureDigit1 : kPictureDigit2, 62, 6);
  b.Icon(PitchMgWaveformBits(p[at(osc::kPitchModWave)]), 77, 22);
  b.Origin(0, 8);
  b.Text(1, true, kOnOffWords[PitchMgKeySyncBit(p[at(osc::kPitchModWave)]) ? 1 : 0]);
  b.Plain(2, false, b.S(at(osc::kPitchMgFrequency)));
  b.Plain(3, false, b.S(at(osc::kPitchMgIntensity)));
  b.Plain(4, false, b.S(at(osc::kPitchMgDelay)));
  b.Plain(5, false, b.S(at(osc::kPitchMgFadeIn)));
  b.Signed(2, true, b.S(at(osc::kPitchKbdTrack)));
  b.Plain(3, true, b.S(at(osc::kPitchFreqAftMod1)));
  b.Plain(4, true, b.S(at(osc::kPitchIntAfterTouch)));
  b.Plain(5, true, b.S(at(osc::kPitchIntMod1)));
}

}  // namespace

PlacedText PlainNumber(int v) { return {std::to_string(v), Shift(v, true)}; }

// Zero counts as positive and reads "+0"; to_string supplies the minus for negative values.
PlacedText SignedNumber(int v) { return {(v >= 0 ? "+" : "") + std::to_string(v), Shift(v, false)}; }

// Starts from 2 or 3 and corrects for the width of the note's letters. Note 63 is 3 in its octave,
// a D#, so 3 - 4 - 1 gives -2; note 66, an F#, gives 3 - 4 + 1 = 0.
PlacedText NoteName(unsigned note) {
  int shift = note < 12 ? 2 : 3;
  switch (note % 12) {
    case 1: case 3: case 6: case 8: case 10: shift -= 4; break;  // the sharps
    default: break;
  }
  switch (note % 12) {
    case 2: case 3: case 7: case 8: shift -= 1; break;  // D, D#, G, G#
    case 5: case 6: shift += 1; break;                  // F, F#
    default: break;
  }
  return {FormatNoteName(note), shift};
}

// Panels that don't belong to oscillator 2 are active in every mode.
bool PanelActive(int panelId, const ProgramData& committed) {
  return !IsOsc2Panel(panelId) || IsDouble(committed);
}

// The result owns its strings and points, so it can outlive the program it was made from.
std::vector<DrawItem> PanelItems(int panelId, const ProgramData& p, bool arialFallback) {
  PanelBuilder b(p, arialFallback);
  if (!PanelActive(panelId, p)) {
    // The grey pictures, with nothing on them.
    b.Picture(panelId == kPanelVdf2 ? 149 : panelId == kPanelVda2 ? 150 : 151);
    return b.Take();
  }
  switch (panelId) {
    case kPanelOscBasic: OscBasic(b, p); break;
    case kPanelVdfModulation: VdfMg(b, p); break;
    case kPanelPitchEg: PitchEg(b, p); break;
    case kPanelModulation: Modulation(b); break;
    case kPanelAfterTouch: AfterTouch(b); break;
    case kPanelColor: Color(b, p); break;
    case kPanelVdf1: Vdf(b, p, 0); break;
    case kPanelVdf2: Vdf(b, p, 1); break;
    case kPanelVda1: Vda(b, p, 0); break;
    case kPanelVda2: Vda(b, p, 1); break;
    case kPanelPitchMod1: PitchMg(b, p, 0); break;
    case kPanelPitchMod2: PitchMg(b, p, 1); break;
    // An active panel with an unknown id gives an empty list.
    default: break;
  }
  return b.Take();
}

}  // namespace zp
