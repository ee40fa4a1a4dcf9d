#pragma once
// The converter's conversions: a .zp program file to a raw System Exclusive
// .syx file, a .zp file duplicated as .mid, and the viewer's hexadecimal
// text of a .syx file. No Qt: the dialog and the command line share them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zp::platform {
class WriteBatch;
}

namespace zp::conv {

// Results of one file's conversion.
enum Result : int {
  kDone = 1,
  kDeclined = 0,      // the user kept the existing output
  kCancelled = -1,    // the user stopped the batch
  kBadSource = 255,   // the source is missing, unreadable, no regular file (a FIFO,
                      // a device, a directory), empty or not a program file
                      // (one whose dump is cut off before its F7 too), a
                      // damaged SZDD archive, or a .mid output cannot be created
                      // (a directory of that name)
  kWriteFailed = 254, // the output could not be written (a full disk); the old one is kept
};

enum class Replace { Yes, No, Cancel };

// Asked before an existing output is replaced; `outputPath` names it.
class ReplaceQuestion {
 public:
  virtual ~ReplaceQuestion() = default;
  virtual Replace Ask(const std::string& outputPath) = 0;
};

// NAME.ZP becomes NAME.syx or NAME.mid: the last two characters make way.
std::string OutputPath(const std::string& sourcePath, std::string_view extension);

// Every System Exclusive message of a program file, concatenated as F0 ...
// F7; nothing when the bytes are not a program file. The file is read in
// blocks of 2048 bytes that must each begin with "MThd", and every F0 must
// be followed by the length 81 0A that the editor writes and closed by F7
// within its block (a truncated file is no program). An empty source holds
// no program.
std::optional<std::string> ExtractSysEx(std::string_view source);

// The output is written beside its target and renamed over it only when
// every byte was written, so a failed conversion leaves the old file as it
// was and no partial file. `ask` is null to replace without asking. Sources
// are read in blocks of 2048 bytes, never whole, and only regular files are
// read at all: opening a FIFO would wait for a writer for ever.
//
// With `batch` the output is one of the batch's: a replaced file reaches
// its place at the batch's next flush (which the replace question comes
// after, so the user is asked with every earlier answer carried out), and
// a write that then fails is reported by the batch's Commit(). Without it
// the output is in place, and durable, when the call returns.
int ZpFileToSyxFile(const std::string& sourcePath, ReplaceQuestion* ask, platform::WriteBatch* batch = nullptr);
// A byte copy, except that a source compressed in the LZ expansion format
// (it begins "SZDD") is expanded; an archive that does not expand to exactly
// the length its header states is a bad source.
int ZpFileToMidFile(const std::string& sourcePath, ReplaceQuestion* ask, platform::WriteBatch* batch = nullptr);

// Two lower-case hex digits and a blank per byte, of at most the first 2048 bytes.
std::string HexViewerText(std::string_view bytes);
inline constexpr std::size_t kViewerLimit = 2048;

// What the viewer shows of a file: the text of its first 2048 bytes (no
// more is read) and its length in bytes; nothing when it is not there or is
// no regular file.
struct ViewedFile {
  std::string text;
  std::uint64_t length = 0;
};
std::optional<ViewedFile> ViewSyxFile(const std::string& path);

// Exactly one "/" between a directory and a name.
std::string JoinPath(const std::string& directory, const std::string& name);

}  // namespace zp::conv
