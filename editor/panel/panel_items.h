#pragma once
// What a summary panel shows, as a list of drawing items computed from the
// committed program alone. The painter turns the list into pixels; the
// rules of every panel are tested on the list.

#include <cstdint>
#include <string>
#include <vector>

#include "program/program_data.h"

namespace zp {

struct PixelPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct DrawItem {
  enum class Kind {
    Picture,   // picture `id` with its top-left at `at`
    Text,      // `text` with its top-left at `at`, in the panel font
    Polyline,  // `points`, 1-pixel pen
    WaveIcon,  // cell `id` of the waveform strip at `at`
    Stroke,    // 2-pixel black line from points[0] to points[1] (sign marks)
  };
  Kind kind;
  int id = 0;
  PixelPoint at;
  std::string text;
  std::vector<PixelPoint> points;
  friend bool operator==(const DrawItem&, const DrawItem&) = default;
};

// Picture ids.
inline constexpr int kPictureDigit1 = 101;
inline constexpr int kPictureDigit2 = 102;

// Whether the panel takes part: the oscillator-2 panels only in Double mode.
bool PanelActive(int panelId, const ProgramData& committed);

// The items of one panel, in drawing order. With the Arial fallback every
// text line sits one pixel higher.
std::vector<DrawItem> PanelItems(int panelId, const ProgramData& committed, bool arialFallback);

// The pieces the panels are made of, exposed for the tests.
struct PlacedText {
  std::string text;
  int shift;
};
PlacedText PlainNumber(int v);
PlacedText SignedNumber(int v);
PlacedText NoteName(unsigned note);

}  // namespace zp
