/*
 * Turns the argument list into one CommandLine and answers the actions that need nothing but text.
 * ParseCommandLine walks the arguments once from left to right, filling fields and stopping at the
 * first error, --help or --version. Which options may go together is checked after the walk, so
 * their order does not matter there. AnswerCommandLine then prints and gives an exit code, or
 * returns -1 so that the caller goes on.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zp {

namespace {

constexpr const char* kUsage =
    "Usage: vxzp [--minimized] [--] [FILE.zp]\n"
    "       vxzp --list-ports\n"
    "       vxzp --send FILE [--port NAME] [--channel N]\n"
    "       vxzp --help | --version\n"
    "Opens the ZP-40 patch editor, with FILE.zp when it is named. When the editor\n"
    "is already running, a new start goes to the running one.\n"
    "  --minimized   start with the window minimised (also -iconic)\n"
    "  --            end of the options: the next argument is the file, even\n"
    "                when it begins with '-' (vxzp -- -old.zp)\n"
    "  --list-ports  print the MIDI output ports, one a line, and exit\n"
    "  --send FILE   send the program of FILE (.zp, or .syx or .mid holding a\n"
    "                program dump) as the editor sends it, wait until it is on\n"
    "                the wire, and exit: 0 sent, 1 a file or port problem\n"
    "  --port NAME   the port for --send, as --list-ports prints it (default:\n"
    "                the port chosen in MIDI Setup)\n"
    "  --channel N   the MIDI channel for --send, 1-16 (default: MIDI Setup's)\n"
    "  --help        print this help and exit\n"
    "  --version     print the version and exit\n"
    "--list-ports and --send open no window and leave a running editor alone.\n"
    "Qt's own options (-platform NAME, -display NAME, -style NAME, -reverse, ...)\n"
    "are passed to Qt. A usage error exits 2.\n";

// Qt's own options, which it takes with one dash or two.
constexpr std::array<std::string_view, 16> kQtOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "geometry", "title", "icon", "display", "name", "visual", "session", "style", "stylesheet"};
// These stand alone: the parser does not take the next argument as their value, so a file name may
// follow directly.
constexpr std::array<std::string_view, 7> kQtFlags = {"reverse", "testability", "dograb", "nograb",
                                                      "sync", "widgetcount", "qmljsdebugger"};

// "--port NAME" or "--port=NAME".
bool IsValueOption(const std::string& arg, std::string_view option) {
  // The character after the name must be '=' or the end, so "--portable" does not pass for
  // "--port".
  return arg.starts_with(option) && (arg.size() == option.size() || arg[option.size()] == '=');
}

// 1 to 16 in decimal digits, or 0.
int ChannelNumber(const std::string& text) {
  // The digit check and the two-character limit come before std::stoi, which therefore can neither
  // throw nor overflow. "07" gives 7; "007", "+5" and "17" give 0.
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int n = std::stoi(text);
  return n >= 1 && n <= 16 ? n : 0;
}

// Changes the caller's line and returns a reference to it, so ParseCommandLine can report an error
// and leave in one statement.
CommandLine& UsageError(CommandLine& line, std::string error) {
  line.action = CommandLine::Action::UsageError;
  line.error = std::move(error);
  return line;
}

template <std::size_t N>
bool OneOf(std::string_view name, const std::array<std::string_view, N>& names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool optionsEnded = false;
  bool listPorts = false;
  bool send = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument count as file names, not options. The length check also
    // makes arg[1] valid further down.
    const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!isOption) {
      // Only the first file counts, as it always has.
      if (line.file.empty()) line.file = arg;
      continue;
    }
    if (arg == "--") {
      // From here on everything is a file name, a second "--" included.
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      // Returns at once, so later arguments go unread: "--help --bogus" prints the help, while
      // "--bogus --help" is an error.
      line.action = CommandLine::Action::Help;
      return line;
    } else if (arg == "--version") {
      line.action = CommandLine::Action::Version;
      return line;
    } else if (arg == "--minimized" || arg == "-iconic") {
      line.minimized = true;
    } else if (arg == "--list-ports") {
      listPorts = true;
    } else if (IsValueOption(arg, "--send") || IsValueOption(arg, "--port") || IsValueOption(arg, "--channel")) {
      // Splits at the first '=', so "--port=a=b" gives the value "a=b". Without '=', find returns
      // npos and substr yields the whole argument.
      const std::size_t equals = arg.find('=');
      const std::string option = arg.substr(0, equals);
      std::string value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // Steps past the value so that the loop does not read it again as an option or a file.
        value = args[++i];  // whatever it begins with
      } else {
        line.action = CommandLine::Action::UsageError;
        line.error = "option " + arg + " needs a value";
        return line;
      }
      if (option == "--send") {
        if (send) return UsageError(line, "--send takes one file");
        send = true;
        line.sendFile = value;
      } else if (option == "--port") {
        // Given twice, the last port wins, and so does the last channel; a second --send is an
        // error.
        line.sendPort = value;
      } else if ((line.sendChannel = ChannelNumber(value)) == 0) {
        return UsageError(line, "--channel takes a channel from 1 to 16, not " + value);
      }
    } else {
      // Strips one dash or two for the comparison, but qtArgs gets the argument as typed.
      // "--style=x" is looked up as "style".
      const std::string_view bare = std::string_view(arg).substr(arg[1] == '-' ? 2 : 1);
      const std::size_t equals = bare.find('=');
      const std::string_view name = bare.substr(0, equals);
      if (OneOf(name, kQtOptionsWithValue)) {
        line.qtArgs.push_back(arg);
        // The value came within the same argument, so the next one is left for the loop.
        if (equals != std::string_view::npos) continue;
        if (i + 1 == args.size()) {
          line.action = CommandLine::Action::UsageError;
          line.error = "option " + arg + " needs a value";
          return line;
        }
        // Option and value go on as two neighbouring entries, in the order typed.
        line.qtArgs.push_back(args[++i]);
      } else if (OneOf(name, kQtFlags)) {
        line.qtArgs.push_back(arg);
      } else {
        line.action = CommandLine::Action::UsageError;
        line.error = "unknown option " + arg;
        return line;
      }
    }
  }
  // The shell's MIDI options do their one thing: no window, no file to open.
  if (listPorts && send) return UsageError(line, "--list-ports and --send go alone");
  // sendPort is optional, so even an empty name given with --port counts as given; channel 0 means
  // none was.
  if ((line.sendPort || line.sendChannel != 0) && !send) return UsageError(line, "--port and --channel go with --send");
  // Qt's options are not checked here and may stand beside either one.
  if ((listPorts || send) && (!line.file.empty() || line.minimized)) {
    return UsageError(line, std::string(listPorts ? "--list-ports" : "--send FILE") + " takes no other file or option");
  }
  // At most one of the two is set by now. With neither, the action stays Run.
  if (listPorts) line.action = CommandLine::Action::ListPorts;
  if (send) line.action = CommandLine::Action::Send;
  return line;
}

const char* EditorUsage() { return kUsage; }

std::string EditorVersionLine() { return std::string("vxzp ") + ZP_VERSION + " (ZP-40 Voxandel)"; }

int AnswerCommandLine(const CommandLine& line, std::ostream& out, std::ostream& err) {
  // No default label, so a compiler can warn when a new action is not handled here.
  switch (line.action) {
    case CommandLine::Action::Help:
      out << kUsage << std::flush;
      return 0;
    case CommandLine::Action::Version:
      out << EditorVersionLine() << "\n" << std::flush;
      return 0;
    case CommandLine::Action::UsageError:
      err << "vxzp: " << line.error << "\n" << kUsage << std::flush;
      return 2;
    case CommandLine::Action::Run:
    case CommandLine::Action::ListPorts:
    case CommandLine::Action::Send:
      break;
  }
  // Cannot be mistaken for an exit code, as the answered actions return 0 or 2.
  return -1;
}

}  // namespace zp
