// The real programs as a user runs them on a desktop: vxzp and zpconv
// started as their own processes under Xvfb and openbox, driven with real
// keys and clicks through xdotool, their real file dialogs and message
// boxes answered, and what they leave behind checked: the files written and
// the editor's messages on a private JACK server's wire.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <optional>

#include "converter/gui/small_dialogs.h"
#include "files/program_file.h"
#include "midi/rtmidi_backend.h"
#include "panel/panel_layout.h"
#include "platform/gui/dialog_units.h"
#include "program/program_buffers.h"
#include "program/program_dump.h"
#include "support/jack_session.h"
#include "support/x_display.h"
#include "support/x_windows.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::DialogRect;

QString Id(WId window) { return QString::number(window); }

// A click (or a double-click) at a point of a window's client area.
void ClickIn(WId window, QPoint at, int repeat = 1) {
  Settled(window);
  Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), Id(window),
       QString::number(at.x()), QString::number(at.y())});
  Xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(repeat), QStringLiteral("--delay"),
       QStringLiteral("80"), QStringLiteral("1")});
  Pump(50);
}

// A horizontal scroll bar's right arrow, from its place in dialog units.
QPoint RightArrow(QRect bar) { return {bar.right() - 4, bar.center().y()}; }

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <typename Container>
QByteArray AsBytes(const Container& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

void WriteProgram(const QString& path, const ProgramData& program) {
  WorkingProgram w;
  w.program = program;
  std::ofstream out(path.toStdString(), std::ios::binary);
  ASSERT_TRUE(WriteProgramFile(out, w));
}

// The program a written .zp file holds, as the editor's own reader takes it.
std::optional<ProgramData> ProgramIn(const QString& path) {
  const QByteArray bytes = ReadAll(path);
  if (bytes.size() != static_cast<qsizetype>(kProgramFileSize)) return std::nullopt;
  WorkingProgram w;
  if (ParseProgramFile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), kProgramFileSize), w) !=
      ReadOutcome::Ok)
    return std::nullopt;
  return w.program;
}

// The bytes in which one program differs from another; empty when none does.
std::string ProgramDifference(const std::optional<ProgramData>& got, const ProgramData& want,
                              std::size_t count = kProgramSize) {
  if (!got) return "no program";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if ((*got)[i] == want[i]) continue;
    text += "byte " + std::to_string(i) + " is " + std::to_string((*got)[i]) + ", not " + std::to_string(want[i]);
    text += "; ";
  }
  return text;
}

// The editor, started as its own process with a private home and JACK
// server; its MIDI port is the monitor on the wire once a test has chosen it
// (UseTheMonitorPort), None otherwise.
class EditorOnTheWire : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("ZP_MIDI_API", "jack");
    ASSERT_TRUE(jack_.Start()) << "the JACK server or jack_midi_dump did not come up";
    QDir().mkpath(home_.filePath(QStringLiteral("config")));
    editor_.setProcessEnvironment(PrivateHome(home_));
  }
  void TearDown() override {
    // Exit (Alt+X) as the user leaves, so that the editor closes its JACK
    // client; a killed client keeps the server waiting when it stops.
    if (main_ && editor_.state() != QProcess::NotRunning) {
      KeysTo(main_, {QStringLiteral("alt+x")});
      editor_.waitForFinished(3000);
    }
    if (editor_.state() != QProcess::NotRunning) {
      editor_.kill();
      editor_.waitForFinished(5000);
    }
  }
  // Port setting k is entry k of MIDI Setup's list: "None", then the ports
  // in the order the MIDI system gives them.
  void UseTheMonitorPort() {
    RtMidiBackend backend;
    const auto ports = backend.OutputPortNames();
    const auto it = std::find(ports.begin(), ports.end(), JackSession::MonitorPort().toStdString());
    ASSERT_NE(it, ports.end()) << "the MIDI system lists no monitor port; JACK's ports: "
                               << RunTool(QStringLiteral("jack_lsp"), {}).simplified().toStdString();
    QFile ini(home_.filePath(QStringLiteral("config/vxzp.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[ZP-40 Voxandel]\nMIDIPort=%1\n").arg(it - ports.begin() + 1).toLatin1());
  }
  // Starts the editor, answers its About box with Return; its main window.
  WId Start() {
    editor_.start(QStringLiteral(ZP_VXZP_PATH), {});
    EXPECT_TRUE(editor_.waitForStarted(5000));
    main_ = AnswerAboutBox();
    if (main_) Settled(main_);
    return main_;
  }
  // Where a panel is in the main window: below the menu bar, which takes
  // what the window has beyond the panels' client area.
  static QRect PanelRect(WId main, int panelId) {
    const QRect window = Settled(main);
    const int menu = window.height() - platform::DialogUnitsToPixelsY(res::kMainHeight);
    for (const auto& p : res::kPanels) {
      if (p.id == panelId) return DialogRect(p.x, p.y, p.width, p.height).translated(0, menu);
    }
    return {};
  }
  // The file dialog's name field takes a typed path; Return accepts it.
  static void AnswerFileDialog(const QString& title, const QString& path) {
    const WId dialog = FindWindow(QStringLiteral("^%1$").arg(title));
    ASSERT_NE(dialog, 0u) << "no " << title.toStdString() << " dialog";
    Settled(dialog);
    KeysTo(dialog, {QStringLiteral("ctrl+a")});
    Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), path});
    Pump(100);
    // The first Return may only close the name field's completion list.
    for (int tries = 0; tries < 3 && !Gone(dialog); ++tries) {
      KeysTo(dialog, {QStringLiteral("Return")});
      WaitUntil([&] { return Gone(dialog); }, 1500);
    }
    EXPECT_TRUE(Gone(dialog)) << title.toStdString() << " stayed open";
  }
  // The program dumps on the wire so far, waiting for at least `atLeast`.
  std::vector<Bytes> Dumps(std::size_t atLeast = 0) const {
    std::vector<Bytes> dumps;
    WaitUntil([&] {
      dumps.clear();
      for (Bytes& m : jack_.Received(0, 0)) {
        if (m.size() == kProgramDumpSize) dumps.push_back(std::move(m));
      }
      return dumps.size() >= atLeast;
    });
    return dumps;
  }
  // The next dump after the `seen` so far.
  Bytes NextDump(std::size_t& seen) const {
    const std::vector<Bytes> dumps = Dumps(seen + 1);
    if (dumps.size() <= seen) return {};
    seen = dumps.size();
    return dumps.back();
  }
  // What the wire has carried, for a failure's message: short messages in
  // hex, a dump by its length.
  std::string Wire() const {
    std::string text;
    for (const Bytes& m : jack_.Received(0, 0)) {
      if (m.size() > 3) {
        text += "[" + std::to_string(m.size()) + " bytes] ";
        continue;
      }
      for (const std::uint8_t b : m) text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toStdString();
      text += ' ';
    }
    const QString ports = RunTool(QStringLiteral("jack_lsp"), {}).simplified();
    return (text.empty() ? "nothing" : text) + "; JACK's ports: " + ports.toStdString();
  }
  static Bytes DumpOf(const ProgramData& program) {
    WorkingProgram w;
    w.program = program;
    const ProgramDump dump = BuildProgramDump(w);
    return Bytes(dump.begin(), dump.end());
  }
  // How a dump differs from the one of `want`: the program bytes it carries
  // otherwise; empty when it is that dump.
  static std::string Difference(const Bytes& dump, const ProgramData& want) {
    if (dump == DumpOf(want)) return {};
    if (dump.size() != kProgramDumpSize) return "no dump";
    ProgramData got = want;
    UnpackTransmittedProgram(
        std::span<const std::uint8_t, kTransmitPackedSize>(dump.data() + kDumpHead.size(), kTransmitPackedSize), got);
    const std::string bytes = ProgramDifference(got, want, kTransmitCount);
    return bytes.empty() ? "the head or the end differs" : bytes;
  }

  JackSession jack_;
  QTemporaryDir home_;
  QProcess editor_;
  WId main_ = 0;
};

TEST_F(EditorOnTheWire, SaveAsAndOpenThroughTheRealFileDialogs) {
  UseTheMonitorPort();
  const WId main = Start();
  ASSERT_NE(main, 0u);
  std::size_t seen = 0;
  ASSERT_EQ(Difference(NextDump(seen), DefaultProgram()), "") << "the start sent no default program; wire: " << Wire();

  // File, Save As from the menu: the default program as a .zp file.
  const QString saved = home_.filePath(QStringLiteral("saved.zp"));
  KeysTo(main, {QStringLiteral("alt+f"), QStringLiteral("a")});
  AnswerFileDialog(QStringLiteral("Save As"), saved);
  ASSERT_TRUE(WaitUntil([&] { return QFile(saved).size() == static_cast<qint64>(kProgramFileSize); }))
      << "nothing saved";
  EXPECT_EQ(ProgramDifference(ProgramIn(saved), DefaultProgram()), "");
  EXPECT_NE(FindWindow(QStringLiteral("^ZP-40 Voxandel \\[saved\\.zp\\]$"), 0, 5000), 0u) << "the title names no file";

  // File Open (Ctrl+O) of another program: it goes out on the wire.
  ProgramData other = DefaultProgram();
  other[OscOffset(0, osc::kVdfCutoff)] = 33;
  other[OscOffset(0, osc::kLevel)] = 44;
  const QString path = home_.filePath(QStringLiteral("other.zp"));
  WriteProgram(path, other);
  KeysTo(main, {QStringLiteral("ctrl+o")});
  AnswerFileDialog(QStringLiteral("Open"), path);
  EXPECT_EQ(Difference(NextDump(seen), other), "") << "Open sent no dump of the file's program; wire: " << Wire();
  EXPECT_NE(FindWindow(QStringLiteral("^ZP-40 Voxandel \\[other\\.zp\\]$"), 0, 5000), 0u) << "the title names no file";
}

// One dialog changed from the keyboard alone (Tab to the VDF 1 panel,
// Return, Left on the focused Cutoff bar) and by the mouse (a click on a
// scroll bar's arrow); another opened by a double-click on its panel; what
// each step sends, and the file Save writes at the end.
TEST_F(EditorOnTheWire, ParameterDialogsByKeyboardAndByMouse) {
  UseTheMonitorPort();
  const WId main = Start();
  ASSERT_NE(main, 0u);
  std::size_t seen = 0;
  ProgramData expected = DefaultProgram();
  ASSERT_EQ(Difference(NextDump(seen), expected), "") << "wire: " << Wire();

  QStringList tabs;
  for (int i = 0; i < 7; ++i) tabs << QStringLiteral("Tab");  // 101 104 105 103 102 106 107
  KeysTo(main, tabs);
  XKeys({QStringLiteral("Return")});
  const WId vdf = FindWindow(QStringLiteral("^VDF 1  Parameters$"), 0, 5000);
  ASSERT_NE(vdf, 0u) << "Return on the VDF 1 panel opened no dialog";
  KeysTo(vdf, {QStringLiteral("Left")});
  expected[OscOffset(0, osc::kVdfCutoff)] -= 1;
  EXPECT_EQ(Difference(NextDump(seen), expected), "") << "Left on the Cutoff bar did not go out; wire: " << Wire();

  // EG Intensity (scroll bar 5 at 54, 24, 40 x 9): its right arrow is one step up.
  ClickIn(vdf, RightArrow(DialogRect(54, 24, 40, 9)));
  expected[OscOffset(0, osc::kVdfEgIntensity)] += 1;
  EXPECT_EQ(Difference(NextDump(seen), expected), "")
      << "the click on EG Intensity's arrow did not go out; wire: " << Wire();
  KeysTo(vdf, {QStringLiteral("Return")});
  EXPECT_TRUE(WaitUntil([&] { return Gone(vdf); })) << "Return did not close the dialog";
  EXPECT_EQ(Difference(NextDump(seen), expected), "") << "OK did not keep the changes; wire: " << Wire();

  // A double-click on the VDA 1 panel; a click on Attack Time's right arrow
  // (scroll bar 13 at 178, 10, 40 x 9), a click on OK.
  ClickIn(main, PanelRect(main, 108).center(), 2);
  const WId vda = FindWindow(QStringLiteral("^VDA 1  Parameters$"), 0, 5000);
  ASSERT_NE(vda, 0u) << "the double-click on the VDA 1 panel opened no dialog";
  ClickIn(vda, RightArrow(DialogRect(178, 10, 40, 9)));
  expected[OscOffset(0, osc::kVdaAttackTime)] += 1;
  EXPECT_EQ(Difference(NextDump(seen), expected), "")
      << "the click on Attack Time's arrow did not go out; wire: " << Wire();
  ClickIn(vda, DialogRect(4 + 2 * 36 + 8, 112, 36, 13).center());
  EXPECT_TRUE(WaitUntil([&] { return Gone(vda); })) << "a click on OK did not close the dialog";

  // Save (Ctrl+S) of the untitled program asks for a name.
  const QString saved = home_.filePath(QStringLiteral("edited.zp"));
  KeysTo(main, {QStringLiteral("ctrl+s")});
  AnswerFileDialog(QStringLiteral("Save As"), saved);
  ASSERT_TRUE(WaitUntil([&] { return QFile(saved).size() == static_cast<qint64>(kProgramFileSize); }))
      << "nothing saved";
  EXPECT_EQ(ProgramDifference(ProgramIn(saved), expected), "");
}

// MIDI Setup on a fresh start (no port): the monitor chosen by its name in
// the list, channel 5 by the keyboard, OK; the program then goes out on
// the chosen port with channel 5's select messages.
TEST_F(EditorOnTheWire, MidiSetupChoosesThePortAndTheChannel) {
  const WId main = Start();
  ASSERT_NE(main, 0u);
  EXPECT_TRUE(jack_.Received(0, 0).empty()) << "something went out with no port chosen";

  KeysTo(main, {QStringLiteral("ctrl+m")});
  const WId setup = FindWindow(QStringLiteral("^MIDI Setup$"), 0, 5000);
  ASSERT_NE(setup, 0u) << "Ctrl+M opened no MIDI Setup";
  Settled(setup);
  // The port list takes the name as typed; the channel bar steps with Right.
  KeysTo(setup, {QStringLiteral("alt+p")});
  Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), JackSession::MonitorPort()});
  XKeys({QStringLiteral("alt+m"), QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right"),
         QStringLiteral("Right"), QStringLiteral("Return")});
  ASSERT_TRUE(WaitUntil([&] { return Gone(setup); })) << "Return did not close MIDI Setup";

  const std::vector<Bytes> dumps = Dumps(1);
  ASSERT_EQ(dumps.size(), 1u) << "no program went out on the chosen port; wire: " << Wire();
  EXPECT_EQ(Difference(dumps.back(), DefaultProgram()), "");
  const std::vector<Bytes> wire = jack_.Received(0, 0);
  const auto dump = std::find(wire.begin(), wire.end(), dumps.back());
  ASSERT_GE(dump - wire.begin(), 3);
  EXPECT_EQ(std::vector<Bytes>(dump - 3, dump),
            (std::vector<Bytes>{{0xB4, 0x00, 0x3E}, {0xB4, 0x20, 0x00}, {0xC4, 0x60}}))
      << "the dump's select messages are not on channel 5";
  EXPECT_TRUE(ReadAll(home_.filePath(QStringLiteral("config/vxzp.ini"))).contains("MIDIChannel=5"));
}

// The converter's dialog as zpconv starts it in a folder of programs, with
// every question of ZPCONV.INI on: both batches answered OK, and Yes where
// an output is already there.
class ConverterProcess : public ::testing::Test {
 protected:
  void TearDown() override {
    if (converter_.state() != QProcess::NotRunning) {
      converter_.kill();
      converter_.waitForFinished(5000);
    }
  }
  QString File(const char* name) const { return folder_.filePath(QString::fromLatin1(name)); }
  // The message box that came up over the dialog, under the same caption.
  WId Box(int timeoutMs = 5000) const {
    return FindWindow(QStringLiteral("^\\*\\.ZP to \\*\\.SYX Converter$"), dialog_, timeoutMs);
  }
  // Answers the box that comes up next with keys; false when none came or it stayed.
  bool Answer(const QString& keys) {
    const WId box = Box();
    if (box == 0) return false;
    KeysTo(box, {keys});
    return WaitUntil([&] { return Gone(box); }, 3000);
  }

  QTemporaryDir home_;
  QTemporaryDir folder_;
  QProcess converter_;
  WId dialog_ = 0;
};

TEST_F(ConverterProcess, BothBatchesAnsweredOkAndYes) {
  ProgramData a = DefaultProgram(), b = DefaultProgram();
  a[OscOffset(0, osc::kVdfCutoff)] = 11;
  b[OscOffset(1, osc::kLevel)] = 22;
  WriteProgram(File("a.zp"), a);
  WriteProgram(File("b.zp"), b);
  for (const char* old : {"a.syx", "b.mid"}) {
    QFile file(File(old));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old bytes");
  }
  {
    QFile ini(File("ZPCONV.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[ZPCONV]\nSysEx Begin=1\nSysEx Overwrite=1\nMidi Begin=1\nMidi Overwrite=1\nWarning Sounds=0\n");
  }

  converter_.setProcessEnvironment(PrivateHome(home_));
  converter_.setWorkingDirectory(folder_.path());
  converter_.start(QStringLiteral(ZP_ZPCONV_PATH), {});
  ASSERT_TRUE(converter_.waitForStarted(5000));
  dialog_ = FindWindow(QStringLiteral("^\\*\\.ZP to \\*\\.SYX Converter$"), 0, 15000);
  ASSERT_NE(dialog_, 0u) << "no converter dialog";
  Settled(dialog_);

  // Both programs: a click on the first of the .zp list, Shift+End to the last.
  const QRect zpList = conv::ConverterRect(179, 27, 110, 68);
  ClickIn(dialog_, zpList.topLeft() + QPoint(20, 8));
  KeysTo(dialog_, {QStringLiteral("shift+End")});

  // " <<": ready? OK (Return); replace a.syx? Yes.
  ClickIn(dialog_, conv::ConverterRect(132, 57, 34, 14).center());
  ASSERT_TRUE(Answer(QStringLiteral("Return"))) << "no ready question before the .syx batch";
  ASSERT_TRUE(Answer(QStringLiteral("y"))) << "no question before a.syx was replaced";
  for (const auto& [name, program] : {std::pair{"a.syx", a}, std::pair{"b.syx", b}}) {
    WorkingProgram w;
    w.program = program;
    EXPECT_TRUE(WaitUntil([&] { return ReadAll(File(name)) == AsBytes(BuildStoredDump(w)); })) << name;
  }
  EXPECT_EQ(Box(500), 0u) << "a box too many after the .syx batch";

  // "Duplicate *.mid ...": ready? OK; replace b.mid? Yes; done: OK.
  ClickIn(dialog_, conv::ConverterRect(178, 194, 72, 14).center());
  ASSERT_TRUE(Answer(QStringLiteral("Return"))) << "no ready question before the .mid batch";
  ASSERT_TRUE(Answer(QStringLiteral("y"))) << "no question before b.mid was replaced";
  ASSERT_TRUE(Answer(QStringLiteral("Return"))) << "no box told the .mid batch was done";
  for (const char* name : {"a", "b"}) {
    EXPECT_EQ(ReadAll(File(name) + QStringLiteral(".mid")), ReadAll(File(name) + QStringLiteral(".zp"))) << name;
  }
  EXPECT_FALSE(Gone(dialog_)) << "the converter went away";
}

}  // namespace
}  // namespace zp::testing
