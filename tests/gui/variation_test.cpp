// Mutate, Randomize, Locks and Morph in the running editor: each change is
// one step of the history and one dump, the locked parameters stay, the
// items are greyed where the program may not be worked on, the Locks dialog
// keeps its choices in vxzp.ini, and the Morph window's real slider plays A
// and B at its ends, keeps the blend with OK and gives A back with Cancel.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include "app/variation_commands.h"
#include "dialogs/locks_dialog.h"
#include "dialogs/morph_dialog.h"
#include "dialogs/param_dialog.h"
#include "editor_fixture.h"
#include "files/program_browser.h"
#include "midi/midi_messages.h"
#include "platform/gui/scroll_bar.h"
#include "platform/profile_file.h"
#include "program/program_dump.h"
#include "resources/menu_table.h"
#include "resources/settings_keys.h"

namespace zp {
// Locks print as the settings line says them.
inline void PrintTo(const ParamLocks& locks, std::ostream* os) { *os << '"' << FormatLocks(locks) << '"'; }
}  // namespace zp

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::MsgAnswer;

// OSC Mode and all of VDF 1 locked.
constexpr char kLocksLine[] = "OSC Basic/OSC Mode, VDF 1";

// Takes only a line known to parse: what ParseLocks returns is dereferenced without a check. The
// damaged line further down therefore goes in through the settings, not through here.
ParamLocks LocksOf(std::string_view line) { return *ParseLocks(line); }

// The exact message the editor is expected to send for a program. Only the program is set in a
// fresh WorkingProgram, so everything else in it keeps its initial value. Tests compare the result
// whole with what Dumps() returns.
Bytes DumpOf(const ProgramData& program) {
  WorkingProgram w;
  w.program = program;
  const ProgramDump dump = BuildProgramDump(w);
  return Bytes(dump.begin(), dump.end());
}

// The bytes of a one-dump file. Joining two results with + gives a file of two dumps, in that
// order, which is how two.syx is made.
QByteArray StoredSyx(const ProgramData& program) {
  WorkingProgram w;
  w.program = program;
  const StoredDump d = BuildStoredDump(w);
  return QByteArray(reinterpret_cast<const char*>(d.data()), static_cast<qsizetype>(d.size()));
}

// Whether `out` holds `from`'s bits of every locked parameter and every bit no dialog shows.
::testing::AssertionResult KeepsLocked(const ProgramData& from, const ProgramData& out, const ParamLocks& locks) {
  for (const ParamDescriptor& d : ProgramParameters()) {
    // A parameter that cannot be locked is held to the same rule as a locked one: its bits must be
    // equal in both programs. One that is lockable but not locked is passed over, so this says
    // nothing about whether the unlocked ones changed.
    if ((!Lockable(d) || locks.IsLocked(d)) && FieldBits(from, d) != FieldBits(out, d)) {
      return ::testing::AssertionFailure() << GroupTitle(d.group) << "/" << d.name << " changed";
    }
  }
  return ::testing::AssertionSuccess();
}

// A program that differs from the default one nearly everywhere, in Double mode.
ProgramData OtherProgram(std::uint64_t seed) {
  ProgramData p = DefaultProgram();
  // The low two bits of byte 0 hold the mode: 0 is Single, 1 is Double. It is set before
  // Randomize, which works from the program it is given.
  p[0] = 0x01;
  VariationRandom random(seed);
  return Randomize(p, ParamLocks::Default(), random);
}

// B with A's locked parameters and unused bits: what the far end of a morph makes.
ProgramData BButLocked(const ProgramData& a, const ProgramData& b, const ParamLocks& locks) {
  ProgramData out = b;
  for (const ParamDescriptor& d : ProgramParameters()) {
    // The same condition as in KeepsLocked, with the opposite use: here it picks the fields copied
    // back from A. The two must change together, or the expected far end of a morph no longer
    // matches the lock rule.
    if (!Lockable(d) || locks.IsLocked(d)) SetFieldBits(out, d, FieldBits(a, d));
  }
  return out;
}

// Writes the settings in SetUp but leaves StartEditor to each test, so a test can still replace
// the settings or the message boxes before the editor is built.
class Variation : public EditorFixture {
 protected:
  // No MutateStrength is written, so a test that looks at the strength first finds
  // kMutateStrengthDefault.
  void SetUp() override { WriteSettings(QByteArray("[ZP-40 Voxandel]\nMIDIPort=1\n[Variation]\nLocks=") + kLocksLine + "\n"); }

  // The dumps sent since the last look.
  std::vector<Bytes> Dumps() {
    // A dump is told from other messages by its size alone. The whole of midi.sent is cleared
    // afterwards, short messages too, so a test that counts those must do it before calling this.
    std::vector<Bytes> dumps;
    for (const Bytes& m : midi.sent) {
      if (m.size() == kProgramDumpSize) dumps.push_back(m);
    }
    midi.sent.clear();
    return dumps;
  }
  // Gives a reference to the model's own program. A test that compares before and after has to
  // copy it first, or it would compare the program with itself.
  const ProgramData& Committed() { return app->Model().Committed(); }
  // Looks at the menu action, which is what a user is held to. OnCommand is called directly in
  // some tests and does not pass through the action.
  bool Offered(int command) { return app->CommandAction(command)->isEnabled(); }
  std::vector<bool> AllFourOffered() {
    return {Offered(res::kCmdMutate), Offered(res::kCmdRandomize), Offered(res::kCmdLocks), Offered(res::kCmdMorph)};
  }
  // A failed ASSERT_TRUE leaves only this function; the test goes on with the failure recorded.
  // The file is closed when f goes out of scope, so the bytes are written out before the editor
  // reads them.
  void Write(const QString& name, const QByteArray& bytes) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Reads the file anew instead of asking the editor. The "(none)" default tells a key that is
  // absent from one stored with an empty value, which the test that unlocks everything depends on.
  std::string Setting(std::string_view key) {
    return platform::ProfileFile(SettingsPath().toStdString()).GetString(keys::kVariationSection, key, "(none)");
  }
};

// Runs each command twelve times because the outcome is drawn at random: one run could leave a
// locked parameter alone by chance. Mutate goes in by its key and Randomize by its menu action
// with Yes as the answer.
TEST_F(Variation, MutateAndRandomizeAreEachOneStepAndOneDumpThatLeaveTheLockedParametersAndTheSingleMode) {
  StartEditor();
  ASSERT_EQ(Committed()[0] & 0x03, 0);  // Single
  const ParamLocks locks = LocksOf(kLocksLine);
  struct Way {
    const char* name;
    std::function<void()> run;
    std::ptrdiff_t allNotesOff;  // a menu command's, on each channel
  };
  const Way ways[] = {
      {"Mutate", [&] { QTest::keyClick(app->Window(), Qt::Key_U, Qt::ControlModifier); }, 16},
      {"Randomize", [&] {
         boxes.answers = {MsgAnswer::Yes};
         app->CommandAction(res::kCmdRandomize)->trigger();
       }, 16},
  };
  for (const Way& way : ways) {
    for (int n = 0; n < 12; ++n) {
      SCOPED_TRACE(::testing::Message() << way.name << " " << n);
      const ProgramData before = Committed();
      const std::size_t steps = app->Model().UndoSteps();
      // Called for its clearing: after this, midi.sent holds only what the command itself sends.
      Dumps();
      way.run();
      EXPECT_NE(Committed(), before);
      EXPECT_EQ(app->Model().Working().program, Committed());
      EXPECT_EQ(app->Model().UndoSteps(), steps + 1);
      EXPECT_EQ(app->Model().UndoName(), way.name);
      // Counts three-byte messages whose status is 0xB0 to 0xBF and whose second byte is 120. For
      // example 0xB5 & 0xF0 gives 0xB0, so channel bits do not matter. This has to come before
      // Dumps(), which empties midi.sent.
      EXPECT_EQ(std::count_if(midi.sent.begin(), midi.sent.end(),
                              [](const Bytes& m) { return m.size() == 3 && (m[0] & 0xF0) == 0xB0 && m[1] == 120; }),
                way.allNotesOff);
      // Before anything else: the notes held stop before the new program comes.
      for (std::uint8_t n = 0; n < way.allNotesOff && n < midi.sent.size(); ++n) {
        // n is both the channel and the place in the list, so the sixteen messages must come first
        // and in channel order: the fourth, n = 3, starts with 0xB3.
        const Bytes off{static_cast<std::uint8_t>(0xB0 + n), static_cast<std::uint8_t>(midi::kAllSoundOff), 0};
        EXPECT_EQ(midi.sent[n], off);
      }
      // Comparing with a list of one checks the number of dumps and their content together.
      EXPECT_EQ(Dumps(), std::vector<Bytes>{DumpOf(Committed())});
      EXPECT_TRUE(KeepsLocked(before, Committed(), locks));
      EXPECT_EQ(Committed()[0] & 0x03, 0) << "the mode is locked";
      EXPECT_TRUE(app->Doc().ProgramModified());
    }
  }
  // Twelve boxes for twenty-four commands: Randomize asks each time and Mutate never does. It is
  // an ASSERT because the next line indexes the list.
  ASSERT_EQ(boxes.shown.size(), 12u);
  EXPECT_EQ(boxes.shown[0].buttons, platform::MsgButtons::YesNo);
  EXPECT_EQ(app->CommandAction(res::kCmdUndo)->text(), QStringLiteral("&Undo Randomize\tCtrl+Z"));
}

TEST_F(Variation, OfferedInEveryModeButNotInADialogNorWhileComparing) {
  StartEditor();
  EXPECT_EQ(AllFourOffered(), (std::vector<bool>{true, true, true, true})) << "Single";
  EXPECT_FALSE(app->CommandAction(res::kCmdSwapOscParameters)->isEnabled());

  app->SetComparing(true);
  EXPECT_EQ(AllFourOffered(), (std::vector<bool>{false, false, false, false})) << "comparing";
  const ProgramData program = Committed();
  // Drops whatever was sent on the way into comparing, so the empty check below is about the key
  // alone.
  Dumps();
  QTest::keyClick(app->Window(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(Committed(), program);
  EXPECT_TRUE(Dumps().empty());
  app->SetComparing(false);

  // Stays empty if no dialog runs. The later comparison with four false values therefore also
  // proves that the dialog opened.
  std::vector<bool> inDialog;
  modal.onRun = [&](QDialog& d) {
    inDialog = AllFourOffered();
    app->OnCommand(res::kCmdMutate);  // the key Qt would hold back
    static_cast<ParamDialog&>(d).Command(1);
  };
  QTest::mouseDClick(app->Window()->Panel(107), Qt::LeftButton, {}, QPoint(20, 20));
  // The callback holds references to this test's locals and would otherwise run for the next
  // dialog as well.
  modal.onRun = nullptr;
  EXPECT_EQ(inDialog, (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(Committed(), program);
  EXPECT_EQ(app->Model().UndoSteps(), 0u);
  EXPECT_EQ(AllFourOffered(), (std::vector<bool>{true, true, true, true})) << "after the dialog";
}

TEST_F(Variation, RandomizeAnsweredNoInARealMessageBoxChangesNothing) {
  platform::QtMessageBoxes real;
  // Set before StartEditor, so that the editor starts with the real boxes in place of the scripted
  // ones.
  messageBoxes = &real;
  StartEditor();
  const ProgramData program = Committed();
  QString text;
  bool answered = false;
  // Queued before the command because OnCommand does not return until the box is answered. The
  // timer fires inside the box's own event loop; if the box is not up yet, qWaitFor keeps turning
  // events for up to five seconds.
  QTimer::singleShot(0, [&] {
    if (!QTest::qWaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }, 5000))
      return;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    text = box->text();
    QAbstractButton* no = box->button(QMessageBox::No);
    if (!no || !box->button(QMessageBox::Yes)) return;
    answered = true;
    no->click();
  });
  Dumps();
  app->OnCommand(res::kCmdRandomize);
  // Without this the checks below would also pass if the command had done nothing at all.
  ASSERT_TRUE(answered) << "no Yes/No box";
  EXPECT_TRUE(text.contains(QStringLiteral("Randomize"))) << text.toStdString();
  EXPECT_EQ(Committed(), program);
  EXPECT_EQ(app->Model().UndoSteps(), 0u);
  EXPECT_TRUE(Dumps().empty());
  EXPECT_FALSE(app->Doc().ProgramModified());
}

TEST_F(Variation, TheLocksDialogKeepsItsChoicesInTheSettingsForTheNextRun) {
  StartEditor();
  const ParamLocks read = LocksOf(kLocksLine);
  modal.onRun = [&](QDialog& d) {
    // A cast to a reference throws std::bad_cast if some other dialog is run, so a wrong window
    // cannot pass unnoticed.
    auto& dialog = dynamic_cast<LocksDialog&>(d);
    EXPECT_EQ(dialog.Locks(), read) << "as the settings say";
    EXPECT_EQ(dialog.StrengthBox()->value(), kMutateStrengthDefault);
    // The quick locks: all of OSC 2.
    dialog.QuickSet()->setCurrentIndex(dialog.QuickSet()->findText(QStringLiteral("OSC 2")));
    d.findChild<QPushButton*>(QStringLiteral("lockChosen"))->click();
    // A group's own box, and one parameter's.
    QTreeWidgetItem* color = dialog.List()->findItems(QStringLiteral("Color"), Qt::MatchExactly).front();
    color->setCheckState(0, Qt::Checked);
    QTreeWidgetItem* osc = dialog.List()->findItems(QStringLiteral("OSC Basic"), Qt::MatchExactly).front();
    // findItems without the recursive flag looks at top-level items only, so a parameter has to be
    // found among its group's children. OSC Mode is ticked at this point because the settings line
    // locks it.
    for (int c = 0; c < osc->childCount(); ++c) {
      if (osc->child(c)->text(0) == QStringLiteral("OSC Mode")) osc->child(c)->setCheckState(0, Qt::Unchecked);
    }
    dialog.StrengthBox()->setValue(7);
    d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  };
  // Repeats the dialog's steps on the locks as read: OSC 2 added, Color added, OSC Mode taken out.
  // VDF 1 is touched by neither and so must survive from the settings line.
  ParamLocks expected = read;
  expected.SetSet(ParamSet::Osc2, true);
  expected.SetGroup(ParamGroup::Color, true);
  expected.SetLocked(0, false);  // OSC Mode, the table's first parameter
  // SetLocked above takes a position in the parameter table. This stops the test if position 0 is
  // ever another parameter.
  ASSERT_EQ(ProgramParameters()[0].name, "OSC Mode");
  app->OnCommand(res::kCmdLocks);
  modal.onRun = nullptr;
  EXPECT_EQ(app->Variations()->Settings().locks, expected);
  EXPECT_EQ(Setting(keys::kLocks), FormatLocks(expected));
  EXPECT_EQ(Setting(keys::kMutateStrength), "7");

  // Ends the first editor and starts a second on the same settings file. SetUp is not run again,
  // since it would write the original Locks line over the saved one. The framework calls TearDown
  // once more at the end, so it has to bear two calls.
  TearDown();
  StartEditor();
  ParamLocks shown;
  int strength = 0;
  modal.onRun = [&](QDialog& d) {
    shown = dynamic_cast<LocksDialog&>(d).Locks();
    strength = dynamic_cast<LocksDialog&>(d).Strength();
  };
  app->OnCommand(res::kCmdLocks);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(strength, 7);
}

// Its buttons are lettered and plain, as every other window's (the Morph
// window's, made the same way, are worked by real Alt+O in the X tests);
// C is Lo&ck's, so Cancel goes by Escape.
TEST_F(Variation, TheLocksDialogsOkAndCancelAreLetteredAndHaveNoPictures) {
  StartEditor();
  // Expectations inside the callback are not reached if the dialog never runs; this flag turns
  // that case into a failure.
  bool ran = false;
  modal.onRun = [&](QDialog& d) {
    ran = true;
    for (QPushButton* button : d.findChildren<QPushButton*>()) {
      EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
    }
    auto* box = d.findChild<QDialogButtonBox*>();
    EXPECT_EQ(box->button(QDialogButtonBox::Ok)->text(), QStringLiteral("&OK"));
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
  };
  app->OnCommand(res::kCmdLocks);
  modal.onRun = nullptr;
  EXPECT_TRUE(ran);
}

TEST_F(Variation, TheLocksListsScrollBarsOfferNoContextMenu) {
  StartEditor();
  bool ran = false;
  modal.onRun = [&](QDialog& d) {
    ran = true;
    auto* list = d.findChild<QTreeWidget*>(QStringLiteral("locks"));
    // An ASSERT here leaves only the callback, not the test, but it keeps the next lines from
    // using a null list.
    ASSERT_NE(list, nullptr);
    // A Qt scroll bar has a context menu of its own unless its policy says otherwise, and each of
    // the two bars needs the policy set.
    EXPECT_EQ(list->verticalScrollBar()->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(list->horizontalScrollBar()->contextMenuPolicy(), Qt::NoContextMenu);
  };
  app->OnCommand(res::kCmdLocks);
  modal.onRun = nullptr;
  EXPECT_TRUE(ran);
}

// Return presses the button that has the focus (here Lock All), not OK.
TEST_F(Variation, ReturnOnAFocusedButtonOfTheLocksDialogPressesThatButton) {
  StartEditor();
  bool ran = false;
  modal.onRun = [&](QDialog& d) {
    ran = true;
    // The dialog has to be on show for the isVisible check below to mean anything: one never shown
    // would look the same as one ended by Return.
    d.show();
    auto* all = d.findChild<QPushButton*>(QStringLiteral("lockAll"));
    ASSERT_NE(all, nullptr);
    all->setFocus();
    QTest::keyClick(all, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible()) << "Return ended the dialog";
    // Lock All is expected to equal setting every lockable parameter one by one. Those that are
    // not lockable stay unset in the comparison.
    ParamLocks every;
    for (std::size_t i = 0; i < ProgramParameters().size(); ++i) {
      if (Lockable(ProgramParameters()[i])) every.SetLocked(i, true);
    }
    EXPECT_EQ(dynamic_cast<LocksDialog&>(d).Locks(), every);
  };
  app->OnCommand(res::kCmdLocks);
  modal.onRun = nullptr;
  EXPECT_TRUE(ran);
}

TEST_F(Variation, ADamagedLocksLineReadsAsTheDefaultsAndStaysUntilTheLocksChange) {
  // Replaces the settings SetUp wrote, which works only because the editor has not been started
  // yet. One value names an unknown parameter, the other is a strength that is not accepted.
  WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n[Variation]\nLocks=OSC Basic/Nonsense\nMutateStrength=42\n");
  StartEditor();
  EXPECT_EQ(app->Variations()->Settings().locks, ParamLocks::Default());
  EXPECT_EQ(app->Variations()->Settings().strength, kMutateStrengthDefault);
  const auto ok = [](QDialog& d) { d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); };
  modal.onRun = ok;
  app->OnCommand(res::kCmdLocks);
  EXPECT_EQ(Setting(keys::kLocks), "OSC Basic/Nonsense") << "OK with nothing changed writes nothing";
  EXPECT_EQ(Setting(keys::kMutateStrength), "42");
  modal.onRun = [&](QDialog& d) {
    d.findChild<QPushButton*>(QStringLiteral("lockNothing"))->click();
    ok(d);
  };
  app->OnCommand(res::kCmdLocks);
  // An empty value, not a missing key: Setting would give "(none)" for that. No locks at all is
  // thus stored as a choice and is not mistaken for the defaults.
  EXPECT_EQ(Setting(keys::kLocks), "");
  EXPECT_EQ(app->Variations()->Settings().locks, ParamLocks());
}

// Adds an open editor and a two-dump file to the Variation fixture. SetUp already calls
// StartEditor, so tests here must not. The expected blends are worked out from a, the program at
// start, and from b1 and b2, the file's two dumps in order.
class Morphing : public Variation {
 protected:
  void SetUp() override {
    Variation::SetUp();
    locks = LocksOf(kLocksLine);
    b1 = OtherProgram(1);
    b2 = OtherProgram(2);
    Write(QStringLiteral("two.syx"), StoredSyx(b1) + StoredSyx(b2));
    StartEditor();
    a = Committed();
  }
  // Gives the window while it is still open, as OnCommand returns without waiting for it to end.
  // The result can be null, so callers check it first. It moves the focus to the slider, so tests
  // about the first focus do not use it.
  MorphDialog* OpenMorph() {
    app->OnCommand(res::kCmdMorph);
    MorphDialog* m = app->Variations()->Morph();
    if (m && m->isVisible()) m->Slider()->setFocus();
    return m;
  }
  // "File..." with the two-dump file chosen.
  void ChooseTheFile(MorphDialog* m) {
    // The answer has to be queued before the click, because the file dialog is asked for during
    // it.
    files.openAnswers = {Path(QStringLiteral("two.syx"))};
    m->findChild<QPushButton*>(QStringLiteral("fromFile"))->click();
  }
  void Key(MorphDialog* m, Qt::Key key) { QTest::keyClick(m->Slider(), key); }
  QPushButton* Button(MorphDialog* m, QDialogButtonBox::StandardButton which) {
    return m->findChild<QDialogButtonBox*>()->button(which);
  }

  ParamLocks locks;
  ProgramData a{}, b1{}, b2{};
};

TEST_F(Morphing, WithNoBYetTheFocusIsOnFile) {
  // Sent directly, not through OpenMorph, which would set the focus itself and spoil what is being
  // looked at.
  app->OnCommand(res::kCmdMorph);
  MorphDialog* m = app->Variations()->Morph();
  ASSERT_TRUE(m && m->isVisible());
  ASSERT_FALSE(m->Slider()->isEnabled());
  EXPECT_EQ(m->focusWidget(), m->findChild<QPushButton*>(QStringLiteral("fromFile")));
}

// Return on the focused File... chooses B; it does not end the window.
TEST_F(Morphing, ReturnOnTheFocusedFileButtonChoosesB) {
  app->OnCommand(res::kCmdMorph);
  MorphDialog* m = app->Variations()->Morph();
  ASSERT_TRUE(m && m->isVisible());
  files.openAnswers = {Path(QStringLiteral("two.syx"))};
  // Goes to whichever widget has the window's focus, so B is chosen only if that is the File...
  // button.
  QTest::keyClick(m->focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(m->isVisible());
  EXPECT_TRUE(m->B().has_value());
}

TEST_F(Morphing, TheRealSliderPlaysAAndBAtItsEndsAndOkKeepsTheBlendAsOneStep) {
  MorphDialog* m = OpenMorph();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->isVisible());
  ChooseTheFile(m);
  EXPECT_EQ(m->BLabel()->text(), QStringLiteral("two.syx, 1 of 2"));
  ASSERT_EQ(m->DumpList()->count(), 2);
  // Index 1 is b2, shown as "2 of 2": the list counts from 0 and the label from 1.
  m->DumpList()->setCurrentIndex(1);  // the second dump of the file
  EXPECT_EQ(m->BLabel()->text(), QStringLiteral("two.syx, 2 of 2"));
  Dumps();

  const ProgramData far = BButLocked(a, b2, locks);
  // If the far end equalled A, the checks on Shown() could not tell a moved slider from one that
  // did nothing.
  ASSERT_NE(far, a);
  Key(m, Qt::Key_End);
  EXPECT_EQ(app->Model().Shown(), far);
  EXPECT_EQ(Dumps(), std::vector<Bytes>{DumpOf(far)});
  EXPECT_EQ(Committed(), a) << "the document's program stays until OK";
  EXPECT_EQ(app->Model().UndoSteps(), 0u);
  EXPECT_FALSE(app->Doc().ProgramModified());

  Key(m, Qt::Key_Home);
  // Position 0 must give A back bit for bit, not a rounded blend.
  EXPECT_EQ(app->Model().Shown(), a);
  EXPECT_EQ(Dumps(), std::vector<Bytes>{DumpOf(a)});

  // One step at a time from A: each one sent.
  Key(m, Qt::Key_Right);
  Key(m, Qt::Key_Right);
  EXPECT_EQ(m->Position(), 2);
  EXPECT_EQ(Dumps().size(), 2u);
  Key(m, Qt::Key_End);
  // Drops the dump the slider's move caused, so the one found after OK is the one OK sent.
  Dumps();
  Button(m, QDialogButtonBox::Ok)->click();
  EXPECT_FALSE(m->isVisible());
  EXPECT_EQ(Committed(), far);
  EXPECT_EQ(app->Model().Shown(), far);
  EXPECT_EQ(app->Model().UndoSteps(), 1u);
  EXPECT_EQ(app->Model().UndoName(), "Morph");
  // OK sends the program once more although the same blend was already playing.
  EXPECT_EQ(Dumps(), std::vector<Bytes>{DumpOf(far)});
  EXPECT_TRUE(app->Doc().ProgramModified());
  app->OnCommand(res::kCmdUndo);
  EXPECT_EQ(Committed(), a);
}

TEST_F(Morphing, CancelGivesABackWithOneSendAndTheBrowsersSelectionCanBeB) {
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("programs")));
  // A file with a single dump, so its label further down is the bare file name without "1 of 1".
  Write(QStringLiteral("programs/lead.syx"), StoredSyx(b1));
  app->OnCommand(res::kCmdBrowsePrograms);
  ProgramBrowser* browser = app->Browser();
  ASSERT_NE(browser, nullptr);
  browser->SetFolder(Path(QStringLiteral("programs")));
  // The folder is read while the event loop turns. Waiting for the end of reading and for a
  // selection matters because the Morph window takes its B from that selection when it opens.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->Reading() && browser->Selected(); }, 5000));

  MorphDialog* m = OpenMorph();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->BLabel()->text(), QStringLiteral("lead.syx"));
  ASSERT_TRUE(m->B().has_value());
  EXPECT_EQ(*m->B(), b1);
  Dumps();
  Key(m, Qt::Key_End);
  EXPECT_EQ(app->Model().Shown(), BButLocked(a, b1, locks));
  Key(m, Qt::Key_PageUp);
  // Page Up moves the slider 16 positions back toward A from its maximum. With the End key before
  // it that makes two moves, hence two dumps.
  EXPECT_EQ(m->Position(), kMorphPositionMax - 16);
  EXPECT_EQ(Dumps().size(), 2u);

  // Closing the browser leaves the blend playing.
  browser->close();
  // B is held by the Morph window itself, so the blend does not depend on the browser staying
  // open.
  EXPECT_TRUE(m->Previewing());
  EXPECT_TRUE(Dumps().empty());

  Button(m, QDialogButtonBox::Cancel)->click();
  EXPECT_FALSE(m->isVisible());
  EXPECT_EQ(app->Model().Shown(), a);
  EXPECT_EQ(Committed(), a);
  // Exactly one dump, and it is A: the instrument is put back in a single message, not by steps
  // through the blend.
  EXPECT_EQ(Dumps(), std::vector<Bytes>{DumpOf(a)});
  EXPECT_EQ(app->Model().UndoSteps(), 0u);
  EXPECT_FALSE(app->Doc().ProgramModified());
}

TEST_F(Morphing, WhatElseWorksOnTheProgramPutsTheBlendAsideAndTheNextMoveStartsFromIt) {
  struct Row {
    const char* what;
    std::function<void()> act;
  };
  // The order matters: Undo needs a step to take back, and Mutate in the first row has made one.
  // Compare comes last and leaves the committed program as it was, yet must still put the blend
  // aside.
  const Row rows[] = {
      {"Mutate", [&] { app->OnCommand(res::kCmdMutate); }},
      {"a parameter dialog", [&] {
         modal.onRun = [](QDialog& d) {
           auto& dialog = static_cast<ParamDialog&>(d);
           dialog.Scroll(3, ScrollCode::LineUp);
           dialog.Command(1);
         };
         QTest::mouseDClick(app->Window()->Panel(107), Qt::LeftButton, {}, QPoint(20, 20));
         modal.onRun = nullptr;
       }},
      {"Undo", [&] { app->OnCommand(res::kCmdUndo); }},
      {"Compare", [&] {
         app->SetComparing(true);
         app->SetComparing(false);
       }},
  };
  MorphDialog* m = OpenMorph();
  ASSERT_NE(m, nullptr);
  // B stays the file's first dump, b1, for all rows, as the one window is open throughout.
  ChooseTheFile(m);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A row may have opened a dialog, so the slider is given the focus again before its keys are
    // pressed.
    m->Slider()->setFocus();
    Key(m, Qt::Key_End);
    ASSERT_TRUE(m->Previewing());
    row.act();
    EXPECT_FALSE(m->Previewing());
    EXPECT_EQ(m->Position(), 0);
    // The window's own position and the slider widget's value are checked apart, as one could be
    // reset without the other.
    EXPECT_EQ(m->Slider()->value(), 0);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(app->Model().Shown(), Committed()) << "the document's program is on show";
    // Copied after the row has acted, since this and no longer the program at start is the A of
    // the next move.
    const ProgramData now = Committed();
    Key(m, Qt::Key_End);
    EXPECT_EQ(app->Model().Shown(), BButLocked(now, b1, locks)) << "from the program as it is now";
    // Puts the slider back at 0. Left at its end, the next row's End key would move nothing and no
    // preview would start.
    Key(m, Qt::Key_Home);
  }
}

}  // namespace
}  // namespace zp::testing
