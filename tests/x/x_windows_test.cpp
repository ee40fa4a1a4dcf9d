// Who owns which window, where the windows open and where the main window
// comes back after a restart, under a real window manager.

#include <xcb/xcb.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "dialogs/param_dialog.h"
#include "gui/editor_fixture.h"
#include "midi/keyboard_dialog.h"
#include "platform/gui/dialog_units.h"
#include "resources/menu_table.h"
#include "support/x_display.h"
#include "support/x_windows.h"

void PrintTo(const QPoint& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }

namespace zp::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::DialogUnitsToPixelsX;
using platform::DialogUnitsToPixelsY;

QString Hex(WId window) { return QStringLiteral("0x%1").arg(window, 0, 16); }

// Asks the window manager to close a window, as a task bar does, which
// works on a minimised window too.
void WindowManagerClose(WId window) {
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> c(xcb_connect(nullptr, nullptr),
                                                                         &xcb_disconnect);
  ASSERT_EQ(xcb_connection_has_error(c.get()), 0);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data->root;
  const char name[] = "_NET_CLOSE_WINDOW";
  const std::unique_ptr<xcb_intern_atom_reply_t, void (*)(void*)> atom(
      xcb_intern_atom_reply(c.get(), xcb_intern_atom(c.get(), 0, sizeof name - 1, name), nullptr), &free);
  ASSERT_NE(atom, nullptr);
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window);
  event.type = atom->atom;
  event.data.data32[0] = XCB_CURRENT_TIME;
  event.data.data32[1] = 2;  // asked by a pager or task bar
  xcb_send_event(c.get(), 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  // A round trip, so that the server has taken the request before we hang up.
  free(xcb_get_input_focus_reply(c.get(), xcb_get_input_focus(c.get()), nullptr));
}

// The corner a dialog template's position names: dialog units from the
// owner's client area, which lies below the main window's menu bar.
QPoint TemplatePosition(EditorApp& app, int x, int y) {
  return app.Window()->centralWidget()->mapToGlobal(QPoint(0, 0)) +
         QPoint(DialogUnitsToPixelsX(x), DialogUnitsToPixelsY(y));
}

class WindowsOnScreen : public EditorFixture {
 protected:
  void SetUp() override {
    WriteSettings("[ZP-40 Voxandel]\nMIDIPort=1\n");
    StartEditor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->Window()));
    SettledFrameTopLeft(ClientWindow(app->Window()));
  }
  KeyboardDialog* OpenKeyboard() {
    app->OpenKeyboardDialog();
    KeyboardDialog* keyboard = app->Keyboard();
    EXPECT_TRUE(keyboard && QTest::qWaitForWindowExposed(keyboard));
    if (keyboard) SettledFrameTopLeft(ClientWindow(keyboard));
    return keyboard;
  }
  // A click on the piano's lowest C.
  void ClickLowestC(KeyboardDialog* keyboard) {
    XClick(keyboard->windowHandle(), keyboard->Piano()->mapTo(keyboard, QPoint(3, 10)));
  }
  bool Sent(const Bytes& message) { return std::find(midi.sent.begin(), midi.sent.end(), message) != midi.sent.end(); }
};

TEST_F(WindowsOnScreen, KeyboardDialogIsTransientForTheMainWindow) {
  KeyboardDialog* keyboard = OpenKeyboard();
  ASSERT_NE(keyboard, nullptr);
  const QList<qulonglong> owner = PropertyNumbers(XProperty(ClientWindow(keyboard), QStringLiteral("WM_TRANSIENT_FOR")));
  EXPECT_EQ(owner, QList<qulonglong>{ClientWindow(app->Window())})
      << XProperty(ClientWindow(keyboard), QStringLiteral("WM_TRANSIENT_FOR")).toStdString() << ", main window "
      << Hex(ClientWindow(app->Window())).toStdString();
}

TEST_F(WindowsOnScreen, KeyboardDialogStaysAboveTheMainWindowWhenThatIsClicked) {
  KeyboardDialog* keyboard = OpenKeyboard();
  ASSERT_NE(keyboard, nullptr);
  // The main window's empty corner at the bottom right, beside the panels.
  QWidget* client = app->Window()->centralWidget();
  XClick(app->Window()->windowHandle(), client->mapTo(app->Window(), QPoint(client->width() - 3, client->height() - 3)));
  ASSERT_TRUE(WaitUntil([&] { return app->Window()->isActiveWindow(); }));
  Pump(200);
  const QList<qulonglong> stack = Stacking();
  const auto main = stack.indexOf(ClientWindow(app->Window()));
  const auto dialog = stack.indexOf(ClientWindow(keyboard));
  ASSERT_GE(main, 0);
  ASSERT_GE(dialog, 0);
  EXPECT_GT(dialog, main) << "the Keyboard dialog went behind the main window";
}

TEST_F(WindowsOnScreen, EscapeLeavesTheKeyboardDialogOpenTheWindowManagersCloseClosesIt) {
  KeyboardDialog* keyboard = OpenKeyboard();
  ASSERT_NE(keyboard, nullptr);
  XClick(keyboard->windowHandle(), QPoint(2, 2));  // the dialog's own background
  ASSERT_TRUE(WaitUntil([&] { return keyboard->isActiveWindow(); }));
  XKeys({QStringLiteral("Escape")});
  Pump(300);
  ASSERT_NE(app->Keyboard(), nullptr) << "Escape closed the Keyboard dialog";
  EXPECT_TRUE(app->Keyboard()->isVisible());

  // Close from the title bar's menu (command 2) still closes it.
  WindowManagerClose(ClientWindow(keyboard));
  EXPECT_TRUE(WaitUntil([&] { return app->Keyboard() == nullptr; }));
}

TEST_F(WindowsOnScreen, KeyboardDialogPlaysWhileAParameterDialogIsOpen) {
  KeyboardDialog* keyboard = OpenKeyboard();
  ASSERT_NE(keyboard, nullptr);
  bool played = false;
  modal.onRun = [&](QDialog& dialog) {
    dialog.show();  // modal as the editor runs it
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    SettledFrameTopLeft(ClientWindow(&dialog));
    midi.sent.clear();
    ClickLowestC(keyboard);
    played = WaitUntil([&] { return Sent({0x90, 36, 64}) && Sent({0x90, 36, 0}); });
    static_cast<ParamDialog&>(dialog).Command(2);
  };
  app->OpenPanelDialog(104);
  EXPECT_TRUE(played) << "a click on the piano sent nothing while the parameter dialog was open";
}

// About, MIDI Setup and the Keyboard dialog open where their templates put
// them; none of them asks to be centred.
TEST_F(WindowsOnScreen, DialogsOpenAtTheirTemplatePositions) {
  struct Case {
    const char* dialog;
    int command;  // opens it
    int x, y;
  };
  for (const Case c : {Case{"About Voxandel", res::kCmdAbout, 76, 48}, Case{"MIDI Setup", res::kCmdMidiSetup, 50, 30},
                       Case{"Keyboard", res::kCmdKeyboard, 70, 34}}) {
    SCOPED_TRACE(c.dialog);
    std::optional<QPoint> at;
    modal.onRun = [&](QDialog& dialog) {
      dialog.show();  // as the editor runs it
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      at = SettledFrameTopLeft(ClientWindow(&dialog));
      dialog.reject();
    };
    app->OnCommand(c.command);
    if (KeyboardDialog* keyboard = app->Keyboard()) {  // modeless: it stays open
      ASSERT_TRUE(QTest::qWaitForWindowExposed(keyboard));
      at = SettledFrameTopLeft(ClientWindow(keyboard));
    }
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(*at, TemplatePosition(*app, c.x, c.y));
  }
}

// How the user leaves the editor before starting it again.
struct Leaving {
  const char* name;
  bool move;      // drags the window somewhere else first
  bool minimise;  // minimises it before closing
};
void PrintTo(const Leaving& how, std::ostream* os) { *os << how.name; }

// The editor as a user starts it, closes it and starts it again.
class EditorRestart : public ::testing::TestWithParam<Leaving> {
 protected:
  void SetUp() override {
    env_ = PrivateHome(home_);
  }
  void TearDown() override {
    if (editor_.state() != QProcess::NotRunning) {
      editor_.kill();
      editor_.waitForFinished(5000);
    }
  }
  // Starts the editor, answers its About box with Return and returns its
  // main window.
  WId Start() {
    editor_.setProcessEnvironment(env_);
    editor_.start(QStringLiteral(ZP_VXZP_PATH), {});
    EXPECT_TRUE(editor_.waitForStarted(5000));
    return AnswerAboutBox();
  }

  QTemporaryDir home_;
  QProcessEnvironment env_;
  QProcess editor_;
};

TEST_P(EditorRestart, MainWindowReopensWhereItWasClosed) {
  const Leaving how = GetParam();
  WId main = Start();
  ASSERT_NE(main, 0u);
  const QPoint first = SettledFrameTopLeft(main);
  QPoint closedAt = first;
  if (how.move) {
    // Dragged by its title bar, as the user moves it.
    const QPoint title = first + QPoint(200, 8);
    const QPoint to = title - QPoint(123, 77);
    Xdo({QStringLiteral("mousemove"), QString::number(title.x()), QString::number(title.y()),
         QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 10; ++step) {
      const QPoint at = title + (to - title) * step / 10;
      Xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }
    Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(WaitUntil([&] { return FrameTopLeft(main) != first; }));
    closedAt = SettledFrameTopLeft(main);
    ASSERT_EQ(closedAt, first + (to - title));
  }
  if (how.minimise) {
    Xdo({QStringLiteral("windowminimize"), QStringLiteral("--sync"), QString::number(main)});
    ASSERT_TRUE(WaitUntil([&] {
      return XProperty(main, QStringLiteral("_NET_WM_STATE")).contains(QLatin1String("_NET_WM_STATE_HIDDEN"));
    }));
    Pump(200);
  }
  WindowManagerClose(main);
  ASSERT_TRUE(WaitUntil([&] { return editor_.state() == QProcess::NotRunning; }, 10000)) << "the editor did not close";

  main = Start();
  ASSERT_NE(main, 0u);
  EXPECT_EQ(SettledFrameTopLeft(main), closedAt);
  WindowManagerClose(main);
  WaitUntil([&] { return editor_.state() == QProcess::NotRunning; }, 10000);
}

INSTANTIATE_TEST_SUITE_P(Leaving, EditorRestart,
                         ::testing::Values(Leaving{"Unmoved", false, false}, Leaving{"Moved", true, false},
                                           Leaving{"MovedAndMinimised", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zp::testing
