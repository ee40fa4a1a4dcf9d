// Undo, Redo and Compare with Saved in the running editor: after each step
// of a user's session, the committed program, the modified flag, the Edit
// menu and the exact MIDI messages sent.

#include <QAction>
#include <QMenu>
#include <QTest>
#include <functional>
#include <map>

#include "dialogs/dialog_template.h"
#include "dialogs/param_dialog.h"
#include "editor_fixture.h"
#include "files/program_file.h"
#include "program/edit_operations.h"
#include "program/program_dump.h"
#include "resources/menu_table.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Tokens = std::vector<std::string>;
using platform::MsgAnswer;

// Differs from the default program only in byte 0. That is enough to tell an opened file from a
// New program, and Double mode makes the oscillator commands available. The cutoff in byte 36
// stays at the default's 99, which the steps below count down from.
ProgramData FileProgram() {
  ProgramData p = DefaultProgram();
  p[0] = 0x01;  // Double
  return p;
}

// Gives each test a saved Double program to open, a way to work a panel's dialog from start to
// end, and a readable form of the MIDI traffic. Tests name the programs they expect in `states`,
// and SentTokens uses those names for the dumps it finds.
class History : public EditorFixture {
 protected:
  // Only the files are prepared here. Each test calls StartEditor itself, after the settings are
  // in place, since the editor reads them as it starts. The program file is complete when f goes
  // out of scope.
  void SetUp() override {
    WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
    file = Path(QStringLiteral("bass.zp"));
    WorkingProgram w;
    w.program = FileProgram();
    const ProgramFileImage image = BuildProgramFileImage(w);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
  }

  // The path is queued first, because the command asks for a file while it runs. If the document
  // is modified, an answer to the save-changes question must be queued by the caller too.
  void Open() {
    files.openAnswers = {file};
    app->OnCommand(res::kCmdOpen);
  }
  // Double-clicks the panel; its dialog runs `body`, then OK or Cancel.
  void Dialog(int panelId, std::function<void(ParamDialog&)> body, bool ok) {
    // The hook takes the place of the user while the dialog is up: it runs inside the double-click
    // below, which returns after the dialog has ended. The static_cast relies on the panel opening
    // a ParamDialog, so panelId must be one that does.
    modal.onRun = [body, ok](QDialog& d) {
      auto& dialog = static_cast<ParamDialog&>(d);
      if (body) body(dialog);
      // Command 1 is OK and 2 is Cancel.
      dialog.Command(ok ? 1 : 2);
    };
    QTest::mouseDClick(app->Window()->Panel(panelId), Qt::LeftButton, {}, QPoint(20, 20));
    // Cleared so that a later dialog does not run this body again, with references that may be
    // gone by then.
    modal.onRun = nullptr;
  }

  // What went out, as "off" (all notes off on the sixteen channels),
  // "select" (bank and program select) and "dump NAME" by the program it
  // carries; anything else in hexadecimal.
  Tokens SentTokens() const {
    Tokens out;
    const auto& s = midi.sent;
    // The loop header does not advance i; each branch adds the number of messages it used: 16, 3
    // or 1.
    for (std::size_t i = 0; i < s.size();) {
      // An "off" needs sixteen messages in channel order, 0xB0 to 0xBF. The size test comes first
      // and keeps s[i + n] within the list. A broken round is not hidden: its messages fall
      // through to the last branch and appear one by one, the first as "B07800".
      bool off = i + 16 <= s.size();
      for (std::size_t n = 0; off && n < 16; ++n) off = s[i + n] == Bytes{static_cast<std::uint8_t>(0xB0 + n), 120, 0};
      if (off) {
        out.push_back("off");
        i += 16;
      } else if (i + 3 <= s.size() && s[i] == Bytes{0xB0, 0x00, 0x3E} && s[i + 1] == Bytes{0xB0, 0x20, 0x00} &&
                 s[i + 2] == Bytes{0xC0, 0x60}) {
        out.push_back("select");
        i += 3;
      } else if (s[i].size() == kProgramDumpSize) {
        out.push_back("dump " + NameOfDump(s[i]));
        ++i;
      } else {
        std::string hex;
        for (std::uint8_t b : s[i]) hex += QString::asprintf("%02X", b).toStdString();
        out.push_back(hex);
        ++i;
      }
    }
    return out;
  }
  // Finds the name by building the dump of each program in `states` and comparing all the bytes.
  // If two names hold the same program, the first in alphabetical order is returned. A program
  // that the test has not listed gives "?", which then fails the comparison of tokens.
  std::string NameOfDump(const Bytes& dump) const {
    for (const auto& [name, program] : states) {
      WorkingProgram w;
      w.program = program;
      const ProgramDump expected = BuildProgramDump(w);
      if (Bytes(expected.begin(), expected.end()) == dump) return name;
    }
    return "?";
  }
  // How the Undo and Redo items read; greyed ones in brackets.
  static std::string ItemText(const QAction* a) {
    const std::string text = a->text().toStdString();
    return a->isEnabled() ? text : "(" + text + ")";
  }
  // True only if Swap and each submenu of the Edit menu are enabled. False therefore means that at
  // least one is grey, not that all are.
  bool OscCommandsEnabled() const {
    bool all = app->CommandAction(res::kCmdSwapOscParameters)->isEnabled();
    for (QAction* a : app->EditMenu()->actions()) {
      if (a->menu()) all = all && a->isEnabled();
    }
    return all;
  }

  QString file;
  // The programs a test expects, by name. Must be filled before SentTokens is called, or the dumps
  // read as "?".
  std::map<std::string, ProgramData> states;
};

Tokens Off() { return {"off"}; }
// Each name becomes two tokens, as each dump is preceded by its bank and program select:
// Sends({"A", "F"}) gives select, dump A, select, dump F.
Tokens Sends(std::initializer_list<const char*> programs) {
  Tokens t;
  for (const char* p : programs) {
    t.push_back("select");
    t.push_back(std::string("dump ") + p);
  }
  return t;
}
// Lets a row write its messages as Off() + Sends(...). The left side is taken by value and
// extended, so neither operand of the caller changes.
Tokens operator+(Tokens a, const Tokens& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One editor goes through the whole table, and each row starts from what the row before it left:
// program, history and modified flag. Rows can't be reordered or removed without working out the
// later ones again.
TEST_F(History, EachStepOfASessionInItsBytesFlagMenuAndMessages) {
  // The programs the session goes through.
  states["F"] = FileProgram();
  // Each program is a copy of an earlier one with one more change, so the order of these lines
  // matters: a later change to "A" would not reach "S", "C" or "V".
  states["A"] = states["F"];
  states["A"][36] = 98;  // VDF 1 cutoff one down
  states["A+color"] = states["A"];
  states["A+color"][68] = 1;
  states["S"] = states["A"];
  SwapOscParameters(states["S"]);
  states["C"] = states["S"];
  CopyOscParameters(res::kCmdCopyOsc2To1, states["C"]);
  states["V"] = states["S"];
  states["V"][54] = 1;  // VDA 1 velocity sensitivity
  states["D"] = DefaultProgram();

  // The scroll bar runs against the value: LineUp lowers it and LineDown raises it. One LineUp
  // takes the cutoff from 99 to 98, and one LineDown takes the color byte from 0 to 1.
  const auto cutoffDown = [](ParamDialog& d) { d.Scroll(3, ScrollCode::LineUp); };
  const auto stepUp = [](ParamDialog& d) { d.Scroll(3, ScrollCode::LineDown); };
  struct Row {
    const char* what;
    std::function<void()> act;
    const char* state;  // the committed program after the step
    bool modified;
    const char* undo;
    const char* redo;
    bool oscCommands;
    Tokens midi;
  };
  // For the dialogs, OK sends the program twice even with nothing changed, and a change adds one
  // dump more. After Cancel the last dump carries the old program again, so the instrument does
  // not keep the cancelled sound. An edit that changes nothing still sends its messages, but adds
  // no Undo step and leaves the Undo text alone. A new change after Undo empties Redo.
  const Row rows[] = {
      {"Open", [&] { Open(); }, "F", false, "(&Undo\tCtrl+Z)", "(Re&do\tCtrl+Y)", true, Off() + Sends({"F"})},
      {"VDF 1: OK with a change", [&] { Dialog(107, cutoffDown, true); }, "A", true, "&Undo VDF 1\tCtrl+Z",
       "(Re&do\tCtrl+Y)", true, Off() + Sends({"A", "A", "A"})},
      {"Color: OK with nothing changed", [&] { Dialog(106, nullptr, true); }, "A", true, "&Undo VDF 1\tCtrl+Z",
       "(Re&do\tCtrl+Y)", true, Off() + Sends({"A", "A"})},
      {"Color: a change, then Cancel", [&] { Dialog(106, stepUp, false); }, "A", true, "&Undo VDF 1\tCtrl+Z",
       "(Re&do\tCtrl+Y)", true, Off() + Sends({"A+color", "A+color", "A"})},
      {"Swap OSC Parameters", [&] { app->OnCommand(res::kCmdSwapOscParameters); }, "S", true,
       "&Undo Swap OSC Parameters\tCtrl+Z", "(Re&do\tCtrl+Y)", true, Off() + Sends({"S"})},
      {"Copy OSC2 to OSC1", [&] { app->OnCommand(res::kCmdCopyOsc2To1); }, "C", true,
       "&Undo Copy OSC2 to OSC1\tCtrl+Z", "(Re&do\tCtrl+Y)", true, Off() + Sends({"C"})},
      {"Undo", [&] { app->OnCommand(res::kCmdUndo); }, "S", true, "&Undo Swap OSC Parameters\tCtrl+Z",
       "Re&do Copy OSC2 to OSC1\tCtrl+Y", true, Off() + Sends({"S"})},
      {"Undo", [&] { app->OnCommand(res::kCmdUndo); }, "A", true,
       "&Undo VDF 1\tCtrl+Z", "Re&do Swap OSC Parameters\tCtrl+Y", true, Off() + Sends({"A"})},
      {"Redo", [&] { app->OnCommand(res::kCmdRedo); }, "S", true,
       "&Undo Swap OSC Parameters\tCtrl+Z", "Re&do Copy OSC2 to OSC1\tCtrl+Y", true, Off() + Sends({"S"})},
      {"VDA 1: a new change after Undo", [&] { Dialog(108, stepUp, true); }, "V", true, "&Undo VDA 1\tCtrl+Z",
       "(Re&do\tCtrl+Y)", true, Off() + Sends({"V", "V", "V"})},
      {"Copy VDF EG that changes nothing", [&] { app->OnCommand(res::kCmdCopyVdfEg1To2); }, "V", true,
       "&Undo VDA 1\tCtrl+Z", "(Re&do\tCtrl+Y)", true, Off() + Sends({"V"})},
      {"Undo", [&] { app->OnCommand(res::kCmdUndo); }, "S", true, "&Undo Swap OSC Parameters\tCtrl+Z",
       "Re&do VDA 1\tCtrl+Y", true, Off() + Sends({"S"})},
      {"New, not saving", [&] {
         // Queued before the command, since the question comes up while New runs. New then clears
         // both Undo and Redo, as the Open in the last row does.
         boxes.answers = {MsgAnswer::No};
         app->OnCommand(res::kCmdNew);
       }, "D", false, "(&Undo\tCtrl+Z)", "(Re&do\tCtrl+Y)", false, Off() + Sends({"D"})},
      {"Undo with nothing to undo", [&] { app->OnCommand(res::kCmdUndo); }, "D",
       false, "(&Undo\tCtrl+Z)", "(Re&do\tCtrl+Y)", false, {}},
      {"Color: OK with a change", [&] { Dialog(106, stepUp, true); }, "D+color", true, "&Undo Color\tCtrl+Z",
       "(Re&do\tCtrl+Y)", false, Off() + Sends({"D+color", "D+color", "D+color"})},
      {"Open, not saving", [&] {
         boxes.answers = {MsgAnswer::No};
         Open();
       }, "F", false, "(&Undo\tCtrl+Z)", "(Re&do\tCtrl+Y)", true, Off() + Sends({"F"})},
  };
  // May follow the table, because rows hold only the names of the programs, which are looked up
  // when the loop runs.
  states["D+color"] = states["D"];
  states["D+color"][68] = 1;

  StartEditor();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row is checked against its own messages only; the first clear also drops what start-up
    // sent.
    midi.sent.clear();
    row.act();
    // at() throws for a name missing from `states`, where operator[] would quietly add an empty
    // program.
    EXPECT_EQ(app->Model().Committed(), states.at(row.state));
    // Between steps no dialog is open, so the working program has to equal the committed one.
    EXPECT_EQ(app->Model().Working().program, states.at(row.state));
    EXPECT_EQ(app->Doc().ProgramModified(), row.modified);
    EXPECT_EQ(ItemText(app->CommandAction(res::kCmdUndo)), row.undo);
    EXPECT_EQ(ItemText(app->CommandAction(res::kCmdRedo)), row.redo);
    EXPECT_EQ(OscCommandsEnabled(), row.oscCommands);
    EXPECT_EQ(SentTokens(), row.midi);
  }
}

TEST_F(History, ASwapAloneLeavesTheDocumentUnchangedAndAnEditAfterItChangesIt) {
  ProgramData swapped = FileProgram();
  SwapOscParameters(swapped);
  StartEditor();
  Open();
  boxes.shown.clear();
  // trigger() goes through the menu action and does nothing if the action is grey, so it also
  // shows that the command is offered. OnCommand would bypass that.
  app->CommandAction(res::kCmdSwapOscParameters)->trigger();
  EXPECT_EQ(app->Model().Committed(), swapped);
  EXPECT_FALSE(app->Doc().ProgramModified());
  // With the modified flag still clear, New must go ahead without a question, even though the
  // swapped program differs from the file.
  QTest::keyClick(app->Window(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(app->Model().Committed(), DefaultProgram());

  struct Edit {
    const char* name;
    std::function<void()> run;
  };
  const Edit edits[] = {
      {"a dialog's OK", [&] { Dialog(107, [](ParamDialog& d) { d.Scroll(3, ScrollCode::LineUp); }, true); }},
      {"Copy OSC Parameters", [&] { app->CommandAction(res::kCmdCopyOsc1To2)->trigger(); }},
  };
  // Each turn ends with New, which leaves an unmodified document, so the Open of the next turn
  // asks nothing.
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    Open();
    app->CommandAction(res::kCmdSwapOscParameters)->trigger();
    // The same swap comes first, but a real edit after it must set the flag and bring the question
    // back.
    edit.run();
    EXPECT_TRUE(app->Doc().ProgramModified());
    boxes.shown.clear();
    boxes.answers = {MsgAnswer::No};
    QTest::keyClick(app->Window(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].buttons, platform::MsgButtons::YesNoCancel);
    EXPECT_EQ(app->Model().Committed(), DefaultProgram());
  }
}

TEST_F(History, TheUndoItemNamesADialogsStepByItsPanelsTitle) {
  struct Case {
    int panel;
    int scrollBar;  // a control of its dialog that changes the program
    const char* undo;
  };
  const Case cases[] = {
      {101, osc_basic::kOsc1Level, "&Undo OSC Basic\tCtrl+Z"}, {102, 3, "&Undo VDF MG\tCtrl+Z"},
      {106, 3, "&Undo Color\tCtrl+Z"},      {107, 3, "&Undo VDF 1\tCtrl+Z"},
      {109, 8, "&Undo Pitch MG 1\tCtrl+Z"}, {111, 3, "&Undo VDA 2\tCtrl+Z"},
      {112, 8, "&Undo Pitch MG 2\tCtrl+Z"},
  };
  StartEditor();
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    // All cases share one editor and the history grows, so each step is counted from here and not
    // from zero.
    const std::size_t steps = app->Model().UndoSteps();
    Dialog(c.panel, [&](ParamDialog& d) {
      d.Scroll(c.scrollBar, ScrollCode::LineDown);
      // A value already at the end of its range does not move on LineDown. The second scroll goes
      // the other way, so that the dialog has a change to commit.
      if (app->Model().Working().program == app->Model().Committed()) d.Scroll(c.scrollBar, ScrollCode::LineUp);
    }, true);
    // Without a new step the Undo item would still name the previous case's panel, so stop here
    // before its text is compared.
    ASSERT_EQ(app->Model().UndoSteps(), steps + 1);
    EXPECT_EQ(ItemText(app->CommandAction(res::kCmdUndo)), c.undo);
  }
}

TEST_F(History, TheKeysReachUndoRedoAndCompare) {
  StartEditor();
  Open();
  Dialog(107, [](ParamDialog& d) { d.Scroll(3, ScrollCode::LineUp); }, true);
  QTest::keyClick(app->Window(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(app->Model().Committed()[36], 99);
  QTest::keyClick(app->Window(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(app->Model().Committed()[36], 98);
  QTest::keyClick(app->Window(), Qt::Key_Z, Qt::ControlModifier);
  // Ctrl+Shift+Z is a second key for Redo: the Undo just before it brought back 99, and this
  // returns to 98.
  QTest::keyClick(app->Window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(app->Model().Committed()[36], 98);
  QTest::keyClick(app->Window(), Qt::Key_K, Qt::ControlModifier);
  EXPECT_TRUE(app->Model().Comparing());
  QTest::keyClick(app->Window(), Qt::Key_K, Qt::ControlModifier);
  EXPECT_FALSE(app->Model().Comparing());
}

TEST_F(History, UndoAndRedoAreNotOfferedWhileADialogIsOpen) {
  StartEditor();
  Open();
  Dialog(107, [](ParamDialog& d) { d.Scroll(3, ScrollCode::LineUp); }, true);
  // Starts as true, and undoSteps as 0, so that the checks fail if the dialog's body never runs.
  bool undoOffered = true;
  std::size_t undoSteps = 0;
  Dialog(107, [&](ParamDialog& d) {
    d.Scroll(3, ScrollCode::LineUp);
    undoOffered = app->CommandAction(res::kCmdUndo)->isEnabled();
    app->OnCommand(res::kCmdUndo);  // as if its key got through
    undoSteps = app->Model().UndoSteps();
  }, true);
  EXPECT_FALSE(undoOffered);
  EXPECT_EQ(undoSteps, 1u);
  // Two dialogs each take one from 99. If the Undo inside the second had worked, the value or the
  // number of steps would differ.
  EXPECT_EQ(app->Model().Committed()[36], 97);
  EXPECT_EQ(app->Model().UndoSteps(), 2u);
}

TEST_F(History, CompareSendsTheSavedProgramOnceAndChangesNothing) {
  states["F"] = FileProgram();
  states["A"] = states["F"];
  states["A"][36] = 98;
  StartEditor();
  Open();
  Dialog(107, [](ParamDialog& d) { d.Scroll(3, ScrollCode::LineUp); }, true);
  const std::size_t steps = app->Model().UndoSteps();
  midi.sent.clear();

  QTest::keyClick(app->Window(), Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(SentTokens(), Sends({"F"}));  // one dump, no notes cut
  EXPECT_EQ(app->Window()->windowTitle(), QStringLiteral("ZP-40 Voxandel [bass.zp] (saved version)"));
  EXPECT_TRUE(app->CommandAction(res::kCmdCompare)->isChecked());
  // Compare changes only what is shown and sent. The committed and working programs keep the edit,
  // so turning it off can bring the edit back.
  EXPECT_EQ(app->Model().Shown(), states["F"]);
  EXPECT_EQ(app->Model().Committed(), states["A"]);
  EXPECT_EQ(app->Model().Working().program, states["A"]);
  EXPECT_TRUE(app->Doc().ProgramModified());
  EXPECT_FALSE(OscCommandsEnabled());
  EXPECT_FALSE(app->CommandAction(res::kCmdUndo)->isEnabled());
  EXPECT_FALSE(app->CommandAction(res::kCmdRedo)->isEnabled());

  // Undo does nothing; the keys still play.
  midi.sent.clear();
  app->OnCommand(res::kCmdUndo);
  EXPECT_TRUE(midi.sent.empty());
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
  QApplication::sendEvent(app->Window(), &press);
  QApplication::sendEvent(app->Window(), &release);
  // The release is not acted on at once, so wait until none is pending; only then has the note off
  // for note 48 been sent.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !app->Window()->KeyReleaseWaiting(); }));
  EXPECT_EQ(midi.sent, (std::vector<Bytes>{{0x90, 48, 64}, {0x80, 48, 64}}));
  midi.sent.clear();

  // A double-click on a panel only turns Compare off.
  modal.titles.clear();
  QTest::mouseDClick(app->Window()->Panel(107), Qt::LeftButton, {}, QPoint(20, 20));
  // An empty list of titles shows that the double-click opened no dialog.
  EXPECT_TRUE(modal.titles.isEmpty());
  EXPECT_EQ(SentTokens(), Sends({"A"}));
  EXPECT_FALSE(app->CommandAction(res::kCmdCompare)->isChecked());
  EXPECT_EQ(app->Window()->windowTitle(), QStringLiteral("ZP-40 Voxandel [bass.zp]"));
  EXPECT_EQ(app->Model().Shown(), states["A"]);
  EXPECT_TRUE(OscCommandsEnabled());

  // On and off from the menu: one dump each way.
  midi.sent.clear();
  app->CommandAction(res::kCmdCompare)->trigger();
  app->CommandAction(res::kCmdCompare)->trigger();
  EXPECT_EQ(SentTokens(), Sends({"F", "A"}));
  // Turning Compare on and off several times has added no Undo step.
  EXPECT_EQ(app->Model().UndoSteps(), steps);
  EXPECT_TRUE(app->Doc().ProgramModified());
  EXPECT_EQ(app->Model().Committed(), states["A"]);
}

TEST_F(History, AnUntitledProgramComparesWithTheDefaultAndASaveBecomesTheSavedOne) {
  states["D"] = DefaultProgram();
  states["D+color"] = states["D"];
  states["D+color"][68] = 1;
  StartEditor();
  Dialog(106, [](ParamDialog& d) { d.Scroll(3, ScrollCode::LineDown); }, true);
  midi.sent.clear();
  app->OnCommand(res::kCmdCompare);
  EXPECT_EQ(SentTokens(), Sends({"D"}));
  EXPECT_EQ(app->Window()->windowTitle(), QStringLiteral("ZP-40 Voxandel [Untitled] (saved version)"));
  // Turns Compare off again, so that the next Compare after the save is a switch on.
  app->OnCommand(res::kCmdCompare);
  files.saveAnswers = {Path(QStringLiteral("pad.zp"))};
  app->OnCommand(res::kCmdSaveAs);
  midi.sent.clear();
  app->OnCommand(res::kCmdCompare);
  // Before the save the same command sent the default program; now it sends the program just
  // written, so Save As has moved the saved version.
  EXPECT_EQ(SentTokens(), Sends({"D+color"}));
  EXPECT_EQ(app->Model().UndoSteps(), 1u);  // a save keeps the history
}

}  // namespace
}  // namespace zp::testing
