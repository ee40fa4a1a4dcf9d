// What the custom controls, the panels' pictures and the dialogs put on the
// screen: exact pixels of the frames, the sign box and the envelope axes,
// and where each control stands in dialog units.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <array>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/window_ref_registry.h"
#include "controls/control_frame.h"
#include "controls/envelope_box.h"
#include "controls/pm_box.h"
#include "dialogs/parameter_dialogs.h"
#include "midi/keyboard_dialog.h"
#include "midi/midi_setup_dialog.h"
#include "panel/panel_painter.h"
#include "platform/gui/dialog_units.h"
#include "program/program_buffers.h"
#include "support/recording_listener.h"
#include "support/recording_midi.h"

namespace zp {
namespace {

// Pictures written as rows of characters, one a pixel:
//   .  not painted    D  dark grey 64    L  light grey 192    W  white
//   K  black          T  window text     B  window (the box's inside)
const QColor kUnpainted(255, 0, 255);
const QColor kWindowText(0, 0, 128);
const QColor kWindow(255, 255, 224);

const std::map<char, QColor>& Legend() {
  static const std::map<char, QColor> legend{{'.', kUnpainted},         {'D', QColor(64, 64, 64)},
                                             {'L', QColor(192, 192, 192)}, {'W', QColor(Qt::white)},
                                             {'K', QColor(Qt::black)},    {'T', kWindowText},
                                             {'B', kWindow}};
  return legend;
}

// A rectangle as x, y, width, height, readable in a failure.
std::array<int, 4> Xywh(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

std::vector<std::string> Art(const QImage& image, QRect area) {
  std::vector<std::string> rows;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    std::string row;
    for (int x = area.left(); x <= area.right(); ++x) {
      char c = '?';
      for (const auto& [letter, color] : Legend()) {
        if ((image.pixel(x, y) & 0xFFFFFF) == (color.rgb() & 0xFFFFFF)) c = letter;
      }
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

// The controls read the window and window-text colours from the
// application's palette: distinct ones show which pixel is which.
class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = QApplication::palette();
    QPalette p = saved_;
    p.setColor(QPalette::WindowText, kWindowText);
    p.setColor(QPalette::Base, kWindow);
    QApplication::setPalette(p);
  }
  void TearDown() override { QApplication::setPalette(saved_); }

 private:
  QPalette saved_;
};

struct FrameCase {
  const char* look;
  bool grayMode, strong;
  std::vector<std::string> art;  // an 8 x 7 image, the frame's rectangle from (1, 1) to (7, 6) exclusive
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.look; }

class ControlFrame : public Drawing, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(ControlFrame, PixelsInsideTheRectangleOnly) {
  QImage image(8, 7, QImage::Format_RGB32);
  image.fill(kUnpainted);
  QPainter p(&image);
  DrawControlFrame(p, QRect(1, 1, 6, 5), GetParam().strong, GetParam().grayMode);
  p.end();
  EXPECT_EQ(Art(image, image.rect()), GetParam().art);
}

// Grey: each line stops short of its end point, so the dark grey left edge
// keeps (l, b - 2) and the white bottom line ends at l, not l - 1.
INSTANTIATE_TEST_SUITE_P(
    Looks, ControlFrame,
    ::testing::Values(FrameCase{"grey",
                                true,
                                true,
                                {"........",  //
                                 ".DDDDDW.",  //
                                 ".DKKKLW.",  //
                                 ".DK..LW.",  //
                                 ".DLLLLW.",  //
                                 ".WWWWWW.",  //
                                 "........"}},
                      FrameCase{"greyWeak",
                                true,
                                false,
                                {"........", ".DDDDDW.", ".DKKKLW.", ".DK..LW.", ".DLLLLW.", ".WWWWWW.", "........"}},
                      FrameCase{"strong",
                                false,
                                true,
                                {"........", ".KKKKKK.", ".K....K.", ".K....K.", ".K....K.", ".KKKKKK.", "........"}},
                      FrameCase{"weak",
                                false,
                                false,
                                {"........", ".TTTTTT.", ".T....T.", ".T....T.", ".T....T.", ".TTTTTT.", "........"}}),
    [](const auto& info) { return std::string(info.param.look); });

// The box keeps the bottom it would have centred: below 14 pixels it starts
// at the top and comes out shorter; the caption likewise below 16.
TEST_F(Drawing, SignBoxAndCaptionInLowControls) {
  struct Case {
    int height;
    QRect box, caption;
  };
  const Case cases[] = {
      {20, QRect(0, 3, 14, 14), QRect(17, 2, 23, 16)}, {16, QRect(0, 1, 14, 14), QRect(17, 0, 23, 16)},
      {15, QRect(0, 0, 14, 14), QRect(17, 0, 23, 16)}, {14, QRect(0, 0, 14, 14), QRect(17, 0, 23, 15)},
      {13, QRect(0, 0, 14, 14), QRect(17, 0, 23, 15)}, {12, QRect(0, 0, 14, 13), QRect(17, 0, 23, 14)},
      {10, QRect(0, 0, 14, 12), QRect(17, 0, 23, 13)}, {8, QRect(0, 0, 14, 11), QRect(17, 0, 23, 12)},
  };
  for (const Case& c : cases) {
    PMBox box(QStringLiteral("AT"), false, nullptr);
    box.resize(40, c.height);
    EXPECT_EQ(Xywh(box.BoxRect()), Xywh(c.box)) << "height " << c.height;
    EXPECT_EQ(Xywh(box.CaptionRect()), Xywh(c.caption)) << "height " << c.height;
  }
}

TEST_F(Drawing, MinusInATwelvePixelGreySignBox) {
  // The 13-pixel box: its light grey inner line lies on row 11, the white
  // outer one under the control; the minus bar keeps one row.
  PMBox box(QStringLiteral("DT"), true, nullptr);
  box.resize(40, 12);
  box.SetCheck(-1);
  QImage image(40, 12, QImage::Format_RGB32);
  image.fill(kUnpainted);
  box.render(&image);
  EXPECT_EQ(Art(image, QRect(0, 0, 14, 12)), (std::vector<std::string>{
                                                 "DDDDDDDDDDDDDW",  //
                                                 "DKKKKKKKKKKKLW",  //
                                                 "DKBBBBBBBBBBLW",  //
                                                 "DKBBBBBBBBBBLW",  //
                                                 "DKBBBBBBBBBBLW",  //
                                                 "DKBBBBBBBBBBLW",  //
                                                 "DKBTTTTTTTTBLW",  //
                                                 "DKBBBBBBBBBBLW",  //
                                                 "DKBBBBBBBBBBLW",  //
                                                 "DKBBBBBBBBBBLW",  //
                                                 "DKBBBBBBBBBBLW",  //
                                                 "DLLLLLLLLLLLLW",  //
                                             }));
}

TEST_F(Drawing, EnvelopeAxesEndShortOfTheirEndPoints) {
  EnvelopeBox box(false, nullptr);
  box.resize(263, 128);
  QImage image(263, 128, QImage::Format_RGB32);
  image.fill(kUnpainted);
  box.render(&image);
  // The time axis: from the origin to x 244 under its arrow head, x 245 left white.
  EXPECT_EQ(Art(image, QRect(238, 58, 9, 9)), (std::vector<std::string>{
                                                   "WWWWWWWWW",  //
                                                   "WWWWKWWWW",  //
                                                   "WWWWKKWWW",  //
                                                   "WWWWKKKWW",  //
                                                   "KKKKKKKWW",  //
                                                   "WWWWKKWWW",  //
                                                   "WWWWKWWWW",  //
                                                   "WWWWWWWWW",  //
                                                   "WWWWWWWWW",  //
                                               }));
  // The level axis with both arrow heads.
  EXPECT_EQ(Art(image, QRect(8, 2, 8, 5)), (std::vector<std::string>{
                                               "WWWWWWWW",  //
                                               "WWWKKWWW",  //
                                               "WWKKKKWW",  //
                                               "WKKKKKKW",  //
                                               "WWWWKWWW",  //
                                           }));
  EXPECT_EQ(Art(image, QRect(8, 119, 8, 6)), (std::vector<std::string>{
                                                 "WWWWKWWW",  //
                                                 "WWWWKWWW",  //
                                                 "WKKKKKKW",  //
                                                 "WWKKKKWW",  //
                                                 "WWWKKWWW",  //
                                                 "WWWWWWWW",  //
                                             }));
  EXPECT_EQ(Art(image, QRect(10, 61, 4, 3)), (std::vector<std::string>{"WWKW", "WWKK", "WWKW"}));
}

// The small AT DT ST RT captions stand over their boxes, below the "EG
// Time" line: the three rows under that line's baseline, where its
// descenders go, stay empty above every caption.
TEST(PanelPictures, SignBoxCaptionsClearTheEgTimeLine) {
  struct Case {
    int panelId, egTimeLine, yOffset, y0;
  };
  ProgramBuffers buffers;
  buffers.ResetToDefault();
  for (const Case& c : {Case{107, 7, 12, 128}, Case{108, 5, 12, 102}, Case{110, 7, 12, 128}, Case{111, 5, 12, 102}}) {
    QImage image(200, 141, QImage::Format_RGB32);
    image.fill(kUnpainted);
    QPainter p(&image);
    const PanelFont font = MakePanelFont();
    PaintItems(p, PanelItems(c.panelId, buffers.Committed(), font.arialFallback), font.font);
    p.end();
    const int baseline = 13 * c.egTimeLine + c.yOffset + 11;
    const int boxTop = c.y0 - 3;
    for (const int x0 : {17, 113}) {
      for (int i = 0; i < 4; ++i) {
        const int cx = x0 + 4 + 21 * i;
        const QRgb body = image.pixel(cx, boxTop - 1);
        const auto inkOnRow = [&](int y) {
          for (int x = cx - 10; x <= cx + 10; ++x) {
            if (image.pixel(x, y) != body) return true;
          }
          return false;
        };
        int first = baseline;
        while (first < boxTop - 1 && !inkOnRow(first)) ++first;
        EXPECT_GE(first, baseline + 3) << "panel " << c.panelId << ", the caption at x " << cx;
        EXPECT_LT(first, boxTop - 1) << "panel " << c.panelId << ", no caption at x " << cx;
      }
    }
  }
}

class NoUi : public MidiOutputUi {
 public:
  void ShowMidiWarning(std::string_view) override {}
  void SetAllNotesOffEnabled(bool) override {}
};

// Dialogs as their templates place them.
class Layouts : public ::testing::Test {
 protected:
  void SetUp() override { model.ResetToDefault(); }
  std::unique_ptr<QWidget> Open(int dialogId) {
    switch (dialogId) {
      case 512:
        return std::make_unique<MidiSetupDialog>(std::vector<std::string>{"Port A"}, true, 1, std::string_view{}, 1,
                                                 false, registry, nullptr);
      case 1000: return std::make_unique<KeyboardDialog>(out, keyboard, false, std::nullopt, nullptr);
      default: return MakeParameterDialog(dialogId, kPanelOf.at(dialogId), context, nullptr);
    }
  }
  static QWidget* Find(QWidget* dialog, int id, const char* text) {
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
      if (w->property("controlId").toInt() != id) continue;
      if (!text) return w;
      auto* label = qobject_cast<QLabel*>(w);
      if (label && label->text() == QLatin1String(text)) return w;
    }
    return nullptr;
  }

  const std::map<int, int> kPanelOf{{601, 101}, {602, 106}, {603, 102}, {604, 107}, {606, 108},
                                    {607, 105}, {609, 104}, {611, 109}, {612, 103}};
  testing::RecordingListener listener;
  ProgramModel model{listener};
  WindowRefRegistry registry;
  ParamDialogContext context{model, registry, {}, false};
  testing::RecordingMidiBackend backend;
  NoUi ui;
  MidiOutput out{backend, ui};
  KeyboardState keyboard;
};

TEST_F(Layouts, ControlsStandWhereTheTemplatesPutThem) {
  struct Place {
    int dialogId, controlId;
    const char* text;  // tells apart the labels that have no id
    QRect units;
  };
  const Place places[] = {
      // Keyboard dialog 1000.
      {1000, 1, nullptr, {100, 88, 35, 13}},
      {1000, 3, nullptr, {5, 4, 134, 10}},
      {1000, 4, nullptr, {5, 14, 134, 6}},
      {1000, -1, "Velocity", {10, 24, 29, 9}},
      {1000, 7, nullptr, {47, 24, 60, 8}},
      {1000, 8, nullptr, {112, 24, 14, 9}},
      {1000, -1, "Reverb", {10, 35, 29, 9}},
      {1000, 11, nullptr, {47, 35, 60, 8}},
      {1000, 12, nullptr, {112, 35, 14, 9}},
      {1000, -1, "Chorus", {10, 46, 29, 9}},
      {1000, 14, nullptr, {47, 46, 60, 8}},
      {1000, 15, nullptr, {112, 46, 14, 9}},
      {1000, 16, nullptr, {10, 66, 125, 18}},
      {1000, 5, nullptr, {10, 57, 13, 9}},
      {1000, 6, nullptr, {123, 57, 12, 9}},
      {1000, 10, nullptr, {64, 57, 16, 9}},
      // MIDI Setup 512 (the port list's height is its own).
      {512, 1, nullptr, {107, 22, 30, 13}},
      {512, 2, nullptr, {67, 22, 30, 13}},
      {512, -1, "MIDI &Port", {4, 8, 32, 9}},
      {512, -1, "&MIDI Channel", {4, 42, 44, 9}},
      {512, 3, nullptr, {56, 42, 60, 8}},
      {512, 4, nullptr, {120, 42, 12, 8}},
      {512, 8, nullptr, {4, 54, 100, 10}},  // "Send newest only", below the template's controls
      // OSC Basic: each multisound text in its 66 x 18 frame, the 8 x 18 scroll bar beside it.
      {601, 8, nullptr, {55, 20, 66, 18}},
      {601, 7, nullptr, {121, 20, 8, 18}},
      {601, 16, nullptr, {140, 20, 66, 18}},
      {601, 15, nullptr, {206, 20, 8, 18}},
      // The envelope graphs, clear of the dialogs' bottom edges.
      {604, 99, nullptr, {122, 94, 117, 64}},
      {606, 99, nullptr, {124, 88, 113, 36}},
      {612, 99, nullptr, {4, 2, 114, 64}},
  };
  std::map<int, std::unique_ptr<QWidget>> dialogs;
  for (const Place& place : places) {
    auto& dialog = dialogs[place.dialogId];
    if (!dialog) dialog = Open(place.dialogId);
    QWidget* w = Find(dialog.get(), place.controlId, place.text);
    ASSERT_NE(w, nullptr) << place.dialogId << " control " << place.controlId;
    const QRect& u = place.units;
    EXPECT_EQ(Xywh(w->geometry()), Xywh(platform::DialogRect(u.x(), u.y(), u.width(), u.height())))
        << "dialog " << place.dialogId << " control " << place.controlId << (place.text ? place.text : "");
  }
}

// Every radio button and check box is as wide as its indicator and caption
// need, so no caption runs into the control beside it; and no control
// reaches past its dialog.
TEST_F(Layouts, CaptionsFitTheirButtonsInsideTheDialog) {
  for (const auto& [dialogId, panelId] : kPanelOf) {
    auto dialog = Open(dialogId);
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
      if (!qobject_cast<QRadioButton*>(b) && !qobject_cast<QCheckBox*>(b)) continue;
      EXPECT_LE(b->sizeHint().width(), b->width()) << "dialog " << dialogId << " " << b->text().toStdString();
    }
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
      if (w->parentWidget() != dialog.get()) continue;
      EXPECT_TRUE(dialog->rect().contains(w->geometry()))
          << "dialog " << dialogId << " control " << w->property("controlId").toInt();
    }
  }
}

}  // namespace
}  // namespace zp
