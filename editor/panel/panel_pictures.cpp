/*
 * Draws the panels' background art from a table of definitions, along with the digits and waveform
 * icons laid over it. DrawPicture moves the painter to the requested spot and picks a digit, the
 * icon strip or a definition found by id, so its helpers draw in coordinates local to the picture.
 * PictureTitle and PictureLabels read the same table and so report what is drawn. Rows, boxes and
 * axes share their coordinates with panel_items.cpp, which lays the values on top; a change on one
 * side needs its match on the other.
 */
#include "panel/panel_pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <tuple>
#include <vector>

namespace zp {

namespace {

// One text of a picture: on value line `line` with the panel's y offset, in
// the left column or the right one.
struct Label {
  // Together with yOffset this has to equal the line and Origin offset of the value, or label and
  // value end up on different rows.
  int line;
  int yOffset;
  const char* text;
  bool right = false;
  bool heading = false;
};

struct Box {
  int x, y, width, height;
};

// A group of four AT/DT/ST/RT sign boxes, marks at x0 + 21 i, row y0.
struct SignBoxes {
  // The same origin is passed to PanelBuilder::Marks, which draws the plus or minus inside the
  // boxes.
  int x0, y0;
};

struct PictureDef {
  int id;
  int width, height;
  const char* title;
  std::vector<Label> labels;
  std::vector<Box> fields;        // inset fields behind values (multisound, waveform icon)
  std::vector<Box> envelopes;     // envelope boxes with their dotted axes
  // Needs one entry for each envelope box, because DrawDefinition reads both lists with the same
  // index.
  std::vector<QPoint> axes;       // origin of the axes of each envelope box
  std::vector<SignBoxes> signs;
  bool gray = false;
};

const std::vector<PictureDef>& Pictures() {
  // Built on the first call and unchanged afterwards, which keeps the pointers from Find valid.
  static const std::vector<PictureDef> kPictures = [] {
    std::vector<PictureDef> v;
    v.push_back({135, 110, 206, "OSC Basic",
                 {{1, 8, "Mode"}, {2, 8, "Hold"}, {3, 12, "OSC 1", false, true}, {5, 12, "Level"},
                  {6, 12, "Octave"}, {7, 15, "OSC 2", false, true}, {9, 15, "Level"}, {10, 15, "Octave"},
                  {11, 18, "Interval"}, {12, 18, "Detune"}, {13, 18, "Delay"}},
                 {{4, 62, 102, 15}, {4, 118, 102, 15}}, {}, {}, {}});
    v.push_back({136, 108, 92, "VDF MG",
                 {{1, 8, "Waveform"}, {2, 8, "Frequency"}, {3, 8, "Intensity"}, {4, 8, "Delay"}, {5, 8, "OSC Sel"}},
                 {{78, 20, 26, 16}}, {}, {}, {}});
    // The axis at y 46 runs through the middle of the box, since pitch levels go up to 20 pixels
    // either way, from 26 to 66.
    v.push_back({137, 108, 132, "Pitch EG",
                 {{5, 9, "Level VS"}, {6, 9, "Time VS"}, {7, 9, "OSC1 EG Int"}, {8, 9, "OSC2 EG Int"}},
                 {}, {{5, 21, 98, 50}}, {{11, 46}}, {}});
    v.push_back({139, 110, 53, "Modulation", {{1, 8, "VDF Sweep"}, {2, 8, "VDF MG"}}, {}, {}, {}, {}});
    v.push_back({140, 110, 80, "After Touch",
                 {{1, 8, "Bend Range"}, {2, 8, "VDF Cutoff"}, {3, 8, "VDF MG"}, {4, 8, "VDA Amp"}}, {}, {}, {}, {}});
    v.push_back({141, 108, 79, "Color",
                 {{1, 8, "OSC1 Int"}, {2, 8, "OSC1 VS"}, {3, 8, "OSC2 Int"}, {4, 8, "OSC2 VS"}}, {}, {}, {}, {}});
    // (107, 46) is also the first point of the curve in Vdf.
    v.push_back({143, 200, 141, "VDF",
                 {{1, 8, "Cutoff"}, {2, 8, "EG Int"}, {3, 12, "KBD Tracking", false, true}, {4, 12, "Key"},
                  {5, 12, "Mode"}, {6, 12, "Intensity"}, {7, 12, "EG Time"},
                  {5, 12, "Velocity Sense", true, true}, {6, 12, "Intensity", true}, {7, 12, "EG Time", true}},
                 {}, {{102, 21, 94, 50}}, {{107, 46}}, {{17, 128}, {113, 128}}});
    // The box is lower than the VDF one and its axis sits near the bottom: the curve starts and
    // ends at y 44, and a full level rises to 24.
    v.push_back({145, 200, 115, "VDA",
                 {{1, 12, "KBD Tracking", false, true}, {2, 12, "Key"}, {3, 12, "Mode"}, {4, 12, "Amplitude"},
                  {5, 12, "EG Time"}, {3, 12, "Velocity Sense", true, true}, {4, 12, "Amplitude", true},
                  {5, 12, "EG Time", true}},
                 {}, {{102, 19, 94, 30}}, {{107, 44}}, {{17, 102}, {113, 102}}});
    v.push_back({147, 200, 92, "Pitch MG",
                 {{1, 8, "Waveform"}, {2, 8, "Frequency"}, {3, 8, "Intensity"}, {4, 8, "Delay"}, {5, 8, "Fade In"},
                  {1, 8, "Key Sync", true}, {2, 8, "Frq KBD Trk", true}, {3, 8, "Frq AT&Mod1", true},
                  {4, 8, "Int AT", true}, {5, 8, "Int Mod1", true}},
                 {{74, 20, 26, 16}}, {}, {}, {}});
    // The inactive oscillator-2 pictures: the same art in grey.
    for (auto [from, to, title] : {std::tuple{143, 149, "VDF 2"}, std::tuple{145, 150, "VDA 2"},
                                   std::tuple{147, 151, "Pitch MG 2"}}) {
      // Loops over a copy because push_back may reallocate v and invalidate the iterators of a
      // loop over v itself.
      for (const PictureDef& d : std::vector<PictureDef>(v)) {
        if (d.id != from) continue;
        PictureDef g = d;
        g.id = to;
        // The number is part of the title here, since an inactive panel gets no digit picture on
        // top.
        g.title = title;
        g.gray = true;
        v.push_back(g);
      }
    }
    return v;
  }();
  return kPictures;
}

// Gives null for an id without a definition, which includes the digits and the icon strip.
const PictureDef* Find(int id) {
  for (const PictureDef& d : Pictures()) {
    if (d.id == id) return &d;
  }
  return nullptr;
}

// The band fills rows 1 to 18 under the light edge, so row 19 is the first free one; the VDA
// envelope box starts there.
constexpr int kTitleBandHeight = 19;

struct Colors {
  QColor body, bandTop, bandBottom, title, label, heading, field, fieldEdge, axis;
};

Colors ColorsFor(bool gray) {
  if (gray) {
    // The values are matched to the members of Colors by position, so both lists below must keep
    // that order.
    return {QColor(200, 200, 200), QColor(150, 150, 150), QColor(136, 136, 136), QColor(232, 232, 232),
            QColor(140, 140, 140), QColor(128, 128, 128), QColor(212, 212, 212), QColor(165, 165, 165),
            QColor(170, 170, 170)};
  }
  return {QColor(210, 215, 222), QColor(62, 82, 112), QColor(44, 60, 84),  QColor(255, 255, 255),
          QColor(42, 48, 58),    QColor(24, 44, 74),  QColor(238, 241, 245), QColor(132, 142, 156),
          QColor(150, 160, 175)};
}

QFont LabelFont(bool bold) {
  QFont f(QStringLiteral("Sans Serif"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(10);
  f.setBold(bold);
  return f;
}

// Paints from back to front: body, edges, title band, fields, envelopes, sign boxes, then labels.
// Each fill covers what is under it, so a label drawn earlier could vanish beneath a box.
void DrawDefinition(QPainter& p, const PictureDef& d) {
  const Colors c = ColorsFor(d.gray);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(0, 0, d.width, d.height, c.body);
  // A light edge at the top and left, a darker one at the bottom and right.
  p.setPen(d.gray ? QColor(222, 222, 222) : QColor(236, 239, 243));
  p.drawLine(0, 0, d.width - 1, 0);
  p.drawLine(0, 0, 0, d.height - 1);
  p.setPen(d.gray ? QColor(160, 160, 160) : QColor(150, 158, 170));
  p.drawLine(0, d.height - 1, d.width - 1, d.height - 1);
  p.drawLine(d.width - 1, 0, d.width - 1, d.height - 1);

  QLinearGradient band(0, 1, 0, kTitleBandHeight);
  band.setColorAt(0, c.bandTop);
  band.setColorAt(1, c.bandBottom);
  p.fillRect(QRect(1, 1, d.width - 2, kTitleBandHeight - 1), band);
  QFont titleFont(QStringLiteral("Sans Serif"));
  titleFont.setStyleHint(QFont::SansSerif);
  titleFont.setPixelSize(10);
  titleFont.setBold(true);
  p.setFont(titleFont);
  p.setPen(c.title);
  p.drawText(QRect(6, 1, d.width - 8, kTitleBandHeight - 1), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(d.title));

  for (const Box& f : d.fields) {
    p.fillRect(f.x, f.y, f.width, f.height, c.field);
    p.setPen(c.fieldEdge);
    // With a 1-pixel pen drawRect covers one pixel more than the given size, so the 1 taken off
    // keeps the frame on the edge of the filled box.
    p.drawRect(f.x, f.y, f.width - 1, f.height - 1);
  }
  for (std::size_t i = 0; i < d.envelopes.size(); ++i) {
    const Box& e = d.envelopes[i];
    p.fillRect(e.x, e.y, e.width, e.height, c.field);
    p.setPen(c.fieldEdge);
    p.drawRect(e.x, e.y, e.width - 1, e.height - 1);
    const QPoint o = d.axes[i];
    QPen dotted(c.axis, 1, Qt::DotLine);
    p.setPen(dotted);
    // Both axes stop short of the frame: a box at x 5, 98 wide, has its frame at 5 and 102 and its
    // axis from 7 to 100.
    p.drawLine(e.x + 2, o.y(), e.x + e.width - 3, o.y());
    p.drawLine(o.x(), e.y + 2, o.x(), e.y + e.height - 3);
  }
  for (const SignBoxes& s : d.signs) {
    static constexpr std::array<const char*, 4> kSegments{"AT", "DT", "ST", "RT"};
    for (int i = 0; i < 4; ++i) {
      // The centre of the mark, whose upright PanelBuilder::Marks draws at x0 + 4. For x0 = 17 the
      // second box is centred on 42 and covers 37 to 47.
      const int cx = s.x0 + 4 + 21 * i;
      const QRect box(cx - 5, s.y0 - 3, 11, 11);
      QFont small = LabelFont(false);
      small.setPixelSize(8);
      p.setFont(small);
      p.setPen(c.label);
      // Right over the box, clear of the "EG Time" line above it.
      p.drawText(QRect(cx - 10, s.y0 - 11, 21, 9), Qt::AlignHCenter | Qt::AlignBottom, QString::fromLatin1(kSegments[i]));
      p.fillRect(box, c.field);
      p.setPen(c.fieldEdge);
      p.drawRect(box.adjusted(0, 0, -1, -1));
    }
  }
  for (const Label& l : d.labels) {
    p.setFont(LabelFont(l.heading));
    p.setPen(l.heading ? c.heading : c.label);
    // On the value's line: the values' baseline is 11 pixels below the line.
    const int baseline = 13 * l.line + l.yOffset + 11;
    p.drawText(QPoint(l.right ? 104 : 5, baseline), QString::fromUtf8(l.text));
  }
  p.restore();
}

// Changes the painter's font and pen without restoring them; DrawPicture's save and restore undo
// that.
void DrawDigit(QPainter& p, int digit) {
  QFont f(QStringLiteral("Sans Serif"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(255, 214, 120));
  p.drawText(QRect(0, 0, 8, 10), Qt::AlignCenter, QString::number(digit));
}

}  // namespace

// Each shape spans x 2 to 18 and stays within y 2.5 to 9.5, so a cell fits the 20-pixel spacing of
// the strip.
void DrawWaveIcon(QPainter& p, int cell, QPoint at) {
  p.save();
  p.translate(at);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(20, 60, 120), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const double top = 2.5, bottom = 9.5, mid = 6;
  QPainterPath path;
  switch (cell) {
    case 0:  // triangle
      path.moveTo(2, mid);
      path.lineTo(6, top);
      path.lineTo(14, bottom);
      path.lineTo(18, mid);
      break;
    case 1:  // saw up
      path.moveTo(2, bottom);
      path.lineTo(10, top);
      path.lineTo(10, bottom);
      path.lineTo(18, top);
      break;
    case 2:  // saw down
      path.moveTo(2, top);
      path.lineTo(10, bottom);
      path.lineTo(10, top);
      path.lineTo(18, bottom);
      break;
    case 3:  // rectangle
      path.moveTo(2, bottom);
      path.lineTo(2, top);
      path.lineTo(10, top);
      path.lineTo(10, bottom);
      path.lineTo(18, bottom);
      path.lineTo(18, top);
      break;
    // Also takes every cell number outside 0 to 3.
    default: {  // random: sample and hold steps
      const double levels[] = {7, 3, 9, 5, 2.5};
      path.moveTo(2, levels[0]);
      for (int i = 0; i < 5; ++i) {
        // Five steps of 3.2 fill the 16 pixels from 2 to 18. The first lineTo in the loop makes
        // the upright jump to the new level, the second holds it.
        const double x = 2 + i * 3.2;
        path.lineTo(x, levels[i]);
        path.lineTo(x + 3.2, levels[i]);
      }
      break;
    }
  }
  p.drawPath(path);
  p.restore();
}

// An id that matches nothing draws nothing, and the painter's state is restored in every case.
void DrawPicture(QPainter& p, int id, QPoint at) {
  p.save();
  p.translate(at);
  if (id == 101 || id == 102) {
    DrawDigit(p, id - 100);
  } else if (id == 500) {
    for (int cell = 0; cell < 5; ++cell) DrawWaveIcon(p, cell, {20 * cell, 0});
  } else if (const PictureDef* d = Find(id)) {
    DrawDefinition(p, *d);
  }
  p.restore();
}

std::string PictureTitle(int id) {
  const PictureDef* d = Find(id);
  // An unknown id gives an empty title rather than reading through a null pointer.
  return d ? d->title : std::string();
}

std::vector<PictureLabel> PictureLabels(int id) {
  std::vector<PictureLabel> labels;
  if (const PictureDef* d = Find(id)) {
    // The y reported is the top of the row, without the 11 pixels down to the baseline, so it
    // compares directly with the y of a text item made without the Arial fallback.
    for (const Label& l : d->labels) labels.push_back({l.text, 13 * l.line + l.yOffset, l.right, l.heading});
  }
  return labels;
}

}  // namespace zp
