#pragma once
// The running editor: it owns the program, the document, the MIDI output and
// the main window, starts them in the order each relies on, routes the main
// window's commands, and shuts them down.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "app/ui_services.h"
#include "app/window_ref_registry.h"
#include "files/document.h"
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <optional>

#include "files/program_browser.h"
#include "midi/audition.h"
#include "midi/midi_input_link.h"
#include "midi/keyboard_dialog.h"
#include "midi/midi_log.h"
#include "midi/midi_log_window.h"
#include "midi/midi_output.h"
#include "panel/prog_user.h"
#include "platform/profile_file.h"
#include "program/program_model.h"

class QAction;
class QMenu;

namespace zp {

class MainWindow;
class ControllerKnobs;
class ControllersDialog;
class EditorPanelDialogs;
class VariationCommands;

struct StartOptions {
  QString commandLineFile;  // the program's first argument, as given
  bool minimized = false;
  QString programPath;      // this copy's executable, for the file association
  QString settingsPath;     // vxzp.ini
  QString dataHome;         // for the desktop's file association
  QStringList dataDirs;     // where installed desktop entries are
  // Called once before the first text is measured: the font configuration
  // may still be read on another thread until then.
  std::function<void()> beforeFirstText;
};

class EditorApp : public QObject, private DocumentUi, private MidiOutputUi, private ProgramListener, private PanelHost {
  Q_OBJECT
 public:
  EditorApp(MidiBackend& backend, UiServices ui);
  // With a MIDI input; the one above has none to offer.
  EditorApp(MidiBackend& backend, MidiInputBackend& input, UiServices ui);
  ~EditorApp() override;

  // Start-up up to and including the About box; the caller then runs the event loop.
  void Start(const StartOptions& options);
  // After the main window is gone: all notes off, port closed, registry freed.
  void Shutdown();

  // A command of the main window: a menu item, an accelerator or button 255.
  void OnCommand(int command);
  // The save-changes question; true when the window may close.
  bool OnCloseRequested();
  // Brings the editor's active window to the front (a second start asked).
  void Raise(bool minimized);
  // A file handed over by a second start or dropped on the main window:
  // opened as File Open opens a chosen one, save-changes question first, as
  // soon as no dialog or message box is running.
  void OpenHandedFile(const QString& path);

  MainWindow* Window() const { return window_.get(); }
  ProgramModel& Model() { return model_; }
  Document& Doc() { return document_; }
  MidiOutput& Midi() { return midi_; }
  MidiInputLink& MidiIn() { return *midiIn_; }
  // Takes the input's controller messages before they are passed through;
  // null for none. The sink must outlive the editor's input.
  void SetControllerSink(ControllerSink* sink) { midiIn_->SetControllerSink(sink); }
  WindowRefRegistry& Registry() { return registry_; }
  bool GrayMode() const { return grayMode_; }
  QAction* CommandAction(int command) const;
  QMenu* EditMenu() const { return editMenu_; }
  // Compare with Saved on or off, with the window title that tells it.
  void SetComparing(bool on);

  void RefreshEditMenu() override;
  // Brings the Keyboard dialog up, or to the front when it is open.
  void OpenKeyboardDialog();
  KeyboardDialog* Keyboard() const { return keyboardDialog_; }
  // Brings the MIDI Log window up, or to the front when it is open.
  void OpenMidiLog();
  MidiLogWindow* MidiLogView() const { return midiLog_.get(); }
  // The knobs mapped to parameters, and the Controllers window that maps them.
  ControllerKnobs& Knobs() { return *knobs_; }
  void OpenControllers();
  ControllersDialog* ControllersView() const { return controllers_.get(); }
  MidiLogQueue& MidiLogArrivals() { return midiLogQueue_; }
  KeyboardState& KeyboardSettings() { return keyboard_; }
  // Brings the program browser up on its folder, or to the front when it is open.
  void OpenProgramBrowser();
  ProgramBrowser* Browser() const { return browser_.get(); }
  // Mutate, Randomize, Locks and Morph, with the locks they keep.
  VariationCommands* Variations() const { return variation_.get(); }
  // The panel's group dialog, with the commits, marking, redraws and the
  // program send around it.
  void OpenPanelDialog(int panelId);
  // The parameter dialogs the panels open; tests may put others in.
  void SetPanelDialogs(PanelDialogs* dialogs) { panelDialogs_ = dialogs; }
  int HighlightPanelId() const override { return highlightPanelId_; }
  void SendProgramDump() { model_.Transmit(); }
  void ShowWarning(const QString& text);

 private:
  void BuildMenuBar();
  void InstallAccelerators();
  void ShowAbout();
  EffectLevels CurrentEffectLevels() const { return keyboard_.levels; }
  void RunMidiSetup();
  void WatchPortFromNowOn();
  void WatchPort();
  void OpenHandedFiles();
  QString BesideDocumentFile(std::string_view name) const;

  // DocumentUi
  Answer AskSaveChanges(std::string_view text) override;
  void ShowFileWarning(std::string_view text) override;
  std::optional<std::string> ChooseOpenPath(std::string_view initialName) override;
  std::optional<std::string> ChooseSavePath(std::string_view initialName) override;
  void SetWindowTitle(std::string_view title) override;
  void SetBusy(bool busy) override;
  // MidiOutputUi
  void ShowMidiWarning(std::string_view text) override;
  void SetAllNotesOffEnabled(bool enabled) override;
  // PanelHost
  const ProgramData& CommittedProgram() const override { return model_.Shown(); }
  void SetHighlightPanelId(int id) override { highlightPanelId_ = id; }
  void PanelDoubleClicked(int id) override;
  void OscBasicPainted() override { RefreshEditMenu(); }
  // ProgramListener
  void Transmit(const WorkingProgram& program) override { midi_.SendProgramDump(program); }
  void RedrawPanels(std::span<const int> panelIds) override;
  void RedrawAllPanels() override;
  void SetModified() override { document_.SetProgramModified(); }
  void InvalidatePanel(int panelId);

  UiServices ui_;
  ProgramModel model_{*this};
  Document document_{model_, *this};
  // Made at start; before the input, which hands it messages until it is gone.
  std::unique_ptr<ControllerKnobs> knobs_;
  // Before the output, which may hand it messages until it is gone.
  MidiLogQueue midiLogQueue_;
  MidiOutput midi_;
  std::unique_ptr<MidiInputLink> midiIn_;  // hands messages to the output, so it goes first
  WindowRefRegistry registry_;
  KeyboardState keyboard_;
  QPointer<KeyboardDialog> keyboardDialog_;
  std::unique_ptr<MidiLogWindow> midiLog_;  // kept while closed, with its entries
  std::unique_ptr<ProgramBrowser> browser_;  // kept while closed, with its place
  std::unique_ptr<ControllersDialog> controllers_;  // kept while closed, with its place
  std::unique_ptr<VariationCommands> variation_;
  std::optional<QPoint> keyboardDialogPos_;
  std::unique_ptr<platform::ProfileFile> settings_;
  std::unique_ptr<MainWindow> window_;
  std::map<int, QAction*> actions_;
  QMenu* editMenu_ = nullptr;
  std::vector<QMenu*> editSubmenus_;  // Copy EG, Copy OSC Parameters
  bool grayMode_ = false;
  int highlightPanelId_ = 0;
  PanelDialogs* panelDialogs_ = nullptr;
  std::unique_ptr<EditorPanelDialogs> ownDialogs_;
  int storedChannel_ = 1;
  QTimer portWatch_;  // runs while a port chosen by name is looked after
  std::deque<QString> handedFiles_;
  QTimer handedRetry_;  // looks again once a running dialog may have closed
  bool openingHanded_ = false;
};

}  // namespace zp
