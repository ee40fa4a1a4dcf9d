#pragma once
// Makes .zp files open with the copy of the editor that ran last: the
// "Extensions" entry of the settings, and for the desktop's file managers a
// desktop entry and a shared MIME type under the user's data directory.
// Nothing is written when they already name this copy.

#include <functional>
#include <string>
#include <vector>

#include "platform/profile_file.h"

namespace zp {

// The settings entry: "<program path> ^.zp". Returns whether it was written.
bool RegisterFileType(const platform::ProfileFile& settings, const std::string& programPath);

// The names the desktop knows the editor by: its desktop entry, its icon and
// its MIME package are all called this.
inline constexpr const char* kDesktopId = "org.voxandel.vxzp";
inline constexpr const char* kMimeType = "application/x-zp40-program";

// A path as one argument of a desktop entry's Exec key: as it is when it has
// none of the characters the key reserves (so that simple launchers, which
// split at blanks and know no quotes, start it), otherwise in double quotes
// with ", `, $ and \ escaped; then % doubled and the escapes of a string
// value (\\, \n, \t, \r) applied.
std::string DesktopExecArgument(const std::string& path);

// The editor's desktop entry, starting `execProgram` (already written as
// DesktopExecArgument gives it), and the MIME package for .zp files; the
// installed copies and the ones written at run time are these.
std::string EditorDesktopEntry(const std::string& execProgram);
std::string MimePackage();

struct DesktopFileType {
  std::string dataHome;               // $XDG_DATA_HOME: where the entries go
  std::vector<std::string> dataDirs;  // $XDG_DATA_DIRS: where installed ones are
  std::string searchPath;             // $PATH, for an installed entry's bare Exec name
  std::string programPath;            // this copy's executable
  // The program icon as PNG data of `size` pixels; asked only when written.
  std::function<std::string(int size)> iconPng;
  // Runs a desktop database tool to its end; the default starts the program.
  std::function<void(const std::string& program, const std::vector<std::string>& args)> runTool;
};

// The desktop's association of .zp files with this copy: a desktop entry, its
// icon and the MIME type below `dataHome`, with the folders' databases
// brought up to date. Nothing is written when they already name this copy,
// and no entry of the user's is kept when an installed entry in `dataDirs`
// starts this same executable. Returns whether anything changed.
bool RegisterDesktopFileType(const DesktopFileType& what);

// Whether the desktop entry text starts `programPath` (the first word of its
// Exec key, looked up in `searchPath` when it is a bare name).
bool DesktopEntryStarts(const std::string& entry, const std::string& programPath, const std::string& searchPath);

// Runs `program` with `args` to its end (at most a few seconds), its output
// thrown away.
void RunDesktopTool(const std::string& program, const std::vector<std::string>& args);

}  // namespace zp
