#pragma once
// The editor's command line, read before anything else starts: --help and
// --version answer at once (no display needed), an unknown option is a usage
// error, and the options Qt itself takes are passed on to it.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zp {

struct CommandLine {
  // ListPorts and Send: --list-ports and --send, which main carries out
  // with the MIDI system alone.
  enum class Action { Run, Help, Version, UsageError, ListPorts, Send };
  Action action = Action::Run;
  std::string file;                // the program file to open, empty for none
  bool minimized = false;          // --minimized or -iconic
  std::vector<std::string> qtArgs; // for QApplication, after the program name
  std::string error;               // for a usage error: what was wrong
  std::string sendFile;                 // --send FILE
  std::optional<std::string> sendPort;  // --port NAME
  int sendChannel = 0;                  // --channel N (1-16), 0 when not given
};

// `args` without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text --help prints; a usage error prints it after the error.
const char* EditorUsage();
// "vxzp 1.2.3 (ZP-40 Voxandel)"
std::string EditorVersionLine();

// What main does for the actions that end at once: prints to `out` or
// `err` and returns the exit code (0, or 2 for a usage error); -1 to go on
// (to start the editor, or to carry out --list-ports or --send).
int AnswerCommandLine(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace zp
