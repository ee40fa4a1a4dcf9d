// The program model: the order of a dialog's effects, the history of the
// committed program, Compare, and New and Open.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program/params.h"
#include "program/program_model.h"
#include "support/recording_listener.h"

namespace {

using zp::ProgramData;
using zp::testing::RecordingListener;
using Calls = std::vector<std::string>;

// Fixture in which a test starts from the default program with an empty call log. Tests that
// compare whole call lists rely on that clean start, and clear the log again once their own setup
// has called the model.
struct ModelTest : ::testing::Test {
  void SetUp() override {
    // The listener gets its pointer before the first call on the model, so a callback made during
    // the reset already finds it set.
    fx.model = &model;
    ASSERT_TRUE(model.ResetToDefault());
    // Drops whatever the reset reported. Without this the exact lists compared in the tests would
    // begin with setup calls.
    fx.Clear();
  }
  // A dialog of panel `panel` that stores `value` into `offset` and ends with OK or Cancel.
  void Dialog(int panel, std::size_t offset, int value, bool ok) {
    // The sequence a real dialog goes through: open, change, send, then OK or Cancel, then close.
    // Both endings pass through EndDialog, which settles the history, so a test checks CanUndo or
    // UndoSteps only after this helper returns.
    model.BeginDialog();
    model.SetParam(offset, value);
    model.Transmit();
    if (ok) model.MarkModified();
    else model.CancelDialog();
    model.EndDialog(panel);
  }
  // Returns a reference into the model, so its contents move with later edits. Tests that need the
  // earlier program copy it into a ProgramData first.
  const ProgramData& P() const { return model.Working().program; }
  RecordingListener fx;
  // Must stay below fx: members are built in declaration order and the model is constructed from
  // the listener. Destruction runs the other way, so the listener also outlives the model.
  zp::ProgramModel model{fx};
};

TEST_F(ModelTest, ADialogCommitsBeforeAndAfterAndSendsEveryStepThenOnceMore) {
  model.BeginDialog();
  EXPECT_TRUE(model.InDialog());
  EXPECT_FALSE(model.EditCommandsEnabled());
  model.SetParam(36, 40);
  EXPECT_EQ(model.Committed()[36], 99);  // the panels keep the program as it was
  model.Transmit();
  model.MarkModified();
  model.EndDialog(107);
  // The first menu call belongs to opening the dialog, the transmit and modified calls to the two
  // explicit steps. EndDialog adds the last three: its panel, the menu, and a final send.
  EXPECT_EQ(fx.calls, (Calls{"menu", "transmit", "modified", "panel 107", "menu", "transmit"}));
  EXPECT_EQ(model.Committed()[36], 40);
  EXPECT_EQ(fx.sent.back()[36], 40);
  EXPECT_FALSE(model.InDialog());
}

TEST_F(ModelTest, OscBasicRedrawsThePanelsItsModeGovernsFirst) {
  model.BeginDialog();
  model.EndDialog(101);
  // Closing panel 101 redraws five dependent panels and then 101 itself. Nothing was marked
  // modified here, yet the redraw, the menu update and the closing send still happen.
  EXPECT_EQ(fx.calls, (Calls{"menu", "panel 112", "panel 110", "panel 111", "panel 103", "panel 106", "panel 101",
                             "menu", "transmit"}));
}

TEST_F(ModelTest, CancelRestoresAndSendsTheRestoredProgramAndAddsNoStep) {
  const ProgramData before = P();
  // Byte 58 is 99 by default. The dialog has already sent the value 12 when Cancel comes, so the
  // closing send must carry the restored program or the receiver would keep 12.
  Dialog(108, 58, 12, false);
  EXPECT_EQ(P(), before);
  EXPECT_EQ(model.Committed(), before);
  EXPECT_EQ(fx.sent.back(), before);
  EXPECT_FALSE(model.CanUndo());
}

TEST_F(ModelTest, OneStepPerChangingDialogOrEditCommand) {
  Dialog(107, 36, 99, true);  // OK with nothing changed
  EXPECT_FALSE(model.CanUndo());
  Dialog(107, 36, 50, true);
  Dialog(101, 0, 1, true);  // Double
  // Three dialogs have ended with OK, but the first wrote 99 over 99. The step count follows
  // changes in the program, not the number of times OK was pressed.
  EXPECT_EQ(model.UndoSteps(), 2u);
  EXPECT_EQ(model.UndoName(), "OSC Basic");
  // The return value says that the command ran, not that it changed something: the repeat below
  // also returns true while the step count stays at 3.
  ASSERT_TRUE(model.RunEditCommand(25));
  EXPECT_EQ(model.UndoSteps(), 3u);
  EXPECT_EQ(model.UndoName(), "Copy OSC1 to OSC2");
  // A copy that finds both oscillators alike changes nothing: no step.
  ASSERT_TRUE(model.RunEditCommand(25));
  EXPECT_EQ(model.UndoSteps(), 3u);
}

TEST_F(ModelTest, UndoAndRedoPutTheProgramIntoBothBuffersInTheirOrder) {
  const ProgramData start = P();
  Dialog(107, 36, 50, true);
  const ProgramData edited = P();
  fx.Clear();
  ASSERT_TRUE(model.Undo());
  // Undo draws first and sends last. A dialog differs by sending while it is still open, so the
  // two lists can't be shared.
  EXPECT_EQ(fx.calls, (Calls{"all panels", "menu", "modified", "transmit"}));
  EXPECT_EQ(P(), start);
  EXPECT_EQ(model.Committed(), start);
  // Exactly one program goes out for an undo, with no intermediate state before it.
  EXPECT_EQ(fx.sent, (std::vector<ProgramData>{start}));
  EXPECT_FALSE(model.CanUndo());
  EXPECT_EQ(model.RedoName(), "VDF 1");
  fx.Clear();
  ASSERT_TRUE(model.Redo());
  EXPECT_EQ(fx.calls, (Calls{"all panels", "menu", "modified", "transmit"}));
  EXPECT_EQ(model.Committed(), edited);
  // With no redo step left the call returns false and the history stays as it was, so the undo
  // name is again that of the redone dialog.
  EXPECT_FALSE(model.Redo());
  EXPECT_EQ(model.UndoName(), "VDF 1");
}

TEST_F(ModelTest, ANewChangeAfterUndoDropsTheRedoStepsButACancelDoesNot) {
  // Byte 36 goes 99, 50, 60, and the undo brings it back to 50 with one redo step waiting. The
  // cancelled 70 leaves that step alone; the accepted change to byte 58 removes it. The last undo
  // therefore restores 58 to 99 and leaves 36 at 50.
  Dialog(107, 36, 50, true);
  Dialog(107, 36, 60, true);
  model.Undo();
  Dialog(107, 36, 70, false);
  EXPECT_TRUE(model.CanRedo());
  Dialog(108, 58, 10, true);
  EXPECT_FALSE(model.CanRedo());
  model.Undo();
  EXPECT_EQ(P()[36], 50);
  EXPECT_EQ(P()[58], 99);
}

TEST_F(ModelTest, UndoAndRedoAreNotOfferedInADialogNorWhileComparing) {
  Dialog(107, 36, 50, true);
  // One step exists at this point, so the refusals below come from the open dialog and later from
  // Compare, not from an empty history. That the final Undo succeeds shows the step survived both.
  model.BeginDialog();
  EXPECT_FALSE(model.CanUndo());
  EXPECT_FALSE(model.Undo());
  model.EndDialog(107);
  ASSERT_TRUE(model.SetComparing(true));
  EXPECT_FALSE(model.CanUndo());
  EXPECT_FALSE(model.Undo());
  EXPECT_FALSE(model.RunEditCommand(14));
  model.SetComparing(false);
  EXPECT_TRUE(model.Undo());
}

TEST_F(ModelTest, TheHistoryKeepsTenThousandStepsAndDropsTheOldest) {
  // Values alternate between 0 and 1, and the first 0 replaces the default 99, so every dialog
  // changes the byte and adds a step. Steps one to five write 0, 1, 0, 1, 0 and are dropped, which
  // leaves 0 as the oldest program that can be reached.
  const std::size_t n = zp::ProgramModel::kHistoryLimit + 5;
  for (std::size_t i = 0; i < n; ++i) Dialog(107, 36, static_cast<int>(i % 2), true);
  EXPECT_EQ(model.UndoSteps(), zp::ProgramModel::kHistoryLimit);
  // Runs until Undo refuses. The undone steps move to the redo side, so its count must then equal
  // the limit too.
  while (model.Undo()) {
  }
  // The five oldest steps went: the program before step 6 is the oldest kept.
  EXPECT_EQ(P()[36], 0);
  EXPECT_EQ(model.RedoSteps(), zp::ProgramModel::kHistoryLimit);
}

TEST_F(ModelTest, CompareShowsAndSendsTheSavedProgramAndChangesNothing) {
  Dialog(107, 36, 50, true);
  const ProgramData edited = P();
  const std::size_t steps = model.UndoSteps();
  fx.Clear();
  ASSERT_TRUE(model.SetComparing(true));
  EXPECT_EQ(fx.calls, (Calls{"all panels", "menu", "transmit"}));
  // The edit was accepted but not saved, so the saved program is still the default one, and that
  // is what Compare sends.
  EXPECT_EQ(fx.sent, (std::vector<ProgramData>{zp::DefaultProgram()}));
  EXPECT_EQ(model.Shown(), zp::DefaultProgram());
  EXPECT_EQ(P(), edited);
  EXPECT_EQ(model.Committed(), edited);
  EXPECT_FALSE(model.EditCommandsEnabled());
  // Asking for the state already in force is refused, so a caller can tell a real switch from a
  // repeat.
  EXPECT_FALSE(model.SetComparing(true));
  fx.Clear();
  ASSERT_TRUE(model.SetComparing(false));
  EXPECT_EQ(fx.sent, (std::vector<ProgramData>{edited}));
  EXPECT_EQ(model.Shown(), edited);
  EXPECT_EQ(model.UndoSteps(), steps);
  // Covers the way out of Compare, as the log was cleared just before it. The exact list above
  // covers the way in.
  EXPECT_EQ(std::count(fx.calls.begin(), fx.calls.end(), "modified"), 0);
}

TEST_F(ModelTest, OpenAndNewStartAFreshHistoryAndASavedProgram) {
  Dialog(107, 36, 50, true);
  ProgramData file = zp::DefaultProgram();
  file[36] = 7;
  fx.Clear();
  // Compare is switched on so that Load has to end it. Its own calls are in the log as well, which
  // is why only the last call is checked below.
  model.SetComparing(true);
  model.Load(file);
  EXPECT_FALSE(model.Comparing());
  EXPECT_FALSE(model.CanUndo());
  EXPECT_EQ(model.Saved(), file);
  EXPECT_EQ(model.Committed(), file);
  EXPECT_EQ(fx.calls.back(), "all panels");
  Dialog(107, 36, 8, true);
  model.MarkSaved();
  EXPECT_EQ(model.Saved()[36], 8);
  EXPECT_TRUE(model.CanUndo());  // a save keeps the history
  ASSERT_TRUE(model.ResetToDefault());
  EXPECT_FALSE(model.CanUndo());
  EXPECT_EQ(model.Saved(), zp::DefaultProgram());
}

TEST_F(ModelTest, AWholeProgramFromACommandIsOneStep) {
  ProgramData made = zp::DefaultProgram();
  made[36] = 3;
  ASSERT_TRUE(model.ApplyProgram(made, "Randomize"));
  // A command sends before it draws and updates the menu last, the reverse of Undo's concern for
  // the panels first.
  EXPECT_EQ(fx.calls, (Calls{"transmit", "all panels", "modified", "menu"}));
  EXPECT_EQ(model.Committed(), made);
  EXPECT_EQ(model.UndoName(), "Randomize");
  model.Undo();
  EXPECT_EQ(P(), zp::DefaultProgram());
  model.SetComparing(true);
  EXPECT_FALSE(model.ApplyProgram(made, "Randomize"));
  EXPECT_EQ(model.Committed(), zp::DefaultProgram());
}

TEST_F(ModelTest, BitFieldsKeepTheOtherBits) {
  // The dialog is left open on purpose: P() reads the working program, which the setters change at
  // once, without waiting for a commit.
  model.BeginDialog();
  model.SetByte(108, 0x5A);
  model.SetBits(108, 0x30, 0x10);
  EXPECT_EQ(P()[108], (0x5A & ~0x30) | 0x10);
  model.SetParam(1, 3);  // a multisound by its selector position
  EXPECT_EQ(P()[1], zp::MultiSoundNumberForPosition(3));
}

// Knobs turned on a MIDI controller: each change sent and drawn at once, and
// a turn that goes on without a pause one step from the program before it.
struct KnobModelTest : ModelTest {
  void Knob(std::size_t offset, int value, bool continues, int panel = 107) {
    // ApplyControllers takes a whole program, so the helper copies the working one and alters a
    // single byte. The other bytes must match the model's, or the step would contain unrelated
    // changes.
    ProgramData p = P();
    p[offset] = static_cast<std::uint8_t>(value);
    const int panels[] = {panel};
    ASSERT_TRUE(model.ApplyControllers(p, panels, "VDF 1 Cutoff", continues));
  }
};

TEST_F(KnobModelTest, EachChangeIsSentAndDrawnAndATurnIsOneStep) {
  const ProgramData start = P();
  Knob(36, 10, false);
  EXPECT_EQ(fx.calls, (Calls{"transmit", "panel 107", "modified", "menu"}));
  EXPECT_EQ(fx.sent.back()[36], 10);
  // These 19 values join the first one, giving 20 sends but one step. Undo thus goes from 29
  // straight back to the starting program, not to 28.
  for (int v = 11; v < 30; ++v) Knob(36, v, true);
  EXPECT_EQ(model.Committed()[36], 29);
  EXPECT_EQ(model.UndoSteps(), 1u);
  EXPECT_EQ(model.UndoName(), "VDF 1 Cutoff");
  ASSERT_TRUE(model.Undo());
  EXPECT_EQ(P(), start);
  EXPECT_FALSE(model.CanUndo());
}

TEST_F(KnobModelTest, APauseOrAnythingElseInBetweenStartsAnotherStep) {
  // Values 10 and 20 share step one, 30 is step two, the dialog step three and 40 step four,
  // although 40 claims to continue. Undo removes 40, and 50 becomes a new fourth step that clears
  // the redo side. Undoing 50, the dialog and 30 ends at 20.
  Knob(36, 10, false);
  Knob(36, 20, true);
  Knob(36, 30, false);  // after a pause
  EXPECT_EQ(model.UndoSteps(), 2u);
  Dialog(108, 58, 12, true);
  Knob(36, 40, true);   // the dialog ended the turn
  EXPECT_EQ(model.UndoSteps(), 4u);
  ASSERT_TRUE(model.Undo());
  Knob(36, 50, true);   // and so did Undo
  EXPECT_EQ(model.UndoSteps(), 4u);
  EXPECT_EQ(model.RedoSteps(), 0u);
  ASSERT_TRUE(model.Undo());
  EXPECT_EQ(P()[36], 30);
  ASSERT_TRUE(model.Undo());
  ASSERT_TRUE(model.Undo());
  EXPECT_EQ(P()[36], 20);
}

TEST_F(KnobModelTest, AKnobEndsAnAuditionAndChangesTheDocumentsProgramInOneSend) {
  ProgramData other = P();
  other[36] = 5;
  // The audition doesn't touch the working program, so Knob, which copies P(), starts from the
  // document's bytes. Byte 36 is therefore sent with its default and not with the auditioned 5,
  // and ending the audition causes no send of its own.
  ASSERT_TRUE(model.Audition(other));
  fx.Clear();
  Knob(37, 40, false);
  EXPECT_FALSE(model.Auditioning());
  ASSERT_EQ(fx.sent.size(), 1u);
  EXPECT_EQ(fx.sent.back()[36], zp::DefaultProgram()[36]);
  EXPECT_EQ(fx.sent.back()[37], 40);
}

TEST_F(KnobModelTest, OscBasicRedrawsThePanelsItsModeGovernsAndNothingWhileComparing) {
  Knob(0, 1, false, 101);
  EXPECT_EQ(fx.calls, (Calls{"transmit", "panel 112", "panel 110", "panel 111", "panel 103", "panel 106",
                             "panel 101", "modified", "menu"}));
  ASSERT_TRUE(model.SetComparing(true));
  const ProgramData p = P();
  const int panels[] = {107};
  // The default program differs from the working one in byte 0, which the knob set to 1, so a
  // write that slipped through would show in the comparison that follows.
  EXPECT_FALSE(model.ApplyControllers(zp::DefaultProgram(), panels, "VDF 1 Cutoff", true));
  EXPECT_EQ(P(), p);
}

}  // namespace
