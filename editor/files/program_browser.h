#pragma once
// The program browser: a folder's programs, one row per dump of its .zp,
// .syx and .mid files, and a greyed row for each such file that holds none.
// Moving the selection plays the program (shown on the panels and sent to
// the module) without making it the document; Enter or "Open" makes it the
// document; Escape or closing the window brings the document's program
// back. Modeless, beside the main window, which the user can bring up over
// it; the folder is read on a worker thread, so the window answers while a large folder comes in.

#include <QDialog>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/program_folder.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zp {

class FileDialogs;
class FolderListModel;

class ProgramBrowser : public QDialog {
  Q_OBJECT
 public:
  struct Handlers {
    // Plays the program instead of the document's; false when it cannot
    // now (a parameter dialog is open).
    std::function<bool(const ProgramData& program)> audition;
    // The document's program back on the panels and sent, when one was played.
    std::function<void()> endAudition;
    // File Open of this dump of the file, with the save-changes question.
    std::function<void(const std::string& path, std::size_t dump)> open;
    // A folder chosen in the window, to be remembered.
    std::function<void(const QString& folder)> folderChosen;
    // The window closed with its frame here, to be remembered.
    std::function<void(const QRect& frame)> closedAt;
  };

  // The owner is not its Qt parent, nor the window system's owner: it only
  // says where the window opens. `frame` is where it was last (the frame's top-left corner and the
  // window's size), if anywhere.
  ProgramBrowser(Handlers handlers, FileDialogs& files, bool grayMode, std::optional<QRect> frame, QWidget* owner);
  ~ProgramBrowser() override;

  // Shows the window and reads `folder` afresh, or brings it to the front.
  // The row of `documentPath`, when listed, is the one selected at first.
  void Open(const QString& folder, const std::string& documentPath);
  // Reads a folder. Another folder than the one listed starts unfiltered,
  // and what was played from the old one gives way to the document's.
  void SetFolder(const QString& folder);
  // "Folder...": the folder dialog, then the folder chosen is read.
  void ChooseFolder();
  // Enter or "Open": the selected program becomes the document.
  void OpenSelected();
  // The program played gave way to the document's (it was opened, or the
  // document's program was worked on).
  void AuditionEnded();

  QString Folder() const { return folder_; }
  // The folder is still being read, or not all that was read is listed.
  bool Reading() const { return scan_ && !complete_; }
  // The entry of the selected row, or none.
  const FolderEntry* Selected() const;
  // Programs listed in all, and rows the filter lets through.
  std::size_t ProgramCount() const;
  int ShownRows() const;

  QTableView* List() const { return list_; }
  QLineEdit* FilterField() const { return filter_; }
  QLabel* CountLabel() const { return count_; }
  QLineEdit* FolderField() const { return folderField_; }

 protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool PlaceBeside();
  void TakeArrivals();
  void CurrentRowChanged(int row);
  void Play(int row);
  // The selected row, unless it is already heard.
  void PlayCurrent();
  void SelectQuietly(int row);
  void FilterChanged(const QString& text);
  void RefreshCount();

  Handlers handlers_;
  FileDialogs& files_;
  bool grayMode_;
  QWidget* owner_;
  std::optional<QRect> frame_;
  QString folder_;
  std::string firstPath_;  // the document's file, selected once it is listed
  std::unique_ptr<FolderScan> scan_;
  bool complete_ = false;  // the scan is done and all it read is listed
  FolderListModel* model_ = nullptr;
  QTableView* list_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QLineEdit* folderField_ = nullptr;
  QLabel* count_ = nullptr;
  QPushButton* open_ = nullptr;
  bool quiet_ = false;  // the selection is moved by the window, not the user
  bool chosenByWindow_ = false;  // the selection is still the one the window made
  bool movingList_ = false;  // a move key is being handed on to the list
  int playing_ = -1;  // the entry auditioned, if it is listed
  QString playingName_;  // and its name, as the count line tells it
  bool placed_ = false;
};

}  // namespace zp
