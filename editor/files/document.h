#pragma once
// The one document of the editor: the program (held by the program model),
// the file it came from or was last saved to, and whether it changed since.
// Owns the File commands and the save-changes question that guards them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "program/program_model.h"

namespace zp {

enum class Answer { Yes, No, Cancel };

// What the file commands need from the user interface.
class DocumentUi {
 public:
  virtual ~DocumentUi() = default;
  virtual Answer AskSaveChanges(std::string_view text) = 0;
  virtual void ShowFileWarning(std::string_view text) = 0;
  // Full path chosen in the Open or Save As dialog, or nothing when cancelled.
  virtual std::optional<std::string> ChooseOpenPath(std::string_view initialName) = 0;
  virtual std::optional<std::string> ChooseSavePath(std::string_view initialName) = 0;
  virtual void SetWindowTitle(std::string_view title) = 0;
  virtual void SetBusy(bool busy) = 0;
};

inline constexpr std::string_view kUntitled = "Untitled";

class Document {
 public:
  Document(ProgramModel& model, DocumentUi& ui) : model_(model), ui_(ui) {}

  // No file, "Untitled", not modified, and the next New forced.
  void Initialise();
  void NewProgram();
  void OpenCommand();
  // Reads a program from the file: a .zp, or a .syx or MIDI file holding a
  // program dump: the first one, or the one `dump` counts from 0 (the
  // program browser's choice; a file without that dump is refused).
  void OpenProgramFile(const std::string& path, std::size_t dump = 0);
  // File Open of a path chosen elsewhere (dropped on the window, handed over
  // by a second start, picked in the program browser with its dump): the
  // save-changes question, then the open.
  void OpenFileCommand(const std::string& path, std::size_t dump = 0);
  // Writes the file in the format its name gives: a .syx file holds the
  // stored dump, any other the program file image.
  bool SaveProgram();
  bool SaveProgramAs();
  // True when the caller may go on; asks only when the program changed.
  bool ConfirmDiscard(std::string_view word);
  // The path is the first argument exactly as given.
  void OpenFromCommandLine(const std::string& argument);

  void SetProgramModified() { programModified_ = true; }
  bool ProgramModified() const { return programModified_; }
  const std::string& CurrentPath() const { return currentPath_; }
  bool HasFile() const { return !currentPath_.empty(); }
  std::string WindowTitle() const;

 private:
  void RefreshTitle();
  bool WriteCurrentFile();

  ProgramModel& model_;
  DocumentUi& ui_;
  std::string currentPath_;
  std::string fileTitle_{kUntitled};
  bool programModified_ = false;
  bool forceNew_ = true;
  // The file opened holds more than its program (other messages, several
  // dumps), so Save asks for a name rather than write over the rest.
  bool saveNeedsName_ = false;
};

// The part of a path after its last "/".
std::string FileTitleOf(const std::string& path);

}  // namespace zp
