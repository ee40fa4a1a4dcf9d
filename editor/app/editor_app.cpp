#include "app/editor_app.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QShortcut>
#include <QDir>
#include <QFileInfo>
#include <iostream>

#include "app/about_box.h"
#include "app/file_type_registration.h"
#include "app/main_window.h"
#include "app/menu_mnemonics.h"
#include "app/variation_commands.h"
#include "app/window_position.h"
#include "dialogs/controllers_dialog.h"
#include "dialogs/parameter_dialogs.h"
#include "midi/controller_knobs.h"
#include "midi/keyboard_dialog.h"
#include "midi/midi_settings.h"
#include "midi/midi_setup_dialog.h"
#include "panel/panel_layout.h"
#include "panel/prog_user.h"
#include "platform/gui/window_placement.h"
#include "resources/app_icon.h"
#include "resources/menu_table.h"
#include "resources/settings_keys.h"
#include "resources/strings.h"

namespace zp {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }

// The menu table's text of a command.
std::string_view MenuText(int command) {
  for (const res::MenuItem& item : res::kMenu1) {
    if (item.command == command) return item.text;
  }
  return {};
}

// "&Undo VDF 1\tCtrl+Z": the item's text with the step's name before its keys.
QString WithStepName(std::string_view text, std::string_view name) {
  const QString t = Q(text);
  if (name.empty()) return t;
  QString shown = Q(name);
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  const qsizetype tab = t.indexOf(QLatin1Char('\t'));
  return t.left(tab) + QLatin1Char(' ') + shown + (tab < 0 ? QString() : t.mid(tab));
}

// The title's mark while the saved program is on show.
constexpr std::string_view kSavedVersion = " (saved version)";
}  // namespace

namespace {
NoMidiInput noMidiInput;
}  // namespace

EditorApp::EditorApp(MidiBackend& backend, UiServices ui) : EditorApp(backend, noMidiInput, ui) {}

EditorApp::EditorApp(MidiBackend& backend, MidiInputBackend& input, UiServices ui)
    : ui_(ui),
      midi_(backend, *this),
      midiIn_(std::make_unique<MidiInputLink>(input, midi_)),
      registry_([this](std::string_view caption, std::string_view text, WindowKey) {
        ui_.boxes.Show(window_.get(), Q(caption), Q(text), MsgIcon::None, MsgButtons::Ok);
      }) {
  // With "send newest only" on, the sender thread's failures are shown from
  // this thread's event loop.
  midi_.SetNoticeWake(
      [this] { QMetaObject::invokeMethod(this, [this] { midi_.DeliverNotices(); }, Qt::QueuedConnection); });
  // A chosen port that went, or was not there at start, is looked for once
  // a second; and one that is there, to notice its going.
  portWatch_.setInterval(1000);
  // From the event loop, not inside the timer's call: a box brought up by
  // the program sent to a port that came back would keep the timer from
  // firing until it was closed.
  connect(&portWatch_, &QTimer::timeout, this,
          [this] { QMetaObject::invokeMethod(this, &EditorApp::WatchPort, Qt::QueuedConnection); });
  handedRetry_.setSingleShot(true);
  handedRetry_.setInterval(200);
  connect(&handedRetry_, &QTimer::timeout, this, &EditorApp::OpenHandedFiles);
}

EditorApp::~EditorApp() = default;

void EditorApp::Start(const StartOptions& options) {
  settings_ = std::make_unique<platform::ProfileFile>(S(options.settingsPath));

  // The grey look: on unless "GrayDlg" starts with the digit 0 (an empty
  // value turns it on).
  const std::string gray = settings_->GetString(keys::kSection, keys::kGrayDlg, "0");
  grayMode_ = gray.empty() || gray.front() != '0';
  if (auto* boxes = dynamic_cast<platform::QtMessageBoxes*>(&ui_.boxes)) boxes->SetGrayLook(grayMode_);

  RegisterFileType(*settings_, S(options.programPath));
  if (!options.dataHome.isEmpty()) {
    DesktopFileType desktop;
    desktop.dataHome = S(options.dataHome);
    for (const QString& dir : options.dataDirs) desktop.dataDirs.push_back(S(dir));
    desktop.searchPath = S(qEnvironmentVariable("PATH"));
    desktop.programPath = S(options.programPath);
    desktop.iconPng = [](int size) {
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      res::AppIcon().pixmap(size, size).save(&buffer, "PNG");
      return png.toStdString();
    };
    RegisterDesktopFileType(desktop);
  }

  window_ = std::make_unique<MainWindow>(MainWindow::Handlers{
      [this](int command) { OnCommand(command); },
      [this] { return OnCloseRequested(); },
      [this] { midi_.AllNotesOff(); },
      [this](int key) { return AuditionKeyDown(key, midi_, keyboard_); },
      [this](int key) { return AuditionKeyUp(key, midi_, keyboard_); },
      [this](const QString& path) { OpenHandedFile(path); },
  }, static_cast<PanelHost&>(*this));
  ownDialogs_ = std::make_unique<EditorPanelDialogs>(
      ParamDialogContext{model_, registry_, [this] { OpenKeyboardDialog(); }, grayMode_},
      ui_.modal);
  panelDialogs_ = ownDialogs_.get();
  knobs_ = std::make_unique<ControllerKnobs>(model_, *ownDialogs_);
  knobs_->UseSettings(settings_.get());
  SetControllerSink(knobs_.get());
  variation_ = std::make_unique<VariationCommands>(VariationCommands::Context{
      model_, *settings_, ui_, grayMode_, window_.get(), [this] { return BrowserSelection(browser_.get()); }});
  document_.Initialise();
  BuildMenuBar();
  InstallAccelerators();
  if (options.beforeFirstText) options.beforeFirstText();
  window_->FixSize();

  midi_.InitMidiOutput();
  storedChannel_ = ReadMidiSettings(*settings_, midi_, CurrentEffectLevels());
  WatchPortFromNowOn();
  midiIn_->Start(*settings_);
  // Once a run, for whoever started the editor from a shell; asked from the
  // event loop once the MIDI system has been looked for, so that no window
  // waits for the search.
  midi_.WhenMidiSystemKnown([this] {
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (!midi_.MidiSystemFound()) std::cerr << std::string(kNoMidiSystemText) + "\n" << std::flush;
        },
        Qt::QueuedConnection);
  });

  document_.NewProgram();

  const QRect desktop = QGuiApplication::primaryScreen()->geometry();
  const QRect created(window_->pos(), window_->frameGeometry().size());
  const Point at = LoadWindowPosition(*settings_, desktop.x() + desktop.width(), desktop.y() + desktop.height(),
                                      created.x() + created.width(), created.y() + created.height());
  window_->move(at.x, at.y);  // the frame's corner, as it is saved

  if (options.minimized) window_->showMinimized();
  else window_->show();

  if (!options.commandLineFile.isEmpty()) document_.OpenFromCommandLine(S(options.commandLineFile));
  ShowAbout();
}

void EditorApp::Shutdown() {
  delete keyboardDialog_;
  midiLog_.reset();
  controllers_.reset();
  browser_.reset();
  variation_.reset();
  midiIn_->Shutdown();
  midi_.ShutdownMidiOutput();
  registry_.mc_FreeAllWRefCon();
}

void EditorApp::BuildMenuBar() {
  QMenuBar* bar = window_->menuBar();
  std::map<std::string_view, QMenu*> popups;
  std::map<std::pair<std::string_view, std::string_view>, QMenu*> submenus;
  for (const res::MenuItem& item : res::kMenu1) {
    QMenu*& popup = popups[item.popup];
    if (!popup) {
      popup = bar->addMenu(Q(item.popup));
      WatchMenuMnemonics(popup);
    }
    QMenu* target = popup;
    if (!item.submenu.empty()) {
      QMenu*& sub = submenus[{item.popup, item.submenu}];
      if (!sub) sub = popup->addMenu(Q(item.submenu));
      target = sub;
    }
    if (item.command == res::kSeparator) {
      target->addSeparator();
      continue;
    }
    if (target != popup && item.popup == "&Edit" &&
        std::find(editSubmenus_.begin(), editSubmenus_.end(), target) == editSubmenus_.end()) {
      editSubmenus_.push_back(target);
    }
    // The accelerator text after the tab is shown, the keys themselves are
    // the accelerator table's.
    QAction* action = target->addAction(Q(item.text));
    action->setCheckable(item.check);
    const int command = item.command;
    connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    actions_[command] = action;
  }
  editMenu_ = popups["&Edit"];
}

void EditorApp::InstallAccelerators() {
  for (const res::Accelerator& acc : res::kAccelerators1) {
    // Application-wide: they work in the main window and the modeless
    // Keyboard dialog, and Qt holds them back while a modal dialog runs.
    auto* shortcut = new QShortcut(QKeySequence(Q(acc.keys)), window_.get());
    shortcut->setContext(Qt::ApplicationShortcut);
    const int command = acc.command;
    connect(shortcut, &QShortcut::activated, this, [this, command] { OnCommand(command); });
  }
}

QAction* EditorApp::CommandAction(int command) const {
  const auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

void EditorApp::OnCommand(int command) {
  if (command == res::kCmdKeyboard) {
    OpenKeyboardDialog();
    return;
  }
  // Compare goes without all notes off, so a chord held on the keyboard
  // sounds the saved program and the edited one in turn.
  if (command == res::kCmdCompare) {
    SetComparing(!model_.Comparing());
    return;
  }
  // Undo, Redo and Mutate not offered (nothing to take back, a comparison on): their keys do nothing.
  if ((command == res::kCmdUndo && !model_.CanUndo()) || (command == res::kCmdRedo && !model_.CanRedo()) ||
      (command == res::kCmdMutate && !VariationCommandsOffered(model_)))
    return;
  midi_.AllNotesOff();
  switch (command) {
    case res::kCmdNew: document_.NewProgram(); break;
    case res::kCmdOpen: document_.OpenCommand(); break;
    case res::kCmdSave: document_.SaveProgram(); break;
    case res::kCmdSaveAs: document_.SaveProgramAs(); break;
    case res::kCmdExit: window_->close(); break;
    case res::kCmdAllNotesOff: midi_.AllNotesOff(); break;
    case res::kCmdAbout: ShowAbout(); break;
    case res::kCmdMidiSetup: RunMidiSetup(); break;
    case res::kCmdMidiLog: OpenMidiLog(); break;
    case res::kCmdControllers: OpenControllers(); break;
    case res::kCmdUndo: model_.Undo(); break;
    case res::kCmdRedo: model_.Redo(); break;
    case res::kCmdBrowsePrograms: OpenProgramBrowser(); break;
    default:
      if (!variation_->Run(command)) model_.RunEditCommand(command);
      break;
  }
}

bool EditorApp::OnCloseRequested() {
  if (!document_.ConfirmDiscard("quitting")) return false;
  if (keyboardDialog_) keyboardDialog_->close();  // it goes with the main window
  if (midiLog_) midiLog_->close();
  if (controllers_) controllers_->close();
  if (browser_) browser_->close();
  if (variation_) variation_->CloseWindows();
  const QRect desktop = QGuiApplication::primaryScreen()->geometry();
  // The frame's corner, where the next start puts the frame, also when the
  // window is closed while minimised.
  const QPoint topLeft = platform::RestoredFrameTopLeft(window_.get());
  SaveWindowPosition(*settings_, desktop.y() + desktop.height(), {topLeft.x(), topLeft.y()});
  return true;
}

void EditorApp::Raise(bool minimized) {
  QWidget* target = QApplication::activeModalWidget();
  if (!target) target = window_.get();
  if (!target) return;
  if (target->isMinimized() && !minimized) target->showNormal();
  if (window_->isMinimized() && !minimized) window_->showNormal();
  target->raise();
  target->activateWindow();
}

void EditorApp::OpenHandedFile(const QString& path) {
  handedFiles_.push_back(path);
  // Never from inside the socket's or the drop's own handling: the question
  // may run a loop of its own.
  QTimer::singleShot(0, this, &EditorApp::OpenHandedFiles);
}

void EditorApp::OpenHandedFiles() {
  if (openingHanded_ || handedFiles_.empty() || !window_) return;
  // A parameter dialog edits the program, and a question or another dialog
  // is waiting for an answer: the file waits for them.
  if (QApplication::activeModalWidget()) {
    handedRetry_.start();
    return;
  }
  openingHanded_ = true;
  while (!handedFiles_.empty()) {
    const QString path = handedFiles_.front();
    handedFiles_.pop_front();
    midi_.AllNotesOff();
    document_.OpenFileCommand(S(path));
  }
  openingHanded_ = false;
}

void EditorApp::PanelDoubleClicked(int id) {
  if (!model_.Comparing()) midi_.AllNotesOff();
  OpenPanelDialog(id);
}

void EditorApp::SetComparing(bool on) {
  model_.SetComparing(on);
  SetWindowTitle(document_.WindowTitle());
  RefreshEditMenu();  // the check mark follows, also where the model refused
}

void EditorApp::OpenPanelDialog(int panelId) {
  ProgUser* panel = window_->Panel(panelId);
  if (!panel) return;
  // While comparing, a panel opens nothing: it brings the edited program back.
  if (model_.Comparing()) {
    SetComparing(false);
    return;
  }
  model_.BeginDialog();
  highlightPanelId_ = panelId;
  panel->update();
  const auto place = std::find_if(res::kPanels.begin(), res::kPanels.end(),
                                  [panelId](const res::PanelPlace& p) { return p.id == panelId; });
  if (panelDialogs_) panelDialogs_->Run(place->dialogId, panelId, window_.get());
  // The panel is drawn unmarked when it repaints after the dialog.
  highlightPanelId_ = 0;
  model_.EndDialog(panelId);
}

void EditorApp::OpenKeyboardDialog() {
  if (keyboardDialog_ && keyboardDialog_->isVisible()) {
    keyboardDialog_->raise();
    keyboardDialog_->activateWindow();
    return;
  }
  midi_.AllNotesOff();
  // Owned by the main window, which it stays above, and playable while a
  // parameter dialog is modal to the main window.
  keyboardDialog_ = new KeyboardDialog(midi_, keyboard_, grayMode_, keyboardDialogPos_, window_.get());
  connect(keyboardDialog_, &KeyboardDialog::closedAt, this, [this](QPoint at) { keyboardDialogPos_ = at; });
  platform::ShowOwned(keyboardDialog_, window_.get());
  midi_.AllNotesOff();
}

void EditorApp::OpenProgramBrowser() {
  if (!browser_) {
    using namespace keys;
    std::optional<QRect> frame;
    if (!settings_->GetString(kBrowserSection, kBrowserPosX, "").empty()) {
      frame = QRect(settings_->GetInt(kBrowserSection, kBrowserPosX, 0), settings_->GetInt(kBrowserSection, kBrowserPosY, 0),
                    settings_->GetInt(kBrowserSection, kBrowserWidth, 0),
                    settings_->GetInt(kBrowserSection, kBrowserHeight, 0));
    }
    ProgramBrowser::Handlers handlers{
        [this](const ProgramData& program) { return model_.Audition(program); },
        // Not a blend that Morph plays in place of the browser's program.
        [this] {
          if (!variation_->MorphPreviewing()) model_.EndAudition(true);
        },
        [this](const std::string& path, std::size_t dump) {
          // A question or a dialog is waiting for an answer: not now.
          if (QApplication::activeModalWidget()) return;
          midi_.AllNotesOff();
          document_.OpenFileCommand(path, dump);
        },
        [this](const QString& folder) { settings_->WriteString(kBrowserSection, kBrowserFolder, S(folder)); },
        [this](const QRect& at) {
          settings_->WriteInt(kBrowserSection, kBrowserPosX, at.x());
          settings_->WriteInt(kBrowserSection, kBrowserPosY, at.y());
          settings_->WriteInt(kBrowserSection, kBrowserWidth, at.width());
          settings_->WriteInt(kBrowserSection, kBrowserHeight, at.height());
        },
    };
    browser_ = std::make_unique<ProgramBrowser>(std::move(handlers), ui_.files, grayMode_, frame, window_.get());
  }
  // The folder chosen last, or else the current file's, or else the home folder.
  QString folder = Q(settings_->GetString(keys::kBrowserSection, keys::kBrowserFolder, ""));
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    folder = document_.HasFile() ? QFileInfo(Q(document_.CurrentPath())).absolutePath() : QDir::homePath();
  }
  browser_->Open(folder, document_.CurrentPath());
}

void EditorApp::OpenMidiLog() {
  if (!midiLog_) {
    midiLog_ = std::make_unique<MidiLogWindow>(midi_, midiLogQueue_, ui_.files, ui_.boxes, grayMode_, window_.get());
  }
  midiLog_->Open();
}

void EditorApp::OpenControllers() {
  if (!controllers_) {
    controllers_ = std::make_unique<ControllersDialog>(
        *knobs_,
        [this] {
          return midiIn_->Input().PortName().empty()
                     ? QStringLiteral("No MIDI input is chosen: choose one in MIDI Setup (Ctrl+M) to learn knobs.")
                     : QString();
        },
        grayMode_, window_.get());
  }
  controllers_->Open();
}

void EditorApp::RunMidiSetup() {
  const int channel = midi_.GetMidiChannel() + 1;
  MidiSetupDialog dialog(midi_.OutputPortNames(), midi_.VirtualPortAvailable(), midi_.GetPortSetting(),
                         midi_.GetPortName(), channel, grayMode_, registry_, window_.get());
  dialog.SetSendNewestOnly(midi_.SendNewestOnly());
  // Ports plugged in or taken away while the dialog is open show in its list.
  dialog.FollowPorts([this] { return midi_.OutputPortNames(); });
  midiIn_->OfferIn(dialog);
  if (!midi_.MidiSystemFound()) dialog.ShowNotice(kNoMidiSystemText);
  if (ui_.modal.Run(dialog) == QDialog::Accepted) {
    if (dialog.SendNewestOnly() != midi_.SendNewestOnly()) {
      midi_.SetSendNewestOnly(dialog.SendNewestOnly());
      WriteSendNewestOnly(*settings_, dialog.SendNewestOnly());
    }
    midi_.SetMidiChannel(dialog.Channel() - 1);
    midiIn_->Apply(dialog, *settings_);
    // What OK writes of the port: the chosen entry with its name; nothing
    // new for the remembered port that is not connected, which is still
    // looked for; the number as held when no entry is selected.
    enum class PortKeys { Chosen, Kept, Held };
    PortKeys keys = PortKeys::Held;
    if (dialog.SelectedPort() >= 0) {
      midi_.SetPortSetting(dialog.SelectedPort(), dialog.SelectedPortName());
      keys = PortKeys::Chosen;
    } else if (dialog.NotConnectedSelected()) {
      if (dialog.SelectedPortName() == midi_.GetPortName()) {
        keys = PortKeys::Kept;
      } else {
        // Chosen here, and gone before OK.
        midi_.SetPortSetting(0, dialog.SelectedPortName());
        keys = PortKeys::Chosen;
      }
    }
    // What the user chose is stored, whether or not it opens now: a port
    // that fails to open (a JACK server restarting, a device not ready) is
    // None for this run only, and is looked for again at the next start.
    const int port = midi_.GetPortSetting();
    const std::string portName = midi_.GetPortName();
    midi_.ApplyPortSetting(CurrentEffectLevels());
    // Written once the levels went out.
    midi_.WhenSent([this, chosen = dialog.Channel(), keys, port, portName] {
      switch (keys) {
        case PortKeys::Chosen: WriteMidiSettings(*settings_, port, portName, chosen, storedChannel_); break;
        case PortKeys::Kept: WriteMidiChannel(*settings_, chosen, storedChannel_); break;
        case PortKeys::Held: WriteMidiSettings(*settings_, port, chosen, storedChannel_); break;
      }
    });
    WatchPortFromNowOn();
  }
  // Whichever way it closed, the port is opened afresh and the program sent.
  midi_.ReopenMidiOutput();
  SendProgramDump();
}

void EditorApp::WatchPortFromNowOn() {
  if (midi_.WatchingPort()) portWatch_.start();
  else portWatch_.stop();
}

void EditorApp::WatchPort() {
  if (!midi_.WatchingPort()) {
    portWatch_.stop();
    return;
  }
  // The chosen port came back: the module hears the program on the screen.
  if (midi_.WatchPort()) SendProgramDump();
}

void EditorApp::ShowAbout() {
  AboutBox about(window_.get(), grayMode_);
  ui_.modal.Run(about);
}

void EditorApp::RefreshEditMenu() {
  if (!editMenu_) return;
  // The popup itself stays open, for Undo, Redo and Compare in every mode;
  // the oscillator commands are offered in Double mode only, and neither
  // they nor Undo and Redo while the saved program is on show.
  const bool oscCommands = model_.Present() && model_.EditCommandsEnabled();
  for (QMenu* sub : editSubmenus_) sub->menuAction()->setEnabled(oscCommands);
  if (QAction* swap = CommandAction(res::kCmdSwapOscParameters)) swap->setEnabled(oscCommands);
  if (QAction* undo = CommandAction(res::kCmdUndo)) {
    undo->setEnabled(model_.CanUndo());
    undo->setText(WithStepName(MenuText(res::kCmdUndo), model_.UndoName()));
  }
  if (QAction* redo = CommandAction(res::kCmdRedo)) {
    redo->setEnabled(model_.CanRedo());
    redo->setText(WithStepName(MenuText(res::kCmdRedo), model_.RedoName()));
  }
  if (QAction* compare = CommandAction(res::kCmdCompare)) {
    compare->setEnabled(model_.Present() && !model_.InDialog());
    compare->setChecked(model_.Comparing());
  }
  if (variation_) variation_->Refresh(actions_);
}

void EditorApp::ShowWarning(const QString& text) {
  ui_.boxes.Show(window_.get(), QString(res::kCaption), text, MsgIcon::Warning, MsgButtons::Ok);
}

Answer EditorApp::AskSaveChanges(std::string_view text) {
  switch (ui_.boxes.Show(window_.get(), QString(res::kCaption), Q(text), MsgIcon::Question, MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes: return Answer::Yes;
    case MsgAnswer::No: return Answer::No;
    default: return Answer::Cancel;
  }
}

void EditorApp::ShowFileWarning(std::string_view text) { ShowWarning(Q(text)); }

// The document's file name in the folder its file is in, so that Open and
// Save As start beside the file wherever it came from (the command line, a
// drop, the browser), not in a folder where no file has that name.
QString EditorApp::BesideDocumentFile(std::string_view name) const {
  if (name.empty() || !document_.HasFile()) return Q(name);
  return QFileInfo(Q(document_.CurrentPath())).dir().filePath(Q(name));
}

std::optional<std::string> EditorApp::ChooseOpenPath(std::string_view initialName) {
  const auto path = ui_.files.ChooseOpen(window_.get(), BesideDocumentFile(initialName), grayMode_);
  if (!path) return std::nullopt;
  return S(*path);
}

std::optional<std::string> EditorApp::ChooseSavePath(std::string_view initialName) {
  const auto path = ui_.files.ChooseSave(window_.get(), BesideDocumentFile(initialName), grayMode_);
  if (!path) return std::nullopt;
  return S(*path);
}

void EditorApp::SetWindowTitle(std::string_view title) {
  window_->setWindowTitle(Q(title) + (model_.Comparing() ? Q(kSavedVersion) : QString()));
}

void EditorApp::SetBusy(bool busy) {
  if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

void EditorApp::RedrawAllPanels() {
  // The panels paint opaquely, so an update of their parent leaves them as
  // they were: each one is asked by itself.
  window_->centralWidget()->update();
  for (const auto& place : res::kPanels) InvalidatePanel(place.id);
  RefreshEditMenu();
  // Every end of a program browser's audition redraws the panels.
  if (browser_ && !model_.Auditioning()) browser_->AuditionEnded();
}

void EditorApp::RedrawPanels(std::span<const int> panelIds) {
  for (int id : panelIds) InvalidatePanel(id);
}

void EditorApp::InvalidatePanel(int panelId) {
  if (ProgUser* panel = window_->Panel(panelId)) panel->update();
}

void EditorApp::ShowMidiWarning(std::string_view text) { ShowWarning(Q(text)); }

void EditorApp::SetAllNotesOffEnabled(bool enabled) {
  if (QAction* action = CommandAction(res::kCmdAllNotesOff)) action->setEnabled(enabled);
}

}  // namespace zp
