// What each panel shows, checked on its drawing items.

#include <gtest/gtest.h>

#include <algorithm>

#include "panel/panel_items.h"
#include "program/program_buffers.h"

namespace {

using zp::DrawItem;
using zp::PixelPoint;

// Keeps the items in the order given, so an index into the result, such as strokes[0], follows the
// drawing order.
std::vector<DrawItem> OfKind(const std::vector<DrawItem>& items, DrawItem::Kind kind) {
  std::vector<DrawItem> out;
  std::copy_if(items.begin(), items.end(), std::back_inserter(out), [kind](const DrawItem& i) { return i.kind == kind; });
  return out;
}

// Tests compare the whole list, so a missing, extra or reordered text fails as well as a wrong
// one.
std::vector<std::string> Texts(const std::vector<DrawItem>& items) {
  std::vector<std::string> out;
  for (const auto& i : OfKind(items, DrawItem::Kind::Text)) out.push_back(i.text);
  return out;
}

// The text drawn with its top-left at (x, y), or "" when none.
std::string TextAt(const std::vector<DrawItem>& items, int x, int y) {
  for (const auto& i : OfKind(items, DrawItem::Kind::Text)) {
    if (i.at == PixelPoint{x, y}) return i.text;
  }
  return "";
}

// Byte 0 carries the mode in its low bits (0 Single, 1 Double, 2 Drums, 3 read as Drums) and Hold
// in 0x08; every other byte keeps its default.
zp::ProgramData Program(std::uint8_t mode) {
  zp::ProgramData p = zp::DefaultProgram();
  p[0] = mode;
  return p;
}

TEST(PanelNumbers, ShiftTable) {
  struct Case {
    int v;
    const char* plain;
    int plainShift;
    const char* signedText;
    int signedShift;
  };
  // The shift is added to a column's x, so shorter texts start further right. The signed form
  // starts 7 pixels left of the plain one for each value here (99: 8 and 1), and a minus starts 3
  // pixels right of the same digit count without one (5: 15, -5: 18).
  for (const Case c : {Case{150, "150", 3, "+150", -4}, Case{99, "99", 8, "+99", 1}, Case{5, "5", 15, "+5", 8},
                       Case{0, "0", 15, "+0", 8}, Case{-5, "-5", 18, "-5", 11}, Case{-42, "-42", 11, "-42", 4},
                       Case{-128, "-128", 6, "-128", -1}}) {
    EXPECT_EQ(zp::PlainNumber(c.v).text, c.plain);
    EXPECT_EQ(zp::PlainNumber(c.v).shift, c.plainShift) << c.v;
    EXPECT_EQ(zp::SignedNumber(c.v).text, c.signedText);
    EXPECT_EQ(zp::SignedNumber(c.v).shift, c.signedShift) << c.v;
  }
}

TEST(PanelNotes, NamesAndShifts) {
  struct Case {
    unsigned note;
    const char* text;
    int shift;
  };
  // Shifts depend on the letter, and a sharp starts further left than its natural: C 4 has 3, C#4
  // has -1. The negative octave takes one pixel more off, so C -1 has 2 and C#-1 has -2.
  for (const Case c : {Case{60, "C 4", 3}, Case{61, "C#4", -1}, Case{62, "D 4", 2}, Case{63, "D#4", -2},
                       Case{65, "F 4", 4}, Case{66, "F#4", 0}, Case{67, "G 4", 2}, Case{68, "G#4", -2},
                       Case{0, "C -1", 2}, Case{1, "C#-1", -2}, Case{127, "G 9", 2}}) {
    EXPECT_EQ(zp::NoteName(c.note).text, c.text);
    EXPECT_EQ(zp::NoteName(c.note).shift, c.shift) << c.note;
  }
}

TEST(OscBasicPanel, SingleShowsOsc1OnlyAndDoubleShowsAll) {
  const auto single = zp::PanelItems(101, Program(0x00), false);
  // Exact equality also proves that no second oscillator line appears in Single, neither its sound
  // name nor its interval and detune.
  EXPECT_EQ(Texts(single), (std::vector<std::string>{"Single", "Off", "000:A.Piano 1 ", "99", "8'"}));
  EXPECT_EQ(TextAt(single, 75 + 6 - 13, 13 + 8), "Single");
  EXPECT_EQ(TextAt(single, 81 - 74, 13 * 4 + 12 - 1), "000:A.Piano 1 ");
  EXPECT_EQ(TextAt(single, 81 + 8, 13 * 5 + 12), "99");

  zp::ProgramData p = Program(0x09);  // Double, Hold
  p[3] = 5;                           // position 4, "Harpsicord"
  p[4] = 0xFE;                        // 32'
  p[5] = 0xFB;                        // interval -5
  p[6] = 0;                           // detune +0
  p[7] = 5;
  const auto dbl = zp::PanelItems(101, p, false);
  EXPECT_EQ(Texts(dbl), (std::vector<std::string>{"Double", "On", "000:A.Piano 1 ", "99", "8'", "004:Harpsicord",
                                                  "99", "32'", "-5", "+0", "5"}));
  // The offsets past column 81 are the number shifts: 11 for signed -5, 8 for signed +0 and 15 for
  // plain 5. Swapping the signed and plain forms would move these texts by 7 pixels. Lines are 13
  // pixels apart.
  EXPECT_EQ(TextAt(dbl, 81 + 11, 13 * 11 + 18), "-5");
  EXPECT_EQ(TextAt(dbl, 81 + 8, 13 * 12 + 18), "+0");
  EXPECT_EQ(TextAt(dbl, 81 + 15, 13 * 13 + 18), "5");
  // The Arial fallback moves every line up one pixel.
  EXPECT_EQ(TextAt(zp::PanelItems(101, p, true), 81 + 11, 13 * 11 + 18 - 1), "-5");
}

TEST(OscBasicPanel, DrumsShowsKitNamesAndMode3ReadsDrums) {
  zp::ProgramData p = Program(0x02);
  p[1] = 3;
  EXPECT_EQ(Texts(zp::PanelItems(101, p, false))[0], "Drums");
  // Text 2 is the sound name. In Drums, byte 1 picks from the kit names, which count from 1, so
  // number 3 gives Kit4.
  EXPECT_EQ(Texts(zp::PanelItems(101, p, false))[2], "003:ROM D.Kit4");
  EXPECT_EQ(Texts(zp::PanelItems(101, Program(0x03), false))[0], "Drums");
}

TEST(OscillatorTwoPanels, InactiveOutsideDoubleShowOnlyTheirGreyPicture) {
  // All the modes except Double, which is 1. Mode 3 is included because a stored byte can hold it.
  for (std::uint8_t mode : {0x00, 0x02, 0x03}) {
    for (const auto& [panel, picture] : {std::pair{110, 149}, std::pair{111, 150}, std::pair{112, 151}}) {
      const auto items = zp::PanelItems(panel, Program(mode), false);
      // A single item means that no text, digit or icon is drawn over the grey picture.
      ASSERT_EQ(items.size(), 1u);
      EXPECT_EQ(items[0].kind, DrawItem::Kind::Picture);
      EXPECT_EQ(items[0].id, picture);
      EXPECT_FALSE(zp::PanelActive(panel, Program(mode)));
    }
  }
  const auto active = zp::PanelItems(110, Program(0x01), false);
  // The order matters here: the background picture comes first, and the digit is laid over it.
  EXPECT_EQ(active[0].id, 143);
  EXPECT_EQ(active[1].id, zp::kPictureDigit2);
  EXPECT_EQ(active[1].at, (PixelPoint{35, 6}));
}

TEST(PitchEgAndColorPanels, OmitOsc2LinesOutsideDouble) {
  // Panel 103 gains one text in Double and panel 106 gains two; only the number of lines is
  // checked.
  EXPECT_EQ(Texts(zp::PanelItems(103, Program(0), false)).size(), 3u);
  EXPECT_EQ(Texts(zp::PanelItems(103, Program(1), false)).size(), 4u);
  EXPECT_EQ(Texts(zp::PanelItems(106, Program(0), false)).size(), 2u);
  EXPECT_EQ(Texts(zp::PanelItems(106, Program(1), false)).size(), 4u);
}

TEST(WaveformIcons, FiveToSevenShowTheRandomIcon) {
  for (int w = 0; w < 8; ++w) {
    // Double is needed because panel 112 draws nothing but its grey picture in the other modes.
    zp::ProgramData p = Program(1);
    // The extra bits 0x20 and 0x80 share the byte with the waveform, so the panel must mask them
    // off. With w = 6 the byte is 0x26, and the icon is still 4.
    p[16] = static_cast<std::uint8_t>(w | 0x20);
    p[27] = static_cast<std::uint8_t>(w | 0x80);
    p[72] = static_cast<std::uint8_t>(w);
    const auto mg = OfKind(zp::PanelItems(102, p, false), DrawItem::Kind::WaveIcon);
    ASSERT_EQ(mg.size(), 1u);
    EXPECT_EQ(mg[0].id, std::min(w, 4));
    EXPECT_EQ(mg[0].at, (PixelPoint{81, 22}));
    for (int panel : {109, 112}) {
      const auto icons = OfKind(zp::PanelItems(panel, p, false), DrawItem::Kind::WaveIcon);
      ASSERT_EQ(icons.size(), 1u);
      EXPECT_EQ(icons[0].id, std::min(w, 4));
      EXPECT_EQ(icons[0].at, (PixelPoint{77, 22}));
    }
  }
}

TEST(EnvelopeThumbnails, TimesAndLevelsScaleAndNegativeLevelsGoBelow) {
  zp::ProgramData p = Program(0);
  for (int k = 0; k < 8; ++k) p[43 + k] = 99;  // VDF AT AL DT BP ST SL RT RL
  p[44] = 0x9D;                                // attack level -99
  auto lines = OfKind(zp::PanelItems(107, p, false), DrawItem::Kind::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  // Time 99 is 99*18/99 = 18 pixels wide and level 99 is 20 pixels high, measured from the base
  // line y = 46. Attack level -99 therefore lands at 66 and the other levels at 26. The slope ends
  // at 161, the sustain is held to the fixed column 165, and the release adds 18 to reach 183.
  EXPECT_EQ(lines[0].points, (std::vector<PixelPoint>{{107, 46}, {125, 66}, {143, 26}, {161, 26}, {165, 26}, {183, 26}}));

  zp::ProgramData q = Program(0);
  q[8] = 0xCE;  // start -50: l = -1000/99 = -10
  q[9] = 50;    // t = 900/99 = 9
  q[10] = 45;   // l = 900/99 = 9
  q[11] = 11;   // t = 198/99 = 2
  q[12] = 98;   // t = 1764/99 = 17
  q[13] = 0xFF; // l = -20/99 = 0
  lines = OfKind(zp::PanelItems(103, q, false), DrawItem::Kind::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  // This envelope has a start level of its own: 46 + 10 = 56. The attack goes to 11 + 9 = 20 and
  // 46 - 9 = 37, then the decay returns to the base line at 22. The release starts at column 65
  // and ends at 65 + 17 = 82. Division drops the fraction towards zero, so the small negative
  // release level stays on the base line.
  EXPECT_EQ(lines[0].points, (std::vector<PixelPoint>{{11, 56}, {20, 37}, {22, 46}, {65, 46}, {82, 46}}));

  zp::ProgramData v = zp::DefaultProgram();  // VDA: AL..SL 99, AT 0, RT 0
  lines = OfKind(zp::PanelItems(108, v, false), DrawItem::Kind::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  // Zero times give vertical edges: two points share x = 107 for the attack and two share 165 for
  // the release. The base line is y = 44 here.
  EXPECT_EQ(lines[0].points, (std::vector<PixelPoint>{{107, 44}, {107, 24}, {125, 24}, {143, 24}, {165, 24}, {165, 44}}));
}

TEST(SignMarks, MinusPlusAndNothing) {
  struct Case {
    std::uint8_t byte;
    std::size_t strokes;
  };
  // A minus is one stroke and a plus is two, so 0x0F, four pluses, gives 8 and 0xFF, four minuses,
  // gives 4. In 0x10 the minus bit stands without its active bit, and nothing is drawn.
  for (const Case c : {Case{0x11, 1}, Case{0x01, 2}, Case{0x10, 0}, Case{0x0F, 8}, Case{0xFF, 4}}) {
    zp::ProgramData p = Program(0);
    p[65] = c.byte;  // osc[0].vdfVelEgTimeSigns
    const auto strokes = OfKind(zp::PanelItems(107, p, false), DrawItem::Kind::Stroke);
    EXPECT_EQ(strokes.size(), c.strokes) << int(c.byte);
  }
  zp::ProgramData p = Program(0);
  p[64] = 0x02;  // KBD EG time signs: plus on DT
  const auto strokes = OfKind(zp::PanelItems(107, p, false), DrawItem::Kind::Stroke);
  ASSERT_EQ(strokes.size(), 2u);
  // The horizontal bar comes first, then the vertical one, crossing at (42, 130). The 21 is the
  // step from the first segment's mark to the second's.
  EXPECT_EQ(strokes[0].points, (std::vector<PixelPoint>{{17 + 2 + 21, 130}, {17 + 6 + 21, 130}}));
  EXPECT_EQ(strokes[1].points, (std::vector<PixelPoint>{{17 + 4 + 21, 128}, {17 + 4 + 21, 132}}));
}

TEST(VdfPanel, CenterKeysAndColumns) {
  zp::ProgramData p = Program(0);
  p[37] = 60;
  // The low digit, 2, belongs to the VDF and the high digit, 3, to the VDA, so each panel must
  // take its own half.
  p[70] = 0x32;  // VDF mode High, VDA mode All
  p[42] = 0xF6;  // velocity intensity -10
  p[52] = 61;
  auto vdf = zp::PanelItems(107, p, false);
  EXPECT_EQ(TextAt(vdf, 75 + 3, 13 * 4 + 12), "C 4");
  EXPECT_EQ(TextAt(vdf, 75 - 5, 13 * 5 + 12), "High");
  EXPECT_EQ(TextAt(vdf, 170 + 4, 13 * 6 + 12), "-10");
  auto vda = zp::PanelItems(108, p, false);
  EXPECT_EQ(TextAt(vda, 75 - 1, 13 * 2 + 12), "C#4");
  EXPECT_EQ(TextAt(vda, 75 + 7, 13 * 3 + 12), "All");
}

}  // namespace
