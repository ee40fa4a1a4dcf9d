#pragma once
// A private X server (Xvfb) with a small window manager (openbox), and the
// tools that work it as a user would: real key presses and clicks through
// xdotool, window properties through xprop. Tests in real windows use these
// because the X server shows what Qt's offscreen platform cannot: focus,
// key repeat, Shift, window ownership, titles and repaints.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

#include <QWindow>

class QWidget;

namespace zp::testing {

class XDisplay {
 public:
  XDisplay() = default;
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // Starts the server and the window manager and points DISPLAY at them;
  // false (with the reason in Error()) when either did not come up.
  bool Start(int width = 1280, int height = 1024);
  QString Name() const { return name_; }
  QString Error() const { return error_; }

 private:
  QTemporaryDir dir_;
  QProcess server_;
  QProcess wm_;
  QString name_;
  QString error_;
};

// Runs a tool to its end while the Qt event loop keeps running, so the
// program under test answers the input as it arrives. The tool's output.
QString RunTool(const QString& program, const QStringList& args, int timeoutMs = 15000);

// Real input: `xdotool ARGS...`. Between commands xdotool waits `delayMs`
// per key, as a quick typist would.
void Xdo(const QStringList& args);
// Presses (and releases) keys as xdotool names them ("Right", "shift+2").
void XKeys(const QStringList& keys);
// Holds a key down for `ms` milliseconds while the event loop runs.
void XHoldKey(const QString& key, int ms);
// Clicks (or double-clicks) at a point of a widget's window, in its pixels.
void XClick(const QWindow* window, QPoint at, int button = 1, int repeat = 1);

// Pumps events until `done` answers true or `timeoutMs` passed.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Pumps events for `ms` milliseconds.
void Pump(int ms);

// One property of a top-level X window, as xprop prints it
// ("_NET_WM_NAME(UTF8_STRING) = \"...\""), or empty when it is not set.
QString XProperty(WId window, const QString& property);
// The X window that holds a Qt top level: the window manager reparents it
// into a frame, and properties such as WM_TRANSIENT_FOR stay on the client.
WId ClientWindow(const QWidget* widget);

}  // namespace zp::testing
