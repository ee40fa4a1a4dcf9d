#include "app/main_window.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <algorithm>

#include "app/menu_keys_back.h"
#include "midi/virtual_keys.h"
#include "panel/panel_layout.h"
#include "panel/prog_user.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/gray_look.h"
#include "platform/gui/key_place.h"
#include "resources/app_icon.h"
#include "resources/strings.h"

namespace zp {

using platform::DialogRect;

MainWindow::MainWindow(Handlers handlers, PanelHost& panels) : handlers_(std::move(handlers)) {
  setObjectName(QString(res::kClassName));
  // Caption, system menu and minimise box; no sizing border, no maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowIcon(res::AppIcon());
  setFont(platform::DialogFont());

  auto* client = new QWidget(this);
  client->setFixedSize(DialogRect(0, 0, res::kMainWidth, res::kMainHeight).size());
  QPalette gray = client->palette();
  gray.setColor(QPalette::Window, platform::kLightGray);
  client->setPalette(gray);
  client->setAutoFillBackground(true);
  setCentralWidget(client);

  const auto& b = res::kKeyboardButton;
  auto* keyboard = new QPushButton(QString::fromUtf8(b.text), client);
  keyboard->setProperty("controlId", b.id);
  keyboard->setGeometry(DialogRect(b.x, b.y, b.width, b.height));
  keyboard->setFocusPolicy(Qt::NoFocus);  // keys belong to the audition, not to the button
  connect(keyboard, &QPushButton::clicked, this, [this] { handlers_.command(b.id); });

  releaseWait_.setSingleShot(true);
  releaseWait_.setInterval(platform::HeldKeys::kReleaseWaitMs);
  connect(&releaseWait_, &QTimer::timeout, this, [this] { Play(heldKeys_.EndWait()); });

  // Once a menu has closed, the letters are note keys again.
  GiveKeysBackAfterMenus(menuBar());

  // A program file dragged from the file manager opens as File Open opens it.
  setAcceptDrops(true);

  for (const auto& place : res::kPanels) {
    auto* panel = new ProgUser(place.id, panels, client);
    panel->setGeometry(DialogRect(place.x, place.y, place.width, place.height));
    panels_[place.id] = panel;
  }
}

ProgUser* MainWindow::Panel(int id) const {
  const auto it = panels_.find(id);
  return it == panels_.end() ? nullptr : it->second;
}

void MainWindow::FixSize() {
  adjustSize();
  setFixedSize(sizeHint());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (handlers_.closeRequested && !handlers_.closeRequested()) {
    event->ignore();
    return;
  }
  event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
    // The keys go to another window now, and so will the releases of those held.
    Play(heldKeys_.EndWait());
    heldKeys_.Clear();
    if (handlers_.deactivated) handlers_.deactivated();
  }
  QMainWindow::changeEvent(event);
}

bool MainWindow::event(QEvent* event) {
  // Every press is offered to the shortcuts first; one they take never
  // reaches keyPressEvent, and its release must not end a note it never began.
  if (event->type() == QEvent::ShortcutOverride)
    heldKeys_.Offered(platform::KeyPlaceOf(*static_cast<QKeyEvent*>(event)));
  return QMainWindow::event(event);
}

// Qt's auto-repeat flag is a guess that a busy X server defeats, and its key
// code changes with Shift: the keys' own up and down state and their places
// on the keyboard say what the audition hears.
void MainWindow::keyPressEvent(QKeyEvent* event) {
  const auto time = static_cast<std::uint32_t>(event->timestamp());
  if (Play(heldKeys_.Press(platform::KeyPlaceOf(*event), VirtualKeyOf(*event), time))) return;
  QMainWindow::keyPressEvent(event);
}

void MainWindow::keyReleaseEvent(QKeyEvent* event) {
  const auto time = static_cast<std::uint32_t>(event->timestamp());
  Play(heldKeys_.Release(platform::KeyPlaceOf(*event), VirtualKeyOf(*event), time));
  if (heldKeys_.ReleaseWaiting()) releaseWait_.start();
  // The audition hears of this release only when no repeat follows it, so
  // the event goes on to the default handling, which does nothing with it.
  QMainWindow::keyReleaseEvent(event);
}

bool MainWindow::focusNextPrevChild(bool next) {
  std::vector<ProgUser*> active;
  for (const auto& place : res::kPanels) {
    if (ProgUser* panel = Panel(place.id); panel && panel->Active()) active.push_back(panel);
  }
  if (active.empty()) return false;
  // The first panel holds Qt's focus from the start, but shows none: the
  // first Tab shows it there.
  auto at = std::find(active.begin(), active.end(), focusWidget());
  if (at != active.end() && !(*at)->FocusShown()) at = active.end();
  ProgUser* to = nullptr;
  if (at == active.end()) to = next ? active.front() : active.back();
  else if (next) to = std::next(at) == active.end() ? active.front() : *std::next(at);
  else to = at == active.begin() ? active.back() : *std::prev(at);
  to->ShowFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

namespace {
// The first local file of what is dragged (a folder is none), or an empty string.
QString DraggedFile(const QMimeData* data) {
  if (!data) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isDir()) return url.toLocalFile();
  return {};
}
}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (handlers_.fileDropped && !DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString file = DraggedFile(event->mimeData());
  if (file.isEmpty() || !handlers_.fileDropped) return;
  event->acceptProposedAction();
  handlers_.fileDropped(file);
}

bool MainWindow::Play(const platform::HeldKeys::Steps& steps) {
  bool taken = false;
  for (const platform::HeldKeys::Step& step : steps) {
    if (step.down) taken = handlers_.keyDown && handlers_.keyDown(step.virtualKey);
    else if (handlers_.keyUp) handlers_.keyUp(step.virtualKey);
  }
  return taken;
}

}  // namespace zp
