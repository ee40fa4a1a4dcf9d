// The Morph window under a real window manager: owned by the main window,
// B chosen with its real mnemonic, and real keys on its slider that each
// send one blend and show it on the panels; Escape gives A back, Alt+O keeps
// the blend.

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "app/variation_commands.h"
#include "dialogs/morph_dialog.h"
#include "gui/editor_fixture.h"
#include "platform/gui/scroll_bar.h"
#include "program/program_dump.h"
#include "resources/menu_table.h"
#include "support/x_display.h"
#include "support/x_windows.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives the dump as a vector so that it compares directly with the messages recorded in midi.sent.
Bytes DumpOf(const ProgramData& program) {
  WorkingProgram w;
  w.program = program;
  const ProgramDump dump = BuildProgramDump(w);
  return Bytes(dump.begin(), dump.end());
}

// Holds the two ends of the blend: a is what the editor has committed after its start, b is the
// program stored in b.syx for the dialog to load.
class MorphOnScreen : public EditorFixture {
 protected:
  // The settings and b.syx are written before StartEditor, and a is read after it, because the
  // model has its program only once the editor runs.
  void SetUp() override {
    WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
    // B: a Double-mode program unlike the default one nearly everywhere.
    b = DefaultProgram();
    b[0] = 0x01;
    VariationRandom random(5);
    b = Randomize(b, ParamLocks::Default(), random);
    WorkingProgram w;
    w.program = b;
    const StoredDump dump = BuildStoredDump(w);
    QFile f(Path(QStringLiteral("b.syx")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(dump.data()), static_cast<qsizetype>(dump.size()));
    // Closing flushes the data, so the file is complete before the dialog can open it.
    f.close();
    StartEditor();
    app->Window()->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
    SettledFrameTopLeft(ClientWindow(app->Window()));
    a = app->Model().Committed();
  }
  QImage Screen() const {
    // The pause gives pending repaints time to reach the screen. The fixed pixel format lets two
    // grabs be compared with ==.
    Pump(300);
    return app->Window()->screen()->grabWindow(app->Window()->winId()).toImage().convertToFormat(
        QImage::Format_RGB32);
  }
  // The dumps sent since the last look, once `count` of them are there.
  std::vector<Bytes> Dumps(std::size_t count) {
    const auto dumps = [&] {
      std::vector<Bytes> d;
      for (const Bytes& m : midi.sent) {
        // Only messages of the exact dump size count, so other MIDI messages do not disturb the
        // comparison.
        if (m.size() == kProgramDumpSize) d.push_back(m);
      }
      return d;
    };
    // A timeout is not reported here: the caller gets the dumps that did arrive, and its
    // comparison fails. The further pause lets a surplus dump turn up, so sending too many fails
    // as well.
    WaitUntil([&] { return dumps().size() >= count; });
    Pump(100);
    std::vector<Bytes> d = dumps();
    // Clearing makes the next call start from nothing, so each call sees just the dumps of the
    // keys pressed since the last one.
    midi.sent.clear();
    return d;
  }

  ProgramData a{}, b{};
};

TEST_F(MorphOnScreen, OwnedByTheMainWindowItsSliderSendsAndShowsEachStepOfRealKeys) {
  // Taken before the dialog opens, as the picture of A that Home and Escape must bring back pixel
  // for pixel.
  const QImage documentShown = Screen();
  app->OnCommand(res::kCmdMorph);
  MorphDialog* m = app->Variations()->Morph();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return m->isVisible(); }));
  SettledFrameTopLeft(ClientWindow(m));
  ASSERT_TRUE(Activate(*m));
  EXPECT_EQ(XProperty(ClientWindow(m), QStringLiteral("_NET_WM_NAME")),
            QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"Morph\""));
  EXPECT_EQ(PropertyNumbers(XProperty(ClientWindow(m), QStringLiteral("WM_TRANSIENT_FOR"))),
            QList<qulonglong>{ClientWindow(app->Window())});
  // Beside the main window, not over the panels that show the blend.
  EXPECT_FALSE(m->frameGeometry().intersects(app->Window()->frameGeometry()));

  // The answer is queued before Alt+F, since that key makes the dialog ask for a file at once.
  files.openAnswers = {Path(QStringLiteral("b.syx"))};
  XKeys({QStringLiteral("alt+f")});
  ASSERT_TRUE(WaitUntil([&] { return m->B().has_value(); }));
  EXPECT_EQ(*m->B(), b);
  XKeys({QStringLiteral("alt+p")});
  ASSERT_TRUE(WaitUntil([&] { return m->Slider()->hasFocus(); }));
  // Drops whatever was sent up to now, so the first Dumps call below sees End's blend alone.
  midi.sent.clear();

  // The expected blends come from Morph itself, so these checks are about the slider position
  // reaching the wire and the panels, not about the blend's arithmetic.
  const ParamLocks locks = ParamLocks::Default();
  XKeys({QStringLiteral("End")});
  EXPECT_EQ(Dumps(1), std::vector<Bytes>{DumpOf(Morph(a, b, locks, kMorphPositionMax))});
  const QImage far = Screen();
  EXPECT_FALSE(far == documentShown) << "the panels do not show the blend heard";
  EXPECT_EQ(m->findChild<QLabel*>(QStringLiteral("positionText"))->text(), QStringLiteral("127: B"));

  XKeys({QStringLiteral("Home")});
  // At position 0 the dump has to equal that of A exactly, and the panels must match the first
  // picture again.
  EXPECT_EQ(Dumps(1), std::vector<Bytes>{DumpOf(a)});
  EXPECT_TRUE(Screen() == documentShown);

  XKeys({QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right")});
  // Three quick presses must give three dumps, for positions 1, 2 and 3 in that order; merging
  // them into one would fail.
  EXPECT_EQ(Dumps(3), (std::vector<Bytes>{DumpOf(Morph(a, b, locks, 1)), DumpOf(Morph(a, b, locks, 2)),
                                          DumpOf(Morph(a, b, locks, 3))}));
  EXPECT_EQ(m->Slider()->value(), 3);

  XKeys({QStringLiteral("Escape")});
  ASSERT_TRUE(WaitUntil([&] { return !m->isVisible(); }));
  // Position 3 was the last one sent, so Escape has to send A once more to bring the instrument
  // back.
  EXPECT_EQ(Dumps(1), std::vector<Bytes>{DumpOf(a)});
  EXPECT_TRUE(Screen() == documentShown) << "Escape left the blend on the panels";
  EXPECT_EQ(app->Model().Committed(), a);
  // Moving the slider is a preview: the committed program stays A and no undo step is left behind.
  EXPECT_EQ(app->Model().UndoSteps(), 0u);
}

TEST_F(MorphOnScreen, AltOKeepsTheBlendAsOneStepAndItsButtonsLookLikeEveryOtherWindows) {
  app->OnCommand(res::kCmdMorph);
  MorphDialog* m = app->Variations()->Morph();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return m->isVisible(); }));
  SettledFrameTopLeft(ClientWindow(m));
  ASSERT_TRUE(Activate(*m));
  // Qt can put theme icons on standard dialog buttons, so each button is checked to have none.
  for (QPushButton* button : m->findChildren<QPushButton*>()) {
    EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
  }
  files.openAnswers = {Path(QStringLiteral("b.syx"))};
  XKeys({QStringLiteral("alt+f")});
  ASSERT_TRUE(WaitUntil([&] { return m->B().has_value(); }));
  XKeys({QStringLiteral("alt+p"), QStringLiteral("End")});
  // Real keys arrive with a delay. Without this wait Alt+O could be pressed before End had moved
  // the slider.
  ASSERT_TRUE(WaitUntil([&] { return m->Slider()->value() == kMorphPositionMax; }));

  XKeys({QStringLiteral("alt+o")});
  ASSERT_TRUE(WaitUntil([&] { return !m->isVisible(); }));
  EXPECT_EQ(app->Model().Committed(), Morph(a, b, ParamLocks::Default(), kMorphPositionMax));
  // Loading B, moving the slider and keeping the blend together count as one step, so a single
  // undo covers them.
  EXPECT_EQ(app->Model().UndoSteps(), 1u);
}

}  // namespace
}  // namespace zp::testing
