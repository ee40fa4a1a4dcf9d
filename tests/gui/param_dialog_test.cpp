// The parameter dialogs: each edits only its own bytes, sends every step,
// OK keeps and Cancel restores; the rules with logic of their own.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <set>

#include "controls/envelope_box.h"
#include "controls/pm_box.h"
#include "dialogs/parameter_dialogs.h"
#include "support/recording_listener.h"

namespace zp {
namespace {

// Opens parameter dialogs on a bare model, without the editor window, and drives them by control
// id through Scroll and Command or by real mouse and key events. Each step writes to the model's
// working program and reports to the recording listener, where the tests count programs sent and
// "modified" calls. Command 1 is OK and Command 2 is Cancel, which goes back to the program last
// loaded. A test that needs its own starting bytes to survive Cancel must therefore commit them
// before opening the dialog.
class DialogFixture : public ::testing::Test {
 protected:
  // A Double program with every byte at 10: every control can move its byte.
  void SetUp() override {
    model.ResetToDefault();
    ProgramData p;
    p.bytes.fill(10);
    p[0] = 0x01;
    model.Load(p);
  }
  std::unique_ptr<ParamDialog> Open(int dialogId, int panelId) {
    return MakeParameterDialog(dialogId, panelId, context, nullptr);
  }
  std::set<int> ChangedBytes(const ProgramData& before) const {
    std::set<int> changed;
    for (int i = 0; i < 116; ++i) {
      if (P()[i] != before[i]) changed.insert(i);
    }
    return changed;
  }
  const ProgramData& P() const { return model.Working().program; }
  // A byte of the working program, as the dialog will find it.
  void Set(std::size_t offset, std::uint8_t value) { model.SetByte(offset, value); }
  // The working program as it is becomes the one the dialog opens on.
  void Commit() { model.Load(model.Working().program); }
  int Modified() const {
    return static_cast<int>(std::count(listener.calls.begin(), listener.calls.end(), "modified"));
  }

  // Declaration order matters from here on: the model is built on the listener and the context on
  // the model and registry, so each must come after what it refers to.
  testing::RecordingListener listener;
  ProgramModel model{listener};
  WindowRefRegistry registry;
  // An alias, not a copy: clearing it empties the listener's own record.
  std::vector<ProgramData>& sent = listener.sent;
  ParamDialogContext context{model, registry, {}, false};
};

// Both ends are included, so Range(0, 7, {51, 96}) holds ten offsets: 0 to 7, 51 and 96.
std::set<int> Range(int from, int to, std::initializer_list<int> more = {}) {
  std::set<int> s(more);
  for (int i = from; i <= to; ++i) s.insert(i);
  return s;
}

// The bytes are the exact set the dialog must change when all its controls are moved, not just the
// set it is allowed to change.
struct DialogCase {
  int dialogId, panelId;
  std::set<int> bytes;
};

class EveryDialog : public DialogFixture, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(EveryDialog, EveryControlEditsOnlyItsOwnBytesAndCancelRestoresThem) {
  const DialogCase c = GetParam();
  const ProgramData before = P();
  auto dialog = Open(c.dialogId, c.panelId);
  ASSERT_NE(dialog, nullptr);
  std::size_t steps = 0;
  for (QScrollBar* bar : dialog->findChildren<QScrollBar*>()) {
    dialog->Scroll(bar->property("controlId").toInt(), ScrollCode::LineDown);
    ++steps;
  }
  // Checked before any button is pressed, since buttons can send programs too and would spoil the
  // count.
  EXPECT_EQ(sent.size(), steps);  // one program per scroll step
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
    const int id = b->property("controlId").toInt();
    // Skips OK (1) and Cancel (2), which would close the dialog, and the keyboard button (255),
    // which edits no byte. A button without the property reads as 0 and is skipped as well.
    if (id > 2 && id != 255) dialog->Command(id);
  }
  for (PMBox* box : dialog->findChildren<PMBox*>()) dialog->Command(box->property("controlId").toInt());
  // Comparing whole sets catches both faults: a control that writes to a foreign byte and a byte
  // that no control moved.
  EXPECT_EQ(ChangedBytes(before), c.bytes);
  dialog->Command(2);
  EXPECT_EQ(P(), before);
  // A closed dialog must have taken itself out of the registry.
  EXPECT_EQ(registry.Count(), 0u);
  EXPECT_EQ(Modified(), 0);
}

TEST_P(EveryDialog, OkKeepsTheChangesAndMarksTheDocumentEvenUnchanged) {
  const DialogCase c = GetParam();
  // The default program, in Double mode: no bit fields to tidy on OK.
  ProgramData start = DefaultProgram();
  start[0] = 0x01;
  model.Load(start);
  const ProgramData before = P();
  auto dialog = Open(c.dialogId, c.panelId);
  dialog->Command(1);
  // OK counts as a modification even when no byte differs.
  EXPECT_EQ(Modified(), 1);
  EXPECT_EQ(P(), before);  // nothing moved: OK stores the same values
  EXPECT_EQ(registry.Count(), 0u);
  listener.Clear();
  auto again = Open(c.dialogId, c.panelId);
  QScrollBar* bar = again->findChildren<QScrollBar*>().front();
  again->Scroll(bar->property("controlId").toInt(), ScrollCode::ThumbTrack, 5);
  // Taken after the scroll and before OK, so the last check shows that OK leaves the edited bytes
  // exactly as the scroll stored them.
  const ProgramData edited = P();
  again->Command(1);
  EXPECT_EQ(P(), edited);
}

// Dialogs 604, 606 and 611 serve two panels each, and the second panel's bytes lie 45 above the
// first's: 36 to 50 becomes 81 to 95, and 70 becomes 115. Bytes 70 and 115 are each listed for
// both a 604 and a 606 case because the two dialogs share them. The test name needs the panel id,
// as the dialog id alone would repeat.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, EveryDialog,
    ::testing::Values(DialogCase{601, 101, Range(0, 7, {51, 96})}, DialogCase{602, 106, {68, 69, 113, 114}},
                      DialogCase{603, 102, Range(16, 19)}, DialogCase{604, 107, Range(36, 50, {64, 65, 70})},
                      DialogCase{604, 110, Range(81, 95, {109, 110, 115})},
                      DialogCase{606, 108, Range(52, 63, {66, 67, 70})},
                      DialogCase{606, 111, Range(97, 108, {111, 112, 115})}, DialogCase{607, 105, Range(20, 23)},
                      DialogCase{609, 104, {24, 25}}, DialogCase{611, 109, Range(27, 35)},
                      DialogCase{611, 112, Range(72, 80)}, DialogCase{612, 103, Range(8, 15, {26, 71})}),
    [](const auto& info) { return "Dialog" + std::to_string(info.param.dialogId) + "Panel" + std::to_string(info.param.panelId); });

using Dialogs = DialogFixture;

// The After Touch template with bar 9 given a value kind but never bound.
class KindWithoutBinding : public ParamDialog {
 public:
  // Bars 3, 5, 7 and 9 all get a range, but the loop binds only 3, 5 and 7. Bar 9 is left with a
  // range and a kind and nowhere to store its value.
  explicit KindWithoutBinding(ParamDialogContext& c) : ParamDialog(607, res::kPgpr132AfterTouch, c, nullptr) {
    for (int id : {3, 5, 7, 9}) SetRange(id, 0, 99);
    SetKind(9, ValueKind::NoteName);
    for (int n = 0; n < 3; ++n) BindScroll(3 + 2 * n, n);
  }

 protected:
  void OnCommand(int, bool) override { Transmit(); }
};

TEST_F(Dialogs, ABarWithAKindButNoBindingStoresNothing) {
  KindWithoutBinding d(context);
  const ProgramData before = P();
  d.Scroll(9, ScrollCode::LineDown);
  EXPECT_EQ(P(), before);  // not into another bar's byte
  EXPECT_TRUE(sent.empty());
  d.Command(2);
  EXPECT_EQ(registry.Count(), 0u);
}

TEST_F(Dialogs, TitlesFollowThePanel) {
  EXPECT_EQ(Open(604, 110)->windowTitle(), "VDF 2  Parameters");
  EXPECT_EQ(Open(606, 108)->windowTitle(), "VDA 1  Parameters");
  EXPECT_EQ(Open(611, 112)->windowTitle(), "Pitch Modulation 2  Parameters");
  EXPECT_EQ(Open(601, 101)->windowTitle(), "OSC Basic Parameters");
}

TEST_F(Dialogs, LineAndPageStepsAtTheLimitsStillStoreAndSend) {
  Set(68, 98);
  auto d = Open(602, 106);
  d->Scroll(3, ScrollCode::PageDown);
  // A page step is cut short at the limit instead of being refused. The line step after it moves
  // nothing but still sends, hence two programs. PageUp then shows the full page: 99 - 3 = 96.
  EXPECT_EQ(P()[68], 99);  // two below the top: the page moves by one
  d->Scroll(3, ScrollCode::LineDown);
  EXPECT_EQ(P()[68], 99);
  EXPECT_EQ(sent.size(), 2u);
  d->Scroll(3, ScrollCode::PageUp);
  EXPECT_EQ(P()[68], 96);
  EXPECT_EQ(qobject_cast<QLabel*>(d->Control(4))->text(), "96");
  // The byte holds a signed value: 0x9E is 158, and 158 - 256 = -98. The check below needs the
  // int8_t cast, or -99 would read as 157.
  Set(69, 0x9E);  // -98
  auto e = Open(602, 106);
  e->Scroll(5, ScrollCode::PageUp);
  EXPECT_EQ(static_cast<std::int8_t>(P()[69]), -99);
  EXPECT_EQ(qobject_cast<QLabel*>(e->Control(6))->text(), "-99");
}

TEST_F(Dialogs, ThumbTrackSendsOnEveryMoveAndOnceMoreAtTheEnd) {
  auto d = Open(607, 105);
  for (int v : {3, 5, 7}) d->Scroll(3, ScrollCode::ThumbTrack, v);
  d->Scroll(3, ScrollCode::ThumbPosition, 7);
  d->Scroll(3, ScrollCode::EndScroll);
  // Three tracking moves, the final position and the end of the gesture make five, although the
  // last two leave the value at 7.
  EXPECT_EQ(sent.size(), 5u);
  EXPECT_EQ(P()[20], 7);
  d->Scroll(3, ScrollCode::ThumbTrack, 40);  // the bar keeps to its range
  // This bar's range ends at 12, so 40 is stored as 12.
  EXPECT_EQ(P()[20], 12);
}

TEST_F(Dialogs, ScrollBarArrowClickIsALineStepAndAnEnd) {
  auto d = Open(609, 104);
  d->show();
  QScrollBar* bar = d->Bar(5);
  // The click is aimed from the bar's real width, four pixels in from its right end, so the window
  // must be laid out and shown first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 4, bar->height() / 2));
  EXPECT_EQ(P()[25], 11);
  EXPECT_EQ(sent.size(), 2u);  // the step, then the end of the gesture
}

TEST_F(Dialogs, ReturnPressesTheFocusedButtonAndElseTheDefault) {
  int keyboards = 0;
  context.openKeyboard = [&] { ++keyboards; };
  const ProgramData before = P();
  auto d = Open(609, 104);
  d->show();
  // Focus changes and key events depend on the window being active; without the wait, focusWidget
  // could be null or belong to another window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
  // Moves byte 24 from 10 to 11, so that Cancel has something to undo.
  d->Scroll(3, ScrollCode::LineDown);
  d->Control(255)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(keyboards, 1);
  // The keyboard button must leave the dialog open, or the rest of the test would act on a hidden
  // window.
  ASSERT_TRUE(d->isVisible());
  d->Control(2)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(Modified(), 0);  // Cancel: the step is undone
  EXPECT_EQ(P(), before);

  auto e = Open(609, 104);
  e->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(e.get()));
  e->Scroll(3, ScrollCode::LineDown);
  e->Bar(5)->setFocus(Qt::TabFocusReason);  // not a push button: the default one, OK
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(e->isVisible());
  EXPECT_EQ(Modified(), 1);
  EXPECT_EQ(P()[24], 11);
}

// The last field is the id of the control that must hold the focus after Alt and the key.
struct MnemonicCase {
  int dialogId, panelId;
  Qt::Key key;
  int focused;
};

class GroupMnemonic : public DialogFixture, public ::testing::WithParamInterface<MnemonicCase> {};

TEST_P(GroupMnemonic, FocusesTheFirstControlAfterTheGroup) {
  const MnemonicCase c = GetParam();
  auto d = Open(c.dialogId, c.panelId);
  d->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
  // Starts from Cancel, which is none of the expected targets, so a mnemonic that does nothing
  // fails the test.
  d->Control(2)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), d->Control(c.focused));
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupMnemonic,
                         ::testing::Values(MnemonicCase{612, 103, Qt::Key_E, 3}, MnemonicCase{612, 103, Qt::Key_I, 15},
                                           MnemonicCase{612, 103, Qt::Key_V, 19}, MnemonicCase{606, 108, Qt::Key_E, 13}),
                         [](const auto& info) {
                           return "Dialog" + std::to_string(info.param.dialogId) + "Key" +
                                  QKeySequence(info.param.key).toString().toStdString();
                         });

TEST_F(Dialogs, OscBasicDrumsAndBackReturnsToTheMultisound) {
  Set(1, 24);  // position 23
  // Without this, Cancel at the end would bring back the 10 from SetUp instead of 24.
  Commit();
  auto d = Open(601, 101);
  EXPECT_EQ(qobject_cast<QLabel*>(d->Control(8))->text(), QString::fromStdString(FormatMultiSound(23, MultiSoundNames())));
  d->Command(5);  // Drums
  // The low two bits of byte 0 hold the mode: 1 is Double and 2 is Drums.
  EXPECT_EQ(P()[0] & 3, 2);
  EXPECT_EQ(P()[1], 0);
  // Byte 1 now selects one of four drum kits, 0 to 3, instead of a multisound.
  EXPECT_EQ(d->Bar(7)->maximum(), 3);
  EXPECT_EQ(qobject_cast<QLabel*>(d->Control(8))->text(), "000:ROM D.Kit1");
  EXPECT_TRUE(qobject_cast<QLabel*>(d->Control(16))->text().isEmpty());
  EXPECT_FALSE(d->Control(15)->isEnabled());
  d->Scroll(7, ScrollCode::LineDown);
  d->Scroll(7, ScrollCode::LineDown);
  EXPECT_EQ(P()[1], 2);
  d->Command(4);  // Double
  // The dialog remembers a separate choice for each use of byte 1: leaving Drums brings back 24,
  // and returning to Drums brings back kit 2.
  EXPECT_EQ(P()[1], 24);
  EXPECT_TRUE(d->Control(15)->isEnabled());
  d->Command(5);  // Drums again: the kit chosen meanwhile
  EXPECT_EQ(P()[1], 2);
  d->Command(2);
  EXPECT_EQ(P()[0], 0x01);
  EXPECT_EQ(P()[1], 24);
}

TEST_F(Dialogs, OscBasicOpenedInDrumsGoesToPositionZeroInSingle) {
  Set(0, 0x02);
  Set(1, 3);
  Set(3, 77);
  Commit();
  auto d = Open(601, 101);
  EXPECT_EQ(qobject_cast<QLabel*>(d->Control(8))->text(), "003:ROM D.Kit4");
  d->Command(3);  // Single
  // Opened in Drums, the dialog has no earlier multisound to return to, so it takes 0 rather than
  // reading kit number 3 as a multisound. Byte 3 must come through unchanged.
  EXPECT_EQ(P()[1], 0);
  EXPECT_EQ(P()[3], 77);
  EXPECT_FALSE(d->Control(23)->isEnabled());
}

TEST_F(Dialogs, RadioGroupWithAStrayValueShowsNoneAndOkKeepsIt) {
  Set(2, 10);  // no octave button has this value
  auto d = Open(601, 101);
  // Controls 11 to 14 are the octave buttons. None may be checked, and OK must not replace the
  // stray 10 with the value of a button.
  for (int id = 11; id <= 14; ++id) EXPECT_FALSE(qobject_cast<QAbstractButton*>(d->Control(id))->isChecked());
  d->Command(1);
  EXPECT_EQ(P()[2], 10);
}

TEST_F(Dialogs, SignBoxCycleDrivesBits2And6) {
  Set(65, 0);
  auto d = Open(604, 107);
  // Bit 2 switches the sense on and bit 6 makes it negative, so three clicks take these bits
  // through 0x04, 0x44 and back to 0.
  const std::pair<int, int> expected[] = {{1, 0}, {1, 1}, {0, 0}};
  for (const auto& [bit2, bit6] : expected) {
    d->Command(35);  // Velocity Sense "ST"
    EXPECT_EQ((P()[65] >> 2) & 1, bit2);
    EXPECT_EQ((P()[65] >> 6) & 1, bit6);
  }
}

TEST_F(Dialogs, VdfAndVdaModesShareTheirByte) {
  Set(70, 0x20);  // VDA High, VDF Off
  auto vdf = Open(604, 107);
  vdf->Command(42);  // Low
  // The VDF mode sits in the low digit and the VDA mode in the high one. Low turns 0x20 into 0x21,
  // and All then turns 0x21 into 0x31; each dialog must keep the other's digit. The OK in between
  // lets the second dialog start from the first one's result.
  EXPECT_EQ(P()[70], 0x21);
  vdf->Command(1);
  auto vda = Open(606, 108);
  vda->Command(38);  // All
  EXPECT_EQ(P()[70], 0x31);
}

TEST_F(Dialogs, PitchModulationSendsOnlyForItsOwnClicks) {
  Set(27, 0x03);
  auto d = Open(611, 109);
  d->Command(25);  // Key Sync on
  // Key Sync is the top bit: 0x03 becomes 0x83. The waveform click then changes only the low bits,
  // giving 0x81, so neither control may overwrite the whole byte.
  EXPECT_EQ(P()[27], 0x83);
  d->Command(4);   // Saw Up
  EXPECT_EQ(P()[27], 0x81);
  EXPECT_EQ(sent.size(), 2u);
  d->Command(1);
  // The program sent after a dialog closes comes from the code that ran the dialog, so a send here
  // would double it.
  EXPECT_EQ(sent.size(), 2u);  // OK sends nothing from inside the dialog
}

TEST_F(Dialogs, CenterKeysShowNoteNames) {
  Set(37, 60);
  auto d = Open(604, 107);
  EXPECT_EQ(qobject_cast<QLabel*>(d->Control(12))->text(), "C 4");
  Set(52, 200);  // read unsigned
  auto v = Open(606, 108);
  // As a signed byte, 200 would be -56 and end up at the bottom of the range; read unsigned, it is
  // cut to the top, 127.
  EXPECT_EQ(v->Bar(7)->value(), 127);
}

TEST_F(Dialogs, PitchEgLocksOsc2OutsideDouble) {
  Set(0, 0x00);
  // In mode 0 the box for oscillator 2 (17) is locked while its neighbour 15 stays usable.
  auto d = Open(612, 103);
  EXPECT_FALSE(d->Control(17)->isEnabled());
  EXPECT_TRUE(d->Control(15)->isEnabled());
  const auto before = d->Envelope()->Points();
  d->Scroll(3, ScrollCode::ThumbTrack, 40);  // Start Level moves the graph
  EXPECT_NE(d->Envelope()->Points()[0].y, before[0].y);
}

// The envelope graph under the mouse.
class EnvelopeDrag : public DialogFixture {
 protected:
  void Drag(EnvelopeBox* box, QPoint from, QPoint to) {
    QTest::mousePress(box, Qt::LeftButton, {}, from);
    QTest::mouseMove(box, to);
    QTest::mouseRelease(box, Qt::LeftButton, {}, to);
  }
};

TEST_F(EnvelopeDrag, SustainPointMovesOnlyVerticallyAndCarriesPoint4) {
  auto d = Open(604, 107);
  d->show();
  EnvelopeBox* box = d->Envelope();
  const auto p = box->Points();
  EXPECT_EQ(p[4].x, EnvelopeBox::kSustainX);
  QTest::mousePress(box, Qt::LeftButton, {}, QPoint(p[4].x, p[4].y));
  // Selected counts from 1, with 0 for no point, so index 4 in Points is reported as 5.
  EXPECT_EQ(box->Selected(), 5);
  QTest::mouseMove(box, QPoint(p[4].x + 30, p[4].y - 10));
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(p[4].x + 30, p[4].y - 10));
  const auto q = box->Points();
  // One pixel is worth two units, and up means more: 10 pixels raise the level from 10 to 30. The
  // 30 pixels sideways are ignored.
  EXPECT_EQ(P()[48], 10 + 20);  // sustain level raised by 2 x 10
  EXPECT_EQ(q[4].x, EnvelopeBox::kSustainX);
  EXPECT_EQ(q[3].y, q[4].y);
  EXPECT_EQ(q[3].x, p[3].x);
}

TEST_F(EnvelopeDrag, TimeDragOfTenPixelsRaisesTheTimeByTwenty) {
  auto d = Open(604, 107);
  d->show();
  EnvelopeBox* box = d->Envelope();
  const auto p = box->Points();
  QTest::mousePress(box, Qt::LeftButton, {}, QPoint(p[1].x, p[1].y));
  // Cleared after the press, so that the count below covers the move alone.
  sent.clear();
  QTest::mouseMove(box, QPoint(p[1].x + 10, p[1].y));
  EXPECT_EQ(P()[43], 30);
  EXPECT_EQ(box->Points()[1].x, p[1].x + 10);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(qobject_cast<QLabel*>(d->Control(18))->text(), "30");
  // Far past the range: stops at 99, then further moves send nothing.
  QTest::mouseMove(box, QPoint(p[1].x + 200, p[1].y));
  // 200 pixels would ask for 400 more units, so the value stops at 99. A further move changes
  // nothing and sends nothing, unlike a scroll bar step at its limit.
  EXPECT_EQ(P()[43], 99);
  const std::size_t atLimit = sent.size();
  QTest::mouseMove(box, QPoint(p[1].x + 220, p[1].y));
  EXPECT_EQ(sent.size(), atLimit);
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(p[1].x + 220, p[1].y));
  EXPECT_EQ(sent.size(), atLimit);  // the release stores but does not send
}

TEST_F(EnvelopeDrag, PitchEgFixedPointsCannotBePickedAndVdaStaysPositive) {
  auto d = Open(612, 103);
  d->show();
  EnvelopeBox* box = d->Envelope();
  QTest::mousePress(box, Qt::LeftButton, {}, QPoint(EnvelopeBox::kSustainX, EnvelopeBox::kZero));
  // The press lands exactly on a fixed point and must still select nothing.
  EXPECT_EQ(box->Selected(), 0);
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(EnvelopeBox::kSustainX, EnvelopeBox::kZero));
  const auto p = box->Points();
  QTest::mousePress(box, Qt::LeftButton, {}, QPoint(p[2].x, p[2].y));
  EXPECT_EQ(box->Selected(), 3);
  QTest::mouseMove(box, QPoint(p[2].x + 5, p[2].y - 20));
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(p[2].x + 5, p[2].y - 20));
  EXPECT_EQ(box->Points()[2].y, EnvelopeBox::kZero);  // the decay end moves only sideways
  // Five pixels to the right add 10 to the time, 10 to 20, while the 20 pixels upwards have no
  // effect on the point.
  EXPECT_EQ(P()[11], 20);
  auto vda = Open(606, 108);
  EXPECT_TRUE(vda->Envelope()->PositiveOnly());
  EXPECT_EQ(vda->Envelope()->Points()[5].y, EnvelopeBox::kZero);
}

// The sign box on its own.
TEST(PMBoxControl, ClicksSpaceAndLeavingWhilePressed) {
  // Must be declared before the box: locals are destroyed in reverse order, so the box leaves its
  // parent first. The other way round, the parent would delete an object on the stack.
  QWidget parent;
  PMBox box(QStringLiteral("AT"), false, &parent);
  box.setGeometry(0, 0, 40, 16);
  parent.show();
  int clicks = 0;
  // The box only reports the click; the handler has to step the value, as a dialog would. Without
  // StepUp the values below would stay at 0.
  QObject::connect(&box, &PMBox::clicked, [&] {
    ++clicks;
    box.StepUp(true);
  });
  std::vector<int> values;
  for (int i = 0; i < 3; ++i) {
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 8));
    values.push_back(box.GetCheck());
  }
  EXPECT_EQ(values, (std::vector<int>{1, -1, 0}));
  EXPECT_EQ(clicks, 3);
  // Press, leave, release: nothing.
  QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 8));
  QTest::mouseMove(&box, QPoint(100, 100));
  // State 2 means pressed with the pointer outside, 1 pressed with it inside. A release counts as
  // a click only in state 1.
  EXPECT_EQ(box.PressState(), 2);
  QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(clicks, 3);
  // Press, leave, come back, release: one click.
  QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 8));
  QTest::mouseMove(&box, QPoint(100, 100));
  QTest::mouseMove(&box, QPoint(6, 8));
  EXPECT_EQ(box.PressState(), 1);
  QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(6, 8));
  EXPECT_EQ(clicks, 4);
  // The space bar held down: one notification, on release.
  box.setFocus();
  // Built by hand because the auto-repeat flag must be set on the middle events. sendEvent
  // delivers at once, so the counts can be read straight after it.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(&box, &press);
  QApplication::sendEvent(&box, &repeat);
  QApplication::sendEvent(&box, &repeat);
  EXPECT_EQ(clicks, 4);
  QApplication::sendEvent(&box, &release);
  EXPECT_EQ(clicks, 5);
}

TEST(PMBoxControl, SetCheckClampsAndBoxGeometry) {
  PMBox box(QStringLiteral("RT"), false, nullptr);
  box.SetCheck(5);
  EXPECT_EQ(box.GetCheck(), 1);
  box.SetCheck(-7);
  // Values are clamped to -1, 0 or 1. The step down from -1 then wraps round to 1.
  EXPECT_EQ(box.GetCheck(), -1);
  box.StepDown(false);
  EXPECT_EQ(box.GetCheck(), 1);
  box.resize(40, 10);
  // The square is 14 high and centred: at height 20 its top is (20 - 14) / 2 = 3. At height 10 the
  // top would be -2 and the lower edge 12; cutting the top to 0 leaves a height of 12.
  EXPECT_EQ(box.BoxRect(), QRect(0, 0, 14, 12));  // too low: from the top edge, keeping its bottom
  box.resize(40, 20);
  EXPECT_EQ(box.BoxRect(), QRect(0, 3, 14, 14));
}

}  // namespace
}  // namespace zp
