#include "files/document.h"

#include "files/program_file.h"
#include "files/program_import.h"
#include "platform/atomic_file.h"
#include "program/program_dump.h"

namespace zp {

namespace {

std::string Format(std::string_view pattern, std::string_view a, std::string_view b = {}) {
  // The patterns hold one or two "%s"; the values are inserted as text.
  std::string out;
  std::size_t used = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.substr(i, 2) == "%s") {
      out += used++ == 0 ? a : b;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// Shows the hourglass for the lifetime of the object.
class BusyCursor {
 public:
  explicit BusyCursor(DocumentUi& ui) : ui_(ui) { ui_.SetBusy(true); }
  ~BusyCursor() { ui_.SetBusy(false); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  DocumentUi& ui_;
};

constexpr std::string_view kSavePrompt = "Do you want to save changes to:\r\n%s\r\nbefore %s ?";
constexpr std::string_view kWriteErrorText = "Write Error : Cannot save the file\r\n%s";

}  // namespace

std::string FileTitleOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Document::Initialise() {
  currentPath_.clear();
  saveNeedsName_ = false;
  fileTitle_ = kUntitled;
  programModified_ = false;
  forceNew_ = true;
}

std::string Document::WindowTitle() const { return "ZP-40 Voxandel [" + fileTitle_ + "]"; }

void Document::RefreshTitle() { ui_.SetWindowTitle(WindowTitle()); }

bool Document::ConfirmDiscard(std::string_view word) {
  if (!programModified_) return true;
  const std::string text = Format(kSavePrompt, currentPath_.empty() ? kUntitled : currentPath_, word);
  switch (ui_.AskSaveChanges(text)) {
    case Answer::Yes:
      return SaveProgram();
    case Answer::No:
      return true;
    case Answer::Cancel:
      break;
  }
  return false;
}

void Document::NewProgram() {
  if (!forceNew_ && !programModified_ && !HasFile()) return;
  if (!ConfirmDiscard("closing")) return;
  {
    BusyCursor busy(ui_);
    if (!model_.ResetToDefault()) return;
  }
  forceNew_ = false;
  currentPath_.clear();
  saveNeedsName_ = false;
  programModified_ = false;
  fileTitle_ = kUntitled;
  RefreshTitle();
  model_.Transmit();
}

void Document::OpenCommand() {
  if (!ConfirmDiscard("closing")) return;
  const auto path = ui_.ChooseOpenPath(HasFile() ? fileTitle_ : std::string());
  if (!path) return;
  OpenProgramFile(*path);
}

void Document::OpenProgramFile(const std::string& path, std::size_t dump) {
  ProgramImport found;
  {
    BusyCursor busy(ui_);
    // Only a regular file is read: a directory reads nothing, and a FIFO or
    // a device would keep the read waiting or never end it.
    found = ImportProgramFile(path);
  }
  if (found.refusal == ImportRefusal::None && dump >= found.programs.size()) {
    // The file changed since it was listed.
    found.programs.clear();
    found.refusal = ImportRefusal::NoProgramDump;
  }
  // A .zp name that is no regular file cannot be opened, as ever; any other
  // such name is a file that holds no program.
  const bool zpName = IsZpFileName(path);
  if (found.refusal == ImportRefusal::CannotOpen || (zpName && found.refusal == ImportRefusal::NotAFile)) {
    currentPath_.clear();
    ui_.ShowFileWarning(std::string(kReadErrorText) + path);
    return;
  }
  if (found.refusal == ImportRefusal::None) {
    currentPath_ = path;
    fileTitle_ = FileTitleOf(path);
    programModified_ = false;
    // Writing the program over a file that holds more would lose the rest.
    saveNeedsName_ = !zpName && !found.soleContent;
    model_.Load(found.programs[dump].program);
  } else {
    // An empty .zp is refused without a word, as it always was.
    if (!(zpName && found.refusal == ImportRefusal::NoData)) ui_.ShowFileWarning(kRefusedFileText);
    currentPath_.clear();
    fileTitle_ = kUntitled;
    // A program played from the program browser gives way to the document's.
    model_.EndAudition(false);
  }
  RefreshTitle();
  model_.Transmit();
}

void Document::OpenFileCommand(const std::string& path, std::size_t dump) {
  if (!ConfirmDiscard("closing")) return;
  OpenProgramFile(path, dump);
}

bool Document::WriteCurrentFile() {
  bool ok;
  {
    BusyCursor busy(ui_);
    // The format the name asks for: a .syx holds the stored dump alone, as
    // the converter makes it; anything else is the editor's program file.
    const ProgramFileImage image = BuildProgramFileImage(model_.Working());
    const StoredDump dump = BuildStoredDump(model_.Working());
    const std::string_view bytes =
        IsSyxFileName(currentPath_) ? std::string_view(reinterpret_cast<const char*>(dump.data()), dump.size())
                                    : std::string_view(reinterpret_cast<const char*>(image.data()), image.size());
    // A file the user may not write is refused, not replaced behind its back.
    ok = platform::WriteFileAtomically(currentPath_, bytes, platform::ReadOnlyTarget::Keep);
  }
  if (ok) {
    programModified_ = false;
    saveNeedsName_ = false;
    model_.MarkSaved();
  } else {
    ui_.ShowFileWarning(Format(kWriteErrorText, currentPath_));
  }
  return ok;
}

bool Document::SaveProgram() {
  if (!HasFile() || saveNeedsName_) return SaveProgramAs();
  // A failed save must stop a New, an Open or a quit that asked for it,
  // or the program would be thrown away unsaved.
  return WriteCurrentFile();
}

bool Document::SaveProgramAs() {
  const auto path = ui_.ChooseSavePath(HasFile() ? fileTitle_ : std::string());
  if (!path) return false;
  const std::string oldPath = currentPath_;
  const std::string oldTitle = fileTitle_;
  const bool oldNeedsName = saveNeedsName_;
  currentPath_ = *path;
  fileTitle_ = FileTitleOf(*path);
  if (!WriteCurrentFile()) {
    // The program still belongs to the file it had.
    currentPath_ = oldPath;
    fileTitle_ = oldTitle;
    saveNeedsName_ = oldNeedsName;
    return false;
  }
  RefreshTitle();
  return true;
}

void Document::OpenFromCommandLine(const std::string& argument) {
  if (argument.empty()) return;
  OpenProgramFile(argument);
}

}  // namespace zp
