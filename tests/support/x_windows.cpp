/*
 * Learns about windows by running xprop, xwininfo and xdotool and parsing their text, so the
 * answers come from the X server and window manager and not from Qt. Window managers act some time
 * after a request, so single readings such as Geometry are repeated through WaitUntil or
 * SettledValue until they hold. Activation comes before keys, because XKeys names no window.
 */
#include "support/x_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <algorithm>

#include "support/x_display.h"

namespace zp::testing {
namespace {

QString Id(WId window) { return QString::number(window); }

// Asks until `now` gives the same answer three times running.
template <typename T, typename Now>
std::optional<T> SettledValue(Now now) {
  std::optional<T> last;
  int same = 0;
  WaitUntil([&] {
    const std::optional<T> at = now();
    // Counts repeats, not readings: the first answer gives 0, so 3 takes four equal readings in a
    // row. An empty reading starts the count again.
    same = at && at == last ? same + 1 : 0;
    last = at;
    return same >= 3;
  }, 5000);
  // After 5 s this is simply the latest reading, settled or not.
  return last;
}

}  // namespace

QList<qulonglong> PropertyNumbers(const QString& line) {
  QList<qulonglong> numbers;
  // Window lists have "#" before the values, plain numbers "=". A missing sign gives -1, so the
  // larger index is the one present.
  const int from = std::max(line.indexOf('='), line.indexOf('#'));
  if (from < 0) return numbers;
  // Hex is tried first, or "0x1f" would be read as 0 and 1.
  static const QRegularExpression number(QStringLiteral("(0x[0-9a-f]+|-?\\d+)"));
  for (const auto& m : number.globalMatch(line.mid(from + 1))) numbers.push_back(m.captured(1).toULongLong(nullptr, 0));
  return numbers;
}

QList<qulonglong> Stacking() {
  return PropertyNumbers(
      RunTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}));
}

std::optional<QRect> Geometry(WId window) {
  const QString info = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), Id(window)});
  const auto number = [&](const char* key) -> std::optional<int> {
    const auto m = QRegularExpression(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(key))).match(info);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toInt();
  };
  const auto x = number("Absolute upper-left X"), y = number("Absolute upper-left Y");
  const auto w = number("Width"), h = number("Height");
  // xwininfo prints none of these lines for a closed window; Gone relies on the empty result.
  if (!x || !y || !w || !h) return std::nullopt;
  return QRect(*x, *y, *w, *h);
}

QRect Settled(WId window) { return SettledValue<QRect>([window] { return Geometry(window); }).value_or(QRect()); }

std::optional<QPoint> FrameTopLeft(WId client) {
  const QList<qulonglong> extents = PropertyNumbers(XProperty(client, QStringLiteral("_NET_FRAME_EXTENTS")));
  if (extents.size() != 4) return std::nullopt;
  const std::optional<QRect> area = Geometry(client);
  if (!area) return std::nullopt;
  // The extents come as left, right, top, bottom. With 1, 1, 20, 5 and the client at (101, 120)
  // the frame is at (100, 100).
  return area->topLeft() - QPoint(static_cast<int>(extents[0]), static_cast<int>(extents[2]));
}

QPoint SettledFrameTopLeft(WId client) {
  // The fallback lies far off any screen, so it cannot pass for a real place.
  return SettledValue<QPoint>([client] { return FrameTopLeft(client); }).value_or(QPoint(-99999, -99999));
}

QList<WId> Windows(const QString& titlePattern) {
  QList<WId> found;
  const QString out = RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                          QStringLiteral("--name"), titlePattern});
  for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) found.push_back(line.trimmed().toULongLong());
  return found;
}

WId FindWindow(const QString& titlePattern, WId except, int timeoutMs) {
  WId found = 0;
  WaitUntil([&] {
    for (const WId w : Windows(titlePattern)) {
      // No break here: the last match wins, which is the newest window in the order Windows gives.
      if (w != except) found = w;
    }
    return found != 0;
  }, timeoutMs);
  return found;
}

void KeysTo(WId window, const QStringList& keys) {
  Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), Id(window)});
  WaitUntil(
      [&] { return RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed() == Id(window); });
  XKeys(keys);
}

bool Activate(QWidget& window) {
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return false;
  Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), Id(window.winId())});
  // Qt hears of the activation by an event, so its own view is awaited too.
  return WaitUntil([&] { return QApplication::activeWindow() == &window; });
}

QProcessEnvironment PrivateHome(const QTemporaryDir& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();  // JACK's server name included
  // These replace the inherited values, keeping the program's settings and runtime files out of
  // the user's own directories.
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
  return env;
}

WId AnswerAboutBox() {
  const WId about = FindWindow(QStringLiteral("^About Voxandel$"));
  EXPECT_NE(about, 0u) << "no About box at the start";
  if (!about) return 0;
  // A Return can be lost while the box is still coming up, so it is pressed up to five times, each
  // with 2 s for the box to go.
  for (int tries = 0; tries < 5 && !Gone(about); ++tries) {
    KeysTo(about, {QStringLiteral("Return")});
    WaitUntil([&] { return Gone(about); }, 2000);
  }
  EXPECT_TRUE(Gone(about)) << "the About box stayed";
  return FindWindow(QStringLiteral("^ZP-40 Voxandel \\["));
}

}  // namespace zp::testing
