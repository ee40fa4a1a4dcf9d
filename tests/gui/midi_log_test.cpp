// The MIDI Log window: it lists what the editor sent while it was open, in
// the module's words, keeps its newest ten thousand entries, clears and
// saves as text; closed, the send path hands it nothing.

#include <QAbstractItemModelTester>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "dialogs/param_dialog.h"
#include "editor_fixture.h"
#include "midi/midi_log_window.h"
#include "platform/atomic_file.h"
#include "program/program_parameters.h"
#include "program/program_text.h"
#include "resources/menu_table.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class MidiLogView : public EditorFixture {
 protected:
  void SetUp() override {
    WriteSettings("[ZP-40 Voxandel]\nMIDIPort=2\n");
    StartEditor();
  }
  MidiLogWindow* OpenFromTheMenu() {
    app->CommandAction(res::kCmdMidiLog)->trigger();
    MidiLogWindow* log = app->MidiLogView();
    EXPECT_TRUE(log && log->isVisible());
    return log;
  }
  // The messages the port took from `from` on.
  std::vector<Bytes> SentSince(std::size_t from) const {
    return {midi.sent.begin() + static_cast<std::ptrdiff_t>(from), midi.sent.end()};
  }
  static QString Cell(MidiLogWindow* log, int row, int column) {
    return log->Table()->model()->index(row, column).data().toString();
  }
  // Until the window's timer has made an entry of every message handed over.
  void Settle(MidiLogWindow* log) {
    ASSERT_TRUE(QTest::qWaitFor([&] {
      return log->Log().Formatted() == app->MidiLogArrivals().Received();
    }));
  }
  static void Click(MidiLogWindow* log, const char* button) {
    QPushButton* b = log->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // The VDF 1 cutoff as the log shows it.
  std::string CutoffText() const {
    for (const ParamDescriptor& d : ProgramParameters()) {
      if (d.group == ParamGroup::Vdf1 && d.name == "Cutoff") {
        return FormatParamText(app->Model().Working().program, d);
      }
    }
    return {};
  }
};

TEST_F(MidiLogView, ListsWhatTheEditorSentAfterAnEditOnceTheTimerHasCome) {
  // Closed until now: the start's levels and dump were handed to nobody.
  EXPECT_EQ(app->MidiLogArrivals().Received(), 0u);
  MidiLogWindow* log = OpenFromTheMenu();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->windowTitle(), QStringLiteral("MIDI Log"));
  app->SendProgramDump();  // the program as it is, to compare the edit with
  Settle(log);

  std::string before, after;
  std::size_t formattedBefore = 0, formattedInTheDialog = 0, receivedInTheDialog = 0;
  modal.onRun = [&](QDialog& dialog) {
    before = CutoffText();
    formattedBefore = log->Log().Formatted();
    const std::size_t received = app->MidiLogArrivals().Received();
    static_cast<ParamDialog&>(dialog).Scroll(3, ScrollCode::LineUp);  // Cutoff one step down
    after = CutoffText();
    // The dump went out and was handed over, but nothing was made of it
    // on the way: the entries are made on the window's timer.
    receivedInTheDialog = app->MidiLogArrivals().Received() - received;
    formattedInTheDialog = log->Log().Formatted() - formattedBefore;
    static_cast<ParamDialog&>(dialog).Command(1);  // OK
  };
  app->OpenPanelDialog(107);
  ASSERT_NE(before, after);
  EXPECT_EQ(receivedInTheDialog, 4u);
  EXPECT_EQ(formattedInTheDialog, 0u);

  Settle(log);
  // Every message since the window opened, in the order it went out.
  const std::size_t logged = log->Log().Entries().size();
  ASSERT_EQ(logged, app->MidiLogArrivals().Received());
  ASSERT_LE(logged, midi.sent.size());
  const std::vector<Bytes> sent = SentSince(midi.sent.size() - logged);
  const QAbstractItemModel* table = log->Table()->model();
  ASSERT_EQ(table->rowCount(), static_cast<int>(logged));
  std::vector<std::string> meanings;
  for (int row = 0; row < table->rowCount(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Cell(log, row, 1), QStringLiteral("Port B"));
    EXPECT_EQ(Cell(log, row, 3).toStdString(), FormatMessageBytes(sent[static_cast<std::size_t>(row)]));
    const std::string meaning = Cell(log, row, 4).toStdString();
    if (meaning == "All sound off") continue;  // the main window's deactivation, if it came
    EXPECT_EQ(Cell(log, row, 2), meaning.starts_with("Program dump") ? QString() : QStringLiteral("1"));
    meanings.push_back(meaning);
  }
  const std::vector<std::string> select{"Bank select MSB 62", "Bank select 62/0", "Program change 96"};
  const auto dump = [&](const std::string& meaning) {
    std::vector<std::string> rows = select;
    rows.push_back(meaning);
    return rows;
  };
  std::vector<std::string> expected = dump("Program dump (first in the log)");
  const std::string noChange = "Program dump: no change";
  for (const std::string& m : {"Program dump: VDF 1 Cutoff " + before + " -> " + after, noChange, noChange}) {
    const std::vector<std::string> rows = dump(m);
    expected.insert(expected.end(), rows.begin(), rows.end());
  }
  EXPECT_EQ(meanings, expected);
}

TEST_F(MidiLogView, ClearEmptiesItAndSaveAsTextWritesWhatItShows) {
  MidiLogWindow* log = OpenFromTheMenu();
  ASSERT_NE(log, nullptr);
  app->OnCommand(res::kCmdAllNotesOff);  // before the command and as it: 32
  Settle(log);
  ASSERT_GE(log->Log().Entries().size(), 32u);

  const QString path = Path(QStringLiteral("log.txt"));
  files.saveTextAnswers = {path};
  Click(log, "saveAsText");
  EXPECT_EQ(files.asked.back(), QStringLiteral("save text MIDI Log.txt"));
  const std::optional<std::string> text = platform::ReadWholeFile(path.toStdString());
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, log->Log().Text());
  EXPECT_TRUE(text->starts_with("Time\tPort\tChannel\tBytes\tMeaning\n"));
  EXPECT_EQ(static_cast<std::size_t>(std::count(text->begin(), text->end(), '\n')), log->Log().Entries().size() + 1);
  EXPECT_NE(text->find("\tPort B\t16\tBF 78 00\tAll sound off\n"), std::string::npos);

  // A file that cannot be written is said so, and nothing else happens.
  files.saveTextAnswers = {Path(QStringLiteral("no such folder/log.txt"))};
  Click(log, "saveAsText");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Write Error : Cannot save the file")));
  // Cancelled, it writes nothing.
  Click(log, "saveAsText");
  EXPECT_EQ(boxes.shown.size(), 1u);

  Click(log, "clear");
  EXPECT_TRUE(log->Log().Entries().empty());
  EXPECT_EQ(log->Table()->model()->rowCount(), 0);
  // It goes on logging.
  app->Midi().SendShortMessage(0x90, 60, 64);
  ASSERT_TRUE(QTest::qWaitFor([&] { return log->Table()->model()->rowCount() > 0; }));
  EXPECT_EQ(Cell(log, log->Table()->model()->rowCount() - 1, 4), QStringLiteral("Note on C 4 velocity 64"));
}

// Return in the list is the Close button's, never Clear's: the log stays.
TEST_F(MidiLogView, ReturnInTheListClosesTheWindowAndKeepsTheLog) {
  MidiLogWindow* log = OpenFromTheMenu();
  app->SendProgramDump();
  Settle(log);
  const auto rows = log->Table()->model()->rowCount();
  ASSERT_GT(rows, 0);
  log->Table()->setFocus();
  QTest::keyClick(log->Table(), Qt::Key_Return);
  EXPECT_FALSE(log->isVisible());
  EXPECT_EQ(log->Table()->model()->rowCount(), rows);
}

TEST_F(MidiLogView, ClosedItIsHandedNothingAndReopenedItGoesOnWithTheNextDumpWhole) {
  MidiLogWindow* log = OpenFromTheMenu();
  ASSERT_NE(log, nullptr);
  app->SendProgramDump();
  Settle(log);
  Click(log, "close");
  EXPECT_FALSE(log->isVisible());
  EXPECT_FALSE(log->Logging());

  const std::size_t received = app->MidiLogArrivals().Received();
  const std::size_t formatted = log->Log().Formatted();
  const std::size_t sent = midi.sent.size();
  app->OnCommand(res::kCmdAllNotesOff);
  app->SendProgramDump();
  EXPECT_EQ(midi.sent.size(), sent + 36);
  EXPECT_EQ(app->MidiLogArrivals().Received(), received);
  EXPECT_EQ(log->Log().Formatted(), formatted);

  // Reopened: the entries are still there, and the dump after the gap is
  // not compared with the one before it.
  app->OnCommand(res::kCmdMidiLog);
  EXPECT_EQ(app->MidiLogView(), log);
  EXPECT_TRUE(log->isVisible());
  const std::size_t entries = log->Log().Entries().size();
  app->SendProgramDump();
  Settle(log);
  EXPECT_GE(log->Log().Entries().size(), entries + 4);
  EXPECT_EQ(log->Log().Entries().back().meaning, "Program dump (first in the log)");
}

TEST_F(MidiLogView, TheTableKeepsTheNewestTenThousandAsTheLogDoes) {
  MidiLogWindow* log = OpenFromTheMenu();
  ASSERT_NE(log, nullptr);
  // The view is told of each change as it is made: the rows that go, then
  // the rows that come.
  static QStringList complaints;
  complaints.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
        if (QLatin1String(context.category) == QLatin1String("qt.modeltest")) complaints << text;
      });
  QAbstractItemModelTester tester(log->Table()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
  const auto send = [&](int from, int to) {
    for (int i = from; i < to; ++i) app->Midi().SendShortMessage(0xB0, 7, i % 128);
    log->TakeArrivals();
  };
  send(0, 9990);
  send(9990, 10010);
  ASSERT_EQ(log->Log().Entries().size(), 10000u);
  ASSERT_EQ(log->Table()->model()->rowCount(), 10000);
  EXPECT_EQ(Cell(log, 0, 4), QStringLiteral("Controller 7 = 10"));         // message 10
  EXPECT_EQ(Cell(log, 9999, 4), QStringLiteral("Controller 7 = 25"));      // message 10009
  qInstallMessageHandler(previous);
  EXPECT_TRUE(complaints.isEmpty()) << complaints.join('\n').toStdString();
  // The view follows the newest.
  const QScrollBar* bar = log->Table()->verticalScrollBar();
  EXPECT_EQ(bar->value(), bar->maximum());
}

}  // namespace
}  // namespace zp::testing
