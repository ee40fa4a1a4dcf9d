// A scroll key held down on a real parameter dialog, on a real X server that
// repeats it 33 times a second, while every step sends the whole program
// through a port that keeps each message for its time on the cable: the
// editor cannot keep up with the repeats, and the bar still stops where it
// stood when the key came up.

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <thread>

#include "dialogs/param_dialog.h"
#include "gui/editor_fixture.h"
#include "platform/gui/scroll_bar.h"
#include "program/program_dump.h"
#include "support/x_display.h"
#include "support/x_windows.h"

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::chrono::microseconds kCableTimePerByte{320};

// Counts the key presses a widget is given.
class PressCount : public QObject {
 public:
  int presses = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) ++presses;
    return false;
  }
};

class HeldKeyOnScreen : public EditorFixture {
 protected:
  void SetUp() override {
    WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
    StartEditor();
    app->Window()->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
    // Each message takes its time on a 31,250 baud cable: a dump 47 ms.
    midi.onSend = [](const Bytes& m) { std::this_thread::sleep_for(kCableTimePerByte * m.size()); };
    // The server repeats a held key after 500 ms, 33 times a second.
    RunTool(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("rate"), QStringLiteral("500"),
                                     QStringLiteral("33")});
  }
  void TearDown() override {
    RunTool(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("rate")});  // the server's default again
    midi.onSend = nullptr;
    EditorFixture::TearDown();
  }
  const ProgramData& P() const { return app->Model().Working().program; }
  int Dumps() const {
    return static_cast<int>(
        std::count_if(midi.sent.begin(), midi.sent.end(), [](const Bytes& m) { return m.size() == 138; }));
  }
};

TEST_F(HeldKeyOnScreen, TheBarStopsWhereItStoodWhenTheKeyCameUp) {
  app->Model().SetByte(36, 0);  // VDF 1 Cutoff, 0 to 99
  modal.onRun = [&](QDialog& dialog) {
    auto& d = static_cast<ParamDialog&>(dialog);
    ASSERT_TRUE(Activate(d));
    auto* bar = static_cast<platform::ScrollBar*>(d.Bar(3));
    bar->setFocus(Qt::TabFocusReason);
    PressCount count;
    bar->installEventFilter(&count);
    midi.sent.clear();

    Xdo({QStringLiteral("keydown"), QStringLiteral("Right")});
    Pump(3000);
    const int shown = bar->value();
    // The key comes up while the editor takes no input, as it would in the
    // middle of a send.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("Right")}), 0);
    // Until the port has been quiet for half a second.
    int dumps = -1;
    for (int waited = 0; waited < 20000 && (Dumps() != dumps || bar->KeysWaiting()); waited += 500) {
      dumps = Dumps();
      Pump(500);
    }
    bar->removeEventFilter(&count);

    EXPECT_EQ(static_cast<int>(P()[36]), shown) << "the value kept is the one shown at the release";
    EXPECT_EQ(qobject_cast<QLabel*>(platform::FindControl(&d, 4))->text(), QString::number(shown));
    ASSERT_FALSE(midi.sent.empty());
    const ProgramDump last = BuildProgramDump(app->Model().Working());
    EXPECT_EQ(midi.sent.back(), Bytes(last.begin(), last.end())) << "the last dump carries it";
    // A dump for each step shown, and one for the end of the scroll.
    EXPECT_GE(Dumps(), shown + 1);
    EXPECT_LE(Dumps(), shown + 2);
    EXPECT_GT(count.presses, shown + 10) << "the server repeated the key faster than the editor could send";
    d.Command(2);
  };
  app->OpenPanelDialog(107);
}

}  // namespace
}  // namespace zp::testing
