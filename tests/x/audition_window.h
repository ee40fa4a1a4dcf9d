#pragma once
// The real main window with the computer-keyboard audition, on a real X
// server whose key auto-repeat is set to a known rate.

#include <algorithm>
#include <vector>

#include "gui/editor_fixture.h"
#include "support/x_display.h"

namespace zp::testing {

using Bytes = std::vector<std::uint8_t>;
using Messages = std::vector<Bytes>;

inline const Bytes kNoteOn49{0x90, 49, 64}, kNoteOff49{0x80, 49, 64};
inline const Bytes kBendCentre{0xE0, 0, 64};

class AuditionInRealWindow : public EditorFixture {
 protected:
  void SetUp() override {
    WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
    StartEditor();
    app->Window()->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
    Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(app->Window()->winId())});
    ASSERT_TRUE(WaitUntil([&] { return app->Window()->isActiveWindow(); }));
    // The server repeats a held key after 200 ms, 30 times a second.
    RunTool(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("rate"), QStringLiteral("200"),
                                     QStringLiteral("30")});
    Pump(100);
    midi.sent.clear();
  }
  void TearDown() override {
    RunTool(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("rate")});  // the server's default again
    EditorFixture::TearDown();
  }
  // Runs one xdotool command line (keydown, keyup, key ... in a row) and
  // lets the window answer it.
  Messages Play(const QStringList& xdotool) {
    midi.sent.clear();
    Xdo(xdotool);
    Pump(300);
    EXPECT_TRUE(WaitUntil([&] { return !app->Window()->KeyReleaseWaiting(); }));
    return midi.sent;
  }
  static long Count(const Messages& sent, const Bytes& message) {
    return std::count(sent.begin(), sent.end(), message);
  }
};

}  // namespace zp::testing
