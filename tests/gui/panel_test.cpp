// The summary panels under the mouse, their dialog protocol, and painting.

#include <QMenu>
#include <QTest>

#include "panel_fixture.h"
#include "dialogs/param_dialog.h"
#include "panel/prog_user.h"
#include "program/program_dump.h"
#include "resources/menu_table.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Drives the editor's summary panels with synthetic mouse events and checks three results: the
// highlighted panel id, the pixels drawn and the MIDI messages sent. Most cases start on port 1
// with a recorder in place of the dialogs, whose body callback edits the model while the dialog
// counts as open. The last case runs the real parameter dialog instead. Panels draw committed
// values, so an edit to the working copy shows up after a commit.
class Panels : public PanelFixture {};

TEST_F(Panels, PressMarksAndReleaseOutsideRestores) {
  StartWithPort();
  ProgUser* panel = Panel(104);
  const QImage before = Grab(104);
  QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(app->HighlightPanelId(), 104);
  const QImage marked = Grab(104);
  // The mark inverts the client area inside a one-pixel border.
  EXPECT_EQ(marked.pixel(0, 0), before.pixel(0, 0));
  // The mask drops the top byte, because the complement also flips alpha: 0xFF in an RGB32 pixel
  // would become 0x00 and never match.
  EXPECT_EQ(marked.pixel(20, 20) & 0xFFFFFF, ~before.pixel(20, 20) & 0xFFFFFF);
  QTest::mouseMove(panel, QPoint(400, 300));
  QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(400, 300));
  EXPECT_EQ(app->HighlightPanelId(), 0);
  const QImage after = Grab(104);
  EXPECT_TRUE(SamePixels(after, before));
  EXPECT_TRUE(midi.sent.empty());
}

TEST_F(Panels, InactiveOscillator2PanelsIgnoreTheMouse) {
  StartWithPort();
  // The default program is not in Double mode, which is what keeps these three panels inactive;
  // setting byte 0 to 0x01 wakes them.
  for (int id : {110, 111, 112}) {
    QTest::mousePress(Panel(id), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(app->HighlightPanelId(), 0);
    QTest::mouseRelease(Panel(id), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(Panel(id), Qt::LeftButton, {}, QPoint(10, 10));
  }
  EXPECT_TRUE(dialogs.runs.empty());
  EXPECT_TRUE(midi.sent.empty());
}

TEST_F(Panels, DoubleClickSendsAllNotesOffThenRunsTheDialogThenSendsTheProgram) {
  StartWithPort();
  std::size_t sentBeforeDialog = 0;
  int markedDuringDialog = 0;
  // The body runs while the dialog counts as open, so both values are snapshots from between the
  // opening messages and the program that follows the close.
  dialogs.body = [&](int, int) {
    sentBeforeDialog = midi.sent.size();
    markedDuringDialog = app->HighlightPanelId();
  };
  QTest::mouseDClick(Panel(107), Qt::LeftButton, {}, QPoint(30, 30));
  ASSERT_EQ(dialogs.runs, (std::vector<std::pair<int, int>>{{604, 107}}));
  EXPECT_EQ(markedDuringDialog, 107);
  EXPECT_EQ(app->HighlightPanelId(), 0);
  ASSERT_EQ(sentBeforeDialog, 16u);
  for (std::size_t n = 0; n < 16; ++n) EXPECT_EQ(midi.sent[n], (Bytes{static_cast<std::uint8_t>(0xB0 + n), 120, 0}));
  // Sixteen messages, one per MIDI channel, go out before the dialog and four after it; the
  // program dump has to be the last of the four.
  ASSERT_EQ(midi.sent.size(), 16u + 4u);
  EXPECT_EQ(midi.sent.back().size(), kProgramDumpSize);
}

TEST_F(Panels, CancelEndsWithTheRestoredProgramDrawnAndSent) {
  StartWithPort();
  const QImage before = Grab(107);
  dialogs.body = [&](int, int) {
    app->Model().SetByte(36, 12);  // a change, heard at once
    app->SendProgramDump();
    app->Model().CancelDialog();  // Cancel
  };
  app->OpenPanelDialog(107);
  EXPECT_EQ(app->Model().Committed()[36], 99);
  const ProgramDump restored = BuildProgramDump(app->Model().Working());
  EXPECT_EQ(midi.sent.back(), Bytes(restored.begin(), restored.end()));
  EXPECT_TRUE(SamePixels(Grab(107), before));
}

TEST_F(Panels, ChangingTheModeToDoubleInOscBasicActivatesTheOscillator2Panels) {
  StartWithPort();
  const QImage inactive = Grab(110);
  dialogs.body = [&](int dialogId, int) {
    EXPECT_EQ(dialogId, 601);
    // Only the working copy changes here. Panel 110 can look different afterwards only if the
    // dialog's return commits the change.
    app->Model().SetByte(0, 0x01);
  };
  QTest::mouseDClick(Panel(101), Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_FALSE(SamePixels(Grab(110), inactive));
  EXPECT_TRUE(app->CommandAction(res::kCmdSwapOscParameters)->isEnabled());
  // The old body expects dialog 601 and would fail on the next double click, which opens 604.
  dialogs.body = nullptr;
  QTest::mouseDClick(Panel(110), Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(dialogs.runs.back(), (std::pair<int, int>{604, 110}));
}

TEST_F(Panels, PaintShowsTheCommittedValuesOnly) {
  StartWithPort();
  const QImage before = Grab(107);
  app->Model().SetByte(36, 42);  // not committed: nothing changes
  Panel(107)->update();
  EXPECT_TRUE(SamePixels(Grab(107), before));
  app->Model().Load(app->Model().Working().program);
  Panel(107)->update();
  const QImage after = Grab(107);
  // Only the Cutoff value's place (line 1, right of the label) changed.
  QRect changed;
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      // Uniting with an empty rectangle yields the other one, so the result is the bounding box of
      // all differing pixels.
      if (after.pixel(x, y) != before.pixel(x, y)) changed |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_FALSE(changed.isEmpty());
  EXPECT_GE(changed.left(), 75);
  EXPECT_LE(changed.right(), 100);
  EXPECT_GE(changed.top(), 19);
  EXPECT_LE(changed.bottom(), 36);
}

TEST_F(Panels, RealDialogCancelledAfterChangesSendsTheRestoredProgram) {
  // StartWithPort is avoided because it would install the recorder, and this test needs the real
  // dialog, driven through the modal hook.
  WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
  StartEditor();
  const ProgramData before = app->Model().Working().program;
  midi.sent.clear();
  std::size_t sentInside = 0;
  modal.onRun = [&](QDialog& dialog) {
    auto& d = static_cast<ParamDialog&>(dialog);
    d.Scroll(3, ScrollCode::LineUp);  // Cutoff 99 -> 98, heard at once
    d.Scroll(19, ScrollCode::ThumbTrack, 50);
    sentInside = midi.sent.size();
    d.Command(2);
  };
  QTest::mouseDClick(Panel(107), Qt::LeftButton, {}, QPoint(30, 30));
  // Each of the two scrolls sends a program as four messages, so 16 + 8 = 24 have gone out before
  // Cancel.
  EXPECT_EQ(sentInside, 16u + 2 * 4u);  // all notes off, then two programs
  EXPECT_EQ(app->Model().Working().program, before);
  EXPECT_EQ(app->Model().Committed(), before);
  const ProgramDump restored = BuildProgramDump(app->Model().Working());
  EXPECT_EQ(midi.sent.back(), Bytes(restored.begin(), restored.end()));
  EXPECT_FALSE(app->Doc().ProgramModified());
}

}  // namespace
}  // namespace zp::testing
