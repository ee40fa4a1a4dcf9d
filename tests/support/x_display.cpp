/*
 * Brings up Xvfb, then openbox on the display it names, and works the windows there through
 * command line tools run as child processes. Start sets DISPLAY for this process, so every tool
 * started afterwards reaches the same server. Input goes through Xdo to RunTool, which keeps
 * handling Qt events while the tool runs, and a short Pump then lets the window react. WaitUntil
 * is the polling loop for states that come about later.
 */
#include "support/x_display.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

namespace zp::testing {

namespace {

// Asks first and kills only after 3 s, so stopping a stubborn process can take 6 s. The second
// wait collects the killed process before its QProcess goes away.
void StopProcess(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return;
  p.terminate();
  if (!p.waitForFinished(3000)) {
    p.kill();
    p.waitForFinished(3000);
  }
}

// Whether the window manager has finished starting: it announces itself on
// the root window first, and sets its lists of managed windows and the work
// area last. A window mapped before that may never be framed and exposed.
bool WindowManagerRunning() {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK"),
                                        QStringLiteral("_NET_CLIENT_LIST_STACKING"), QStringLiteral("_NET_WORKAREA")});
  if (!xprop.waitForFinished(3000) || xprop.exitCode() != 0) return false;
  const QByteArray out = xprop.readAllStandardOutput();
  // The type in parentheses is printed only for a property that is set. For a missing one xprop
  // still prints the name, so the name alone would prove nothing.
  return out.contains("_NET_SUPPORTING_WM_CHECK(WINDOW)") && out.contains("_NET_CLIENT_LIST_STACKING(WINDOW)") &&
         out.contains("_NET_WORKAREA(CARDINAL)");
}

}  // namespace

// The window manager is a client of the server, so it goes first. Both end before dir_, which
// holds their logs, is removed.
XDisplay::~XDisplay() {
  StopProcess(wm_);
  StopProcess(server_);
}

bool XDisplay::Start(int width, int height) {
  // -displayfd 1: the server picks a free display and prints its number.
  server_.setStandardErrorFile(dir_.filePath(QStringLiteral("xvfb.log")));
  server_.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                 QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height)});
  if (!server_.waitForStarted(5000)) {
    error_ = QStringLiteral("Xvfb did not start");
    return false;
  }
  QByteArray number;
  QElapsedTimer timer;
  timer.start();
  // The number can arrive in pieces, and only the newline shows that it is whole: "1" may be the
  // start of "12".
  while (!number.contains('\n') && timer.elapsed() < 10000) {
    server_.waitForReadyRead(200);
    number += server_.readAllStandardOutput();
  }
  if (!number.contains('\n')) {
    error_ = QStringLiteral("Xvfb named no display");
    return false;
  }
  name_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
  // Must come before openbox starts, since wm_ inherits this process's environment.
  qputenv("DISPLAY", name_.toLatin1());

  wm_.setStandardOutputFile(dir_.filePath(QStringLiteral("openbox.log")));
  wm_.setStandardErrorFile(dir_.filePath(QStringLiteral("openbox.err")));
  wm_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
  if (!wm_.waitForStarted(5000)) {
    error_ = QStringLiteral("openbox did not start");
    return false;
  }
  timer.restart();
  // waitForStarted only tells that the program runs, not that it manages windows yet, hence the
  // polling.
  while (!WindowManagerRunning()) {
    // A machine busy with a parallel test run can take its time here.
    if (timer.elapsed() > 30000) {
      error_ = QStringLiteral("openbox did not take the screen");
      return false;
    }
    QThread::msleep(50);
  }
  return true;
}

// Takes turns between events and the tool in slices of a few milliseconds; one long wait would
// block the windows the tool is working on. A tool that cannot start gives an empty string. One
// that outlasts timeoutMs is stopped, and what it printed so far is returned.
QString RunTool(const QString& program, const QStringList& args, int timeoutMs) {
  QProcess tool;
  tool.start(program, args);
  if (!tool.waitForStarted(5000)) return {};
  QElapsedTimer timer;
  timer.start();
  while (tool.state() != QProcess::NotRunning && timer.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    tool.waitForFinished(2);
  }
  if (tool.state() != QProcess::NotRunning) StopProcess(tool);
  return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

void Xdo(const QStringList& args) { RunTool(QStringLiteral("xdotool"), args); }

void XKeys(const QStringList& keys) {
  Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + keys);
  Pump(50);
}

// The time counts from the end of the keydown command, so the key is down somewhat longer than ms.
// Auto-repeat arrives during the first Pump.
void XHoldKey(const QString& key, int ms) {
  Xdo({QStringLiteral("keydown"), key});
  Pump(ms);
  Xdo({QStringLiteral("keyup"), key});
  Pump(50);
}

void XClick(const QWindow* window, QPoint at, int button, int repeat) {
  Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window->winId()),
       QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
       QString::number(repeat), QStringLiteral("--delay"), QStringLiteral("80"), QString::number(button)});
  Pump(50);
}

// Asks `done` before looking at the clock, so a condition that already holds succeeds without
// pumping, and one met during the last round still counts.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

void Pump(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    // Returns at once when nothing is pending; the sleep keeps the loop from spinning.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

QString XProperty(WId window, const QString& property) {
  const QString out =
      RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), property}).trimmed();
  // xprop says "not found" for an unset property and "no such atom" for a name the server has
  // never seen; both become a null string.
  return out.contains(QLatin1String("not found")) || out.contains(QLatin1String("no such atom")) ? QString() : out;
}

WId ClientWindow(const QWidget* widget) { return widget->window()->winId(); }

}  // namespace zp::testing
