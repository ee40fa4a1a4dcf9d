#pragma once
// ZPCONV_DLG, the converter's one window: the .syx and .zp lists of the
// current directory, the directory list, the SysEx viewer, the two batch
// buttons, the editor launcher and the Preferences.

#include <QDialog>
#include <QStringList>
#include <functional>

#include "converter/core/options.h"
#include "converter/gui/launcher.h"
#include "platform/gui/message_box.h"

class QListWidget;
class QListWidgetItem;
class QMenu;

namespace zp::conv {

struct ConverterServices {
  platform::MessageBoxes& boxes;
  Launcher& launcher;
  std::function<void()> beep;                    // the desktop's warning sound
  std::function<int(QDialog&)> runModal;         // Preferences and About
};

// Where the dialog keeps its settings and looks for the editor.
struct ConverterPlaces {
  QString startDirectory;    // the editor is looked for here first
  QString iniPath;           // ZPCONV.INI (SysConfigFilePath)
  QStringList ownFolders;    // the converter's program folders, searched next, then PATH
};

class ConverterDialog : public QDialog {
  Q_OBJECT
 public:
  ConverterDialog(ConverterServices services, ConverterPlaces places, QWidget* parent = nullptr);

  QWidget* Control(int id) const;
  QListWidget* List(int id) const;
  QString Text(int id) const;
  const Options& CurrentOptions() const { return options_; }
  QMenu* SystemMenu() const { return systemMenu_; }

  // The commands, as the buttons and lists give them.
  void ConvertToSyx();    // 110
  void DuplicateToMid();  // 116
  void LaunchEditor();    // 108
  void EditPreferences(); // 109
  void LaunchMidiMapper();  // system menu 200
  void ShowAbout();         // system menu 201
  void OpenDirectoryEntry(QListWidgetItem* item);  // list 115, double-click

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Build();
  void FillLists();
  void ShowZpFileInfo();
  void ShowSyxFileInfo();
  void ShowFileLength(const QString& digits);  // static 105
  void OnSyxSelection();
  void OnZpSelection();
  void UpdateBatchButtons();
  void SetText(int id, const QString& text);
  void Beep(bool enabled) const;
  platform::MsgAnswer Ask(const QString& text, platform::MsgButtons buttons);
  void Error(const QString& text);
  void RunBatch(bool toSyx);

  // The editor's program found from `first` on; empty when there is none.
  QString FindEditorFrom(const QString& first) const;

  ConverterServices services_;
  ConverterPlaces places_;
  Options options_;
  QMenu* systemMenu_ = nullptr;
};

}  // namespace zp::conv
