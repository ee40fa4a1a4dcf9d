#pragma once
// Edit > Morph...: a slider from the program being edited (A, at 0) to
// another one (B, at 127), chosen from a file or from the program browser's
// selection. Each step of the slider blends the two (the locked parameters
// stay A's), shows the blend on the panels and sends it, as the program
// browser plays a program: the document's program stays as it is until OK
// keeps the blend as one step of the history. Cancel, Escape and closing
// the window give A back, sent once. Modeless and owned by the main window.
//
// Anything else that works on the program (a parameter dialog, an Edit
// command, Undo, Compare, New, Open, the browser playing a program) works
// on the document's program, as it does while the browser plays one: the
// blend gives way, the slider goes back to A, and the window stays open to
// morph from the program as that left it, towards the same B.

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "program/program_model.h"
#include "program/program_variation.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace zp {

class FileDialogs;
namespace platform {
class MessageBoxes;
class ScrollBar;
}  // namespace platform

// A program and the words that say where it came from ("bass.syx, 2 of 3").
struct NamedProgram {
  ProgramData program;
  QString name;
};

class MorphDialog : public QDialog {
  Q_OBJECT
 public:
  struct Handlers {
    // The locks to keep A's parameters by.
    std::function<const ParamLocks&()> locks;
    // The program selected in the program browser while it is open, or none.
    std::function<std::optional<NamedProgram>()> browserSelection;
  };

  // The owner is not its Qt parent: Open shows it with platform::ShowOwned.
  MorphDialog(ProgramModel& model, Handlers handlers, FileDialogs& files, platform::MessageBoxes& boxes,
              bool grayMode, QWidget* owner);

  // Shows the window with the slider at A, B taken from the browser's
  // selection when there is one; or brings it to the front.
  void Open();
  // "File...": the Open dialog, then B from the file.
  void ChooseFile();
  // B from a file by the editor's import rules: a .zp, or the first dump of
  // a .syx or MIDI file (the others offered in a list). False, after a
  // warning, for a file that gives no program.
  bool LoadFile(const QString& path);
  // "Browser": B is the program selected in the program browser.
  void TakeBrowserSelection();
  void SetB(const ProgramData& program, const QString& name);
  const std::optional<ProgramData>& B() const { return b_; }

  // Moves the slider there (0 to 127) and plays the blend.
  void SetPosition(int position);
  int Position() const { return position_; }
  // The blend is on the panels and heard, in place of the document's program.
  bool Previewing() const { return previewing_; }

  // The program shown or the editor's state changed: when the blend was
  // put aside, the slider goes back to A; the controls follow whether the
  // program may be worked on now.
  void ProgramChanged();
  // The locks changed: the blend is made again with them.
  void LocksChanged();

  platform::ScrollBar* Slider() const { return slider_; }
  QComboBox* DumpList() const { return dumps_; }
  QLabel* BLabel() const { return bName_; }
  QPushButton* BrowserButton() const { return fromBrowser_; }
  QPushButton* OkButton() const { return ok_; }

 protected:
  void done(int result) override;
  void changeEvent(QEvent* event) override;

 private:
  void Scrolled(int code, int thumb);
  void Preview();
  void ShowPosition();
  void RefreshControls();

  ProgramModel& model_;
  Handlers handlers_;
  FileDialogs& files_;
  platform::MessageBoxes& boxes_;
  bool grayMode_;
  QWidget* owner_;
  std::optional<ProgramData> b_;
  std::vector<NamedProgram> fileDumps_;  // the dumps of B's file, when it holds several
  ProgramData a_{};      // the document's program when the blend began
  ProgramData shown_{};  // the blend on show
  int position_ = 0;
  bool previewing_ = false;
  bool placed_ = false;
  bool quiet_ = false;  // the window sets its own controls

  platform::ScrollBar* slider_ = nullptr;
  QLabel* bName_ = nullptr;
  QLabel* positionLabel_ = nullptr;
  QComboBox* dumps_ = nullptr;
  QLabel* dumpsLabel_ = nullptr;
  QPushButton* fromFile_ = nullptr;
  QPushButton* fromBrowser_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace zp
